// What the airport sketch draws, computed without a display: symbol or diagram, the
// designator boxes (texts, colours, the overlap solver), the circuit arrows, and runways whose
// geometry is broken.
#include "AirportElement.h"
#include "AirportSketchDrawer.h"
#include "IniFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

using Layout = AirportSketchDrawer::Layout;
using irr::core::recti;
using irr::core::vector2di;

const recti kRect(0, 0, 400, 400);
const irr::core::dimension2du kScreen(1280, 800);
const irr::video::SColor kRed(0xffff5858), kYellow(0xffffff21), kGreen(0xff58ff58);

irr::core::dimension2du measure(const std::wstring& text) {
  return irr::core::dimension2du(8 * irr::u32(text.size()), 12);
}

Runway runway(int32_t direction, int32_t length) {
  Runway r;
  r.direction = direction;
  r.length = length;
  r.width = 80;
  r.surface = Runway::SOLID;
  r.accuracy = 3;
  return r;
}

// An airport as the chart reads it (through its ini form, which builds the sketch).
std::unique_ptr<AirportElement> airportWith(const std::function<void(AirportElement&)>& set) {
  AirportElement draft;
  draft.position = ChartPosition(8.5, 49.5);
  draft.ident = "XXSK";
  draft.accuracy = 3;
  set(draft);
  IniFile ini;
  draft.writeToIni(&ini);
  auto airport = std::make_unique<AirportElement>();
  EXPECT_TRUE(airport->setFromIni(&ini));
  return airport;
}

Layout layoutOf(const AirportElement& airport) {
  return AirportSketchDrawer::computeLayout(airport, kRect, kScreen, measure);
}

vector2di centreOf(const recti& r) {
  return vector2di((r.UpperLeftCorner.X + r.LowerRightCorner.X) / 2,
                   (r.UpperLeftCorner.Y + r.LowerRightCorner.Y) / 2);
}

int overlapArea(recti a, const recti& b) {
  a.clipAgainst(b);
  return a.isValid() ? a.getArea() : 0;
}

}  // namespace

TEST(AirportSketchDrawer, SymbolForPadsDiagramFromAStrip) {
  struct Case {
    int32_t length;
    bool heliport, isPrivate;
    bool diagram;
    std::vector<Layout::Image> images;
  } cases[] = {
      {100, true, false, false, {Layout::SOFT_SURFACE, Layout::HELIPORT_LABEL}},
      {150,
       true,
       true,
       false,
       {Layout::SOFT_SURFACE, Layout::PRIVATE_LABEL, Layout::HELIPORT_LABEL}},
      {151, true, false, true, {}},
  };
  for (const Case& c : cases) {
    auto airport = airportWith([&](AirportElement& a) {
      a.heliport = c.heliport;
      a.isPrivate = c.isPrivate;
      a.runways = {runway(90, c.length)};
    });
    const Layout layout = layoutOf(*airport);
    EXPECT_EQ(layout.diagram, c.diagram) << c.length;
    ASSERT_EQ(layout.symbols.size(), c.images.size()) << c.length;
    for (size_t i = 0; i < c.images.size(); ++i) {
      EXPECT_EQ(layout.symbols[i].image, c.images[i]);
      // The window is 400 wide but a tenth of the screen bounds the symbol: 80 px.
      EXPECT_EQ(layout.symbols[i].size, i == 0 ? 80 : 40);
    }
    if (c.diagram) {
      EXPECT_EQ(layout.lines.size(), 1u);
    }
  }
  auto none = airportWith([](AirportElement& a) { a.glider = a.towered = true; });
  const Layout layout = layoutOf(*none);
  ASSERT_EQ(layout.symbols.size(), 2u);
  EXPECT_EQ(layout.symbols[0].image, Layout::SOFT_SURFACE_TOWERED);
  EXPECT_EQ(layout.symbols[1].image, Layout::GLIDER_LABEL);
}

