// Libraries: veltrin_test_panels
// The approach legs on the engine's null device with a real chart database: names, the
// threshold and the FAF against GeographicLib (tests/fixtures/procedures/approach_oracle.txt,
// written by make_approach_oracle.sh), the final segment, the traffic circuit, the leg record
// read back against today's chart, the red banners and records that no longer fit the chart.
#include "AirportElement.h"
#include "DirectProcedureFactory.h"
#include "FinalApproach.h"
#include "Geodesy.h"
#include "IChart.h"
#include "IniFile.h"
#include "PanelServicesTestContext.h"
#include "RunwayGeometry.h"
#include "StringUtils.h"
#include "TrafficPatternApproach.h"
#include "engine/NullDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds approach legs over airports written into the chart as ini text, runs calculateCourseList
// and measures the points that come out. Where accuracy is the point, positions are compared with
// the fixture's values and with unit vectors computed here, so that an error in the program's
// geodesy does not cancel itself out. Record tests write a leg with insertInIni, change single
// keys and construct a second leg from the file. Banners belong to the leg that raised them, so
// the lifetime of the legs in a test decides what banners() returns.
constexpr double NM = 1852.0;
constexpr double FEET = 0.3048;
// Turns the angle found by crossTrack into metres: a thousandth of a degree is about 111 m.
constexpr double EARTH_RADIUS = 6371000.785;
// Full double precision, kept apart from the rounded pi behind the turn rate in Circuits::circuit,
// where 3.141592654 / 60 gives 0.0523598776.
constexpr double TRUE_PI = 3.14159265358979323846;

// Fifteen significant digits carry a coordinate through the ini text with almost no loss. The
// stream's default of six would leave a latitude of 49 degrees only four decimals, which is steps
// of 11 m.
std::string num(double v) {
  std::ostringstream out;
  out << std::setprecision(15) << v;
  return out.str();
}

// The GeodSolve values: per line its first word, then the rest.
std::multimap<std::string, std::vector<std::string>> readOracle() {
  std::ifstream in(std::string(VELTRIN_FIXTURES_DIR) + "/procedures/approach_oracle.txt");
  // EXPECT instead of ASSERT, because ASSERT needs a function that returns void.
  EXPECT_TRUE(in.good());
  std::multimap<std::string, std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind, f;
    fields >> kind;
    std::vector<std::string> row;
    while (fields >> f) row.push_back(f);
    // A multimap, since several rows share one first word. Rows of equal key keep the order of the
    // file, and the tests walk them from lower_bound to upper_bound.
    rows.emplace(kind, row);
  }
  return rows;
}

