// The intercept leg without the chart database: its course list against an independent
// spherical oracle (positions from GeodSolve), its name, its keys in the leg record, records
// with bad values, and the factory's offers.
#include "AirportElement.h"
#include "AirwayElement.h"
#include "IChart.h"
#include "IniFile.h"
#include "InterceptProcedure.h"
#include "InterceptProcedureFactory.h"
#include "NDBElement.h"
#include "VORElement.h"
#include "WaypointElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace {

// A chart database of a few elements by index, and nothing else.
class ElementChart : public IChart {
 public:
  // Hands out a raw pointer while the map keeps the element. An index that was not filled gives
  // null, which is how a test gets a leg whose element does not load.
  IChartElement* getChartElement(int index) override {
    auto found = elements.find(index);
    return found == elements.end() ? nullptr : found->second.get();
  }
  // Owns the elements, so the chart has to outlive the legs made from it; the tests declare it
  // before them.
  std::map<int, std::unique_ptr<IChartElement>> elements;

  IArea* getArea(int) override { return nullptr; }
  void OnMustFreeMemory() override {}
  ITerrainManager* getTerrainManager() override { return nullptr; }
  void deleteCustomChartElement(int) override {}
  IChartElementFactory* getChartElementFactory(IChartElement::Type) override { return nullptr; }
  int getStaticElementCount() override { return 0; }
  int getCustomElementCount() override { return 0; }
  std::vector<int> getMatchingChartElements(const std::string&, int) override { return {}; }
  std::string getName() override { return "elements"; }
  irr::video::ITexture* getTexture(IArea::BgType, int) override { return nullptr; }
  irr::video::ITexture* getTileTexture(const OSMTileIndex&) override { return nullptr; }
  void deleteCache() override {}
  int addCustomChartElement(IChartElement*) override { return 0; }
  int addCustomChartElementFromIni(IniFile*) override { return 0; }
  bool setCustomChartElementFromIni(IniFile*, int) override { return false; }
  int Sync() override { return 0; }
  bool doesAreaTreeContainCustomElements() override { return false; }
  int getVendorCount() override { return 0; }
  std::string getVendorName(int) override { return ""; }
  void setCurrentVendor(int) override {}
  int getCurrentVendor() override { return -1; }
  std::string getCurrentVendorName() override { return "n/A"; }
  void dirtyCheckAndSync(bool) override {}
  void loadBackgrounds(const std::string&) override {}
  void deleteBackgrounds() override {}
  int getElementCacheMissCount() override { return 0; }
};

constexpr int VOR_INDEX = 7;
constexpr double R = 6371000.785;  // the sphere GeodSolve -e 6371000.785 0 solves on
constexpr double RAD = 3.14159265358979323846 / 180.0;

// The ident reaches the expected names below, such as "Intercept: ABC 270 (to)", and the position
// is the point the intercepted line runs through.
struct Chart : ElementChart {
  explicit Chart(const ChartPosition& at) {
    auto vor = std::make_unique<VORElement>();
    vor->ident = "ABC";
    vor->position = at;
    elements[VOR_INDEX] = std::move(vor);
  }
};

// The oracle: great-circle distance (m), initial bearing (deg) and cross-track distance (m) from
// the great circle through a with the bearing `course`, on the sphere.
double distance(const ChartPosition& a, const ChartPosition& b) {
  const double dLat = (b.latitude - a.latitude) * RAD, dLon = (b.longitude - a.longitude) * RAD;
  // Haversine form: it keeps its digits for close points, where the arc cosine of a value near 1
  // would lose them, and the tests compare distances down to a centimetre.
  const double h = std::pow(std::sin(dLat / 2), 2) + std::cos(a.latitude * RAD) *
                                                          std::cos(b.latitude * RAD) *
                                                          std::pow(std::sin(dLon / 2), 2);
  return 2 * R * std::asin(std::sqrt(h));
}
double bearing(const ChartPosition& a, const ChartPosition& b) {
  const double p1 = a.latitude * RAD, p2 = b.latitude * RAD;
  const double dLon = (b.longitude - a.longitude) * RAD;
  const double y = std::sin(dLon) * std::cos(p2);
  const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dLon);
  // atan2 takes the east part first, which counts clockwise from north, in -180 to 180. Adding 360
  // and taking fmod gives 0 to 360, so due west goes from -90 to 270.
  return std::fmod(std::atan2(y, x) / RAD + 360.0, 360.0);
}
double crossTrack(const ChartPosition& a, double course, const ChartPosition& p) {
  // Positive to the right of the course, negative to the left. A point on the circle gives zero
  // both ahead (difference 0) and behind (difference 180).
  return R * std::asin(std::sin(distance(a, p) / R) * std::sin((bearing(a, p) - course) * RAD));
}
double courseDiff(double a, double b) {
  // remainder brings the difference into -180 to 180, so courses on both sides of north compare
  // properly: 350 and 10 give 340, then -20, then 20.
  return std::fabs(std::remainder(a - b, 360.0));
}

