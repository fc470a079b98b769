// Automatic flight logging as the program runs it: a scripted sensor's records read by the real
// sensor manager, whose update ends with the logbook's check; the wall clock is the test's.
#include <gtest/gtest.h>

#include "LogbookManager.h"
#include "ScriptedSensor.h"
#include "TempFolder.h"
#include "records/GPS_Data.h"
#include "records/GroundSpeed_Data.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// 2021-06-03 10:00:00 UTC
constexpr int64_t JUNE_3_10H = 1622714400;

class AutomaticLogging : public testing::Test {
 protected:
  AutomaticLogging() {
    std::filesystem::create_directories(folder / "data");
    SensorManager::Environment sensorEnv = ScriptedSensors::noSystemBattery();
    sensorEnv.afterUpdate = [this] {
      if (book) book->update();
    };
    sensors = std::make_unique<ScriptedSensors>(
        std::vector<ISensorData::Type>{ISensorData::GROUNDSPEED_DATA, ISensorData::GPS_DATA},
        std::move(sensorEnv));
    sensors->sensor->usableForLogging = true;

    LogbookManager::Environment env;
    env.getPath = [this](const std::string& rel) { return folder / rel; };
    env.sensors = [this] { return sensors->manager.get(); };
    env.epochSecs = [this] { return now; };
    env.currentAircraft = [this] { return aircraft; };
    env.setMessage = [this](const void*, const std::wstring& text, int, int) {
      banners.push_back(text);
    };
    book = std::make_unique<LogbookManager>(std::move(env));
  }
  ~AutomaticLogging() override { book.reset(); }

  // One frame at this ground speed.
  void fly(double knots) {
    sensors->sensor->set(std::make_unique<GroundSpeed_Data>(knots, 1));
    sensors->manager->Update();
  }
  const LogbookManager::Entry& only() {
    EXPECT_EQ(book->getEntries().size(), 1u);
    return book->getEntries().begin()->second;
  }

  TempFolder folder;
  int64_t now = JUNE_3_10H;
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
  const std::vector<Step> steps = {{0.0, false},  {30.0, false}, {30.1, true}, {18.0, true},
                                   {25.0, true},  {17.9, false}, {29.9, false}, {std::nan(""), false},
                                   {100.0, true}, {std::nan(""), true}, {0.0, false}};
  for (size_t i = 0; i < steps.size(); ++i) {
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
  book->startLogging(false);
  EXPECT_EQ((*book->getCurrentEntry())[4], "00:00:00");
  EXPECT_EQ((*book->getCurrentEntry())[0], "2021-06-03") << "on the same date";
  now += 30 * 60;
  book->stopLogging(false);
  EXPECT_EQ(book->getEntries().at(LogbookManager::makeKey("2021-06-03", "00:00:00"))[7], "00:29:59");
}

TEST_F(AutomaticLogging, DateAndTimeComeFromOneClock) {
  struct Case {
    const char* what;
    bool timeAvailable, dateAvailable;
    std::string date, time;
  };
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
    book->addEntry({"2021-06-03", "", "", "-", "09:00:00", "-", "09:30:00", "", "", "1", ""});
    book->startLogging(true);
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

}  // namespace
