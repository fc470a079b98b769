// The airport sketch on a real OpenGL window: a runway diagram with its line, designator boxes
// and circuit arrow, and the symbol of a heliport pad (AirportSketchDrawer_*.png beside the
// tests).
#include "AirportElement.h"
#include "AirportSketchDrawer.h"
#include "IniFile.h"
#include "RendererTestContext.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using irr::core::recti;
using irr::video::SColor;

namespace {

const SColor kBackground(0xff708090);

std::unique_ptr<AirportElement> airportFrom(AirportElement& draft) {
  IniFile ini;
  draft.writeToIni(&ini);
  auto airport = std::make_unique<AirportElement>();
  EXPECT_TRUE(airport->setFromIni(&ini));
  return airport;
}

// An east-west grass runway with surveyed thresholds and a left-hand circuit off end 1.
std::unique_ptr<AirportElement> grassStrip() {
  AirportElement a;
  a.position = ChartPosition(8.5, 49.5);
  a.ident = "XXSK";
  a.accuracy = 3;
  Runway r;
  r.direction = 90;
  r.length = 3000;
  r.width = 80;
  r.surface = Runway::GRASS;
  r.accuracy = 3;
  r.thresholdStored[0] = r.thresholdStored[1] = true;
  r.threshold[0] = ChartPosition(8.494, 49.5);
  r.threshold[1] = ChartPosition(8.506, 49.5);
  r.trafficSide[0] = Runway::LEFT;
  a.runways = {r};
  return airportFrom(a);
}

std::unique_ptr<AirportElement> heliportPad() {
  AirportElement a;
  a.position = ChartPosition(8.5, 49.5);
  a.heliport = true;
  Runway pad;
  pad.length = 100;
  a.runways = {pad};
  return airportFrom(a);
}

}  // namespace

TEST(AirportSketchDrawerWindow, DiagramAndSymbol) {
  irr::IrrlichtDevice* device = openTestWindow(640, 480);
  if (!device) GTEST_SKIP() << "no OpenGL window";
  {
    RendererTestContext ctx(device);
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    AirportSketchDrawer drawer(&ctx);
    const recti rect(20, 40, 420, 440);
    auto strip = grassStrip();
    auto pad = heliportPad();
    const AirportSketchDrawer::Layout layout = AirportSketchDrawer::computeLayout(
        *strip, rect, driver->getScreenSize(), [&](const std::wstring& text) {
          return ctx.getIrrlichtDevice()->getGUIEnvironment()->getSkin()->getFont()->getDimension(
              text.c_str());
        });
    ASSERT_EQ(layout.lines.size(), 1u);
    ASSERT_EQ(layout.boxes.size(), 2u);

    driver->beginScene(true, true, kBackground);
    drawer.render(strip.get(), rect);
    drawer.render(pad.get(), recti(460, 40, 620, 200));
    irr::video::IImage* frame = captureFrame(driver, "AirportSketchDrawer_diagram.png");
    driver->endScene();
    ASSERT_NE(frame, nullptr);

    // The runway is grass green a quarter along it (its middle holds the reference point).
    const irr::core::vector2di quarter = (layout.lines[0].start * 3 + layout.lines[0].end) / 4;
    const SColor runway = frame->getPixel(irr::u32(quarter.X), irr::u32(quarter.Y + 2));
    EXPECT_TRUE(colourNear(runway, SColor(0xff008000), 40)) << rgbText(runway);
    // Both boxes are green (surveyed thresholds, good accuracy) in their corner, off the text.
    for (const AirportSketchDrawer::Layout::Box& box : layout.boxes) {
      const SColor c = frame->getPixel(irr::u32(box.rect.UpperLeftCorner.X + 1),
                                       irr::u32(box.rect.UpperLeftCorner.Y + 1));
      EXPECT_TRUE(colourNear(c, SColor(0xff58ff58), 20)) << box.text << " " << rgbText(c);
    }
    // One circuit arrow, beside the runway near end 0, drawn in its own white.
    ASSERT_EQ(layout.arrows.size(), 1u);
    const irr::core::vector2di at = layout.arrows[0].position;
    const int reach = layout.arrows[0].size;
    const int white =
        countPixels(frame, recti(at.X - reach, at.Y - reach, at.X + reach, at.Y + reach),
                    [](SColor c) { return colourNear(c, SColor(0xffffffff), 30); });
    EXPECT_GT(white, 10);
    // Nothing is drawn outside the two rectangles (the pad's symbol is the map's icon, checked
    // with the airport renderer).
    const int stray = countPixels(frame, recti(0, 445, 640, 480),
                                  [](SColor c) { return !colourNear(c, kBackground, 8); });
    EXPECT_EQ(stray, 0);
    frame->drop();
  }
  device->drop();
}
