// The legs without a chart: the null procedure and its factory, the general values a real
// factory writes into its legs, the direct-to offers per element type, and the direct-to leg's
// course list for good and for bad values.
#include "AirportElement.h"
#include "AirspaceElement.h"
#include "AirwayElement.h"
#include "DirectProcedure.h"
#include "DirectProcedureFactory.h"
#include "Geodesy.h"
#include "GroundGeometryElement.h"
#include "MarkElement.h"
#include "NDBElement.h"
#include "NullProcedureFactory.h"
#include "ObstructionElement.h"
#include "POIElement.h"
#include "VORElement.h"
#include "WaypointElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Legs are calculated from here, and offset() measures from here.
const ChartPosition START(9.0, 49.0);

// The position `metres` from START on the flat frame's axes (east, north).
ChartPosition offset(double east, double north) {
  // The vector's x is east and its z is north; y, the height, stays zero.
  return Vector3df642ChartPosition(START, irr::core::vector3d<double>(east, 0.0, north));
}

// True for an empty list as well, so a test that needs points must ask for them separately.
bool finite(const CourseList& list) {
  for (const CourseElement& e : list) {
    if (!std::isfinite(e.position.longitude) || !std::isfinite(e.position.latitude) ||
        !std::isfinite(e.altitude) || !std::isfinite(e.course))
      return false;
  }
  return true;
}

}  // namespace

// Each call that would give a real leg a course, guidance or a new place must leave this one
// unchanged: the list stays empty, no switch is reported, and both positions stay zero.
TEST(NullProcedure, StandsForNoLegAndNeverEnds) {
  NullProcedureFactory factory;
  // The factory hands over a raw pointer that the caller owns. Null for the first two arguments is
  // accepted here.
  std::unique_ptr<IProcedure> leg(factory.CreateFromIni(nullptr, nullptr, "", 0));
  ASSERT_NE(leg, nullptr);
  EXPECT_EQ(leg->getType(), IProcedure::Null);
  EXPECT_EQ(factory.getType(), IProcedure::Null);
  EXPECT_EQ(leg->getName(), "Unspecified");
  EXPECT_EQ(factory.getName(), "Unspecified");
  // The plain constructor's values: the null factory writes none.
  EXPECT_EQ(leg->getTargetTurnRate(), 3.0);
  EXPECT_EQ(leg->getTargetGroundSpeed(), 115.0);
  // 50 feet in metres.
  EXPECT_EQ(leg->getPositionTolerance(), 15.24);
  EXPECT_FALSE(leg->getCheckAltitude() || leg->getCheckCourse() || leg->getCheckGroundSpeed());
  leg->calculateCourseList(START, 500.0, 90.0);
  EXPECT_TRUE(leg->getCourseList().empty());
  leg->updatePosRelated(START, 500.0, 100.0, 90.0);
  EXPECT_FALSE(leg->shallSwitchToNextProc());
  EXPECT_FALSE(leg->isDraggable());
  leg->dragTo(offset(100.0, 0.0));
  EXPECT_EQ(leg->getLocationType(), 0) << "a leg without a location does not move";
  EXPECT_EQ(leg->getStartPosition().longitude, 0.0);
  EXPECT_EQ(leg->getFinalPosition().latitude, 0.0);
  AirportElement airport;
  EXPECT_TRUE(factory.getPossibleProcedures(&airport, 1).empty());
  IndicatedProcedure offer;
  // Zero means that nothing was set up; a factory that accepts the offer returns 1.
  EXPECT_EQ(factory.setup(offer, &airport), 0);
}

