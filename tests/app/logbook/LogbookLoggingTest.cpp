// Automatic flight logging as the program runs it: a scripted sensor's records read by the real
// sensor manager, whose update ends with the logbook's check; the wall clock is the test's.
#include <gtest/gtest.h>

#include "AirportElement.h"
#include "IChartElementSource.h"
#include "LogbookManager.h"
#include "ScriptedSensor.h"
#include "TempFolder.h"
#include "records/GPS_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Position_Data.h"
#include "simulators/XPlaneSensor.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// 2021-06-03 10:00:00 UTC
constexpr int64_t JUNE_3_10H = 1622714400;

// A chart whose one airport is the nearest wherever the aircraft is.
class OneAirportChart : public IChartElementSource {
 public:
  // The logbook writes a place as ident, line feed and name, so this airport shows up in the
  // entries as "LSZS\nSamedan", the text the tests below compare with.
  OneAirportChart() {
    airport.ident = "LSZS";
    airport.name = "Samedan";
  }
  // The pointer leads to a member, so the chart keeps the airport and must outlive whoever holds
  // it. Every other index gives null.
  IChartElement* getChartElement(int index) override { return index == 0 ? &airport : nullptr; }
  IArea* getArea(int) override { return nullptr; }
  // The position, the radius and the flags are ignored. Whether an entry names the airport
  // therefore depends on the logbook alone: on its having a position at all, and on a landing
  // being counted.
  std::vector<int> findChartElementsInVicinity(const ChartPosition&, double, bool, bool) override {
    return {0};
  }

 private:
  AirportElement airport;
};

// A test sets a speed, a fix or the clock and runs the sensor manager's Update. The manager calls
// back into the logbook through afterUpdate, and the test then looks at the entries, the banners
// or the file. The logbook reaches the sensors, the chart, the clock and the aircraft through
// callbacks into these members, so a test can change them while the logbook is open.
class AutomaticLogging : public testing::Test {
 protected:
  // The data folder has to be there before a save writes into it, and the sensors are set up while
  // book is still null, which the hooks in setUpSensors allow for.
  AutomaticLogging() {
    std::filesystem::create_directories(folder / "data");
    setUpSensors();

    LogbookManager::Environment env;
    env.getPath = [this](const std::string& rel) { return folder / rel; };
    // The manager is looked up at each call, not once, because setUpSensors replaces the whole
    // sensor set while the logbook stays open.
    env.sensors = [this] { return sensors->manager.get(); };
    env.chart = [this]() -> IChartElementSource* { return &chart; };
    // Time stands still unless a test moves it, so departure and arrival times can be compared to
    // the second.
    env.epochSecs = [this] { return now; };
    env.currentAircraft = [this] { return aircraft; };
    // Only the text is kept here. The level and the last argument play no part in these tests.
    env.setMessage = [this](const void*, const std::wstring& text, int, int) {
      banners.push_back(text);
    };
    book = std::make_unique<LogbookManager>(std::move(env));
  }
  // A flight still being logged is completed as the logbook closes, and that reads the speed, the
  // position and the clock and shows a banner. The logbook therefore goes first, while the members
  // behind its callbacks still exist.
  ~AutomaticLogging() override { book.reset(); }

