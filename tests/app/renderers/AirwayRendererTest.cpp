// The airway renderer's rules on plain values: visibility by zoom, options and usage, the line
// colours by name, and the sizes of the line and the sketch.
#include "AirwayRenderer.h"
#include "Map2DSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(AirwayRenderer, ShownByZoomOptionsAndUsage) {
  struct Case {
    double ratio;
    bool airways, lowIFR, highIFR;
    bool low, high;
    bool shown;
  } cases[] = {
      {30.0, true, true, false, true, false, true},
      {30.01, true, true, false, true, false, false},
      {1.0, true, false, true, false, true, true},   // high usage, high IFR shown
      {1.0, true, true, false, false, true, false},  // high usage, only low IFR shown
      {1.0, true, true, true, true, true, true},
      {1.0, false, true, true, true, true, false},   // airways off
      {1.0, true, true, true, false, false, false},  // no usage
  };
  for (const Case& c : cases) {
    DisplaySettings d;
    d.airways = c.airways;
    d.lowIFR = c.lowIFR;
    d.highIFR = c.highIFR;
    EXPECT_EQ(AirwayRenderer::isRenderable(c.ratio, d, c.low, c.high), c.shown)
        << c.ratio << " " << c.airways << c.lowIFR << c.highIFR << " " << c.low << c.high;
  }
}

TEST(AirwayRenderer, LineColourFollowsTheFirstLetterOfTheName) {
  const struct {
    const char* name;
    irr::u32 argb;
  } cases[] = {{"T161", 0xff3c96e1}, {"Q42", 0xff3c96e1}, {"I13", 0xffcdaa78},
               {"UN869", 0xff606060}, {"", 0xff606060},    {"unnamed", 0xff606060},
               {"t161", 0xff606060}};
  for (const auto& c : cases) EXPECT_EQ(AirwayRenderer::lineColour(c.name).color, c.argb) << c.name;
}

TEST(AirwayRenderer, LineAndSketchSizes) {
  EXPECT_EQ(AirwayRenderer::lineWidth(1280), 6);
  EXPECT_EQ(AirwayRenderer::lineWidth(800), 4);
  EXPECT_EQ(AirwayRenderer::lineWidth(0), 0);
  const irr::core::dimension2du screen(1280, 800);
  EXPECT_EQ(AirwayRenderer::sketchHalfLength(screen, {0, 0, 200, 100}), 50);
  EXPECT_EQ(AirwayRenderer::sketchHalfLength(screen, {10, 10, 1010, 1010}), 160);
  EXPECT_EQ(AirwayRenderer::sketchHalfLength(screen, {0, 0, 0, 100}), 0);
}

}  // namespace
