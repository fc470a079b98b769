// The approach factory without an engine: the offers per runway end, the numbers of the setup
// dialog (profile defaults, descent rate, fix altitude), the records it refuses, the ray that
// places the aircraft marker on the preview's edge and the preview's layout.
#include "AirportElement.h"
#include "AirportSketch.h"
#include "ApproachPreview.h"
#include "ApproachProcedureFactory.h"
#include "Geodesy.h"
#include "IApproachProfile.h"
#include "IniFile.h"
#include "LongFinal.h"
#include "TrafficPattern.h"
#include "VORElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

const ChartPosition FIELD(9.5, 48.25);

// An airport from its ini form, as the chart database fills it (the sketch included).
std::unique_ptr<AirportElement> airport(int elevation, const std::string& runways) {
  IniFile ini;
  ini.setFromString("Ident=XXAP\nName=Test\nLong=9.5\nLat=48.25\nEle=" +
                    std::to_string(elevation) + "\n" + runways);
  auto a = std::make_unique<AirportElement>();
  EXPECT_TRUE(a->setFromIni(&ini)) << runways;
  return a;
}

IndicatedProcedure offer(const std::string& rwy, const char* otherSide) {
  IndicatedProcedure o;
  o.chartIndex = 77;
  o.parameters["RWY"] = rwy;
  o.parameters["otherSide"] = otherSide;
  return o;
}

const AApproachProfile& profile(const ApproachProcedureFactory& factory, int i) {
  return static_cast<const AApproachProfile&>(*factory.getProfiles()[size_t(i)]);
}

}  // namespace

TEST(ApproachOffers, OneOfferPerRunwayEndNamedByItsDesignator) {
  ApproachProcedureFactory factory(nullptr);
  struct Case {
    const char* what;
    std::string runways;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"two unnamed runways",
       "RunCnt=2\n[Run0]\nDir=87\nLen=3000\n[Run1]\nDir=140\nLen=3000\n",
       {"RWY 09 Approach", "RWY 27 Approach", "RWY 14 Approach", "RWY 32 Approach"}},
      {"parallel names", "RunCnt=1\n[Run0]\nDir=92\nLen=3000\nName0=09L\nName1=27R\n",
       {"RWY 09L Approach", "RWY 27R Approach"}},
      {"direction 0", "RunCnt=1\n[Run0]\nDir=0\nLen=3000\n", {"RWY 36 Approach", "RWY 18 Approach"}},
      {"no runways", "RunCnt=0\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto field = airport(1234, c.runways);
    EXPECT_TRUE(factory.areProceduresPossible(field.get()));
    const std::vector<IndicatedProcedure> offers = factory.getPossibleProcedures(field.get(), 42);
    ASSERT_EQ(offers.size(), c.labels.size());
    for (size_t i = 0; i < offers.size(); ++i) {
      EXPECT_EQ(offers[i].label, c.labels[i]);
      EXPECT_EQ(offers[i].chartIndex, 42);
      EXPECT_EQ(offers[i].factory, &factory);
      EXPECT_EQ(offers[i].parameters.at("RWY"), std::to_string(i / 2));
      EXPECT_EQ(offers[i].parameters.at("otherSide"), i % 2 ? "1" : "0");
    }
  }
  VORElement vor;
  EXPECT_FALSE(factory.areProceduresPossible(&vor));
  EXPECT_TRUE(factory.getPossibleProcedures(&vor, 1).empty());
  EXPECT_FALSE(factory.areProceduresPossible(nullptr));
  EXPECT_TRUE(factory.getPossibleProcedures(nullptr, 1).empty());
  EXPECT_EQ(factory.getName(), "Approach");
  EXPECT_EQ(factory.getType(), IProcedure::Approach);
}

TEST(ApproachOffers, TheProfilesInTheirOrder) {
  ApproachProcedureFactory factory(nullptr);
  ASSERT_EQ(factory.getProfiles().size(), 4u);
  const wchar_t* labels[] = {L"10NM Final", L"5NM Final", L"Left Traffic Pattern",
                             L"Right Traffic Pattern"};
  const unsigned lengths[] = {10, 5, 1, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(factory.getProfiles()[size_t(i)]->getLabel(), labels[i]);
    EXPECT_EQ(profile(factory, i).getDefaultFinalLength(), lengths[i]);
  }
  EXPECT_TRUE(static_cast<const TrafficPattern&>(profile(factory, 2)).isLeft());
  EXPECT_FALSE(static_cast<const TrafficPattern&>(profile(factory, 3)).isLeft());
}