// The accepted ranges include their ends: 0.5 to 10 degrees per second and 10 to 1000 kt. A value
// outside is replaced by the standard one, not moved to the nearest limit: 1001 kt becomes 120,
// not 1000. NaN is refused too.
TEST(GeneralProcedureFactory, LegsGetSaneGeneralValuesWhateverWasTyped) {
  struct Case {
    double turnRate;
    // The first four values are what is typed, with tolerances in feet; the last four are what the
    // leg must hold, with tolerances in metres. So 1 ft becomes 0.3048 and 200 ft become 60.96.
    int groundSpeed, positionFeet, altitudeFeet;
    double legRate, legSpeed, legPosition, legAltitude;
  };
  const Case cases[] = {
      {2.5, 120, 50, 50, 2.5, 120.0, 15.24, 15.24},
      {0.5, 10, 1, 200, 0.5, 10.0, 0.3048, 60.96},
      {10.0, 1000, 50, 50, 10.0, 1000.0, 15.24, 15.24},
      // Out of range: the standard values (no aircraft: 120 kt).
      {0.0, 0, 0, -5, 2.5, 120.0, 15.24, 15.24},
      {0.49, 9, -1, 0, 2.5, 120.0, 15.24, 15.24},
      {10.5, 1001, 50, 50, 2.5, 120.0, 15.24, 15.24},
      {std::nan(""), -120, 50, 50, 2.5, 120.0, 15.24, 15.24},
      {-3.0, 120, 50, 50, 2.5, 120.0, 15.24, 15.24},
  };
  for (const Case& c : cases) {
    // The rows have no names, but their turn rates all differ, so the rate identifies the failing
    // row.
    SCOPED_TRACE(c.turnRate);
    DirectProcedureFactory factory(nullptr);
    // Written before the leg is built, because the values are read from the leg straight after its
    // constructor.
    factory.turnRate = c.turnRate;
    factory.groundSpeed = c.groundSpeed;
    factory.positionTolerance = c.positionFeet;
    factory.altitudeTolerance = c.altitudeFeet;
    DirectProcedure leg(START, &factory);
    EXPECT_DOUBLE_EQ(leg.getTargetTurnRate(), c.legRate);
    EXPECT_DOUBLE_EQ(leg.getTargetGroundSpeed(), c.legSpeed);
    EXPECT_NEAR(leg.getPositionTolerance(), c.legPosition, 1e-9);
    EXPECT_NEAR(leg.getAltitudeTolerance(), c.legAltitude, 1e-9);
    // From here on nothing depends on the typed values: these must hold for every row.
    EXPECT_TRUE(leg.getCheckAltitude());
    EXPECT_TRUE(leg.getCheckCourse());
    EXPECT_FALSE(leg.getCheckGroundSpeed());
    EXPECT_EQ(leg.getSpeedTolerance(), 10.0);
    EXPECT_EQ(leg.getLocationAltitude(), IProcedure::AUTO_ALTITUDE);
  }
}

// An offer carries the chart index it was asked with and a pointer back to its factory, so the
// factory must outlive the offers it makes.
TEST(DirectProcedureFactory, OffersOneDirectForNavaidsWaypointsAndAirportsOnly) {
  DirectProcedureFactory factory(nullptr);
  EXPECT_EQ(factory.getName(), "Direct");
  EXPECT_EQ(factory.getType(), IProcedure::Direct);
  AirportElement airport;
  VORElement vor;
  NDBElement ndb;
  WaypointElement waypoint;
  AirspaceElement airspace;
  AirwayElement airway;
  ObstructionElement obstacle;
  MarkElement mark;
  GroundGeometryElement ground;
  POIElement poi;
  IChartElement* offered[] = {&airport, &vor, &ndb, &waypoint};
  // A null element belongs to this group: it gets no offers, and asking for them must not crash.
  IChartElement* none[] = {&airspace, &airway, &obstacle, &mark, &ground, &poi, nullptr};
  for (IChartElement* e : offered) {
    const std::vector<IndicatedProcedure> offers = factory.getPossibleProcedures(e, 77);
    ASSERT_EQ(offers.size(), 1u) << e->getType();
    EXPECT_EQ(offers[0].label, "Direct");
    EXPECT_EQ(offers[0].chartIndex, 77);
    EXPECT_EQ(offers[0].factory, &factory);
    EXPECT_TRUE(offers[0].parameters.empty());
  }
  for (IChartElement* e : none) {
    EXPECT_FALSE(factory.areProceduresPossible(e));
    EXPECT_TRUE(factory.getPossibleProcedures(e, 77).empty());
  }
  // No dialog: the offer's element is kept for Create, which without a chart database makes
  // no leg rather than one to (0, 0).
  IndicatedProcedure offer = factory.getPossibleProcedures(&vor, 77)[0];
  // A successful setup does not promise a leg: Create() can still return null, and its callers
  // have to check.
  EXPECT_EQ(factory.setup(offer, &vor), 1);
  EXPECT_EQ(factory.Create(), nullptr);
}