bool finite(const CourseList& list) {
  // An empty list passes, so callers check the size as well.
  for (const CourseElement& e : list) {
    if (!std::isfinite(e.position.longitude) || !std::isfinite(e.position.latitude) ||
        !std::isfinite(e.altitude) || !std::isfinite(e.course))
      return false;
  }
  return true;
}

}  // namespace

TEST(InterceptProcedure, JoinsRadial090ToTheVORAtThirtyDegreesAndGoesOn100Metres) {
  // The VOR at 47 N 10 E; the start 20 km west of it, then 5 km north (GeodSolve -p 9 -e
  // 6371000.785 0: "47 10 270 20000", then "46.99969725299373 9.73626971835732 0 5000").
  const ChartPosition vorAt(10.0, 47.0);
  const ChartPosition start(9.73626971835732, 47.04466332774919);
  Chart chart(vorAt);
  // Radial 090 "to": the line through the VOR flown on 090, joined west of it.
  InterceptProcedure leg(&chart, VOR_INDEX, 270.0, 30.0, true, nullptr);
  leg.generalValues().targetTurnRate = 2.5;
  leg.generalValues().targetGroundSpeed = 120.0;

  // A target with the altitude expected at the last point: without a target the leg stays at the
  // 500 m it starts from, 503 m is too small a change to climb for, 800 m is reached.
  struct Altitude {
    double target;  // metres; AUTO_ALTITUDE for none
    double last;
  };
  for (const Altitude& a : {Altitude{IProcedure::AUTO_ALTITUDE, 500.0}, Altitude{503.0, 500.0},
                            Altitude{800.0, 800.0}}) {
    SCOPED_TRACE(a.target);
    leg.setLocationAltitude(a.target);
    // The start is at 500 m on course 090, parallel to the line but 5 km north of it, so the leg
    // must turn right to 120 and then left back to 090.
    leg.calculateCourseList(start, 500.0, 90.0);
    const CourseList& list = leg.getCourseList();
    // Stops the test if the list is short: the code below reads points[longest + 1] and
    // points[size - 2].
    ASSERT_GE(list.size(), 4u);
    ASSERT_TRUE(finite(list));
    EXPECT_NEAR(distance(list.front().position, start), 0.0, 0.01);
    EXPECT_EQ(list.front().altitude, 500.0);
    EXPECT_NEAR(list.back().altitude, a.last, 1e-6);
    if (a.target != IProcedure::AUTO_ALTITUDE && a.last == 500.0) {
      for (const CourseElement& e : list) EXPECT_EQ(e.altitude, 500.0) << "a 3 m change flies level";
    }

    // The straight between the turns is the longest piece: on 120, 30 degrees off the line.
    std::vector<CourseElement> points(list.begin(), list.end());
    size_t longest = 0;
    // longest is the index of a segment's first point. The loop ends before the final segment, the
    // 100 m tail, is compared, so longest + 1 is at most size - 2.
    for (size_t i = 1; i + 1 < points.size(); ++i) {
      if (distance(points[i - 1].position, points[i].position) >
          distance(points[longest].position, points[longest + 1].position))
        longest = i - 1;
    }
    // 5 km of offset closed at 30 degrees is 5000 / sin 30 = 10,000 m of track; the two turns take
    // part of it, and well over 5,000 m stays straight.
    EXPECT_GT(distance(points[longest].position, points[longest + 1].position), 5000.0);
    EXPECT_NEAR(courseDiff(bearing(points[longest].position, points[longest + 1].position), 90.0),
                30.0, 1.0);

    // The joining turn ends on the line west of the VOR, on 090 (the flat frame the turn is
    // moved in departs from the great circle by some metres there); the last point lies 100 m
    // on along the line.
    const CourseElement& joined = points[points.size() - 2];
    const CourseElement& last = points.back();
    EXPECT_LT(joined.position.longitude, vorAt.longitude);
    EXPECT_GT(joined.position.longitude, points[longest + 1].position.longitude - 1e-9);
    // Measured from the VOR on 270, since the point lies west of it. Closing 5 km at 30 degrees
    // uses 8.7 km of the 20 km, and the turns a little more, which leaves about 10 km to the VOR.
    EXPECT_LT(std::fabs(crossTrack(vorAt, 270.0, joined.position)), 50.0);
    EXPECT_NEAR(courseDiff(joined.course, 90.0), 0.0, 0.5);
    EXPECT_NEAR(distance(joined.position, last.position), 100.0, 0.1);
    EXPECT_NEAR(courseDiff(bearing(joined.position, last.position), 90.0), 0.0, 0.5);
    // The tail point repeats course, altitude and entry of the joining point exactly; the position
    // alone moves on.
    EXPECT_EQ(last.course, joined.course);
    EXPECT_EQ(last.altitude, joined.altitude);
    EXPECT_EQ(last.entry, joined.entry);
  }
}

