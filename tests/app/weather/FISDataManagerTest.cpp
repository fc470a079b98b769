// The weather cache on the test clock: validity, replacing reports, eviction of the least
// recently used airport, and the throttled announcement of new weather.
#include <gtest/gtest.h>

#include "FISDataManager.h"
#include "ReportText.h"
#include "Timing.h"

#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<AMetarTafBase> report(const std::string& text) {
  ReportText parsed = parseReportText(text);
  EXPECT_TRUE(parsed.report) << text;
  return std::move(parsed.report);
}

std::string textOf(IChartElementReport* r) {
  auto* base = dynamic_cast<AMetarTafBase*>(r);
  return base ? base->tokenToString() : "(none)";
}

class FISDataManagerTest : public testing::Test {
 protected:
  FISDataManagerTest() {
    setTestClock(1000.0);
    FISDataManager::Environment env;
    env.announce = [this](bool reportNew) { announced.push_back(reportNew); };
    manager = std::make_unique<FISDataManager>(std::move(env));
  }
  ~FISDataManagerTest() override { clearTestClock(); }

  const std::unique_ptr<AMetarTafBase> metar = report("METAR KAAA 241200Z 27010KT 9999 FEW030 10/05 Q1013");
  const std::unique_ptr<AMetarTafBase> speci = report("SPECI KAAA 241220Z 27015KT 3000 BR OVC004 10/09 Q1012");
  const std::unique_ptr<AMetarTafBase> taf = report("TAF KAAA 241100Z 2412/2512 27010KT 9999 SCT030");
  std::vector<bool> announced;
  std::unique_ptr<FISDataManager> manager;
};

TEST_F(FISDataManagerTest, RecordIsValidForStrictlyLessThan300Seconds) {
  CachedFISData record(100.0);
  EXPECT_TRUE(record.isValid(100.0));
  EXPECT_TRUE(record.isValid(399.999));
  EXPECT_FALSE(record.isValid(400.0));
  EXPECT_TRUE(record.empty());
  EXPECT_FALSE(record.isAnyTranslatable());
}

TEST_F(FISDataManagerTest, ReportsReplaceTheirOwnKindOnlyAndRenewTheTime) {
  manager->addReport(7, *metar, 1000.0);
  manager->addReport(7, *taf, 1001.0);
  manager->update();
  ASSERT_EQ(announced, std::vector<bool>{true});  // the TAF was the first of its kind
  // A SPECI replaces the METAR; the TAF stays, the record's time is the newest filing.
  setTestClock(1020.0);
  manager->addReport(7, *speci, 1020.0);
  manager->update();
  EXPECT_EQ(announced, (std::vector<bool>{true, false}));
  CachedFISData* record = manager->getCachedFISData(7);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(textOf(record->getReport(IChartElementReport::METAR)), speci->tokenToString());
  EXPECT_EQ(textOf(record->getReport(IChartElementReport::TAF)), taf->tokenToString());
  EXPECT_DOUBLE_EQ(record->getReceiveTime(), 1020.0);
  EXPECT_TRUE(record->isAnyTranslatable());
  // The cache holds copies: the caller's report is still its own.
  EXPECT_NE(record->getReport(IChartElementReport::METAR), speci.get());
  EXPECT_EQ(manager->getCachedCount(), 1);
}

TEST_F(FISDataManagerTest, TheNewestReportOfEachKindIsKeptInEitherOrder) {
  struct Case {
    const char* older;
    const char* newer;
  } cases[] = {
      {"METAR KMCO 170453Z 09005KT 10SM FEW030 24/20 A3001",
       "METAR KMCO 170553Z 09006KT 10SM SCT030 23/20 A3002"},
      {"TAF KMCO 170520Z 1706/1812 09005KT P6SM FEW030",
       "TAF AMD KMCO 170820Z 1708/1812 10010KT P6SM BKN020"},
      // The month's turn: day 1 follows day 30.
      {"METAR KAAA 302355Z 27010KT 9999 FEW030 10/05 Q1013",
       "METAR KAAA 010005Z 27012KT 9999 SCT030 10/05 Q1012"},
      {"TAF KAAA 281720Z 2818/0118 27010KT 9999 SCT030",
       "TAF KAAA 011120Z 0112/0212 27010KT 9999 BKN030"},
  };
  int index = 0;
  for (const Case& c : cases) {
    for (bool newerFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.newer) + (newerFirst ? ", newer first" : ", older first"));
      const auto older = report(c.older), newer = report(c.newer);
      manager->addReport(index, newerFirst ? *newer : *older, 1000.0);
      manager->addReport(index, newerFirst ? *older : *newer, 1001.0);
      CachedFISData* record = manager->getCachedFISData(index);
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(textOf(record->getReport(newer->getType())), newer->tokenToString());
      // An older report leaves the record as it was, its time included.
      EXPECT_DOUBLE_EQ(record->getReceiveTime(), newerFirst ? 1000.0 : 1001.0);
      ++index;
    }
  }
  // Same time (a correction) or no time group to compare: the later arrival is kept.
  const auto corrected = report("METAR KAAA 241200Z 27010KT 9999 FEW030 10/05 Q1014");
  const auto untimed = report("METAR KAAA 27010KT 9999");
  manager->addReport(100, *metar, 1000.0);
  manager->addReport(100, *corrected, 1000.0);
  EXPECT_EQ(textOf(manager->getCachedFISData(100)->getReport(IChartElementReport::METAR)),
            corrected->tokenToString());
  manager->addReport(100, *untimed, 1000.0);
  EXPECT_EQ(textOf(manager->getCachedFISData(100)->getReport(IChartElementReport::METAR)),
            untimed->tokenToString());
  manager->addReport(100, *metar, 1000.0);
  EXPECT_EQ(textOf(manager->getCachedFISData(100)->getReport(IChartElementReport::METAR)),
            metar->tokenToString());
}

