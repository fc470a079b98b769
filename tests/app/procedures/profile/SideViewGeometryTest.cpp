// The vertical profile's numbers: altitude axis, grid and labels, snapping, the aircraft's
// shade and the boxes of labels and the busy indicator.
#include "IProcedure.h"
#include "SideViewGeometry.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace sideview;
using irr::core::recti;

TEST(SideViewGeometry, GridStepsAndFirstLines) {
  const std::pair<double, long> steps[] = {{3000.0, 1000}, {10000.0, 6000}, {100.0, 1000},
                                           {NAN, 1000}};
  for (const auto& s : steps) EXPECT_EQ(gridStepFeet(s.first), s.second) << s.first;
  // The results fit feet divided by 1000, cut toward zero, plus one line: 305 m is 1000.7 ft and
  // gives 2000, while -10 m is -32.8 ft and still gives 1000. Only below -1000 ft does the first
  // line drop, so -400 m (-1312 ft) gives 0.
  const std::pair<double, long> first[] = {{250.0, 1000}, {305.0, 2000}, {-10.0, 1000},
                                           {-400.0, 0}};
  for (const auto& f : first) EXPECT_EQ(firstGridFeet(f.first), f.second) << f.first;
}

TEST(SideViewGeometry, LabelsInTheAltitudeUnit) {
  // Grid lines lie at whole feet in either unit: feet are shown in thousands, metres are converted
  // and rounded (1000 ft = 304.8 m, shown as 305).
  EXPECT_EQ(gridLabel(5000, units::FEET), L"5");
  EXPECT_EQ(gridLabel(1000, units::METER), L"305");
  EXPECT_EQ(gridLabel(5000, units::METER), L"1524");
  EXPECT_EQ(handleLabel(IProcedure::AUTO_ALTITUDE, units::FEET), L"Auto");
  EXPECT_EQ(handleLabel(1066.8, units::FEET), L"3500");
  EXPECT_EQ(handleLabel(1100.0, units::METER), L"1100");
}

TEST(SideViewGeometry, AutomaticRangeOnlyGrows) {
  // Terrain from 200 to 800 m: half its span above the top.
  double top = automaticTop(0.0, 200.f, 800.f, false, 0.0);
  EXPECT_DOUBLE_EQ(top, 1100.0);
  // The margin stays at half the terrain's span, 300 m, but is now added to the higher aircraft:
  // 1500 + 300 = 1800.
  top = automaticTop(top, 200.f, 800.f, true, 1500.0);
  EXPECT_DOUBLE_EQ(top, 1800.0);
  top = automaticTop(top, 200.f, 800.f, true, 500.0);
  EXPECT_DOUBLE_EQ(top, 1800.0) << "a descent keeps the range";
  // An altitude of NaN must not get into the top, because a later comparison with NaN could not
  // repair it.
  EXPECT_DOUBLE_EQ(automaticTop(1800.0, 200.f, 800.f, true, NAN), 1800.0);
}

TEST(SideViewGeometry, TopStaysWithinItsBounds) {
  EXPECT_DOUBLE_EQ(boundedTop(1500.0, 200.f), 1500.0);
  EXPECT_DOUBLE_EQ(boundedTop(250.0, 200.f), 300.0) << "at least 100 m of range";
  EXPECT_DOUBLE_EQ(boundedTop(1e9, 200.f), kHighestTop);
  // NaN fails every ordered comparison, so a plain clamp could let it through; it has to end at
  // the lower bound, 200 + 100.
  EXPECT_DOUBLE_EQ(boundedTop(NAN, 200.f), 300.0);
  EXPECT_DOUBLE_EQ(boundedTop(-std::numeric_limits<double>::infinity(), 0.f), 100.0);
  // Without the automatic range: one step per frame back into the usable band.
  EXPECT_DOUBLE_EQ(manualTop(200000.0, 0.f), 200000.0 / 1.5);
  // 210 m is under the lower bound of 300 m, so one step multiplies it by 1.5. The bound itself is
  // not the result.
  EXPECT_DOUBLE_EQ(manualTop(210.0, 200.f), 315.0);
  EXPECT_DOUBLE_EQ(manualTop(2000.0, 200.f), 2000.0);
}

