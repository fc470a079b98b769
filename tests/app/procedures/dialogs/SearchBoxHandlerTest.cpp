// The destination search without an engine: the recent destinations ring and its file, the
// nearest, recent and name searches over a chart database holding one package, the distance and
// bearing text and the order of the offers.
#include "SearchBoxHandler.h"

#include "../chart/ChartDataFolderTesting.h"
#include "ExtendedChart.h"
#include "FileUtils.h"
#include "Geodesy.h"
#include "PipeInPlace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace chart_database_testing;

namespace {

constexpr int NO = RecentDestinations::NO_ELEMENT;

std::string bytesOf(const std::vector<int32_t>& values) {
  std::string bytes;
  for (const int32_t v : values) {
    for (int b = 0; b < 4; ++b) bytes.push_back(char((uint32_t(v) >> (8 * b)) & 0xFF));
  }
  return bytes;
}

std::vector<int> entries(const RecentDestinations& ring) {
  std::vector<int> out;
  for (int i = 0; i < RecentDestinations::COUNT; ++i) out.push_back(ring.entry(i));
  return out;
}

}  // namespace

TEST(RecentDestinations, LoadsRecordsAndWritesTheRing) {
  TempFolder temp;
  const std::string path = temp / "recent";
  RecentDestinations ring;

  // A missing file: all empty. The first choice: that index and fourteen markers, 60 bytes.
  ring.load(path);
  EXPECT_EQ(entries(ring), std::vector<int>(15, NO));
  ring.record(4711);
  ASSERT_TRUE(ring.save(path));
  std::vector<int32_t> expected(15, NO);
  expected[0] = 4711;
  EXPECT_EQ(readFile(path), bytesOf(expected));
  EXPECT_EQ(bytesOf({NO}), std::string("\x81\x69\x67\xFF", 4)) << "little-endian marker";

  // The files a ring loads from: entry i of a whole file is its value i; a short file fills
  // the back; a long one keeps its last 15; a trailing partial value is ignored.
  const std::vector<int32_t> fifteen = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> entries;
  };
  const std::vector<Case> cases = {
      {"whole", bytesOf(fifteen), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"short", bytesOf({7, 8, 9}), {NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, 7, 8, 9}},
      {"long", bytesOf({100, 101, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}),
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"partial", bytesOf({7, 8}) + "\x01\x02", {NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, 7, 8}},
      {"empty", "", std::vector<int>(15, NO)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(saveFileAtomically(path, c.bytes));
    ring.load(path);
    EXPECT_EQ(entries(ring), c.entries);
  }

  // Entry 5 chosen again: to the front, 0..4 move back by one, 6..14 stay, no duplicate.
  ASSERT_TRUE(saveFileAtomically(path, bytesOf(fifteen)));
  ring.load(path);
  ring.record(5);
  EXPECT_EQ(entries(ring), (std::vector<int>{5, 0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  // The front again changes nothing; the last entry moves to the front.
  ring.record(5);
  ring.record(14);
  EXPECT_EQ(entries(ring), (std::vector<int>{14, 5, 0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13}));
  // A 16th distinct element: the oldest goes. The file holds the ring as it now is.
  ring.record(99);
  EXPECT_EQ(entries(ring), (std::vector<int>{99, 14, 5, 0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12}));
  ASSERT_TRUE(ring.save(path));
  RecentDestinations reloaded;
  reloaded.load(path);
  EXPECT_EQ(entries(reloaded), entries(ring));

  // A folder that cannot take the file: false, the ring keeps its order.
  EXPECT_FALSE(ring.save(temp / "missing/recent"));
  EXPECT_EQ(ring.entry(0), 99);
}

TEST(RecentDestinations, APipeInTheFilesPlaceLoadsNothingWithoutWaiting) {
  TempFolder temp;
  PipeInPlace pipe(temp / "recent");
  RecentDestinations ring;
  ring.record(4711);
  EXPECT_TRUE(pipe.returnsWithoutWaiting([&] { ring.load(pipe.path()); }));
  EXPECT_EQ(entries(ring), std::vector<int>(15, NO));
}

namespace {

// One package of airports around 8.5 E 49.5 N (north and south of it, distances in NM) and a
// database over it that counts its vicinity queries.
class CountingChart : public ExtendedChart {
 public:
  using ExtendedChart::ExtendedChart;
  std::vector<int> findChartElementsInVicinity(const ChartPosition& position, double radiusNM,
                                               bool airportsOnly, bool sorted) override {
    radii.push_back(radiusNM);
    return ExtendedChart::findChartElementsInVicinity(position, radiusNM, airportsOnly, sorted);
  }
  std::vector<double> radii;
};

struct AirportPackage : ::testing::Test {
  const ChartPosition centre{8.5, 49.5};
  TempFolder temp;
  FolderContext context{temp.path()};
  TestFactories factories;
  ChartDatabaseEnvironment env;
  std::unique_ptr<CountingChart> chart;
  std::map<std::string, int> index;

  static std::string airport(const std::string& ident, ChartPosition at, const std::string& more) {
    return "Type=AIRPORT\nIdent=" + ident + "\nName=FIELD " + ident + "\nEle=300\nLong=" +
           std::to_string(at.longitude) + "\nLat=" + std::to_string(at.latitude) + "\n" + more;
  }
  ChartPosition north(double nm) const {
    return ChartPosition(centre.longitude, centre.latitude + nm / 60.0);
  }

  void SetUp() override {
    // Record order is index order: the two at 0.6 NM south tie, S06B has the higher index.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"N03", airport("EDN3", north(0.3), "")},
        {"S06A", airport("EDSA", north(-0.6), "")},
        {"S06B", airport("EDSB", north(-0.6), "")},
        {"HELI", airport("EDHL", north(0.1), "Heli=1\n")},
        {"N12", airport("EDN1", north(1.2), "")},
        {"S15", airport("EDS5", north(-1.5), "")},
        {"N18", airport("EDN8", north(1.8), "")},
        {"N30", airport("EDNX", north(3.0), "")},
        {"VOR", "Type=VOR\nIdent=EDV\nName=EDV\nLong=8.5\nLat=49.5\n"},
    };
    std::vector<std::string> inis;
    for (const auto& field : fields) inis.push_back(field.second);
    writePackage(temp / "ChartData", "fields.sci", "Vendor", "fields", elementsOf(inis));
    writeFile(temp / "data/data.ini", "Vendor=Vendor\n");
    env.context = &context;
    env.factories = factories.table();
    testing::internal::CaptureStdout();  // the database's console lines
    chart = std::make_unique<CountingChart>(env, false, nullptr, 1000, 10);
    testing::internal::GetCapturedStdout();
    for (int i = 0; i < int(fields.size()); ++i) {
      ASSERT_NE(chart->getChartElement(i), nullptr) << fields[size_t(i)].first;
      index[fields[size_t(i)].first] = i;
    }
  }
  std::vector<int> ids(std::initializer_list<const char*> names) {
    std::vector<int> out;
    for (const char* name : names) out.push_back(index.at(name));
    return out;
  }
};

}  // namespace

TEST_F(AirportPackage, NearestListsDistinctAirportsWithoutHeliportsNearestFirst) {
  // Three airports within 1 NM (and a heliport), six within 2 NM: two queries, six rows, the
  // tie at 0.6 NM in descending index order.
  const RecentDestinations none;
  EXPECT_EQ(findDestinations(*chart, "---NRST---", centre, none),
            ids({"N03", "S06B", "S06A", "N12", "S15", "N18"}));
  EXPECT_EQ(chart->radii, (std::vector<double>{1, 2}));

  // Nothing within 50 NM: every radius asked, nothing listed.
  chart->radii.clear();
  EXPECT_TRUE(findDestinations(*chart, "---NRST---", ChartPosition(20.0, 60.0), none).empty());
  EXPECT_EQ(chart->radii.size(), 50u);
  EXPECT_EQ(chart->radii.back(), 50);

  // Without a position there is no "nearest": no query, no rows.
  chart->radii.clear();
  EXPECT_TRUE(findDestinations(*chart, "---NRST---", std::nullopt, none).empty());
  EXPECT_TRUE(chart->radii.empty());
}

TEST_F(AirportPackage, NamesAreListedByDistanceAndRecentOnesNewestFirst) {
  const RecentDestinations none;
  // "ED" begins every ident: by distance from the centre; from 3 NM north the order turns.
  EXPECT_EQ(findDestinations(*chart, "EDS", centre, none), ids({"S06B", "S06A", "S15"}));
  EXPECT_EQ(findDestinations(*chart, "EDN", north(3.0), none), ids({"N30", "N18", "N12", "N03"}));
  // Without a position: index order, never distances from 0 N 0 E.
  EXPECT_EQ(findDestinations(*chart, "EDN", std::nullopt, none), ids({"N03", "N12", "N18", "N30"}));
  EXPECT_TRUE(findDestinations(*chart, "LOCATION IDENTIFIER/NAME", centre, none).empty());

  // Recent: the ring's order, entries without an element (a foreign or old file) left out.
  TempFolder files;
  RecentDestinations ring;
  ASSERT_TRUE(saveFileAtomically(files / "recent",
                                 bytesOf({index.at("N18"), 123456, -77, index.at("VOR")})));
  ring.load(files / "recent");
  EXPECT_EQ(findDestinations(*chart, "---RECENT---", centre, ring), ids({"N18", "VOR"}));
}

TEST(DistanceBearingText, RoundsDistanceToATenthAndBearingToWholeDegreesHalfUp) {
  const struct {
    double nm, bearing;
    const wchar_t* text;
  } cases[] = {
      {12.34, 274.6, L"Distance [NM]: 12.3\nBearing [\u00b0]: 275"},
      {0.0, 359.6, L"Distance [NM]: 0.0\nBearing [\u00b0]: 360"},
      {1.25, 359.4, L"Distance [NM]: 1.2\nBearing [\u00b0]: 359"},
      {3.0, 0.5, L"Distance [NM]: 3.0\nBearing [\u00b0]: 1"},
      {std::nan(""), 10.0, L"Distance [NM]: n/A\nBearing [\u00b0]: n/A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bearing);
    EXPECT_EQ(formatDistanceBearing(c.nm, c.bearing), c.text);
  }
  // From one position to another (10 NM due east on the equator), and without a position.
  const ChartPosition from(0.0, 0.0);
  const ChartPosition to(10.0 * 1852.0 / (6371000.785 * PI / 180.0), 0.0);
  EXPECT_EQ(distanceBearingText(from, to), L"Distance [NM]: 10.0\nBearing [\u00b0]: 90");
  EXPECT_EQ(distanceBearingText(std::nullopt, to), L"Distance [NM]: n/A\nBearing [\u00b0]: n/A");
}

TEST(OrderOffers, ByLabelInByteOrderTheLastOfEqualLabelsDirectLast) {
  auto offer = [](const char* label, int tag) {
    IndicatedProcedure p;
    p.label = label;
    p.chartIndex = tag;
    return p;
  };
  const std::vector<IndicatedProcedure> combined = {
      offer("Direct", 1),      offer("RWY 27 Approach", 2), offer("RWY 09 Approach", 3),
      offer("Holding", 4),     offer("RWY 09 Approach", 5), offer("RWY 09L Approach", 6),
      offer("Intercept Airway/Radial", 7), offer("holding", 8)};
  std::vector<std::pair<std::string, int>> got;
  for (const IndicatedProcedure& p : orderOffers(combined)) got.emplace_back(p.label, p.chartIndex);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"Holding", 4},
                                                           {"Intercept Airway/Radial", 7},
                                                           {"RWY 09 Approach", 5},
                                                           {"RWY 09L Approach", 6},
                                                           {"RWY 27 Approach", 2},
                                                           {"holding", 8},
                                                           {"Direct", 1}}));
  EXPECT_TRUE(orderOffers({}).empty());
}