TEST(InterceptProcedure, IsNamedAfterTheElementAndTheRoundedRadial) {
  Chart chart(ChartPosition(10.0, 47.0));
  struct Case {
    double courseToElement;
    bool to;
    const char* name;
  };
  // The radial is the course to the element plus 180, rounded and brought into 1 to 360: 350 gives
  // 530, so 170; 179.6 gives 359.6, which is written 360 and not 0; 179.4 gives 359.
  const Case cases[] = {
      {90.0, true, "Intercept: ABC 270 (to)"},
      {350.0, false, "Intercept: ABC 170 (from)"},
      {179.6, true, "Intercept: ABC 360 (to)"},
      {179.4, true, "Intercept: ABC 359 (to)"},
      {-90.5, true, "Intercept: ABC 90 (to)"},  // 89.5 rounds away from zero
  };
  for (const Case& c : cases) {
    InterceptProcedure leg(&chart, VOR_INDEX, c.courseToElement, 45.0, c.to, nullptr);
    EXPECT_EQ(leg.getName(), c.name);
  }

  InterceptProcedure leg(&chart, VOR_INDEX, 90.0, 45.0, true, nullptr);
  EXPECT_EQ(leg.getType(), IProcedure::Intercept);
  EXPECT_TRUE(leg.isLocationAltitudeMutable());
  EXPECT_TRUE(leg.targetFound());
  // Dragging to a free position drops the element, and with it the name built from the ident;
  // dragging back onto the element below restores it from the unchanged course, 90 + 180 = 270.
  leg.dragTo(ChartPosition(11.0, 47.0));
  EXPECT_EQ(leg.getName(), "Intercept Procedure");
  EXPECT_EQ(leg.getCourseToElement(), 90.0) << "the line keeps its course";
  leg.dragTo(&chart, VOR_INDEX);
  EXPECT_EQ(leg.getName(), "Intercept: ABC 270 (to)");

  // An element that does not load: no name, no position, no leg from the factory.
  InterceptProcedure lost(&chart, VOR_INDEX + 1, 90.0, 45.0, true, nullptr);
  EXPECT_FALSE(lost.targetFound());
  EXPECT_EQ(lost.getName(), "");
  EXPECT_EQ(lost.getLocationPosition().longitude, 0.0);
}