TEST(AirportSketchDrawer, BoxTextsAndColoursByThreshold) {
  struct Case {
    bool stored0, stored1;
    int32_t airportAccuracy, runwayAccuracy;
    irr::video::SColor colour0, colour1;
  } cases[] = {
      {true, true, 3, 2, kGreen, kGreen},   {true, false, 2, 3, kGreen, kRed},
      {false, false, 3, 3, kRed, kRed},     {true, true, 1, 3, kYellow, kYellow},
      {true, true, 3, 0, kYellow, kYellow},
  };
  for (const Case& c : cases) {
    auto airport = airportWith([&](AirportElement& a) {
      a.accuracy = c.airportAccuracy;
      Runway r = runway(90, 3000);
      r.accuracy = c.runwayAccuracy;
      r.thresholdStored[0] = c.stored0;
      r.thresholdStored[1] = c.stored1;
      r.threshold[0] = ChartPosition(8.494, 49.5);
      r.threshold[1] = ChartPosition(8.506, 49.5);
      a.runways = {r};
    });
    const Layout layout = layoutOf(*airport);
    ASSERT_EQ(layout.boxes.size(), 2u);
    EXPECT_EQ(layout.boxes[0].text, "09");
    EXPECT_EQ(layout.boxes[1].text, "27");
    EXPECT_EQ(layout.boxes[0].colour, c.colour0) << c.stored0 << c.stored1 << c.airportAccuracy;
    EXPECT_EQ(layout.boxes[1].colour, c.colour1) << c.stored0 << c.stored1 << c.runwayAccuracy;
    // Each box is centred on its runway end (16 x 12 for two characters).
    EXPECT_EQ(layout.boxes[0].rect, recti(layout.lines[0].start - vector2di(8, 6),
                                          layout.lines[0].start + vector2di(8, 6)));
    EXPECT_EQ(centreOf(layout.boxes[1].rect), layout.lines[0].end);
  }
}

TEST(AirportSketchDrawer, LinesAndArrows) {
  auto airport = airportWith([](AirportElement& a) {
    Runway lit = runway(90, 3000);
    lit.lights = true;
    lit.name[0] = "09L";
    lit.name[1] = "27R";
    lit.trafficSide[0] = Runway::RIGHT;
    lit.trafficSide[1] = Runway::LEFT;
    Runway grass = runway(0, 2000);
    grass.surface = Runway::GRASS;  // sides 2: no arrows
    a.runways = {lit, grass};
  });
  const Layout layout = layoutOf(*airport);
  ASSERT_TRUE(layout.diagram);
  ASSERT_EQ(layout.lines.size(), 3u);
  // s = 80: the lit underlay 80 / 3 wide, the runways 80 / 5.
  EXPECT_EQ(layout.lines[0].colour, irr::video::SColor(0xffffff00));
  EXPECT_EQ(layout.lines[0].width, 26);
  EXPECT_EQ(layout.lines[1].colour, irr::video::SColor(0xff000000));
  EXPECT_EQ(layout.lines[2].colour, irr::video::SColor(0xff008000));
  EXPECT_EQ(layout.lines[2].width, 16);
  // East-west runway: end 0 west of end 1 on the screen, the north-south one vertical.
  EXPECT_LT(layout.lines[1].start.X, layout.lines[1].end.X);
  EXPECT_NEAR(layout.lines[1].start.Y, layout.lines[1].end.Y, 1);
  EXPECT_GT(layout.lines[2].start.Y, layout.lines[2].end.Y);
  EXPECT_EQ(layout.boxes[0].text, "09L");
  EXPECT_EQ(layout.boxes[1].text, "27R");
  EXPECT_EQ(layout.boxes[2].text, "36");
  EXPECT_EQ(layout.boxes[3].text, "18");

  ASSERT_EQ(layout.arrows.size(), 2u);
  // The far end's side is flown at end 0, turned against the runway's bearing.
  EXPECT_EQ(layout.arrows[0].position, layout.lines[1].start);
  EXPECT_TRUE(layout.arrows[0].leftHand);
  EXPECT_NEAR(layout.arrows[0].rotation, 90.f, 0.1f);
  EXPECT_EQ(layout.arrows[1].position, layout.lines[1].end);
  EXPECT_FALSE(layout.arrows[1].leftHand);
  EXPECT_NEAR(layout.arrows[1].rotation, 270.f, 0.1f);
  EXPECT_EQ(layout.arrows[0].size, 40);
  EXPECT_EQ(layout.georefCentre, vector2di(200, 200));
  EXPECT_EQ(layout.georefSize, int(std::sqrt(1280.0 * 800.0) * 0.0474342));
}

