// The visibility rules of VORs, NDBs and waypoints as tables of zoom, usage flags and map
// switches.
#include "Map3DSettings.h"
#include "NavaidRules.h"

#include <gtest/gtest.h>

namespace {

using Usage = NavaidRules::Usage;

// The order is airways, low, high, which is easy to mix up with the lowIFR, highIFR pair of the
// tables. Waypoints are public unless the fourth argument says otherwise.
Usage usage(bool airways, bool low, bool high, bool isPublic = true, bool rp = false) {
  Usage u;
  u.airways = airways;
  u.lowAlt = low;
  u.highAlt = high;
  u.isPublic = isPublic;
  u.reportingPoint = rp;
  return u;
}

const Usage kNone = usage(false, false, false);
const Usage kLowAirway = usage(true, true, false);
const Usage kHighAirway = usage(true, false, true);
// Used at both altitudes but by no airway: it has to stay hidden even with both IFR switches on,
// which proves that the airway flag is a condition of its own.
const Usage kBothNoAirway = usage(false, true, true);

}  // namespace

// One function serves both kinds, with the kind's own zoom as the threshold. The rows come in
// pairs on either side of a limit, such as 13.5 and 13.6, to fix that the limit itself still
// shows. Between the limits a switch counts only for its own altitude: at 13.6 kLowAirway shows
// with lowIFR on and not with highIFR alone.
TEST(NavaidRules, NavaidsThinOutWithZoomAndKeepTheTarget) {
  struct Case {
    double ratio, threshold;
    bool target;
    Usage usage;
    bool lowIFR, highIFR, shown;
  } cases[] = {
      // VOR: unconditional up to 13.5, IFR rule up to 30 (inclusive), only the target beyond.
      {13.5, NavaidRules::kVORZoom, false, kNone, false, false, true},
      {13.6, NavaidRules::kVORZoom, false, kNone, true, true, false},
      {13.6, NavaidRules::kVORZoom, false, kLowAirway, true, false, true},
      {13.6, NavaidRules::kVORZoom, false, kLowAirway, false, true, false},
      {13.6, NavaidRules::kVORZoom, false, kHighAirway, false, true, true},
      {30.0, NavaidRules::kVORZoom, false, kLowAirway, true, false, true},
      {30.01, NavaidRules::kVORZoom, false, kLowAirway, true, true, false},
      {30.01, NavaidRules::kVORZoom, true, kNone, false, false, true},
      {1000.0, NavaidRules::kVORZoom, true, kNone, false, false, true},
      // Usage without the airway flag never counts.
      {20.0, NavaidRules::kVORZoom, false, kBothNoAirway, true, true, false},
      // NDB: unconditional up to 2.5.
      {2.5, NavaidRules::kNDBZoom, false, kNone, false, false, true},
      {2.6, NavaidRules::kNDBZoom, false, kNone, true, true, false},
      {2.6, NavaidRules::kNDBZoom, false, kLowAirway, true, false, true},
      {2.6, NavaidRules::kNDBZoom, false, kBothNoAirway, true, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NavaidRules::isNavaidShown2D(c.ratio, c.threshold, c.target, c.usage, c.lowIFR,
                                           c.highIFR),
              c.shown)
        << "A " << c.ratio << " T " << c.threshold << " target " << c.target;
}

// Custom is decided before the zoom and the target after it: a custom element shows at 1000, a
// target at 15.01 does not.
TEST(NavaidRules, WaypointsByKindZoomAndSwitches) {
  const Usage plain = usage(false, false, false);
  const Usage reporting = usage(false, false, false, true, true);
  const Usage hidden = usage(true, true, false, false);  // a non-public airway fix
  // Differs from hidden only in usage. At 0.3 with both switches off, hidden passes through its
  // low airway and this one fails, unless it is the target.
  const Usage nonPublic = usage(false, false, false, false);
  struct Case {
    double ratio;
    bool custom, target;
    Usage usage;
    bool lowIFR, highIFR, shown;
  } cases[] = {
      {1000.0, true, false, nonPublic, false, false, true},  // custom: any zoom
      {15.01, false, true, kLowAirway, true, true, false},   // beyond 15 not even the target
      {0.3, false, false, plain, false, false, true},
      {0.31, false, false, plain, true, true, false},
      {0.99, false, false, reporting, false, false, true},
      {1.0, false, false, reporting, false, false, false},  // far view from 1.0 on
      {1.0, false, true, reporting, false, false, true},
      {10.0, false, false, kLowAirway, true, false, true},
      {10.0, false, false, kLowAirway, false, true, false},
      {15.0, false, false, kHighAirway, false, true, true},
      {0.3, false, false, hidden, false, false, true},  // hit and picked, not drawn
      {0.3, false, false, nonPublic, false, false, false},
      {0.3, false, true, nonPublic, false, false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NavaidRules::isWaypointShown2D(c.ratio, c.custom, c.target, c.usage, c.lowIFR,
                                             c.highIFR),
              c.shown)
        << "A " << c.ratio << " custom " << c.custom << " target " << c.target;

  // Labels have a tighter limit than the symbols: a plain waypoint shows up to 0.3 but is labelled
  // only up to 0.075. At 0.3 a reporting point, the target or a low airway fix each keeps its
  // label.
  struct Label {
    double ratio;
    bool target;
    Usage usage;
    bool labelled;
  } labels[] = {{0.075, false, plain, true},   {0.076, false, plain, false},
                {0.3, false, reporting, true}, {0.3, true, plain, true},
                {0.3, false, kLowAirway, true}};
  for (const Label& l : labels)
    EXPECT_EQ(NavaidRules::isWaypointLabelled(l.ratio, l.target, l.usage), l.labelled) << l.ratio;
}

TEST(NavaidRules, ThreeDRulesHaveNoZoomTerm) {
  Map3DLayers off;
  // The layers below are copies of this one, so all three switches must be cleared before the
  // copying; each copy then differs by exactly one switch.
  off.lowIFR = off.highIFR = off.standAlone = false;
  Map3DLayers standAlone = off;
  standAlone.standAlone = true;
  Map3DLayers low = off;
  low.lowIFR = true;
  // The first argument marks the target, which shows with every layer off.
  EXPECT_TRUE(NavaidRules::isNavaidShown3D(true, kNone, off));
  EXPECT_FALSE(NavaidRules::isNavaidShown3D(false, kNone, off));
  EXPECT_TRUE(NavaidRules::isNavaidShown3D(false, kNone, standAlone));
  EXPECT_TRUE(NavaidRules::isNavaidShown3D(false, kLowAirway, low));
  // The same airway condition as in 2D: low usage without an airway does not pass the low switch.
  EXPECT_FALSE(NavaidRules::isNavaidShown3D(false, kBothNoAirway, low));

  const Usage nonPublic = usage(true, true, false, false);
  // The stand-alone switch does not bring up a non-public waypoint, even one with airway and low
  // usage; being the target does, with all switches off.
  EXPECT_FALSE(NavaidRules::isWaypointShown3D(false, nonPublic, standAlone));
  EXPECT_TRUE(NavaidRules::isWaypointShown3D(true, nonPublic, off));
  EXPECT_TRUE(NavaidRules::isWaypointShown3D(false, usage(false, false, false), standAlone));
  EXPECT_TRUE(NavaidRules::isWaypointShown3D(false, kLowAirway, low));
  // The low switch does not cover a fix used only by high airways.
  EXPECT_FALSE(NavaidRules::isWaypointShown3D(false, kHighAirway, low));
}