  // A sensor set-up of one receiver of real aircraft data (again: after an unload).
  void setUpSensors() {
    SensorManager::Environment sensorEnv = ScriptedSensors::noSystemBattery();
    sensorEnv.afterUpdate = [this] {
      // There is no logbook yet during the constructor's first set-up, and none for a moment in
      // restartProgram, hence the test for null.
      if (book) book->update();
    };
    // As the program has it: a new sensor set-up ends the flight being logged.
    sensorEnv.beforeUnload = [this] {
      if (book) book->endLogging(true);
    };
    // Only these three kinds of data are scripted. A test that sets none of them leaves the
    // logbook without a speed, a fix and a position.
    sensors = std::make_unique<ScriptedSensors>(
        std::vector<ISensorData::Type>{ISensorData::GROUNDSPEED_DATA, ISensorData::GPS_DATA,
                                       ISensorData::POSITION_DATA},
        std::move(sensorEnv));
    // The flag belongs to the new sensor, so it has to be set again after each set-up. Without it
    // the ground speed starts no flight.
    sensors->sensor->usableForLogging = true;
  }
  // The program ends (the logbook goes with it) and starts again on the same files.
  void restartProgram() {
    // The environment is copied out while the old logbook still lives, since it is needed after
    // that logbook is gone.
    LogbookManager::Environment env = book->environment();
    // Closing comes before opening: the old logbook completes and saves its flight here, and the
    // new one reads that file. Assigning a new logbook directly would build it first, from a file
    // without the flight's end.
    book.reset();
    book = std::make_unique<LogbookManager>(std::move(env));
  }
  // The ground speed the sensor reports from now on: a reading, or a receiver's placeholder
  // (stamp 0), or none at all (NaN knots).
  void report(double knots, bool reading = true) {
    // Nothing is updated here, so the logbook does not react until something runs Update or asks
    // for the speed. NaN takes the reading away altogether, unlike fly(NaN), which sends a stamped
    // reading whose value is NaN.
    if (std::isnan(knots)) {
      sensors->sensor->clear(ISensorData::GROUNDSPEED_DATA);
    } else {
      sensors->sensor->set(std::make_unique<GroundSpeed_Data>(knots, reading ? 1 : 0));
    }
  }

  // One frame at this ground speed.
  void fly(double knots) {
    // The stamp of 1 makes it a reading. Update ends in the afterUpdate hook, so the logbook has
    // already started or stopped a flight when this returns.
    sensors->sensor->set(std::make_unique<GroundSpeed_Data>(knots, 1));
    sensors->manager->Update();
  }
  // The size is checked with EXPECT because ASSERT cannot return from a function with a result.
  // The caller has to be sure that there is at least one entry, as begin() is dereferenced either
  // way.
  const LogbookManager::Entry& only() {
    EXPECT_EQ(book->getEntries().size(), 1u);
    return book->getEntries().begin()->second;
  }

  TempFolder folder;
  OneAirportChart chart;
  int64_t now = JUNE_3_10H;
  // Empty means that no aircraft is known, and the model and registration columns of a new entry
  // then stay empty.
  std::optional<LogbookManager::Environment::Aircraft> aircraft;
  std::vector<std::wstring> banners;
  std::unique_ptr<ScriptedSensors> sensors;
  std::unique_ptr<LogbookManager> book;
};

TEST_F(AutomaticLogging, FlightsStartAboveThirtyAndStopBelowEighteenKnots) {
  struct Step {
    double knots;
    bool logging;
  };
  // The gap between the two limits keeps the state as it is: 30.0 does not start a flight, 18.0
  // and 25.0 do not stop one, and 29.9 after the stop does not start the next. NaN changes nothing
  // either way: no start in step 7, no stop in step 9.
  const std::vector<Step> steps = {{0.0, false},  {30.0, false}, {30.1, true}, {18.0, true},
                                   {25.0, true},  {17.9, false}, {29.9, false}, {std::nan(""), false},
                                   {100.0, true}, {std::nan(""), true}, {0.0, false}};
  for (size_t i = 0; i < steps.size(); ++i) {
    // The clock moves before the frame, so step i happens at 10:01 plus i minutes. The first
    // flight starts in step 2 at 10:03 and stops in step 5 at 10:06.
    now += 60;
    fly(steps[i].knots);
    EXPECT_EQ(book->isLogging(), steps[i].logging) << "step " << i << " at " << steps[i].knots;
  }
  EXPECT_EQ(book->getEntries().size(), 2u);
  EXPECT_EQ(banners, (std::vector<std::wstring>{L"Logbook: Logging started", L"Logbook: Logging stopped",
                                                L"Logbook: Logging started", L"Logbook: Logging stopped"}));
  // The file holds both flights, each complete.
  auto reread = std::make_unique<LogbookManager>(book->environment());
  ASSERT_EQ(reread->getEntries(), book->getEntries());
  const LogbookManager::Entry& first = book->getEntries().begin()->second;
  EXPECT_EQ(first[0], "2021-06-03");
  EXPECT_EQ(first[4], "10:03:00");
  EXPECT_EQ(first[6], "10:06:00");
  EXPECT_EQ(first[7], "00:03:00");
  // Three minutes are 0.05 hours, which one decimal shows as 0.1.
  EXPECT_EQ(first[8], "0.1");
  EXPECT_EQ(first[9], "1");
  EXPECT_EQ(first[3], "-") << "no position";
  EXPECT_EQ(first[1], "") << "no aircraft";
}