TEST(AirportSketchDrawer, OverlappingBoxesOfCrossingRunwaysMoveApart) {
  // Runways 090 and 093 cross at the reference point: their ends' boxes overlap. Runway 180
  // crosses both with its ends far from theirs.
  auto airport = airportWith([](AirportElement& a) {
    a.runways = {runway(90, 3000), runway(93, 3000), runway(180, 3000)};
  });
  const Layout layout = layoutOf(*airport);
  ASSERT_EQ(layout.boxes.size(), 6u);
  ASSERT_EQ(layout.lines.size(), 3u);
  for (int end = 0; end < 2; ++end) {
    const recti& a = layout.boxes[size_t(end)].rect;
    const recti& b = layout.boxes[size_t(2 + end)].rect;
    const vector2di startA = end == 0 ? layout.lines[0].start : layout.lines[0].end;
    const vector2di startB = end == 0 ? layout.lines[1].start : layout.lines[1].end;
    // They overlapped where they started and moved apart along y until their edges touch (one
    // pixel row after rounding).
    const vector2di half(a.getWidth() / 2, a.getHeight() / 2);
    const int before =
        overlapArea(recti(startA - half, startA + half), recti(startB - half, startB + half));
    EXPECT_GT(before, a.getArea() / 4) << "end " << end;
    EXPECT_LE(overlapArea(a, b), a.getWidth()) << "end " << end;
    EXPECT_GT(std::abs(centreOf(a).Y - centreOf(b).Y), std::abs(startA.Y - startB.Y));
    EXPECT_EQ(centreOf(a).X, startA.X);
  }
  EXPECT_EQ(centreOf(layout.boxes[4].rect), layout.lines[2].start);
  EXPECT_EQ(centreOf(layout.boxes[5].rect), layout.lines[2].end);
}

TEST(AirportSketchDrawer, BrokenRunwaysGetNoBoxAndNoNaN) {
  Runway same = runway(90, 3000);  // both thresholds at one place
  same.thresholdStored[0] = same.thresholdStored[1] = true;
  same.threshold[0] = same.threshold[1] = ChartPosition(8.5, 49.5);
  const Runway empty = runway(90, 0);  // no length, no thresholds
  auto airport = airportWith([&](AirportElement& a) {
    a.runways = {same, empty, runway(45, 3000)};
  });
  ASSERT_EQ(airport->runways.size(), 3u);
  const Layout layout = layoutOf(*airport);
  ASSERT_TRUE(layout.diagram);
  // Only the good runway is drawn, and inside the rectangle.
  ASSERT_EQ(layout.boxes.size(), 2u);
  EXPECT_EQ(layout.boxes[0].text, "05");
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_TRUE(kRect.isPointInside(layout.lines[0].start));
  EXPECT_TRUE(kRect.isPointInside(layout.lines[0].end));

  // Thresholds a reader let through as NaN or far beyond the earth: no NaN reaches a
  // coordinate or an angle (the screen conversion is checked under UBSan as well).
  Runway far = runway(90, 3000);
  far.thresholdStored[0] = true;
  far.threshold[0] = ChartPosition(1e300, -1e300);
  Runway notANumber = runway(90, 3000);
  notANumber.thresholdStored[1] = true;
  notANumber.threshold[1] = ChartPosition(std::nan(""), std::nan(""));
  auto wild = airportWith([&](AirportElement& a) {
    a.runways = {far, notANumber, runway(45, 3000)};
  });
  const Layout wildLayout = layoutOf(*wild);
  EXPECT_LE(wildLayout.boxes.size(), 6u);
  for (const Layout::Arrow& arrow : wildLayout.arrows) EXPECT_TRUE(std::isfinite(arrow.rotation));

  // 255 runways: one box per end, all drawn.
  auto many = airportWith([](AirportElement& a) {
    for (int i = 0; i < 255; ++i) a.runways.push_back(runway(i, 2000 + i));
  });
  EXPECT_EQ(layoutOf(*many).boxes.size(), 510u);
}
