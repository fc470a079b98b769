// Libraries: veltrin_test_panels
// The places of logged flights: the nearest airport of the chart database within 6 NM of the
// position the sensors report, from a chart package built by chartpkg.
#include <gtest/gtest.h>

#include "IChart.h"
#include "LogbookManager.h"
#include "NullDevice.h"
#include "PanelServicesTestContext.h"
#include "RunProgram.h"
#include "records/Position_Data.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// install() needs the chartpkg executable already built at this path, relative to the test
// binaries.
const std::string kChartpkg = VELTRIN_BIN_DIR "/../tools/bin/chartpkg";

struct Airport {
  std::string ident, name;
  double lon, lat;
};

class LogbookPlaces : public testing::Test {
 protected:
  // Writes one description file per airport, has chartpkg build them into ChartData, then loads
  // the result through the context. A non-zero exit from the tool gives nullptr, so callers must
  // check before using the chart.
  IChart* install(const std::vector<Airport>& airports) {
    const std::filesystem::path folder = ctx.storage / "description";
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before chartpkg runs.
    std::ofstream(folder / "package.ini") << "Vendor=LB\nAreaName=LB\nChartVersion=1\nLocation=LB\n";
    for (size_t i = 0; i < airports.size(); ++i) {
      char name[32], text[300];
      // The zero-padded index keeps names unique even when idents are empty: the third airport
      // becomes 00002.ini.
      std::snprintf(name, sizeof name, "%05zu.ini", i);
      std::snprintf(text, sizeof text, "Type=AIRPORT\nIdent=%s\nName=%s\nLong=%.4f\nLat=%.4f\nEle=0\n",
                    airports[i].ident.c_str(), airports[i].name.c_str(), airports[i].lon,
                    airports[i].lat);
      std::ofstream(folder / name) << text;
    }
    const std::string chartData = ctx.getPath("ChartData/");
    std::filesystem::create_directories(chartData);
    if (runProgram({kChartpkg, "build", "--acc", folder.string(), chartData}) != 0) return nullptr;
    return ctx.loadChart();
  }

  // The callbacks hold the fixture and the raw chart pointer, so both must outlive the returned
  // logbook. A null chart is passed on as it is.
  std::unique_ptr<LogbookManager> logbook(IChart* chart) {
    std::filesystem::create_directories(ctx.storage / "data");
    LogbookManager::Environment env;
    env.getPath = [this](const std::string& rel) { return ctx.storage / rel; };
    env.sensors = [this] { return ctx.getSensorManager(); };
    env.chart = [chart]() -> IChartElementSource* { return chart; };
    return std::make_unique<LogbookManager>(std::move(env));
  }

  // Longitude comes first. Update() follows set() so that the sensor manager has the new position
  // before the logbook asks for it.
  void at(double lon, double lat) {
    ctx.set(std::make_unique<Position_Data>(lon, lat, 1));
    ctx.getSensorManager()->Update();
  }

  // Must stay declared before ctx, whose initializer uses screen.device.
  NullScreen screen;
  PanelServicesTestContext ctx{screen.device, {ISensorData::POSITION_DATA}};
};

TEST_F(LogbookPlaces, PlacesAreTheNearestAirportWithin6NMOrADash) {
  IChart* chart = install({{"EDXA", "Alpha Field", 8.00, 48.00},
                           {"EDXB", "Bravo Field", 8.05, 48.00},
                           {"", "Nameless Strip", 9.00, 49.00},
                           {"EDXD", "", 10.00, 50.00}});
  ASSERT_NE(chart, nullptr);
  auto book = logbook(chart);
  // Has to run before the first at(), while no position has been set.
  EXPECT_EQ(book->getClosestAirportText(), "-") << "no position yet";

  struct Case {
    double lon, lat;
    std::string place;
  };
  // At 48 degrees north, 0.01 degrees of longitude is about 0.4 NM. Alpha and Bravo lie 2 NM
  // apart, so both are in range in the first two cases and only distance decides: 8.01 is 0.4 NM
  // from Alpha and 1.6 NM from Bravo.
  const std::vector<Case> cases = {
      {8.01, 48.00, "EDXA\nAlpha Field"},
      {8.04, 48.00, "EDXB\nBravo Field"},
      {9.00, 49.05, "Nameless Strip"},  // 3 NM north
      {10.0, 50.00, "EDXD"},
      {8.00, 48.15, "-"},  // 9 NM north of Alpha
      {-120.0, 30.0, "-"},
  };
  for (const Case& c : cases) {
    at(c.lon, c.lat);
    EXPECT_EQ(book->getClosestAirportText(), c.place) << c.lon << " " << c.lat;
  }

  // A flight takes its places from where it starts and ends.
  at(8.01, 48.0);
  book->startLogging(false);
  at(8.00, 48.15);
  book->stopLogging(false);
  const LogbookManager::Entry& flight = book->getEntries().begin()->second;
  // Field 3 holds the place at startLogging, field 5 the one at stopLogging, hence the move
  // between the two calls.
  EXPECT_EQ(flight[3], "EDXA\nAlpha Field");
  EXPECT_EQ(flight[5], "-");
}

TEST_F(LogbookPlaces, WithoutChartDatabaseThePlaceIsADash) {
  auto book = logbook(nullptr);
  // With a position set, the dash can't be put down to a missing one.
  at(8.0, 48.0);
  EXPECT_EQ(book->getClosestAirportText(), "-");
}

}  // namespace