TEST(ApproachDialogValues, DescentRateFinalLengthAndFixAltitude) {
  const auto field = airport(1234, "RunCnt=1\n[Run0]\nDir=87\nLen=3000\n");
  ApproachProcedureFactory factory(nullptr);
  ASSERT_TRUE(factory.prepare(offer("0", "1"), *field));
  EXPECT_EQ(factory.getRunway().airportChartIndex, 77);
  EXPECT_EQ(factory.getRunway().runwayIndex, 0);
  EXPECT_FALSE(factory.getRunway().end0);
  EXPECT_DOUBLE_EQ(factory.getRunway().runwayCourse, 267.0);
  // A new dialog: profile 0, 10 NM, elevation + 5000 ft to the hundred.
  EXPECT_EQ(factory.getSelectedProfile(), 0);
  EXPECT_EQ(factory.getFinalLength(), 10);
  EXPECT_EQ(factory.getAltitude(), 6200);
  EXPECT_EQ(factory.getDescentRate(), 500);
  EXPECT_EQ(factory.descentRateText(), L"=> Descent Rate: 500 ft/NM");

  // A shorter final keeps the rate: 1234 + 2500 = 3734.
  factory.finalLengthChanged(5);
  EXPECT_EQ(factory.getAltitude(), 3700);
  EXPECT_EQ(factory.getDescentRate(), 500);

  struct Case {
    int length, altitude, rate;
  };
  const Case cases[] = {
      {5, 3000, 350},  // 35.32
      {5, 1000, -50},  // -4.68
      {1, 1000, -230},
      {10, 1200, 0},   // -0.34
      {5, 1259, 10},   // 0.5 rounds away from zero
      {5, 1209, -10},  // -0.5 too
      {0, 3000, 0},    // no final: no quotient
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " NM at " + std::to_string(c.altitude) + " ft");
    factory.setFinalLength(c.length);
    factory.altitudeChanged(c.altitude);
    EXPECT_EQ(factory.getDescentRate(), c.rate);
    EXPECT_EQ(factory.descentRateText(), L"=> Descent Rate: " + std::to_wstring(c.rate) + L" ft/NM");
  }
}

TEST(ApproachDialogValues, TheFixOfTheLegs) {
  const auto field = airport(1234, "RunCnt=1\n[Run0]\nDir=87\nLen=3000\n");
  ApproachProcedureFactory factory(nullptr);
  ASSERT_TRUE(factory.prepare(offer("0", "0"), *field));
  const AApproachProfile& longFinal = profile(factory, 0);
  const AApproachProfile& pattern = profile(factory, 2);

  // The fix is raised to what the rate gives on the shortest final: 1234 - 23 = 1211 ft.
  factory.setFinalLength(1);
  factory.altitudeChanged(1000);
  ASSERT_EQ(factory.getDescentRate(), -230);
  EXPECT_NEAR(longFinal.fafAltitudeMetres(&factory), 369.1128, 1e-9);
  EXPECT_DOUBLE_EQ(longFinal.fafDistanceNM(&factory), 1.0);
  factory.setFinalLength(10);
  factory.altitudeChanged(1200);
  ASSERT_EQ(factory.getDescentRate(), 0);
  EXPECT_NEAR(longFinal.fafAltitudeMetres(&factory), 1234 * 0.3048, 1e-9);
  // A typed fix above the minimum stays: 6200 ft.
  factory.altitudeChanged(6200);
  EXPECT_NEAR(longFinal.fafAltitudeMetres(&factory), 6200 * 0.3048, 1e-9);
  EXPECT_NEAR(pattern.fafAltitudeMetres(&factory), 6200 * 0.3048, 1e-9);

  // A final of 0 is flown over the profile's shortest final.
  factory.setFinalLength(0);
  EXPECT_DOUBLE_EQ(longFinal.fafDistanceNM(&factory), 0.1);
  EXPECT_DOUBLE_EQ(pattern.fafDistanceNM(&factory), 0.5);
  EXPECT_DOUBLE_EQ(TrafficPattern::patternAltitudeMetres(500), 457.2);
}