TEST_F(AutomaticLogging, OnlyReceiversOfRealDataInAutoModeStartFlights) {
  sensors->sensor->usableForLogging = false;  // as playback, simulations and forwarded data
  fly(100.0);
  EXPECT_FALSE(book->isLogging());

  sensors->sensor->usableForLogging = true;
  book->setLogMode(LogbookManager::MANUAL);
  fly(100.0);
  EXPECT_FALSE(book->isLogging()) << "MANUAL ignores the speed";
  // The argument says whether a banner is shown. With false the start is silent, so the list is
  // still empty when it is checked below.
  book->startLogging(false);
  fly(0.0);
  EXPECT_TRUE(book->isLogging()) << "MANUAL ignores the speed";
  EXPECT_TRUE(banners.empty());
  book->stopLogging(true);
  EXPECT_FALSE(book->isLogging());
  EXPECT_EQ(banners, std::vector<std::wstring>{L"Logbook: Logging stopped"});
}

TEST_F(AutomaticLogging, StartsWithinOneSecondGetTheNextFreeSecondWrappingAtMidnight) {
  aircraft = LogbookManager::Environment::Aircraft{"Cessna 172", "D-EFGH"};
  // The clock does not move, so all three flights ask for the key of 10:00:00. A taken key pushes
  // the departure to the next free second instead of replacing the earlier flight.
  for (int i = 0; i < 3; ++i) {
    book->startLogging(false);
    book->stopLogging(false);
  }
  std::vector<std::string> departures;
  for (const auto& item : book->getEntries()) departures.push_back(item.second[4]);
  EXPECT_EQ(departures, (std::vector<std::string>{"10:00:00", "10:00:01", "10:00:02"}));
  EXPECT_EQ(book->getEntries().begin()->second[1], "Cessna 172");
  EXPECT_EQ(book->getEntries().begin()->second[2], "D-EFGH");

  book->eraseAll();
  now = JUNE_3_10H + 14 * 3600 - 1;  // 23:59:59
  book->startLogging(false);
  book->stopLogging(false);
  // 23:59:59 is taken by the flight before, so this one moves on by a second. The time wraps to
  // 00:00:00 but the date is not advanced with it.
  book->startLogging(false);
  EXPECT_EQ((*book->getCurrentEntry())[4], "00:00:00");
  EXPECT_EQ((*book->getCurrentEntry())[0], "2021-06-03") << "on the same date";
  now += 30 * 60;
  book->stopLogging(false);
  // The clock stood at 23:59:59 and moved on by 30 minutes, so the arrival is 00:29:59, and the
  // total counts from the shifted departure of 00:00:00.
  EXPECT_EQ(book->getEntries().at(LogbookManager::makeKey("2021-06-03", "00:00:00"))[7], "00:29:59");
}