TEST_F(FISDataManagerTest, TheLeastRecentlyUsedAirportGoesAndALookUpKeepsOne) {
  EXPECT_EQ(manager->getCacheCapacity(), 1000);
  for (int i = 0; i < 1000; ++i) manager->addReport(i, *metar, 1000.0);
  // Reading airport 0 makes it the most recently used: airport 1 goes instead.
  ASSERT_NE(manager->getCachedFISData(0), nullptr);
  manager->addReport(1000, *metar, 1000.0);
  EXPECT_EQ(manager->getCachedCount(), 1000);
  EXPECT_NE(manager->getCachedFISData(0), nullptr);
  EXPECT_EQ(manager->getCachedFISData(1), nullptr);
  EXPECT_NE(manager->getCachedFISData(1000), nullptr);
  manager->addReport(1001, *metar, 1000.0);
  EXPECT_EQ(manager->getCachedFISData(2), nullptr);

  // Large requests raise the capacity up to 2000, never lower it.
  manager->raiseCacheCapacity(5000);
  EXPECT_EQ(manager->getCacheCapacity(), 2000);
  manager->raiseCacheCapacity(10);
  EXPECT_EQ(manager->getCacheCapacity(), 2000);

  manager->OnChartChanged();
  EXPECT_EQ(manager->getCachedCount(), 0);
  EXPECT_EQ(manager->getCachedFISData(0), nullptr);
  EXPECT_EQ(manager->getCacheCapacity(), 2000);
}

TEST_F(FISDataManagerTest, NewWeatherIsAnnouncedAtMostEveryTenSeconds) {
  manager->update();
  EXPECT_TRUE(announced.empty());  // nothing filed, nothing told
  // The first report is told in the same frame.
  manager->addReport(1, *metar, 1000.0);
  manager->update();
  ASSERT_EQ(announced.size(), 1u);
  // Reports 3 s and 8 s after that are told together, 10 s after the first announcement.
  setTestClock(1003.0);
  manager->addReport(2, *metar, 1003.0);
  manager->update();
  setTestClock(1008.0);
  manager->addReport(2, *speci, 1008.0);
  manager->update();
  setTestClock(1010.0);
  manager->update();
  EXPECT_EQ(announced.size(), 1u);
  setTestClock(1010.001);
  manager->update();
  ASSERT_EQ(announced.size(), 2u);
  // Airport 2 is new, though the last report filed only replaced its METAR: the map redraws.
  EXPECT_TRUE(announced[1]);
  setTestClock(1030.0);
  manager->update();
  EXPECT_EQ(announced.size(), 2u);  // nothing new since
  manager->addReport(2, *report("METAR KAAA 241250Z 27010KT 9999 FEW030 10/05 Q1013"), 1030.0);
  manager->update();
  EXPECT_EQ(announced, (std::vector<bool>{true, true, false}));  // a replacement only
}

TEST_F(FISDataManagerTest, TextsWithoutAChartFileNothing) {
  // Without a chart database no identifier names an airport.
  manager->addTextFISData("METAR KAAA 241200Z 27010KT 9999 FEW030 10/05 Q1013");
  EXPECT_EQ(FISDataManager::getExactEleIdx(nullptr, "KAAA"), FISDataManager::NO_ELEMENT);
  EXPECT_EQ(manager->getCachedCount(), 0);
  manager->update();
  EXPECT_TRUE(announced.empty());
}

}  // namespace