// Moving the leg and calculating its list are separate steps: after dragTo() the list has to be
// calculated again before it leads to the new target.
TEST(DirectProcedure, AFreePositionLegIsNamedAndFlownFromItsStart) {
  DirectProcedureFactory factory(nullptr);
  DirectProcedure leg(offset(3000.0, 0.0), &factory);
  EXPECT_EQ(leg.getName(), "Direct: User Position");
  EXPECT_EQ(leg.getType(), IProcedure::Direct);
  // 1 marks a leg with a free position, where the null leg reports 0.
  EXPECT_EQ(leg.getLocationType(), 1);
  EXPECT_TRUE(leg.isDraggable());
  EXPECT_TRUE(leg.isLocationAltitudeMutable());
  leg.dragTo(nullptr, 5);
  EXPECT_EQ(leg.getLocationType(), 1) << "no chart, no move";

  // 120 kt at 2.5 deg/s turn on a radius of about 1415 m: 3 km abeam needs the turn, 2 km
  // ahead is a plain line.
  struct Case {
    ChartPosition target;
    bool turns;
  };
  // What decides is twice the radius, about 2830 m: 3000 m lies beyond it and gets a lead-in and a
  // turn, 2000 m lies within it and gets the line alone.
  for (const Case& c : {Case{offset(3000.0, 0.0), true}, Case{offset(0.0, 2000.0), false}}) {
    leg.dragTo(c.target);
    EXPECT_EQ(leg.getName(), "Direct: User Position");
    leg.calculateCourseList(START, 500.0, 0.0);
    const CourseList& list = leg.getCourseList();
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list.front().position.longitude, START.longitude);
    EXPECT_EQ(list.front().position.latitude, START.latitude);
    EXPECT_NEAR(list.back().position.longitude, c.target.longitude, 1e-9);
    EXPECT_NEAR(list.back().position.latitude, c.target.latitude, 1e-9);
    int turnSteps = 0;
    for (auto it = std::next(list.begin()); it != list.end(); ++it) {
      // The remainder folds the difference, so a step from 350 to 5 counts as 15 and not as 345.
      const double step = std::fabs(std::remainder(it->course - std::prev(it)->course, 360.0));
      EXPECT_LE(step, 15.0 + 1e-6);
      // Along a line this short the course hardly changes from point to point, so only real turn
      // steps exceed one degree.
      if (step > 1.0) ++turnSteps;
    }
    EXPECT_EQ(turnSteps > 2, c.turns) << list.size() << " points";
    EXPECT_EQ(leg.getStartPosition().latitude, START.latitude);
    EXPECT_NEAR(leg.getFinalPosition().longitude, c.target.longitude, 1e-9);
  }
}

// A target altitude 4 m above the start counts as level flight and the list stays at 500; 100 m
// above is flown as a climb that ends exactly there.
TEST(DirectProcedure, TheTargetAltitudeIsReachedOnlyWhenItDiffers) {
  DirectProcedureFactory factory(nullptr);
  struct Case {
    double target;  // metres; AUTO_ALTITUDE for none
    double last;
  };
  const Case cases[] = {
      {IProcedure::AUTO_ALTITUDE, 500.0}, {504.0, 500.0}, {600.0, 600.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    DirectProcedure leg(offset(6000.0, 0.0), &factory);
    // Set before the list is calculated, since the altitudes are worked out there.
    leg.setLocationAltitude(c.target);
    leg.calculateCourseList(START, 500.0, 0.0);
    const CourseList& list = leg.getCourseList();
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list.front().altitude, 500.0);
    EXPECT_NEAR(list.back().altitude, c.last, 1e-6);
    double previous = list.front().altitude;
    for (const CourseElement& e : list) {
      EXPECT_GE(e.altitude, previous - 1e-9) << "altitudes grow with the distance flown";
      previous = e.altitude;
    }
  }
}