TEST_F(AutomaticLogging, DateAndTimeComeFromOneClock) {
  struct Case {
    const char* what;
    bool timeAvailable, dateAvailable;
    std::string date, time;
  };
  // The fix counts only when it brings both time and date. If either is lacking, both columns come
  // from the wall clock, so a date of one clock never stands beside a time of the other.
  const std::vector<Case> cases = {
      {"a fix with time and date", true, true, "2020-01-02", "23:59:30"},
      {"a fix with time alone", true, false, "2021-06-03", "10:00:00"},
      {"a fix without time", false, true, "2021-06-03", "10:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    book->eraseAll();
    auto fix = std::make_unique<GPS_Data>();
    fix->timeStamp = 1;
    fix->hour = 23;
    fix->minute = 59;
    fix->second = 30;
    // The year differs from that of the wall clock, so the date column alone tells which of the
    // two was used.
    fix->year = 2020;
    fix->month = 1;
    fix->day = 2;
    fix->timeAvailable = c.timeAvailable;
    fix->dateAvailable = c.dateAvailable;
    sensors->sensor->set(std::move(fix));
    sensors->manager->Update();
    book->startLogging(false);
    ASSERT_NE(book->getCurrentEntry(), nullptr);
    EXPECT_EQ((*book->getCurrentEntry())[0], c.date);
    EXPECT_EQ((*book->getCurrentEntry())[4], c.time);
  }
}

TEST_F(AutomaticLogging, RemovingOrMovingTheLoggedEntryEndsTheLoggingFirst) {
  struct Case {
    const char* what;
    std::function<void(LogbookManager&, const std::string& key)> act;
  };
  // Each action removes the logged entry, changes its key or may replace the entries. The import
  // of an empty text brings no flight at all and still ends the logging.
  const std::vector<Case> cases = {
      {"delete", [](LogbookManager& b, const std::string& k) { EXPECT_TRUE(b.eraseEntry(k)); }},
      {"delete all", [](LogbookManager& b, const std::string&) { b.eraseAll(); }},
      {"merge", [](LogbookManager& b, const std::string& k) { EXPECT_TRUE(b.merge(LogbookManager::makeKey("2021-06-03", "09:00:00"), k)); }},
      {"re-key", [](LogbookManager& b, const std::string& k) {
         EXPECT_EQ(b.setField(k, 4, "11:00:00"), LogbookManager::EditResult::CHANGED);
       }},
      {"import", [](LogbookManager& b, const std::string&) { EXPECT_TRUE(b.importCSV("", true)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    book->eraseAll();
    banners.clear();
    // This entry is the partner for the merge. Its aircraft is empty like that of the logged
    // flight, and a merge needs the same date and aircraft.
    book->addEntry({"2021-06-03", "", "", "-", "09:00:00", "-", "09:30:00", "", "", "1", ""});
    book->startLogging(true);
    // The key is copied, because the action ends the logging and with it what getCurrentKey points
    // to.
    const std::string key = *book->getCurrentKey();
    c.act(*book, key);
    EXPECT_FALSE(book->isLogging());
    EXPECT_EQ(book->getCurrentEntry(), nullptr);
    EXPECT_EQ(banners.back(), L"Logbook: Logging stopped");
    // What stays of the flight was completed (saved) before it was changed.
    for (const auto& item : book->getEntries()) EXPECT_EQ(item.second[9].empty(), false);
  }
  const size_t before = banners.size();
  book->stopLogging(true);
  EXPECT_EQ(banners.size(), before) << "stopping with no flight shows nothing";
}

TEST_F(AutomaticLogging, AFlightTheProgramEndsCountsALandingOnlyBelowTheStopSpeed) {
  const std::string samedan = "LSZS\nSamedan";
  struct Case {
    const char* what;
    double knots;  // NaN: no ground speed
    bool reading;
    std::function<void()> end;
    std::string landings, arrivalPlace;
  };
  const auto exitProgram = [this] { restartProgram(); };
  const auto importFile = [this] { EXPECT_TRUE(book->importCSV("", true)); };
  // The unload runs the beforeUnload hook, so the flight ends while the old sensors still answer
  // with their speed. Only then are they replaced.
  const auto newSensorSetUp = [this] {
    sensors->manager->unload();
    setUpSensors();
  };
  const auto pilotStops = [this] { book->stopLogging(true); };
  const auto stopsFromTheGroundSpeed = [this] { sensors->manager->Update(); };
  // When the program ends the flight, the landing and the arrival place depend on a real speed
  // below the stop limit: 10 kt gives "1" and the airport, while 80 kt, no speed or a placeholder
  // gives "0" and "-". A stop by the pilot counts as a landing even at 80 kt.
  const std::vector<Case> cases = {
      {"exit at 80 kt", 80.0, true, exitProgram, "0", "-"},
      {"exit at 10 kt", 10.0, true, exitProgram, "1", samedan},
      {"exit without a ground speed", std::nan(""), true, exitProgram, "0", "-"},
      {"exit on a receiver's placeholder", 0.0, false, exitProgram, "0", "-"},
      {"import at 80 kt", 80.0, true, importFile, "0", "-"},
      {"import at 10 kt", 10.0, true, importFile, "1", samedan},
      {"new sensor set-up at 80 kt", 80.0, true, newSensorSetUp, "0", "-"},
      {"new sensor set-up at 10 kt", 10.0, true, newSensorSetUp, "1", samedan},
      {"the pilot's stop at 80 kt", 80.0, true, pilotStops, "1", samedan},
      {"a stop from the ground speed at 10 kt", 10.0, true, stopsFromTheGroundSpeed, "1", samedan},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    sensors->sensor->set(std::make_unique<Position_Data>(9.88, 46.53, 1));
    // The cases share one logbook and one file. An hour between them gives each flight a departure
    // time, and so a key, of its own.
    now = JUNE_3_10H + int64_t(i) * 3600;
    report(100.0);
    book->startLogging(false);
    ASSERT_TRUE(book->isLogging());
    const std::string key = *book->getCurrentKey();
    now += 1800;
    // The speed is set without a frame, so the flight is still open when the case's own ending
    // comes.
    report(c.knots, c.reading);
    c.end();
    EXPECT_FALSE(book->isLogging());
    // As saved: the logbook read back from its file.
    LogbookManager reread(book->environment());
    ASSERT_EQ(reread.getEntries().count(key), 1u);
    const LogbookManager::Entry& entry = reread.getEntries().at(key);
    EXPECT_EQ(entry[LogbookManager::LANDINGS_COLUMN], c.landings);
    EXPECT_EQ(entry[LogbookManager::ARRIVAL_PLACE_COLUMN], c.arrivalPlace);
    EXPECT_EQ(entry[LogbookManager::DEPARTURE_PLACE_COLUMN], samedan);
    EXPECT_EQ(entry[LogbookManager::TOTAL_TIME_COLUMN], "00:30:00") << "arrival time now";
    EXPECT_EQ(banners.back(), L"Logbook: Logging stopped");
  }
}

// A sync tool writes the logbook file during a flight: the landing's save keeps that file as a
// backup first, and its banner stays in view instead of "Logging stopped".
TEST_F(AutomaticLogging, ALandingAfterAnotherProgramWroteTheFileLeavesTheBackupInView) {
  fly(80.0);
  ASSERT_TRUE(book->isLogging());
  // One short row without the header, unlike anything the logbook writes, so finding it in the
  // backup shows that the bytes were taken as they stood.
  const std::string theirs = "\"2021-06-02\",\"ASK 21\",\"D-1234\"\r\n";
  writeFile(folder / "data/logbook.csv", theirs);
  now += 1800;
  fly(10.0);
  ASSERT_FALSE(book->isLogging());
  EXPECT_EQ(readFile(folder / "data/logbook.csv.bak"), theirs);
  ASSERT_FALSE(banners.empty());
  EXPECT_EQ(
      banners.back(),
      L"Logbook: another program changed data/logbook.csv. It is kept as data/logbook.csv.bak.");
}

// The parts run from 10:00 to 10:20 and from 10:21 to 10:41. The exit at 80 kt counts no landing
// and the real one counts one, so the merged flight has 0 + 1 = 1 and lasts from the first
// departure to the second arrival.
TEST_F(AutomaticLogging, AFlightSplitByAnExitMergesIntoOneWithItsOneLanding) {
  sensors->sensor->set(std::make_unique<Position_Data>(9.88, 46.53, 1));
  fly(80.0);
  ASSERT_TRUE(book->isLogging());
  const std::string first = *book->getCurrentKey();
  now += 1200;
  restartProgram();  // at 80 kt: the program ends the first part
  now += 60;
  fly(80.0);  // the flight goes on in a second entry
  ASSERT_TRUE(book->isLogging());
  const std::string second = *book->getCurrentKey();
  now += 1200;
  fly(10.0);  // and lands
  ASSERT_FALSE(book->isLogging());

  ASSERT_TRUE(book->merge(first, second));
  const LogbookManager::Entry& flight = only();
  EXPECT_EQ(flight[LogbookManager::LANDINGS_COLUMN], "1");
  EXPECT_EQ(flight[LogbookManager::DEPARTURE_TIME_COLUMN], "10:00:00");
  EXPECT_EQ(flight[LogbookManager::ARRIVAL_TIME_COLUMN], "10:41:00");
  EXPECT_EQ(flight[LogbookManager::ARRIVAL_PLACE_COLUMN], "LSZS\nSamedan");
}

TEST_F(AutomaticLogging, AReceiversPlaceholderIsNoGroundSpeed) {
  fly(80.0);
  ASSERT_TRUE(book->isLogging());
  // A fresh receiver answers with its default of 0 kt before it has heard its source.
  report(0.0, false);
  sensors->manager->Update();
  EXPECT_TRUE(book->isLogging()) << "no landing from a placeholder";
  book->setLogMode(LogbookManager::MANUAL);
  book->stopLogging(false);
  // The placeholder is in place before AUTO is set again, so the next frame has nothing else to go
  // by. As a reading, 80 kt would start a flight.
  report(80.0, false);
  book->setLogMode(LogbookManager::AUTO);
  sensors->manager->Update();
  EXPECT_FALSE(book->isLogging()) << "no take-off from one either";
}

TEST_F(AutomaticLogging, AnEntryAddedWithXPlaneConnectedIsDatedToday) {
  // X-Plane sends its time of day (group 1: 13:30 UTC) but never a date.
  XPlaneSensor xplane(nullptr, ISensor::GOOD, 0);
  // A header of five bytes, then one group of 36 bytes: a four-byte index and eight floats.
  std::string datagram = std::string("DATA") + '\0' + std::string(36, '\0');
  const int32_t group = 1;
  const float hours = 13.5f;
  std::memcpy(&datagram[5], &group, 4);
  // The time of day is the sixth float of the group, at 5 + 4 + 5 * 4 = byte 29. The value 13.5
  // stands for 13:30.
  std::memcpy(&datagram[5 + 4 + 5 * 4], &hours, 4);
  ASSERT_TRUE(xplane.handleDatagram(datagram.data(), int(datagram.size()), 1, 0.0));
  // The scripted sensor takes ownership of what it is given, so it gets a copy and the X-Plane
  // sensor keeps its own record.
  sensors->sensor->set(
      std::make_unique<GPS_Data>(*static_cast<GPS_Data*>(xplane.getData(ISensorData::GPS_DATA))));
  sensors->manager->Update();

  // The logbook window's Add.
  book->stopLogging(true);
  // The stop before this has no flight to end and does nothing. The start and the stop after it
  // then leave one complete entry.
  book->startLogging(false);
  book->stopLogging(false);
  const LogbookManager::Entry& entry = only();
  EXPECT_EQ(entry[LogbookManager::DATE_COLUMN], "2021-06-03");
  EXPECT_EQ(entry[LogbookManager::DEPARTURE_TIME_COLUMN], "10:00:00") << "date and time of one clock";
}

}  // namespace