TEST(ApproachDialogValues, ProfileDefaultsFromTheElevation) {
  // Elevation + 500 ft per NM to the hundred; the rate shown is the one that altitude gives.
  struct Case {
    int elevation, profile, length, altitude, rate;
  };
  const Case cases[] = {
      {1234, 1, 5, 3700, 490},  // 49.32
      {1234, 3, 1, 1700, 470},  // 46.6
      {-1300, 2, 1, -800, 500},
      {0, 0, 10, 5000, 500},
      {-250, 2, 1, 300, 550},  // 250 / 100 = 2.5 rounds away from zero
      {-350, 2, 1, 200, 550},  // 150 / 100 = 1.5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.elevation) + " ft, profile " + std::to_string(c.profile));
    const auto field = airport(c.elevation, "RunCnt=1\n[Run0]\nDir=87\nLen=3000\n");
    ApproachProcedureFactory factory(nullptr);
    ASSERT_TRUE(factory.prepare(offer("0", "0"), *field));
    factory.altitudeChanged(100);  // a value of the previous profile, replaced below
    factory.selectProfile(c.profile);
    EXPECT_EQ(factory.getSelectedProfile(), c.profile);
    EXPECT_EQ(factory.getFinalLength(), c.length);
    EXPECT_EQ(factory.getAltitude(), c.altitude);
    EXPECT_EQ(factory.getDescentRate(), c.rate);
  }
}

TEST(ApproachDialogValues, DamagedNumbersStayInRange) {
  ApproachProcedureFactory factory(nullptr);
  // An offer that names no runway of the airport is refused and changes nothing.
  const auto field = airport(1234, "RunCnt=1\n[Run0]\nDir=87\nLen=3000\n");
  for (const char* rwy : {"1", "-1", "99999999999", "2x"}) {
    EXPECT_FALSE(factory.prepare(offer(rwy, "0"), *field)) << rwy;
    EXPECT_EQ(factory.getFinalLength(), 10) << rwy;
  }
  // A missing or unreadable "RWY" means runway 0.
  EXPECT_TRUE(factory.prepare(offer("x", "0"), *field));
  // An elevation at the end of the int range must not overflow the altitude.
  const auto high = airport(2147483000, "RunCnt=1\n[Run0]\nDir=87\nLen=3000\n");
  ASSERT_TRUE(factory.prepare(offer("0", "0"), *high));
  EXPECT_GT(factory.getAltitude(), 2147000000);
  factory.finalLengthChanged(50);
  EXPECT_GT(factory.getAltitude(), 2147000000);
  EXPECT_EQ(ApproachProcedureFactory::roundToHundred(std::nan("")), 0);
}

TEST(ApproachRecords, OnlyTheTwoApproachIdsMakeALeg) {
  ApproachProcedureFactory factory(nullptr);
  IniFile file;
  file.set("/P", IProcedure::recordKey(3, "name"), "Approach");
  EXPECT_EQ(factory.CreateFromIni(nullptr, &file, "/P", 3), nullptr);  // no "appId"
  for (const char* id : {"", "Foo", "finalapproach", "TrafficPatternApproach "}) {
    file.set("/P", IProcedure::recordKey(3, "appId"), id);
    EXPECT_EQ(factory.CreateFromIni(nullptr, &file, "/P", 3), nullptr) << id;
  }
  EXPECT_EQ(factory.CreateFromIni(nullptr, nullptr, "/P", 3), nullptr);
}

TEST(ApproachPreview, RayLeavesTheBox) {
  using V = irr::core::vector2d<double>;
  const irr::core::rect<double> box(0, 0, 100, 50);
  struct Case {
    V origin, direction, exit;
  };
  const Case cases[] = {
      {{50, 25}, {1, 0}, {100, 25}},
      {{50, 25}, {0, -3}, {50, 0}},
      {{50, 25}, {0, 0}, {50, 25}},
      {{50, 25}, {-1, 0}, {0, 25}},
      {{50, 25}, {0, 1}, {50, 50}},
      {{50, 25}, {2, 1}, {100, 50}},  // through the corner: the bottom edge comes first
      {{10, 10}, {-1, -1}, {0, 0}},
      {{200, 25}, {1, 0}, {200, 25}},  // outside, away from the box
  };
  for (const Case& c : cases) {
    const V exit = ApproachProcedureFactory::boxIntersection(box, c.origin, c.direction);
    EXPECT_NEAR(exit.X, c.exit.X, 1e-6) << c.origin.X << "," << c.origin.Y;
    EXPECT_NEAR(exit.Y, c.exit.Y, 1e-6) << c.origin.X << "," << c.origin.Y;
  }
}