// The values go straight into the leg's general values, past the factory, which would have
// replaced most of them by standard ones. So the calculation itself has to cope with them.
TEST(DirectProcedure, BadSpeedsAndRatesGiveShortFiniteLists) {
  DirectProcedureFactory factory(nullptr);
  struct Case {
    double speed, rate;
    ChartPosition target;
  };
  const Case cases[] = {
      {0.0, 2.5, offset(3000.0, 0.0)},          {1e30, 2.5, offset(3000.0, 0.0)},
      {std::nan(""), 2.5, offset(3000.0, 0.0)}, {120.0, 0.0, offset(3000.0, 0.0)},
      {-120.0, -2.5, offset(3000.0, 0.0)},      {120.0, std::nan(""), offset(3000.0, 0.0)},
      // Inside the turn circle: never turned to.
      {120.0, 2.5, offset(1400.0, 100.0)},      {120.0, 2.5, START},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " kt " << c.rate << " deg/s");
    DirectProcedure leg(c.target, &factory);
    leg.generalValues().targetGroundSpeed = c.speed;
    leg.generalValues().targetTurnRate = c.rate;
    leg.calculateCourseList(START, 500.0, 0.0);
    const CourseList& list = leg.getCourseList();
    EXPECT_TRUE(finite(list));
    EXPECT_LT(list.size(), 5000u);
    // Stops the test here if there are no points, because back() of an empty list is undefined.
    ASSERT_FALSE(list.empty());
    EXPECT_NEAR(list.back().position.latitude, c.target.latitude, 1e-9);
    // One NaN in the list would spread through the whole sum.
    EXPECT_TRUE(std::isfinite(leg.calcTotalLength()));
  }
}

// The end is reported 150 m before it is reached, at 850 of 1000 m. Reading the report clears it,
// so a caller must act on the first true: a second call returns false.
TEST(DirectProcedure, ReportsItsEndOnceAndItsSwitchIsOneShot) {
  DirectProcedureFactory factory(nullptr);
  DirectProcedure leg(offset(0.0, 1000.0), &factory);
  leg.calculateCourseList(START, 500.0, 0.0);
  leg.updatePosRelated(offset(0.0, 850.0), 500.0, 100.0, 0.0);
  EXPECT_TRUE(leg.shallSwitchToNextProc());
  EXPECT_FALSE(leg.shallSwitchToNextProc());
  // Standing still on the end: no end, no time.
  leg.updatePosRelated(offset(0.0, 1000.0), 500.0, 0.05, 0.0);
  EXPECT_FALSE(leg.shallSwitchToNextProc());
  EXPECT_EQ(leg.getETE(), -1);
  // No state: no guidance at all, also none of the steering an autopilot would fly.
  leg.updatePosRelated(offset(0.0, 500.0), 500.0, 100.0, 0.0);
  EXPECT_GE(leg.getBearing(), 0.0);
  // 300 m beside the course and 300 m too high, so that both deviations differ from zero. Without
  // that the zeros expected after clearing would prove nothing.
  leg.updatePosRelated(offset(300.0, 500.0), 800.0, 100.0, 0.0);
  ASSERT_GT(leg.getCrossTrackDistance(), 0.0);
  ASSERT_NE(leg.getAltitudeDeviation(), 0.0);
  EXPECT_TRUE(leg.hasGuidance());
  leg.clearGuidance();
  // Bearing, length and time use -1 for "none", since 0 is a valid value for them. The deviations
  // and the desired altitude go to 0, so hasGuidance() is what tells cleared values from being
  // exactly on course.
  EXPECT_EQ(leg.getBearing(), -1.0);
  EXPECT_EQ(leg.getLength(), -1.0);
  EXPECT_EQ(leg.getETE(), -1);
  EXPECT_FALSE(leg.hasGuidance());
  EXPECT_EQ(leg.getCrossTrackDistance(), 0.0);
  EXPECT_EQ(leg.getAltitudeDeviation(), 0.0);
  EXPECT_EQ(leg.getDesiredAltitude(), 0.0);
  // The course list survives the clearing: a new position is enough to bring guidance back,
  // without calculating the leg again.
  leg.updatePosRelated(offset(0.0, 500.0), 500.0, 100.0, 0.0);
  EXPECT_TRUE(leg.hasGuidance()) << "fresh guidance again";
}
