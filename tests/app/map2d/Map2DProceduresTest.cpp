// The geometry of the flight plan on the map: how a course list splits into textured runs,
// which locations lie in the frame across the date line, and where the bin lies.
#include "Map2DLongPress.h"
#include "Map2DProcedures.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using CourseRun = Map2DProcedures::Run;

TEST(Map2DProcedures, ACourseListSplitsIntoRunsWhereItsFlagChanges) {
  struct Case {
    std::vector<bool> flags;
    std::vector<CourseRun> runs;
  };
  const Case cases[] = {
      // Off, off, on, on, off: points 1 to 3 plain, 3 to 5 entry; the last point alone draws
      // nothing.
      {{false, false, true, true, false}, {{0, 2, false}, {2, 4, true}}},
      {{false, false, false}, {{0, 2, false}}},
      {{true, false}, {{0, 1, true}}},
      {{false, true, false, true}, {{0, 1, false}, {1, 2, true}, {2, 3, false}}},
      // One point, or none, draws nothing.
      {{true}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Map2DProcedures::courseRuns(c.flags), c.runs);
}

TEST(Map2DProcedures, ALocationIsInTheFrameWithItsEastEdgeButNotItsWestEdge) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    ChartPosition nw, se, location;
    bool inside;
  };
  const Case cases[] = {
      {{10, 49}, {12, 47}, {11, 48}, true},
      {{10, 49}, {12, 47}, {12, 48}, true},   // on the east edge
      {{10, 49}, {12, 47}, {10, 48}, false},  // on the west edge
      {{10, 49}, {12, 47}, {11, 49}, true},   // latitudes inclusive
      {{10, 49}, {12, 47}, {11, 49.0001}, false},
      {{10, 49}, {12, 47}, {12.5, 48}, false},
      // Across the date line, in either notation of the longitude.
      {{179, 1}, {-179, -1}, {-179.5, 0}, true},
      {{179, 1}, {-179, -1}, {180.5, 0}, true},
      {{179, 1}, {-179, -1}, {178.5, 0}, false},
      {{10, 49}, {12, 47}, {nan, 48}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Map2DProcedures::isInFrame(c.location, c.nw, c.se), c.inside)
        << c.location.longitude << " " << c.location.latitude;
}

TEST(Map2DProcedures, TheBinIsASquareOfThreeQuartersOfAButtonAtTheLowerRight) {
  EXPECT_EQ(Map2DProcedures::garbageRectFor(640, 400, 101), irr::core::recti(565, 325, 640, 400));
}

TEST(Map2DLongPress, TheWindowTakesTheMiddleOfTheLongerSide) {
  // Portrait 600 x 1024 before squaring: (0, 192) .. (600, 832).
  EXPECT_EQ(Map2DLongPress::windowArea(600, 1024, true), irr::core::recti(0, 192, 600, 832));
  EXPECT_EQ(Map2DLongPress::windowArea(1280, 800, false), irr::core::recti(240, 0, 1040, 800));
  EXPECT_EQ(Map2DLongPress::positionTitle({11.5867, 48.1374}), L"11.58670\u00b0E 48.13740\u00b0N");
  EXPECT_EQ(Map2DLongPress::positionTitle({-0.5, -33.25}), L"0.50000\u00b0W 33.25000\u00b0S");
}