TEST(SideViewGeometry, DraggedAltitudesSnapToTheUnit) {
  // 1050 m is 3444.9 ft and goes to 3500 ft, which is 1066.8 m. In metres it lies halfway between
  // two hundreds and goes up; a unit without a snapping step leaves it alone.
  EXPECT_NEAR(snapAltitude(1050.0, units::FEET), 1066.8, 1e-9);
  EXPECT_DOUBLE_EQ(snapAltitude(1050.0, units::METER), 1100.0);
  EXPECT_DOUBLE_EQ(snapAltitude(1050.0, units::KM), 1050.0);
}

TEST(SideViewGeometry, AircraftFadesOffTheRoute) {
  // The values fit 255 * (1 - d / 9260) cut to an integer: 2000 m gives 199.9 and so 199.
  // Distances outside 0 to 9260 are held at the ends.
  const std::pair<double, irr::u32> shades[] = {
      {0.0, 255}, {2000.0, 199}, {4630.0, 127}, {9260.0, 0}, {20000.0, 0}, {-1.0, 255}};
  for (const auto& s : shades) {
    const irr::video::SColor c = aircraftShade(s.first);
    EXPECT_EQ(c.getAlpha(), 255u);
    EXPECT_EQ(c.getRed(), s.second) << s.first;
    EXPECT_EQ(c.getGreen(), s.second);
    EXPECT_EQ(c.getBlue(), s.second);
  }
  EXPECT_EQ(aircraftShade(NAN).color, 0xff000000u);
}

TEST(SideViewGeometry, HandleLabelsSitAboveInTheLowerHalfAndStayInside) {
  const recti panel(100, 50, 500, 250);  // 400 x 200
  const irr::core::dimension2du size(40, 10);
  // Lower half: above the handle (handle 30 px).
  recti box = handleLabelBox(panel, 200, 150, 30, size);
  // X and Y are relative to the panel, so the handle's centre is at (300, 200). The box ends at
  // 200 - 30 / 2 = 185, touching the handle's upper edge.
  EXPECT_EQ(box, recti(280, 175, 320, 185));
  // Upper half: below it.
  box = handleLabelBox(panel, 200, 50, 30, size);
  EXPECT_EQ(box, recti(280, 115, 320, 125));
  // Near the edges: pushed inside.
  EXPECT_EQ(handleLabelBox(panel, 5, 150, 30, size).UpperLeftCorner.X, 100);
  EXPECT_EQ(handleLabelBox(panel, 395, 150, 30, size).LowerRightCorner.X, 500);
}

TEST(SideViewGeometry, BusyBoxIs75By24ForButtonsOf60) {
  const recti box = busyBox(recti(0, 0, 400, 200), 60);
  // The halves are integers, 75 / 2 = 37, so the box drawn is 74 pixels wide.
  EXPECT_EQ(box, recti(200 - 37, 100 - 12, 200 + 37, 100 + 12));
}

TEST(SideViewGeometry, WideningTakesTheScreenWidthThenAFifthOfItsHeight) {
  EXPECT_EQ(widenedRect(recti(640, 100, 1280, 400), 1280, 800, 40, 760), recti(0, 100, 1280, 400));
  // A rectangle already at full width grows by 800 / 5 = 160 pixels at both ends, held within 40
  // and 760: 100 - 160 stops at 40, and 400 + 160 gives 560.
  EXPECT_EQ(widenedRect(recti(0, 100, 1280, 400), 1280, 800, 40, 760), recti(0, 40, 1280, 560));
  EXPECT_EQ(widenedRect(recti(0, 300, 1280, 700), 1280, 800, 40, 760), recti(0, 140, 1280, 760));
}

TEST(SideViewGeometry, RoundingNeverGivesUndefinedPixels) {
  // Halves round away from zero. Converting NaN or a value beyond int's range is undefined in C++,
  // so those need fixed results.
  const std::pair<double, int> cases[] = {{2.5, 3},
                                          {-2.5, -3},
                                          {0.49, 0},
                                          {NAN, 0},
                                          {1e30, std::numeric_limits<int>::max()},
                                          {-1e30, std::numeric_limits<int>::min()}};
  for (const auto& c : cases) EXPECT_EQ(rnd(c.first), c.second) << c.first;
}