// Unit vectors in full precision: a measure independent of the program's geodesy.
struct Unit {
  double x, y, z;
};
// Takes degrees. The field at 9 E, 49 N becomes about (0.648, 0.755, 0.103).
Unit unit(const ChartPosition& p) {
  const double d = TRUE_PI / 180.0;
  const double c = std::cos(p.latitude * d);
  return {c * std::cos(p.longitude * d), std::sin(p.latitude * d), c * std::sin(p.longitude * d)};
}
// For two unit vectors the result is perpendicular to the great circle through them, and its
// length is the sine of the angle between them.
Unit cross(const Unit& a, const Unit& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// With a unit normal as one argument this is the sine of the other point's angular distance from
// the great circle.
double dot(const Unit& a, const Unit& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Signed distance in metres of p from the great circle a -> b (positive to its left).
double crossTrack(const ChartPosition& a, const ChartPosition& b, const ChartPosition& p) {
  // The normal has to be scaled to length 1 before asin: for points 2000 m apart the raw product
  // is only about 0.0003 long. The points a and b must differ, or the length is zero.
  Unit n = cross(unit(a), unit(b));
  const double len = std::sqrt(dot(n, n));
  n = {n.x / len, n.y / len, n.z / len};
  // This frame's axes (x to 0 E, y north, z to 90 E) are left-handed: a x b points right.
  return -EARTH_RADIUS * std::asin(dot(n, unit(p)));
}

// Legs hold a pointer to the factory in general and to ctx. As locals of the tests they are
// destroyed before these members.
struct ApproachLegs : ::testing::Test {
  NullScreen screen{800, 480};
  PanelServicesTestContext ctx{screen.device, {ISensorData::POSITION_DATA}};
  std::unique_ptr<DirectProcedureFactory> general;

  void SetUp() override {
    // Fatal on failure, because chart() and the helpers built on it dereference the chart without
    // a check.
    ASSERT_NE(ctx.loadChart(), nullptr);
    general = std::make_unique<DirectProcedureFactory>(&ctx);
  }
  IChart* chart() { return ctx.panels->getChart(); }

  // An airport of these runway sections ("Dir = 87\nLen = 6000\n...").
  int addAirport(const std::string& ident, const ChartPosition& p,
                 const std::vector<std::string>& runways, int accuracy = 3, int elevation = 500) {
    // Le elevation goes in as feet, so the default of 500 is the 152.4 m the altitude tests
    // expect. RunCnt is taken from the vector and therefore agrees with the sections appended
    // below.
    std::string ini = "Type = AIRPORT\nIdent = " + ident + "\nName = " + ident +
                      "\nLong = " + num(p.longitude) + "\nLat = " + num(p.latitude) +
                      "\nEle = " + std::to_string(elevation) +
                      "\nAccuracy = " + std::to_string(accuracy) +
                      "\nRunCnt = " + std::to_string(runways.size()) + "\n";
    // Sections count from 0, and the same number serves as the runway index in runwayEnd.
    for (size_t i = 0; i < runways.size(); ++i)
      ini += "[Run" + std::to_string(i) + "]\n" + runways[i] + "\n";
    return ctx.addChartElement(ini);
  }
  AirportElement* airport(int index) {
    // The cast is unchecked, so the index must be that of an airport.
    return static_cast<AirportElement*>(chart()->getChartElement(index));
  }
  // The runway end's course as the approach factory takes it.
  AppRunway runwayEnd(int airportIndex, int runway, bool end0) {
    AppRunway r;
    r.airportChartIndex = airportIndex;
    r.runwayIndex = runway;
    r.end0 = end0;
    // Fills in the course of the chosen end: a runway of Dir 270 is landed on 270 at end 0 and on
    // 90 at end 1.
    selectRunwayDirection(airport(airportIndex)->runways[size_t(runway)], end0, r.runwayCourse);
    return r;
  }
  std::unique_ptr<FinalApproach> straightIn(int airportIndex, int runway, bool end0, double nm = 5.0,
                                       double fafAltitude = 600.0) {
    // Passing the runway's own course to byDistance puts the fix on the extended centreline, nm
    // nautical miles before the threshold. The altitude is in metres.
    const AppRunway r = runwayEnd(airportIndex, runway, end0);
    return std::make_unique<FinalApproach>(
        &ctx, r, FinalApproachFix::byDistance(nm, r.runwayCourse, fafAltitude),
        IApproach::FAF_DISTANCE, general.get());
  }
  // The red banners shown now, by text.
  std::vector<std::string> banners() {
    // Reading the banners also checks them: any that is not red, or whose duration is not
    // negative, fails the calling test.
    std::vector<std::string> texts;
    for (const auto& m : ctx.panels->getMessages()) {
      EXPECT_EQ(m.second.level, PanelManager::MC_RED);
      EXPECT_LT(m.second.durationMs, 0);
      texts.push_back(convertWStringToUtf8String(m.second.text));
    }
    return texts;
  }
  // Saved and read back as a leg of the same kind.
  template <typename Leg>
  std::unique_ptr<Leg> reload(IApproach& leg, IniFile& file) {
    // The leg number is fixed at 4, so callers look up the written keys with recordKey(4, ...).
    leg.insertInIni(chart(), &file, "plan", 4);
    return std::make_unique<Leg>(&ctx, &file, "plan", 4, general.get());
  }
};

// A runway 2000 m long whose thresholds are both stored, both ends named.
std::string surveyed(const ChartPosition& t0, const ChartPosition& t1, const char* name0,
                     const char* name1, int direction = 270) {
  // End 0 comes first in positions and names. The direction is written as given and not derived
  // from the thresholds, so the caller has to pass one that suits them. The length of 6562 ft is
  // 2000 m.
  return "Dir = " + std::to_string(direction) + "\nLen = 6562\nWidth = 100\nAccuracy = 3\n" +
         "Long0 = " + num(t0.longitude) + "\nLat0 = " + num(t0.latitude) +
         "\nLong1 = " + num(t1.longitude) + "\nLat1 = " + num(t1.latitude) +
         "\nEle0 = 500\nEle1 = 520\nName0 = " + name0 + "\nName1 = " + name1 + "\n";
}

// The vector's x is east and its z is north; y, the height, stays 0.
ChartPosition at(const ChartPosition& origin, double east, double north) {
  return Vector3df642ChartPosition(origin, irr::core::vector3d<double>(east, 0.0, north));
}

// Longitude comes first: 9 E, 49 N.
const ChartPosition FIELD(9.0, 49.0);

}  // namespace

TEST_F(ApproachLegs, NameTheRunwayEndAndTheAirport) {
  const int a = addAirport("EDAA", FIELD,
                           {"Dir = 87\nLen = 3000\nAccuracy = 3\n",
                            "Dir = 355\nLen = 3000\nAccuracy = 3\n",
                            "Dir = 90\nLen = 3000\nAccuracy = 3\nName0 = 09L\nName1 = 27R\n"});
  // An end without a stored name is numbered by its course in tens of degrees, rounded: 87 gives
  // 09, 355 gives 36 and its far end, 175, gives 18. A stored name such as 09L is used as it
  // stands.
  const struct {
    int runway;
    bool end0;
    const char* name;
  } cases[] = {{0, true, "App: RWY 09 EDAA"},  {0, false, "App: RWY 27 EDAA"},
               {1, true, "App: RWY 36 EDAA"},  {1, false, "App: RWY 18 EDAA"},
               {2, true, "App: RWY 09L EDAA"}, {2, false, "App: RWY 27R EDAA"}};
  for (const auto& c : cases) {
    auto leg = straightIn(a, c.runway, c.end0);
    EXPECT_EQ(leg->getName(), c.name);
    EXPECT_TRUE(leg->isValid());
    EXPECT_EQ(leg->getType(), IProcedure::Approach);
    EXPECT_FALSE(leg->isDraggable());
    EXPECT_EQ(leg->getLocationType(), 2);
    EXPECT_EQ(leg->getLocationChartIndex(), a);
  }
  // A direction at the end of the int32 range still names the far end (UBSan sees no overflow).
  const int odd = addAirport("EDOD", at(FIELD, 0.0, 9000.0), {"Dir = 2147483600\nLen = 3000\n"});
  // Adding 180 to this direction would pass 2147483647. Only the prefix is compared, since the
  // test is about getting a name at all and not about its number.
  EXPECT_EQ(straightIn(odd, 0, false)->getName().rfind("App: RWY ", 0), 0u);
}

TEST_F(ApproachLegs, FafAndFinalLieOnTheRunwaysGeodesics) {
  const auto oracle = readOracle();
  // The row holds longitude and latitude of the end 0 threshold, then those of end 1.
  const auto& rw = oracle.find("runway")->second;
  const ChartPosition t0(std::stod(rw[0]), std::stod(rw[1])), t1(std::stod(rw[2]), std::stod(rw[3]));
  const int a = addAirport("EDFF", t0, {surveyed(t0, t1, "27", "09")});
  // The sideways error allowed per metre of distance, about 0.0026: a fix 9260 m out may lie 24 m
  // beside the expected geodesic.
  const double tolerance = std::tan(0.15 * TRUE_PI / 180.0);
  // A row holds a label, the expected longitude and latitude, and the distance in metres.
  for (auto it = oracle.lower_bound("faf"); it != oracle.upper_bound("faf"); ++it) {
    const std::vector<std::string>& row = it->second;
    const double distance = std::stod(row[3]);
    const ChartPosition expected(std::stod(row[1]), std::stod(row[2]));
    // byDistance counts in nautical miles, the fixture in metres.
    auto leg = straightIn(a, 0, true, distance / NM, 900.0);
    const ChartPosition faf = leg->getFinalPosition();
    // Along and across the reciprocal course: the distance within 0.05 %, the course 0.15 deg.
    const double across = crossTrack(t0, expected, faf);
    const double apart = calcDistance2(t0, faf);
    EXPECT_NEAR(apart, distance, 0.0005 * distance) << row[0];
    EXPECT_LT(std::fabs(across), tolerance * distance) << row[0];

    // The aircraft starts on the fix at the fix's altitude, already pointing at the threshold.
    leg->calculateCourseList(faf, 900.0, calcBearing2(faf, leg->getThreshold()));
    const CourseList list = leg->getCourseList();
    // Stepping back five points from the end needs at least that many.
    ASSERT_GE(list.size(), 5u);
    const ChartPosition threshold = leg->getThreshold();
    EXPECT_NEAR(calcDistance2(list.back().position, t0), 0.0, 1e-6);
    // The final segment: five points from the FAF down to 20 m above the end 0 threshold.
    auto first = std::prev(list.end(), 5);
    // The five points must lie on one great circle and must not be marked as entry. The point just
    // before them must be, which shows where the final segment begins.
    for (auto p = first; p != list.end(); ++p) {
      EXPECT_LT(std::fabs(crossTrack(faf, threshold, p->position)), 0.1) << row[0];
      EXPECT_FALSE(p->entry) << row[0];
    }
    EXPECT_TRUE(std::prev(first)->entry) << row[0];
    EXPECT_NEAR(calcDistance2(first->position, faf), 0.0, 1e-6);
    EXPECT_DOUBLE_EQ(first->altitude, 900.0);
  }
}

TEST_F(ApproachLegs, FinalEndsAboveTheThresholdByTheCrossingHeight) {
  const ChartPosition t0 = FIELD, t1 = at(FIELD, -2000.0, 0.0);
  const int a = addAirport("EDTT", FIELD, {surveyed(t0, t1, "27", "09")});
  const struct {
    // With the altitude check on, the crossing height is one and a half times the tolerance: 15.24
    // gives 22.86 and 30 gives 45. With it off the height is 20 m and the tolerance has no effect.
    bool check;
    double tolerance, above;
  } cases[] = {{false, 15.24, 20.0}, {true, 15.24, 22.86}, {true, 30.0, 45.0}};
  for (const auto& c : cases) {
    auto leg = straightIn(a, 0, true);
    // These values are read when the course list is computed, so they must be set before that
    // call.
    leg->generalValues().checkAltitude = c.check;
    leg->generalValues().altitudeTolerance = c.tolerance;
    leg->calculateCourseList(at(FIELD, 30000.0, 5000.0), 1200.0, 180.0);
    const CourseList list = leg->getCourseList();
    ASSERT_FALSE(list.empty());
    // The threshold lies at 500 ft, or 152.4 m, so the three cases end at 172.4, 175.26 and 197.4
    // m.
    EXPECT_NEAR(list.back().altitude, 500 * FEET + c.above, 1e-3);
    EXPECT_NEAR(calcDistance2(list.back().position, t0), 0.0, 1e-6);
    EXPECT_FALSE(list.back().entry);
  }
}

TEST_F(ApproachLegs, GoodDataRaisesNoWarningPoorDataWarnsOnceInTheLog) {
  const ChartPosition t1 = at(FIELD, -2000.0, 0.0);
  // Accuracy 3 on airport and runway, with both thresholds stored, leaves nothing to warn about.
  // This half must come first, while banners and log are still empty.
  const int good = addAirport("EDGD", FIELD, {surveyed(FIELD, t1, "27", "09")}, 3);
  auto leg = straightIn(good, 0, true);
  leg->calculateCourseList(at(FIELD, 20000.0, 0.0), 900.0, 270.0);
  EXPECT_TRUE(banners().empty());
  EXPECT_TRUE(ctx.log.empty());

  // Only the accuracy differs from the good airport. It stands 30 km further north so that the two
  // do not share a place in the chart.
  const int poor = addAirport("EDLW", at(FIELD, 0.0, 30000.0),
                              {surveyed(at(FIELD, 0.0, 30000.0), at(t1, 0.0, 30000.0), "27", "09")},
                              1);
  auto low = straightIn(poor, 0, true);
  // Three computations must leave one banner and one log entry, not three.
  for (int i = 0; i < 3; ++i) low->calculateCourseList(at(FIELD, 20000.0, 0.0), 900.0, 270.0);
  EXPECT_EQ(banners(), std::vector<std::string>{"WARNING: Approach procedure\nwith low accuracy"});
  EXPECT_EQ(ctx.log, std::vector<std::string>{"WARNING: Approach procedure\nwith low accuracy\n"});
  EXPECT_FALSE(low->getCourseList().empty());
  // Once dismissed, the later computations of the plan do not bring it back over the pilot's
  // work.
  while (!ctx.panels->getMessages().empty())
    ctx.panels->removeMessage(ctx.panels->getMessages().begin()->first);
  // Neither banner nor warning may depend on whether the message is still on the screen: the leg
  // has to remember that it has warned.
  for (int i = 0; i < 3; ++i) low->calculateCourseList(at(FIELD, 20000.0, 0.0), 900.0, 270.0);
  EXPECT_TRUE(banners().empty());
}

TEST_F(ApproachLegs, FinalPositionIsTheFafWhateverTheListHolds) {
  const int a = addAirport("EDFP", FIELD, {surveyed(FIELD, at(FIELD, -2000.0, 0.0), "27", "09")});
  const AppRunway r = runwayEnd(a, 0, true);
  TrafficPatternApproach circuit(&ctx, r, FinalApproachFix::byDistance(2.0, r.runwayCourse, 600.0),
                                 IApproach::FAF_DISTANCE, true, 700.0, general.get());
  // Taken before a course list exists, so it can only come from the fix.
  const ChartPosition faf = circuit.getFinalPosition();
  EXPECT_NEAR(calcDistance2(faf, FIELD), 2 * NM, 0.5);
  circuit.calculateCourseList(at(FIELD, 0.0, 20000.0), 700.0, 180.0);
  EXPECT_GT(circuit.getCourseList().size(), 20u);
  // The circuit's list ends on its joining point, well away from the fix. An answer taken from the
  // last list entry would therefore fail the comparisons below.
  EXPECT_GT(calcDistance2(circuit.getCourseList().back().position, faf), 100.0);
  EXPECT_DOUBLE_EQ(circuit.getFinalPosition().longitude, faf.longitude);
  EXPECT_DOUBLE_EQ(circuit.getFinalPosition().latitude, faf.latitude);
  // A fix given as a position or as a chart element.
  FinalApproach byPosition(&ctx, r, FinalApproachFix::byPosition(at(FIELD, 9000.0, 10.0), 800.0),
                           IApproach::FAF_POSITION, general.get());
  EXPECT_NEAR(calcDistance2(byPosition.getFinalPosition(), at(FIELD, 9000.0, 10.0)), 0.0, 1e-6);
  EXPECT_DOUBLE_EQ(byPosition.getFAFAltitude(), 800.0);
  // The fix as a chart element takes its position from the VOR, while the altitude still comes
  // from the leg's own data.
  const int vor = ctx.addChartElement("Type = VOR\nIdent = FAF\nName = FAF\nLong = " +
                                      num(at(FIELD, 8000.0, 0.0).longitude) + "\nLat = " +
                                      num(at(FIELD, 8000.0, 0.0).latitude) + "\n");
  FinalApproach byElement(&ctx, r, FinalApproachFix::byElement(vor, 700.0), IApproach::FAF_ELEMENT,
                          general.get());
  EXPECT_NEAR(calcDistance2(byElement.getFinalPosition(), at(FIELD, 8000.0, 0.0)), 0.0, 0.01);
  FinalApproach noElement(&ctx, r, FinalApproachFix::byElement(vor - 1000, 700.0),
                          IApproach::FAF_ELEMENT, general.get());
  // An index that names no element gives position 0 and altitude 0, where a found element would
  // keep the 700 m passed in.
  EXPECT_EQ(noElement.getFinalPosition().longitude, 0.0);
  EXPECT_EQ(noElement.getFAFAltitude(), 0.0);
}

// Left circuits at 100 kt to the runway of the oracle, FAF 3 NM out on the centreline 1000 ft
// above the threshold.
struct Circuits : ApproachLegs {
  ChartPosition t0, t1;
  int a = 0;
  std::multimap<std::string, std::vector<std::string>> oracle = readOracle();
  void SetUp() override {
    // The base set-up has to run first, because addAirport needs the loaded chart.
    ApproachLegs::SetUp();
    const auto& rw = oracle.find("runway")->second;
    t0 = ChartPosition(std::stod(rw[0]), std::stod(rw[1]));
    t1 = ChartPosition(std::stod(rw[2]), std::stod(rw[3]));
    a = addAirport("EDCC", t0, {surveyed(t0, t1, "27", "09")});
  }
  std::unique_ptr<TrafficPatternApproach> circuit(double patternAboveW, bool left = true) {
    const AppRunway r = runwayEnd(a, 0, true);
    // 457.2 m: the threshold's 500 ft plus 1000 ft.
    const double fafAltitude = 500 * FEET + 1000 * FEET;
    // w: a quarter turn at 3 deg/s up the final's gradient above the FAF.
    const double D = 0.514444444 * 100.0 / 0.052359877566666664 * 1.570796327;
    // The turn radius is 982.5 m and a quarter turn 1543 m long. On a gradient of 304.8 / 5556
    // that climbs 84.7 m, so w is about 541.9 m. A patternAboveW of 0 leaves no height to lose on
    // the base leg.
    const double w = fafAltitude + D * (1000 * FEET / (3 * NM));
    auto leg = std::make_unique<TrafficPatternApproach>(
        &ctx, r, FinalApproachFix::byDistance(3.0, r.runwayCourse, fafAltitude),
        IApproach::FAF_DISTANCE, left, w + patternAboveW, general.get());
    // The turn radius follows from the ground speed, so this must match the 100 kt used for D
    // above and be set before the course list is computed.
    leg->generalValues().targetGroundSpeed = 100.0;
    return leg;
  }
  // The points of the list flown on the downwind course, apart from the turns' ends.
  static std::vector<CourseElement> downwind(const CourseList& list, double runwayCourse) {
    // The remainder folds the difference into -180 to 180 degrees. On runway course 270 a point
    // flown on 90.3 gives -359.7, which becomes 0.3 and counts as downwind.
    std::vector<CourseElement> points;
    for (const CourseElement& p : list)
      if (!p.entry && std::fabs(std::remainder(p.course - runwayCourse - 180.0, 360.0)) < 0.5)
        points.push_back(p);
    return points;
  }
};

TEST_F(Circuits, DownwindLiesTwoRadiiAndTheBaseDescentLeftOfTheCentrelineAndTheCircuitCloses) {
  for (const char* name : {"plain", "descent"}) {
    const std::vector<std::string>* abeam = nullptr;
    // A row holds the case name and then two points of the expected downwind line, longitude
    // before latitude.
    for (auto it = oracle.lower_bound("abeam"); it != oracle.upper_bound("abeam"); ++it)
      if (it->second[0] == name) abeam = &it->second;
    ASSERT_NE(abeam, nullptr);
    const ChartPosition A(std::stod((*abeam)[1]), std::stod((*abeam)[2]));
    const ChartPosition B(std::stod((*abeam)[3]), std::stod((*abeam)[4]));
    // In the plain case the pattern altitude equals w. In the other it is 100 m higher, and that
    // height has to be lost on a longer base leg, which moves downwind further out.
    auto leg = circuit(std::string(name) == "plain" ? 0.0 : 100.0);
    const double R = leg->getRunway().runwayCourse;
    // From far ahead of the runway, flying towards it.
    leg->calculateCourseList(at(t0, -15000.0, 4000.0), 600.0, 90.0);
    const CourseList list = leg->getCourseList();
    const std::vector<CourseElement> down = downwind(list, R);
    ASSERT_GE(down.size(), 3u) << name;
    for (const CourseElement& p : down) {
      // Measured against the great circle through the fixture's two points, so only the sideways
      // offset counts and not where the points fall along the line.
      EXPECT_LT(std::fabs(crossTrack(A, B, p.position)), 10.0) << name;
      EXPECT_LT(p.position.latitude, t0.latitude) << name;  // left of a westbound landing
    }
    // Closed: the list ends on the joining point, the climb-out runs on into the circuit.
    const CourseElement& join = list.back();
    // Finds the first flown point at exactly the position of the last one. If the search reaches
    // only the last point itself, the circuit did not close.
    auto joined = std::find_if(list.begin(), list.end(), [&](const CourseElement& p) {
      return !p.entry && p.position.longitude == join.position.longitude &&
             p.position.latitude == join.position.latitude;
    });
    ASSERT_NE(joined, std::prev(list.end())) << name;
    // Of the points after the joining point, the last one marked as entry ends the climb-out.
    auto lastClimb = list.end();
    for (auto p = std::next(joined); p != list.end(); ++p)
      if (p->entry) lastClimb = p;
    ASSERT_NE(lastClimb, list.end()) << name;
    const double r = 0.514444444 * 100.0 / 0.052359877566666664;
    // The bound is the chord of a 15 degree arc at the turn radius, 256.5 m, plus 5 m. A wider gap
    // would mean that the climb-out does not run on into the circuit.
    EXPECT_LT(calcDistance2(lastClimb->position, std::next(lastClimb)->position),
              2.0 * r * std::sin(7.5 * TRUE_PI / 180.0) + 5.0)
        << name;
    // The point before the joining point must already be back at pattern altitude, so the next
    // round starts level.
    EXPECT_NEAR(std::prev(list.end(), 2)->altitude, leg->getPatternAltitude(), 1.0) << name;
  }
}

TEST_F(Circuits, JoinsDownwindNearAnAircraftFlyingItAndEndsThere) {
  auto leg = circuit(0.0);
  const double R = leg->getRunway().runwayCourse;
  // First without an aircraft on downwind, to find the downwind line.
  leg->calculateCourseList(at(t0, -15000.0, 4000.0), 600.0, 90.0);
  const std::vector<CourseElement> down = downwind(leg->getCourseList(), R);
  // front() and back() below need a list that is not empty.
  ASSERT_GE(down.size(), 3u);
  // Abeam the middle of downwind, on it, flying it.
  const ChartPosition middle(
      (down.front().position.longitude + down.back().position.longitude) / 2.0,
      (down.front().position.latitude + down.back().position.latitude) / 2.0);
  // For a runway course of 270 this is 450, brought back to 90: the aircraft flies the downwind
  // course at pattern altitude.
  leg->calculateCourseList(middle, leg->getPatternAltitude(), Angle0to360(R + 180.0));
  const CourseList list = leg->getCourseList();
  const CourseElement join = list.back();
  EXPECT_FALSE(join.entry);
  EXPECT_LT(calcDistance2(join.position, middle), 1000.0);
  EXPECT_LT(std::fabs(std::remainder(join.course - R - 180.0, 360.0)), 0.5);
  // The downwind part before the joining point is flown after the climb-out: after the last
  // climb-out point comes circuit, ending on the joining point.
  auto it = std::find_if(list.rbegin(), list.rend(), [](const CourseElement& p) { return p.entry; });
  // Searching backwards finds the last climb-out point. base() of that reverse iterator is the
  // element after it, where the rest of the circuit starts.
  ASSERT_NE(it, list.rend());
  const auto afterClimb = it.base();
  EXPECT_GT(std::distance(afterClimb, list.end()), 3);
}

TEST_F(Circuits, JoinsTheFinalStraightInAndFliesTheWholeCircuitAfterTheClimbOut) {
  auto leg = circuit(0.0);
  const double R = leg->getRunway().runwayCourse;
  // 2 NM out on the extended centreline, flying the landing course.
  const ChartPosition faf = leg->getFinalPosition();
  // The fix is 3 NM out, so two thirds of the way from the threshold to it is 2 NM.
  const ChartPosition onFinal(t0.longitude + (faf.longitude - t0.longitude) * 2.0 / 3.0,
                              t0.latitude + (faf.latitude - t0.latitude) * 2.0 / 3.0);
  leg->calculateCourseList(onFinal, 600.0, R);
  const CourseList list = leg->getCourseList();
  const CourseElement join = list.back();
  EXPECT_FALSE(join.entry);
  EXPECT_LT(std::fabs(crossTrack(faf, t0, join.position)), 1.0);
  // The joining point must lie nearer to the threshold than the fix does, so the aircraft is not
  // sent back out to the fix.
  EXPECT_LT(calcDistance2(join.position, t0), calcDistance2(faf, t0));
  // Downwind comes after the climb-out, before the list ends on the joining point.
  auto climb = std::find_if(list.rbegin(), list.rend(), [](const CourseElement& p) { return p.entry; });
  ASSERT_NE(climb, list.rend());
  // The stretch after the climb-out is copied into a list of its own, so that downwind() can be
  // applied to each half separately.
  const std::vector<CourseElement> after = downwind(CourseList(climb.base(), list.end()), R);
  EXPECT_GE(after.size(), 3u);
  // No downwind point may come before the climb-out, since the aircraft lands straight in the
  // first time.
  EXPECT_TRUE(downwind(CourseList(list.begin(), climb.base()), R).empty());
}

TEST_F(ApproachLegs, RecordReadBackMatchesTheRunwayEndInTodaysChart) {
  // Two runways: 09/27 at the field and 05/23 a little north.
  const ChartPosition north = at(FIELD, 0.0, 1500.0);
  // Both runways have stored thresholds and four different names, so a name alone decides the end.
  const int a = addAirport(
      "EDRB", FIELD,
      {surveyed(at(FIELD, -1000.0, 0.0), at(FIELD, 1000.0, 0.0), "09", "27", 90),
       surveyed(north, at(north, 1400.0, 1400.0), "05", "23", 45)});
  IniFile file;
  const struct {
    const char* what;
    int runway;
    bool end0;
    std::string name;       // stored in place of the end's name ("" keeps it)
    ChartPosition stored;   // stored in place of the threshold ((0, 0) keeps it)
    int expectRunway;
    bool expectEnd0;
  } cases[] = {
      {"by name", 1, false, "", ChartPosition(), 1, false},
      {"name wins over position", 0, true, "23", ChartPosition(), 1, false},
      {"blanks around the name", 0, true, " 05 ", ChartPosition(), 1, true},
      {"renamed: nearest threshold", 1, true, "XX", ChartPosition(), 1, true},
      {"no name: nearest however far", 0, true, "", at(FIELD, 1000.0, -200000.0), 0, false},
  };
  for (const auto& c : cases) {
    auto leg = straightIn(a, c.runway, c.end0);
    leg->insertInIni(chart(), &file, "plan", 2);
    // Overwrites only the name and leaves the leg's own threshold position in the record. With 23
    // stored, the name must win over the position at 09.
    if (!c.name.empty()) file.set("plan", IProcedure::recordKey(2, "threshold.name"), c.name);
    // The name is blanked as well, so that only the position can decide. The point 200 km south of
    // the 27 threshold is still nearest to that one, which is end 1 of runway 0.
    if (c.stored.longitude != 0.0) {
      file.set("plan", IProcedure::recordKey(2, "threshold.name"), "");
      file.set("plan", IProcedure::recordKey(2, "threshold.longitude"), num(c.stored.longitude));
      file.set("plan", IProcedure::recordKey(2, "threshold.latitude"), num(c.stored.latitude));
    }
    FinalApproach back(&ctx, &file, "plan", 2, general.get());
    EXPECT_TRUE(back.isValid()) << c.what;
    EXPECT_EQ(back.getRunway().runwayIndex, c.expectRunway) << c.what;
    EXPECT_EQ(back.getRunway().end0, c.expectEnd0) << c.what;
    double course = 0.0;
    // The expected course comes from the runway in the chart, not from the record, because the leg
    // must take the course of the end it matched.
    selectRunwayDirection(airport(a)->runways[size_t(c.expectRunway)], c.expectEnd0, course);
    EXPECT_DOUBLE_EQ(back.getRunway().runwayCourse, course) << c.what;
    // Name and position are compared only where the record was left as written; the other cases
    // are meant to differ from the original leg.
    if (c.name.empty() && c.stored.longitude == 0.0) {
      EXPECT_EQ(back.getName(), leg->getName()) << c.what;
      // Six significant digits: a latitude of 49.xxxx keeps 11 m steps.
      EXPECT_NEAR(calcDistance2(back.getFinalPosition(), leg->getFinalPosition()), 0.0, 8.0);
      EXPECT_NEAR(back.getFAFAltitude(), 600.0, 1e-9);
    }
  }
  // Two ends of one name: the first runway, end 0 before end 1.
  const int twice = addAirport(
      "EDTW", at(FIELD, 0.0, 20000.0),
      {surveyed(at(FIELD, 0.0, 20000.0), at(FIELD, 2000.0, 20000.0), "27", "09"),
       surveyed(at(FIELD, 0.0, 21000.0), at(FIELD, 2000.0, 21000.0), "09", "27")});
  // End 0 of the second runway is called 09, and so is end 1 of the first. Reading the record back
  // must pick the first runway.
  auto leg = straightIn(twice, 1, true);
  leg->insertInIni(chart(), &file, "plan", 3);
  FinalApproach back(&ctx, &file, "plan", 3, general.get());
  EXPECT_EQ(back.getRunway().runwayIndex, 0);
  EXPECT_FALSE(back.getRunway().end0);
}

TEST_F(ApproachLegs, ParallelRunwayShiftIsStoredUnshiftedAndAppliedAgain) {
  // No thresholds are stored, so the position is extrapolated, and the L in the name calls for a
  // sideways shift.
  const int a = addAirport("EDPL", FIELD,
                           {"Dir = 90\nLen = 6562\nWidth = 100\nAccuracy = 3\nName0 = 09L\nName1 = 27R\n"});
  auto leg = straightIn(a, 0, true);
  EXPECT_FALSE(leg->isThresholdKnown());
  ChartPosition unshifted;
  // Gives the extrapolated position without the shift, for comparison with the leg's threshold.
  selectThreshholdPosition(*airport(a), airport(a)->runways[0], true, unshifted);
  // 09L lies left of the runway's direction (north), 91.44 m at most.
  EXPECT_NEAR(calcDistance2(leg->getThreshold(), unshifted), 91.44, 0.01);
  EXPECT_GT(leg->getThreshold().latitude, unshifted.latitude);
  IniFile file;
  auto back = reload<FinalApproach>(*leg, file);
  // The record must hold the position before the shift. Reading applies the shift again, so
  // storing the shifted one would move the threshold by 91.44 m a second time.
  EXPECT_EQ(file.get("plan", IProcedure::recordKey(4, "threshold.longitude")),
            IProcedure::recordNumber(unshifted.longitude));
  EXPECT_EQ(file.get("plan", IProcedure::recordKey(4, "threshold.name")), "09L");
  EXPECT_NEAR(calcDistance2(back->getThreshold(), leg->getThreshold()), 0.0, 1e-6);
}

TEST_F(ApproachLegs, CircuitRecordKeepsSideAndPatternAltitudeMissingKeysGiveRightAndZero) {
  const int a = addAirport("EDCR", FIELD, {surveyed(FIELD, at(FIELD, -2000.0, 0.0), "27", "09")});
  const AppRunway r = runwayEnd(a, 0, true);
  TrafficPatternApproach left(&ctx, r, FinalApproachFix::byDistance(1.0, r.runwayCourse, 400.0),
                              IApproach::FAF_DISTANCE, true, 457.2, general.get());
  IniFile file;
  // Slot 4 is written and read back as a circuit, so both the side and the altitude must survive
  // as text.
  auto back = reload<TrafficPatternApproach>(left, file);
  EXPECT_EQ(file.get("plan", IProcedure::recordKey(4, "appId")), "TrafficPatternApproach");
  EXPECT_EQ(file.get("plan", IProcedure::recordKey(4, "isLeftTraffic")), "1");
  EXPECT_EQ(file.get("plan", IProcedure::recordKey(4, "tpAltitude")), "457.2");
  EXPECT_TRUE(back->isLeftTraffic());
  EXPECT_DOUBLE_EQ(back->getPatternAltitude(), 457.2);
  EXPECT_EQ(back->getName(), "App: RWY 27 EDCR");

  auto straight = straightIn(a, 0, true);
  IniFile plain;
  straight->insertInIni(chart(), &plain, "plan", 0);
  EXPECT_EQ(plain.get("plan", IProcedure::recordKey(0, "appId")), "FinalApproach");
  // A straight-in leg writes neither a side nor a pattern altitude. Reading its record as a
  // circuit shows what missing keys give.
  TrafficPatternApproach fromFinal(&ctx, &plain, "plan", 0, general.get());
  EXPECT_TRUE(fromFinal.isValid());
  EXPECT_FALSE(fromFinal.isLeftTraffic());
  EXPECT_EQ(fromFinal.getPatternAltitude(), 0.0);
  // The text counts as a whole number: 0.5 and -0 read as 0, and so does text without digits. Any
  // other whole number, such as -2 below, means left.
  for (const char* side : {"0.5", "-0", "x"}) {
    plain.set("plan", IProcedure::recordKey(0, "isLeftTraffic"), side);
    EXPECT_FALSE(TrafficPatternApproach(&ctx, &plain, "plan", 0, general.get()).isLeftTraffic())
        << side;
  }
  plain.set("plan", IProcedure::recordKey(0, "isLeftTraffic"), "-2");
  EXPECT_TRUE(TrafficPatternApproach(&ctx, &plain, "plan", 0, general.get()).isLeftTraffic());
  plain.set("plan", IProcedure::recordKey(0, "isLeftTraffic"), "");
  // Pattern altitude 0 lies below the field's 152.4 m. The computation must still give finite
  // points.
  fromFinal.calculateCourseList(at(FIELD, 10000.0, 10000.0), 300.0, 0.0);
  for (const CourseElement& p : fromFinal.getCourseList()) {
    ASSERT_TRUE(std::isfinite(p.altitude) && std::isfinite(p.position.latitude));
  }
}

TEST_F(ApproachLegs, RecordsThatNoLongerFitTheChartLoadAsInvalidLegsWithABanner) {
  const ChartPosition t1 = at(FIELD, -2000.0, 0.0);
  const int a = addAirport("EDBD", FIELD, {surveyed(FIELD, t1, "27", "09")});
  auto good = straightIn(a, 0, true);
  IniFile file;
  // This sound record is the base. Each case below copies it and changes the keys that break the
  // match.
  good->insertInIni(chart(), &file, "plan", 0);
  const std::string failure = "Invalid Approach Procedure: Airport or runway not found.";

  // A VOR where the airport was, and the record names the VOR's type.
  IniFile vorRecord = file;
  ctx.addChartElement("Type = VOR\nIdent = VVV\nName = VVV\nLong = " + num(FIELD.longitude) +
                      "\nLat = " + num(FIELD.latitude) + "\n");
  // With the airport's type left in the record, the airport at the same place could still be
  // matched. The VOR's type steers the search to the new element.
  vorRecord.set("plan", IProcedure::recordKey(0, "ownType"), std::to_string(int(IChartElement::VOR)));
  // An airport without runways.
  const int bare = addAirport("EDNR", at(FIELD, 0.0, 40000.0), {});
  IniFile bareRecord = file;
  bareRecord.set("plan", IProcedure::recordKey(0, "locpos.longitude"),
                 num(airport(bare)->position.longitude));
  bareRecord.set("plan", IProcedure::recordKey(0, "locpos.latitude"),
                 num(airport(bare)->position.latitude));
  // No element at all near the saved position.
  IniFile nowhere = file;
  // Latitude 10 is thousands of kilometres from the elements of this chart.
  nowhere.set("plan", IProcedure::recordKey(0, "locpos.latitude"), "10");

  for (IniFile* record : {&vorRecord, &bareRecord, &nowhere}) {
    {
      // The inner block ends the lives of both legs before the banners are counted again.
      FinalApproach leg(&ctx, record, "plan", 0, general.get());
      EXPECT_FALSE(leg.isValid());
      // Invalid and unusable are separate states: the record's numbers are sound here, only the
      // chart has nothing that fits them.
      EXPECT_TRUE(leg.isRecordUsable());
      EXPECT_EQ(leg.getName(), "App: invalid");
      // The banner appears on construction, before any course list is asked for. It is checked
      // here because the circuit below raises one of its own.
      EXPECT_EQ(banners(), std::vector<std::string>{failure});
      leg.calculateCourseList(FIELD, 500.0, 0.0);
      EXPECT_TRUE(leg.getCourseList().empty());
      TrafficPatternApproach circuit(&ctx, record, "plan", 0, general.get());
      circuit.calculateCourseList(FIELD, 500.0, 0.0);
      EXPECT_TRUE(circuit.getCourseList().empty());
      IniFile again;
      // Writing an invalid leg must work too; without a runway end the threshold name comes out
      // empty.
      circuit.insertInIni(chart(), &again, "plan", 0);
      EXPECT_EQ(again.get("plan", IProcedure::recordKey(0, "threshold.name")), "");
    }
    // Deleted, the legs take their banners back.
    EXPECT_TRUE(banners().empty());
  }
}

TEST_F(ApproachLegs, RunwayEndOfNoKnownElevationGivesAnInvalidLeg) {
  const ChartPosition t1 = at(FIELD, -2000.0, 0.0);
  // The airport's elevation unknown; end 1 stores one of its own.
  const int a = addAirport(
      "EDUE", FIELD,
      {"Dir = 270\nLen = 6562\nName0 = 27\nName1 = 09\nLong0 = " + num(FIELD.longitude) +
       "\nLat0 = " + num(FIELD.latitude) + "\nLong1 = " + num(t1.longitude) +
       "\nLat1 = " + num(t1.latitude) + "\nEle1 = 410\n"},
      3, AirportElement::kUnknownElevation);
  const std::string failure = "Invalid Approach Procedure: Airport or runway not found.";
  {
    // End 0 stores no elevation and falls back on the airport's, which is unknown. That makes this
    // end invalid while the other end of the same runway stays usable.
    auto unknown = straightIn(a, 0, true);
    EXPECT_FALSE(unknown->isValid());
    EXPECT_EQ(unknown->getName(), "App: invalid");
    EXPECT_EQ(banners(), std::vector<std::string>{failure});
    unknown->calculateCourseList(at(FIELD, 20000.0, 0.0), 900.0, 270.0);
    EXPECT_TRUE(unknown->getCourseList().empty());
    auto known = straightIn(a, 0, false);
    ASSERT_TRUE(known->isValid());
    // The end's own elevation is used, 410 ft or 124.97 m.
    EXPECT_DOUBLE_EQ(known->getThresholdElevation(), 410 * FEET);
    // Read back from a record, the same.
    IniFile file;
    known->insertInIni(chart(), &file, "plan", 0);
    // Renaming the threshold makes the record match end 0, the one without an elevation, so the
    // leg read from it must be invalid.
    file.set("plan", IProcedure::recordKey(0, "threshold.name"), "27");
    EXPECT_FALSE(FinalApproach(&ctx, &file, "plan", 0, general.get()).isValid());
  }
  EXPECT_TRUE(banners().empty());
}

TEST_F(ApproachLegs, FixThatIsNotANumberMakesTheRecordUnusable) {
  const int a = addAirport("EDNN", FIELD, {surveyed(FIELD, at(FIELD, -2000.0, 0.0), "27", "09")});
  auto good = straightIn(a, 0, true);
  for (const char* key : {"fafAlt", "fafPos.longitude", "fafPos.latitude"}) {
    // The value 1e999 is too large for a double and must be refused like a written infinity.
    for (const char* text : {"nan", "-inf", "1e999"}) {
      IniFile file;
      good->insertInIni(chart(), &file, "plan", 1);
      file.set("plan", IProcedure::recordKey(1, key), text);
      FinalApproach leg(&ctx, &file, "plan", 1, general.get());
      EXPECT_FALSE(leg.isRecordUsable()) << key << " " << text;
    }
  }
  // A missing one reads 0, as every record number does.
  IniFile file;
  good->insertInIni(chart(), &file, "plan", 1);
  // Empty text stands for a missing number here and reads as 0, which is finite, so the record
  // stays usable.
  file.set("plan", IProcedure::recordKey(1, "fafAlt"), "");
  FinalApproach leg(&ctx, &file, "plan", 1, general.get());
  EXPECT_TRUE(leg.isRecordUsable());
  EXPECT_EQ(leg.getFAFAltitude(), 0.0);
}

TEST_F(ApproachLegs, RunwayWithoutThresholdsOrLengthWarnsAndStillFlies) {
  // Length 0 stands for unknown. Accuracy 3 keeps the low accuracy warning out of the banner
  // compared below.
  const int a = addAirport("EDZL", FIELD, {"Dir = 270\nLen = 0\nAccuracy = 3\nName0 = 27\nName1 = 09\n"});
  auto leg = straightIn(a, 0, true);
  EXPECT_FALSE(leg->isThresholdKnown());
  EXPECT_FALSE(leg->isRunwayLengthKnown());
  leg->calculateCourseList(at(FIELD, 20000.0, 0.0), 900.0, 270.0);
  // Both conditions share one banner, on separate lines, instead of raising two.
  EXPECT_EQ(banners(), std::vector<std::string>{
                           "THRESHOLD POSITION UNKNOWN:\nusing extrapolated position\n"
                           "RUNWAY LENGTH UNKNOWN"});
  // 600 m stands for the unknown length: the threshold lies 300 m east of the reference.
  EXPECT_NEAR(calcDistance2(leg->getThreshold(), FIELD), 300.0, 0.5);
  EXPECT_FALSE(leg->getCourseList().empty());

  // The fix lies on the threshold at altitude 0 and the pattern altitude is 0 as well, so there is
  // no glide to divide by. The points must still be finite.
  TrafficPatternApproach circuit(&ctx, leg->getRunway(),
                                 FinalApproachFix::byDistance(0.0, 270.0, 0.0),
                                 IApproach::FAF_DISTANCE, true, 0.0, general.get());
  circuit.calculateCourseList(at(FIELD, 20000.0, 0.0), 900.0, 270.0);
  EXPECT_FALSE(circuit.getCourseList().empty());
  for (const CourseElement& p : circuit.getCourseList())
    ASSERT_TRUE(std::isfinite(p.altitude) && std::isfinite(p.position.longitude) &&
                std::isfinite(p.position.latitude) && std::isfinite(p.course));
  leg.reset();
  // The circuit still shows its own threshold banner.
  EXPECT_EQ(banners().size(), 1u);
}

TEST_F(ApproachLegs, EachLegOwnsItsBannersAndTakesThemBackWhenDeleted) {
  // Accuracy 0 and no stored thresholds give each leg two banners.
  const int a = addAirport("EDB1", FIELD, {"Dir = 270\nLen = 3000\nName0 = 27\nName1 = 09\n"}, 0);
  auto first = straightIn(a, 0, true);
  auto second = straightIn(a, 0, false);
  first->calculateCourseList(at(FIELD, 20000.0, 0.0), 900.0, 270.0);
  second->calculateCourseList(at(FIELD, -20000.0, 0.0), 900.0, 90.0);
  // Threshold and accuracy banners of each leg.
  EXPECT_EQ(banners().size(), 4u);
  // Only the two banners of this leg may go. Those of the second leg stay, although both legs fly
  // to the same runway.
  first.reset();
  EXPECT_EQ(banners().size(), 2u);
  second.reset();
  EXPECT_TRUE(banners().empty());
  // A dialog leg for an airport that has gone: invalid, with the load-failure banner only.
  AppRunway gone;
  // An index that names no chart element, as after the airport was removed.
  gone.airportChartIndex = a - 1000;
  auto lost = std::make_unique<FinalApproach>(&ctx, gone, FinalApproachFix::byDistance(5, 0, 500),
                                              IApproach::FAF_DISTANCE, general.get());
  EXPECT_FALSE(lost->isValid());
  EXPECT_EQ(lost->getName(), "App: invalid");
  EXPECT_EQ(banners().size(), 1u);
  lost.reset();
  EXPECT_TRUE(banners().empty());
}