TEST(ApproachPreview, ArrowAndAircraftOnTheSketch) {
  // A 3000 ft runway of direction 90 on the reference position, no thresholds stored.
  const auto field = airport(500, "RunCnt=1\n[Run0]\nDir=90\nLen=3000\n");
  const irr::core::rect<irr::s32> area(100, 50, 300, 250);
  const irr::core::vector2di centre(200, 150);
  const double halfRunway = 3000 * 0.3048 / 2;

  // The quad's upward direction and the middle of the quad as the 2D drawer turns them.
  auto up = [](float rotation) {
    const double r = rotation * PI / 180.0;
    return irr::core::vector2d<double>(-std::sin(r), -std::cos(r));
  };
  for (const bool end1 : {false, true}) {
    SCOPED_TRACE(end1 ? "end 1" : "end 0");
    const ApproachPreview preview(*field, 0, end1, area, nullptr, 0.0);
    ASSERT_TRUE(preview.arrowShown);
    EXPECT_FALSE(preview.aircraftShown);
    EXPECT_EQ(preview.iconSize, 40);
    const double east = end1 ? 1.0 : -1.0;  // where the landing threshold lies
    const float scale = field->getSketch()->calculatePositionFactor(100, 50, 300, 250);
    EXPECT_NEAR(preview.arrowPosition.X, centre.X + east * scale * halfRunway, 1.5);
    EXPECT_EQ(preview.arrowPosition.Y, centre.Y);
    const irr::core::vector2d<double> pointing = up(preview.arrowRotation);
    EXPECT_NEAR(pointing.X, -east, 1e-3);  // end 1 lands westwards
    EXPECT_NEAR(pointing.Y, 0.0, 1e-3);
    // The quad lies on the approach side, beyond the threshold seen from the runway.
    const double quadMiddle = preview.arrowPosition.X - 0.7 * preview.iconSize * pointing.X;
    EXPECT_GT(quadMiddle * east, preview.arrowPosition.X * east);
  }

  // On the airport: the icon at the reference position, turned against the heading.
  const ApproachPreview onField(*field, 0, false, area, &FIELD, 30.0);
  ASSERT_TRUE(onField.aircraftShown);
  EXPECT_FALSE(onField.aircraftOffArea);
  EXPECT_EQ(onField.aircraftPosition, centre);
  EXPECT_FLOAT_EQ(onField.aircraftRotation, -30.f);

  // 50 NM due north: in a marker square against the middle of the top edge.
  const ChartPosition north(FIELD.longitude, FIELD.latitude + 50.0 / 60.0);
  const ApproachPreview far(*field, 0, false, area, &north, 0.0);
  ASSERT_TRUE(far.aircraftShown);
  ASSERT_TRUE(far.aircraftOffArea);
  const int half = int(std::sqrt(2.0 * 40 * 40) * 0.5 + 1);  // 29
  EXPECT_NEAR(far.markerRect.UpperLeftCorner.Y, area.UpperLeftCorner.Y, 1);
  EXPECT_NEAR(far.markerRect.getCenter().X, centre.X, 1);
  EXPECT_NEAR(far.markerRect.getWidth(), 2 * half, 1);
  EXPECT_NEAR(far.markerRect.getHeight(), 2 * half, 1);
  EXPECT_TRUE(far.markerRect.isPointInside(far.aircraftPosition));
  EXPECT_NEAR(far.aircraftPosition.Y, area.UpperLeftCorner.Y + half, 1);

  // 50 NM east: against the middle of the right edge.
  const ChartPosition east = Vector3df642ChartPosition(FIELD, {50 * 1852.0, 0, 0});
  const ApproachPreview right(*field, 0, false, area, &east, 0.0);
  ASSERT_TRUE(right.aircraftOffArea);
  EXPECT_NEAR(right.markerRect.LowerRightCorner.X, area.LowerRightCorner.X, 1);
  EXPECT_NEAR(right.markerRect.getCenter().Y, centre.Y, 1);
}

TEST(ApproachPreview, NothingForARunwayTheAirportLacks) {
  const auto field = airport(500, "RunCnt=1\n[Run0]\nDir=90\nLen=3000\n");
  const irr::core::rect<irr::s32> area(0, 0, 200, 200);
  for (int rwy : {-1, 1, 1000}) {
    const ApproachPreview preview(*field, rwy, false, area, &FIELD, 0.0);
    EXPECT_FALSE(preview.arrowShown) << rwy;
    EXPECT_FALSE(preview.aircraftShown) << rwy;
  }
  // An empty area lays out nothing either.
  const ApproachPreview empty(*field, 0, false, irr::core::rect<irr::s32>(5, 5, 5, 5), &FIELD, 0);
  EXPECT_FALSE(empty.arrowShown);
}