TEST(InterceptProcedure, TheRecordKeepsItsOwnValuesAndFallsBackOnBadOnes) {
  Chart chart(ChartPosition(10.0, 47.0));
  InterceptProcedureFactory factory(nullptr);
  InterceptProcedure leg(&chart, VOR_INDEX, 123.4567, 30.0, false, &factory);
  IniFile file;
  leg.insertInIni(&chart, &file, "/P", 3);
  EXPECT_EQ(file.get("/P", "proc[3].name"), "Intercept Airway/Radial");
  // Written with six significant digits, so 123.4567 loses its last one; the read-back check below
  // therefore expects 123.457.
  EXPECT_EQ(file.get("/P", "proc[3].courseToElement"), "123.457");
  EXPECT_EQ(file.get("/P", "proc[3].interceptOffset"), "30");
  EXPECT_EQ(file.get("/P", "proc[3].to"), "0");
  EXPECT_EQ(file.get("/P", "proc[3].loctype"), "2");
  std::unique_ptr<IProcedure> back(factory.CreateFromIni(&chart, &file, "/P", 3));
  ASSERT_NE(back, nullptr);
  auto* read = static_cast<InterceptProcedure*>(back.get());
  EXPECT_EQ(read->getCourseToElement(), 123.457);
  EXPECT_EQ(read->getInterceptOffset(), 30.0);
  EXPECT_FALSE(read->isTo());
  EXPECT_EQ(read->getType(), IProcedure::Intercept);

  // Texts put into the record and the values expected after loading. A course that is no finite
  // number becomes 0, a missing or refused offset 45, an unreadable flag false.
  struct Case {
    const char* course;
    const char* offset;
    const char* to;
    double courseToElement, interceptOffset;
    bool isTo;
  };
  // A finite course is wrapped into 0 to 360: -90 gives 270, 720.5 gives 0.5. The offset counts
  // from 25 to 90 with both ends included, so 24.9, 91 and -30 fall back to 45. Numbers other than
  // 0 mean "to", as -1 and 2 show, and text after a number is ignored, as in " 45 deg".
  const Case cases[] = {
      {"", "", "", 0.0, 45.0, false},
      {"nan", "nan", "nan", 0.0, 45.0, false},
      {"1e999", "1e999", "1e999", 0.0, 45.0, false},
      {"-inf", "-inf", "-1", 0.0, 45.0, true},
      {"-90", "24.9", "2", 270.0, 45.0, true},
      {"720.5", "91", "0", 0.5, 45.0, false},
      {"1e300", "-30", "1", std::fmod(1e300, 360.0), 45.0, true},
      {" 45 deg", "25", "1", 45.0, 25.0, true},
      {"359.9", "90", "1", 359.9, 90.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.course) + " / " + c.offset + " / " + c.to);
    IniFile bad;
    // Starts from a complete record and spoils just three keys, so the location stays usable and
    // the outcome depends on those keys.
    leg.insertInIni(&chart, &bad, "/B", 0);
    bad.set("/B", "proc[0].courseToElement", c.course);
    bad.set("/B", "proc[0].interceptOffset", c.offset);
    bad.set("/B", "proc[0].to", c.to);
    InterceptProcedure loaded(&chart, &factory, &bad, "/B", 0);
    EXPECT_NEAR(loaded.getCourseToElement(), c.courseToElement, 1e-9);
    EXPECT_EQ(loaded.getInterceptOffset(), c.interceptOffset);
    EXPECT_EQ(loaded.isTo(), c.isTo);
    // The loaded values must also work in the geometry: a NaN that slipped through would spread
    // into the positions here.
    loaded.calculateCourseList(ChartPosition(9.7, 47.1), 500.0, 0.0);
    EXPECT_GE(loaded.getCourseList().size(), 2u);
    EXPECT_TRUE(finite(loaded.getCourseList()));
  }
  // A record without a usable location is no leg.
  IniFile nowhere;
  leg.insertInIni(&chart, &nowhere, "/N", 0);
  nowhere.set("/N", "proc[0].locpos.latitude", "nan");
  EXPECT_EQ(factory.CreateFromIni(&chart, &nowhere, "/N", 0), nullptr);
}

TEST(InterceptProcedureFactory, OffersInterceptsForNavaidsAndWaypointsOnly) {
  InterceptProcedureFactory factory(nullptr);
  EXPECT_EQ(factory.getName(), "Intercept Airway/Radial");
  EXPECT_EQ(factory.getType(), IProcedure::Intercept);
  VORElement vor;
  NDBElement ndb;
  WaypointElement waypoint;
  AirportElement airport;
  AirwayElement airway;
  for (IChartElement* e : {static_cast<IChartElement*>(&vor), static_cast<IChartElement*>(&ndb),
                           static_cast<IChartElement*>(&waypoint)}) {
    const std::vector<IndicatedProcedure> offers = factory.getPossibleProcedures(e, 12);
    ASSERT_EQ(offers.size(), 1u) << e->getType();
    EXPECT_EQ(offers[0].label, "Intercept Airway/Radial");
    // The offer carries the index it was asked with and a pointer back to the factory, which
    // therefore has to outlive it.
    EXPECT_EQ(offers[0].chartIndex, 12);
    EXPECT_EQ(offers[0].factory, &factory);
  }
  for (IChartElement* e : {static_cast<IChartElement*>(&airport),
                           static_cast<IChartElement*>(&airway), static_cast<IChartElement*>(nullptr)})
    EXPECT_TRUE(factory.getPossibleProcedures(e, 12).empty());
  // Without a device there is no dialog: the setup cancels and nothing is made.
  IndicatedProcedure offer = factory.getPossibleProcedures(&vor, 12)[0];
  // Zero is the cancelled result; after it Create must have nothing to hand out.
  EXPECT_EQ(factory.setup(offer, &vor), 0);
  EXPECT_EQ(factory.Create(), nullptr);
}
