#include "AirData.h"
#include "records/Position_Data.h"
#include "records/traffic/Traffic_Data.h"
#include "SensorManagerTestSupport.h"
#include "TempFolder.h"
#include "ScriptedSensor.h"
#include "Timing.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using T = ISensorData::Type;

// A manager on the test clock with a power-supply folder of its own and one fake sensor
// (sensor 1) that serves every type it is given records for.
class SensorUpdateTest : public ::testing::Test {
protected:
    SensorUpdateTest() : units(true)
    {
        setTestClock(1000.0);
        SensorManager::Environment env;
        env.powerSupplyRoot = dir / "power_supply/";
        env.unitConverter = &units;
        banner.wire(env);
        manager = std::make_unique<SensorManager>(env);
        registerRecordFactories(*manager);
        std::vector<T> all;
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
            all.push_back(T(t));
        auto factory = std::make_unique<FakeSensorFactory>("Fake", all, nullptr);
        fakes = factory.get();
        manager->addSensorFactory(std::move(factory));
    }
    ~SensorUpdateTest() override { clearTestClock(); }

    // Loads the null sensor and the fake as sensor 1 serving the given types.
    void load(const std::vector<int>& fakeTypes, const std::string& extra = "")
    {
        std::string text = "SensorCount = 2\n" + extra;
        for (int t : fakeTypes)
            text += "D" + std::to_string(t) + " = 1\n";
        IniFile ini = iniOf(text + "[S1]\nFactoryIndex = 0\n");
        manager->loadSensorSettingsFromIni(&ini, false);
        sensor = fakes->lastCreated;
    }

    void battery(const std::string& folder, const std::string& capacity, const std::string& status)
    {
        if (!capacity.empty())
            writeFile(dir / ("power_supply/" + folder + "/capacity"), capacity);
        if (!status.empty())
            writeFile(dir / ("power_supply/" + folder + "/status"), status);
    }

    // One frame after the battery may be read again.
    void frameAfterASecond()
    {
        advanceTestClock(1.5);
        manager->Update();
    }

    TempFolder dir;
    units::UnitConverter units;
    FakeBanner banner;
    std::unique_ptr<SensorManager> manager;
    FakeSensorFactory* fakes = nullptr;
    FakeSensor* sensor = nullptr;
};

TEST_F(SensorUpdateTest, BatteryFillAndStateFromTheFirstFolderWithTheFile)
{
    struct Case {
        std::vector<std::array<const char*, 3>> files;  // folder, capacity, status
        double fill;
        int state;
    };
    const Case cases[] = {
        {{{"BAT0", "47\n", "Charging\n"}}, 0.47, 2},
        {{{"BAT0", "47", "Discharging\n"}}, 0.47, 1},
        {{{"BAT0", "47", "discharging"}}, 0.47, 2},
        {{{"BAT0", "80%", "Full"}}, 0.80, 2},
        {{{"BAT0", "none", "Unknown"}}, 0.0, 2},
        {{{"CMB0", "30", "Discharging"}, {"BAT1", "60", ""}}, 0.60, 1},
        {{{"CMB1", "10", ""}, {"CMB0", "20", "Discharging"}}, 0.10, 1},
    };
    for (const Case& c : cases) {
        TempFolder caseDir;
        SensorManager::Environment env;
        env.powerSupplyRoot = caseDir / "";
        SensorManager m(env);
        registerRecordFactories(m);
        IniFile empty;
        m.loadSensorSettingsFromIni(&empty, false);
        for (const auto& f : c.files) {
            if (*f[1])
                writeFile(caseDir / (std::string(f[0]) + "/capacity"), f[1]);
            if (*f[2])
                writeFile(caseDir / (std::string(f[0]) + "/status"), f[2]);
        }
        m.Update();  // within the first second: nothing read yet
        EXPECT_EQ(m.getBatteryState(), 0);
        advanceTestClock(1.5);
        m.Update();
        EXPECT_DOUBLE_EQ(m.getBatteryFill(), c.fill) << c.files[0][0] << " " << c.files[0][1];
        EXPECT_EQ(m.getBatteryState(), c.state) << c.files[0][0] << " " << c.files[0][2];
    }
}

TEST_F(SensorUpdateTest, NoBatteryKeepsTheStartValuesAndShowsNothing)
{
    load({});
    frameAfterASecond();
    frameAfterASecond();
    EXPECT_EQ(manager->getBatteryState(), 0);
    EXPECT_EQ(manager->getBatteryFill(), 0.0);
    EXPECT_TRUE(banner.posted.empty());
}

TEST_F(SensorUpdateTest, ExternalPowerLostIsShownOnceAndRemovedWhenItReturns)
{
    load({});
    battery("BAT0", "90", "Charging");
    frameAfterASecond();
    EXPECT_TRUE(banner.posted.empty());
    battery("BAT0", "90", "Discharging");
    frameAfterASecond();
    frameAfterASecond();
    ASSERT_EQ(banner.posted.size(), 1u);
    EXPECT_EQ(banner.posted[0].text, L"\nExternal power lost.\n");
    EXPECT_EQ(banner.posted[0].level, 3);
    EXPECT_EQ(banner.posted[0].durationMs, -1);
    battery("BAT0", "90", "Charging");
    frameAfterASecond();
    EXPECT_TRUE(banner.shown.empty());
    ASSERT_FALSE(banner.removed.empty());
    EXPECT_EQ(banner.removed.back(), banner.posted[0].owner);
}

TEST_F(SensorUpdateTest, DischargingFromTheStartShowsNoPowerMessage)
{
    load({});
    battery("BAT0", "90", "Discharging");
    frameAfterASecond();
    EXPECT_TRUE(banner.posted.empty());
}

TEST_F(SensorUpdateTest, LowBatteryAtFifteenPercentUntilChargingOrRefilled)
{
    load({});
    battery("BAT0", "17", "Discharging");
    frameAfterASecond();
    battery("BAT0", "16", "Discharging");
    frameAfterASecond();
    EXPECT_TRUE(banner.posted.empty());  // 0.16 after 0.17: above the threshold
    battery("BAT0", "15", "Discharging");
    frameAfterASecond();
    ASSERT_EQ(banner.posted.size(), 1u);
    EXPECT_EQ(banner.posted[0].text, L"\nLow Battery: 15%\n");
    EXPECT_EQ(banner.posted[0].level, 3);
    frameAfterASecond();  // unchanged: not posted again
    battery("BAT0", "14", "Discharging");
    frameAfterASecond();
    ASSERT_EQ(banner.posted.size(), 2u);
    EXPECT_EQ(banner.posted[1].text, L"\nLow Battery: 14%\n");
    EXPECT_EQ(banner.posted[0].owner, banner.posted[1].owner);

    battery("BAT0", "14", "Charging");
    frameAfterASecond();
    EXPECT_TRUE(banner.shown.empty());

    battery("BAT0", "12", "Discharging");
    frameAfterASecond();  // also shows "External power lost."
    EXPECT_EQ(banner.shown.size(), 2u);
    battery("BAT0", "18", "Discharging");
    frameAfterASecond();
    EXPECT_EQ(banner.shown.size(), 1u);  // the power message stays
    EXPECT_EQ(banner.shown.begin()->second.text, L"\nExternal power lost.\n");
}

TEST_F(SensorUpdateTest, ChargeSpeedAfterTwoFillChanges)
{
    load({});
    double rate = 0;
    EXPECT_FALSE(manager->getBatteryChargeSpeed(rate));
    EXPECT_EQ(manager->getLastChargeSpeedMeasurementTime(), 0.0);
    battery("BAT0", "50", "Discharging");
    frameAfterASecond();
    EXPECT_FALSE(manager->getBatteryChargeSpeed(rate));
    battery("BAT0", "49", "Discharging");
    frameAfterASecond();
    ASSERT_TRUE(manager->getBatteryChargeSpeed(rate));
    EXPECT_LT(rate, 0.0);
    EXPECT_DOUBLE_EQ(manager->getLastChargeSpeedMeasurementTime(), getSecs());
}

TEST_F(SensorUpdateTest, VerticalSpeedIsFilteredFromItsRecords)
{
    load({7});
    auto* vs = sensor->set(std::make_unique<VerticalSpeed_Data>());
    vs->verticalSpeed = 0.0;
    vs->timeStamp = 1;
    manager->Update();
    EXPECT_EQ(manager->getFilteredVerticalSpeed(), 0.0);  // the first value itself

    advanceTestClock(0.5);
    vs->verticalSpeed = 10.0;
    vs->timeStamp = 2;
    manager->Update();
    EXPECT_NEAR(manager->getFilteredVerticalSpeed(), 10.0 * (1 - std::exp(-0.34657359027997264 * 0.5)), 1e-12);
    EXPECT_NEAR(manager->getFilteredVerticalSpeed(), 1.59, 0.005);

    advanceTestClock(0.5);
    manager->Update();  // same record: nothing new
    EXPECT_NEAR(manager->getFilteredVerticalSpeed(), 1.59, 0.005);

    advanceTestClock(0.5);
    vs->verticalSpeed = std::nan("");
    vs->timeStamp = 3;
    manager->Update();  // not a number: no reading, and the filter starts afresh after it
    EXPECT_FALSE(manager->hasFilteredVerticalSpeed());
    EXPECT_EQ(manager->getFilteredVerticalSpeed(), 0.0);
}

TEST_F(SensorUpdateTest, VerticalSpeedFromStaticPressure)
{
    load({11}, "deriveVerticalSpeedFromPressure = 1\n");
    auto* p = sensor->set(std::make_unique<Pressure_Data>(1000.0, false, 1000));
    manager->Update();  // the first record only stores its altitude
    EXPECT_EQ(manager->getFilteredVerticalSpeed(), 0.0);

    const double climb = calcAltitudeFromPressure(999.0, 1013.25) - calcAltitudeFromPressure(1000.0, 1013.25);
    advanceTestClock(0.5);
    p->pressure = 999.0;
    p->timeStamp = 1500;
    manager->Update();
    EXPECT_NEAR(manager->getFilteredVerticalSpeed(), climb / 0.5, 1e-9);

    // A timestamp that goes back gives no rate (no NaN, no jump).
    advanceTestClock(0.5);
    p->pressure = 990.0;
    p->timeStamp = 1200;
    manager->Update();
    EXPECT_NEAR(manager->getFilteredVerticalSpeed(), climb / 0.5, 1e-9);
}

// A jump of a recording restarts the filter: the readings after it are of another time. A pause
// holds the filter's clock: playing on, it goes on from where it was, not from a gap.
TEST_F(SensorUpdateTest, AFilteredVerticalSpeedStartsAfreshAfterARecordingJumpsAndWaitsOutAPause) {
  load({7});
  auto* vs = sensor->set(std::make_unique<VerticalSpeed_Data>());
  SeekableStandIn recording;
  manager->registerSeekableSensor(&recording);
  uint32_t stamp = 1;
  const auto reading = [&](double metresPerSecond) {
    advanceTestClock(0.5);
    vs->verticalSpeed = metresPerSecond;
    vs->timeStamp = ++stamp;
    manager->Update();
  };
  reading(2.5);
  reading(2.5);
  EXPECT_DOUBLE_EQ(manager->getFilteredVerticalSpeed(), 2.5);

  manager->tellPlaybackJump();
  EXPECT_FALSE(manager->hasFilteredVerticalSpeed());
  reading(-2.5);
  EXPECT_DOUBLE_EQ(manager->getFilteredVerticalSpeed(), -2.5) << "nothing of the climb before";

  manager->setPlaybackState(SensorManager::PLAYBACK_PAUSED);
  for (int i = 0; i < 120; ++i) {
    advanceTestClock(0.5);
    manager->Update();
  }
  manager->setPlaybackState(SensorManager::PLAYBACK_PLAYING);
  reading(2.5);
  const double f = std::exp(-0.34657359027997264 * 0.5);  // half a second of data, not a minute
  EXPECT_NEAR(manager->getFilteredVerticalSpeed(), -2.5 * f + 2.5 * (1.0 - f), 1e-12);
}

// The data clock, by which the averages run, stands still where a recording's time does: paused,
// stopped, and at the end of one that does not loop. It runs while one plays, also at the end of
// one that loops.
TEST_F(SensorUpdateTest, TheDataClockStandsStillWhereARecordingsTimeDoes) {
  load({7});
  SeekableStandIn recording;
  manager->registerSeekableSensor(&recording);
  const struct {
    const char* what;
    SensorManager::PLAYBACK_STATE state;
    bool loop;
    float position;
    double runs;  // seconds of data in a second
  } cases[] = {
      {"playing", SensorManager::PLAYBACK_PLAYING, false, 0.5f, 1.0},
      {"paused", SensorManager::PLAYBACK_PAUSED, false, 0.5f, 0.0},
      {"stopped", SensorManager::PLAYBACK_STOPPED, false, 0.0f, 0.0},
      {"at the end, no loop", SensorManager::PLAYBACK_PLAYING, false, 1.0f, 0.0},
      {"at the end of a loop", SensorManager::PLAYBACK_PLAYING, true, 1.0f, 1.0},
  };
  for (const auto& c : cases) {
    manager->setPlaybackState(c.state);
    manager->setPlaybackLoop(c.loop);
    recording.position = c.position;
    manager->Update();
    const double before = manager->getDataSecs();
    advanceTestClock(1.0);
    manager->Update();
    EXPECT_DOUBLE_EQ(manager->getDataSecs() - before, c.runs) << c.what;
  }
}

// A source that stops (its sensor clears the record to no reading) leaves no vertical speed, not
// the last filtered one, frozen or decaying; its next reading starts the filter afresh.
TEST_F(SensorUpdateTest, AVerticalSpeedEndsWithItsSourcesReadings) {
  const struct {
    const char* source;
    int type;
    const char* settings;
  } cases[] = {
      {"vertical speed record", 7, ""},
      {"static pressure", 11, "deriveVerticalSpeedFromPressure = 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    manager->unload();
    load({c.type}, c.settings);
    auto* vs = sensor->set(std::make_unique<VerticalSpeed_Data>());
    auto* p = sensor->set(std::make_unique<Pressure_Data>(Pressure_Data::NO_READING, false, 0));
    // Two readings half a second apart, climbing (+1) or descending (-1): 2.5 m/s, or
    // between 1000 and 999 hPa.
    const auto readings = [&](uint32_t stamp, int sense) {
      for (int i = 0; i < 2; ++i) {
        advanceTestClock(0.5);
        vs->verticalSpeed = 2.5 * sense;
        vs->timeStamp = stamp + i;
        p->pressure = sense > 0 ? 1000.0 - i : 999.0 + i;
        p->timeStamp = stamp + 500 * i;
        manager->Update();
      }
    };
    readings(1000, +1);
    ASSERT_TRUE(manager->hasFilteredVerticalSpeed());
    const double climb = manager->getFilteredVerticalSpeed();
    EXPECT_GT(climb, 1.0);

    // The link went quiet and its sensor cleared the records.
    *vs = VerticalSpeed_Data();
    *p = Pressure_Data(Pressure_Data::NO_READING, false, 0);
    for (int frame = 0; frame < 3; ++frame) {
      advanceTestClock(0.5);
      manager->Update();
      EXPECT_FALSE(manager->hasFilteredVerticalSpeed()) << "frame " << frame;
    }

    // Back again, descending: its own rate, nothing of the climb before the gap.
    readings(5000, -1);
    ASSERT_TRUE(manager->hasFilteredVerticalSpeed());
    EXPECT_NEAR(manager->getFilteredVerticalSpeed(), -climb, 1e-9);
  }
}

// A value no aircraft has (1e30 from a simulator, NaN, just past its limit) is no reading: it
// never enters the filter, the tape shows no rate while it lasts, and the next good readings
// give their own rate at once rather than settling for seconds from a poisoned filter.
TEST_F(SensorUpdateTest, AValueNoAircraftHasNeverEntersTheVerticalSpeedFilter) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  const struct {
    const char* source;
    int type;
    const char* settings;
    std::vector<double> bad;  // m/s, or hPa
  } cases[] = {
      {"vertical speed record", 7, "", {1e30, -1e30, nan, inf, 210.5, -210.5}},
      {"static pressure", 11, "deriveVerticalSpeedFromPressure = 1\n", {1e30, nan, 1200.5, 9.5}},
  };
  for (const auto& c : cases) {
    for (double bad : c.bad) {
      SCOPED_TRACE(std::string(c.source) + " " + std::to_string(bad));
      manager->unload();
      load({c.type}, c.settings);
      auto* vs = sensor->set(std::make_unique<VerticalSpeed_Data>());
      auto* p = sensor->set(std::make_unique<Pressure_Data>(Pressure_Data::NO_READING, false, 0));
      uint32_t stamp = 1000;
      const auto frame = [&](double rate, double hPa) {
        advanceTestClock(0.5);
        stamp += 500;
        vs->verticalSpeed = rate;
        vs->timeStamp = p->timeStamp = stamp;
        p->pressure = hPa;
        manager->Update();
      };
      // Climbing 2.5 m/s, or from 1000 to 999 hPa.
      frame(2.5, 1000.0);
      frame(2.5, 999.0);
      ASSERT_TRUE(manager->hasFilteredVerticalSpeed());
      const double climb = manager->getFilteredVerticalSpeed();
      for (int i = 0; i < 3; ++i) {
        frame(c.type == 7 ? bad : 2.5, c.type == 7 ? 999.0 : bad);
        EXPECT_FALSE(manager->hasFilteredVerticalSpeed()) << "frame " << i;
      }
      // Descending as fast as it climbed: that rate alone.
      frame(-2.5, 999.0);
      frame(-2.5, 1000.0);
      ASSERT_TRUE(manager->hasFilteredVerticalSpeed());
      EXPECT_NEAR(manager->getFilteredVerticalSpeed(), -climb, 1e-9);
    }
  }
}

// Traffic 500 ft above, 0.3 NM off, south of the equator and west of Greenwich. An own
// altitude no aircraft has gives no difference (never hides the target behind one), and a
// pressure past its limit (a receiver's -5,000 ft) never shifts the targets' altitudes.
TEST_F(SensorUpdateTest, TrafficDifferenceOnlyFromReadingsAnAircraftCanHave) {
  const double own = 1371.6;  // 4,500 ft
  const double standardPressure = calcPressureFromAltitude(own, 1013.25);
  const struct {
    double altitude, pressure;
    bool difference;
  } cases[] = {
      {own, standardPressure, true}, {own, 1200.5, true},      {own, 9.5, true},
      {1e30, standardPressure, false}, {std::nan(""), standardPressure, false},
      {25000.5, standardPressure, false}, {-1000.5, standardPressure, false},
  };
  std::wstring good;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.altitude) + " m, " + std::to_string(c.pressure) + " hPa");
    manager->unload();
    banner.shown.clear();
    load({4, 5, 10, 15}, "enableTrafficWarnings = 1\ntrafficWarningAlitude = 10000\n");
    sensor->set(std::make_unique<Position_Data>(-58.4, -34.6, 7));
    sensor->set(std::make_unique<Altitude_Data>(c.altitude, 7));
    sensor->set(std::make_unique<Pressure_Data>(c.pressure, true, 7));
    auto traffic = std::make_unique<Traffic_Data>();
    TrafficElement& target = traffic->targets[0xA1B2C3];
    target.latitude = -34.6 + 0.3 / 60.0;
    target.longitude = -58.4;
    target.altitude = 5000;  // feet, pressure altitude
    target.track = 90;
    sensor->set(std::move(traffic));
    manager->Update();
    ASSERT_EQ(banner.shown.size(), 1u) << "the target is always reported";
    const std::wstring text = banner.shown.begin()->second.text;
    if (good.empty()) good = text;
    if (c.difference) {
      EXPECT_EQ(text, good);
    } else {
      EXPECT_NE(text.find(L"<0.5NM ADS-B 1x"), std::wstring::npos) << text;
    }
  }
  EXPECT_NE(good.find(L"<0.5NM +"), std::wstring::npos) << good;
}

TEST_F(SensorUpdateTest, OnlyAUsablePressureRecordDrivesTheAltimeter)
{
    struct Case {
        double outside;
        double inside;
        double used;  // 0: none
    };
    const Case cases[] = {
        {950.0, 800.0, 950.0},
        {-300.0, 800.0, 800.0},
        {0.0, 800.0, 800.0},
        {std::nan(""), 9.9, 0.0},
        {0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.outside) + " / " + std::to_string(c.inside));
        manager->unload();
        load({5, 9, 10, 11, 13});
        sensor->set(std::make_unique<Pressure_Data>(c.outside, false, 1));
        sensor->set(std::make_unique<Pressure_Data>(c.inside, true, 1));
        sensor->set(std::make_unique<Altitude_Data>(500.0, 1));
        sensor->set(std::make_unique<AirSpeed_Data>());
        dynamic_cast<AirSpeed_Data*>(sensor->getData(T(9)))->airSpeed = 100.0;
        auto oat = std::make_unique<Temperature_Data>();
        oat->inside = false;
        oat->temperature = 10.0;
        sensor->set(std::move(oat));
        manager->setForceAltimeterFallback(true);
        Pressure_Data* p = manager->getMostSuitablePressureData();
        if (c.used == 0.0) {
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(manager->getAltimeterSetting(), L"GPS/GNSS");
            EXPECT_EQ(manager->getTrueAirspeed(), -1.0);
            EXPECT_EQ(manager->getIndicatedAltitude(), 500.0);
        } else {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->pressure, c.used);
            EXPECT_EQ(manager->getAltimeterSetting(), L"29.92");
            EXPECT_NEAR(manager->getIndicatedAltitude(), calcAltitudeFromPressure(c.used, 1013.25), 1e-9);
            EXPECT_NEAR(manager->getTrueAirspeed(), calcTrueAirspeedFromIndicated(100.0, c.used, 10.0), 1e-9);
        }
        manager->setForceAltimeterFallback(false);
        const double seaLevel = c.used == 0.0 ? 1013.25 : calcSeaLevelPressure(500.0, c.used);
        EXPECT_NEAR(manager->getSeaLevelPressure(), seaLevel, 1e-9);
        EXPECT_TRUE(std::isfinite(manager->getSeaLevelPressure()));
    }
}

TEST_F(SensorUpdateTest, AltimeterSettingText)
{
    load({11});
    sensor->set(std::make_unique<Pressure_Data>(900.0, false, 1));
    EXPECT_EQ(manager->getAltimeterSetting(), L"GPS/GNSS");  // fallback not forced
    manager->setForceAltimeterFallback(true);
    EXPECT_EQ(manager->getAltimeterSetting(), L"29.92");
    manager->setFallbackSeaLevelPressure(1002.6);
    EXPECT_EQ(manager->getAltimeterSetting(), L"29.61");
    units.readDefaultUnitsFromIni(iniOf("PRESSURE = mbar\n"), "");
    EXPECT_EQ(manager->getAltimeterSetting(), L"1003");
    manager->setForceGNSSAltitude(true);
    EXPECT_EQ(manager->getAltimeterSetting(), L"GPS/GNSS");
}

TEST_F(SensorUpdateTest, PlaceholdersGiveNeitherAltitudeNorVerticalSpeed) {
  load({5, 7, 11});
  auto* altitude = sensor->set(std::make_unique<Altitude_Data>());
  auto* vs = sensor->set(std::make_unique<VerticalSpeed_Data>());
  auto* p = sensor->set(std::make_unique<Pressure_Data>(900.0, false, 0));
  manager->Update();
  EXPECT_EQ(manager->getIndicatedAltitude(), 400.0) << "the placeholder's value";
  EXPECT_FALSE(manager->hasIndicatedAltitude());
  EXPECT_FALSE(manager->hasFilteredVerticalSpeed());

  // The altimeter follows the pressure while the fallback is forced, else the altitude record.
  manager->setForceAltimeterFallback(true);
  p->timeStamp = 7;
  EXPECT_TRUE(manager->hasIndicatedAltitude());
  manager->setForceGNSSAltitude(true);
  EXPECT_FALSE(manager->hasIndicatedAltitude());
  altitude->timeStamp = 7;
  EXPECT_TRUE(manager->hasIndicatedAltitude());

  vs->timeStamp = 7;
  manager->Update();
  EXPECT_TRUE(manager->hasFilteredVerticalSpeed());
  // A new set-up waits for its own first vertical speed.
  manager->unload();
  load({5});
  manager->Update();
  EXPECT_FALSE(manager->hasFilteredVerticalSpeed());
  EXPECT_EQ(manager->getFilteredVerticalSpeed(), 0.0);
}

TEST_F(SensorUpdateTest, TrueAirspeedNeedsAnOutsideTemperature)
{
    load({9, 11});  // outside temperature from the null sensor: 0.0 °C
    sensor->set(std::make_unique<Pressure_Data>(900.0, false, 1));
    sensor->set(std::make_unique<AirSpeed_Data>());
    dynamic_cast<AirSpeed_Data*>(sensor->getData(T(9)))->airSpeed = 100.0;
    EXPECT_NEAR(manager->getTrueAirspeed(), calcTrueAirspeedFromIndicated(100.0, 900.0, 0.0), 1e-9);
    auto oat = std::make_unique<Temperature_Data>();  // -300: no reading
    oat->inside = false;
    manager->unload();
    load({9, 11, 13});
    sensor->set(std::make_unique<Pressure_Data>(900.0, false, 1));
    sensor->set(std::make_unique<AirSpeed_Data>());
    sensor->set(std::move(oat));
    EXPECT_EQ(manager->getTrueAirspeed(), -1.0);
}

TEST_F(SensorUpdateTest, UtcTimeFromTheFixWhenItCarriesTheTime)
{
    load({0});
    auto* fix = sensor->set(std::make_unique<GPS_Data>());
    fix->hour = 13;
    fix->minute = 7;
    fix->second = 59;
    int h = -1, m = -1, s = -1;
    manager->getUTCTime(h, m, s);  // time not marked available: the system clock
    EXPECT_TRUE(h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 61);
    fix->timeAvailable = 1;
    manager->getUTCTime(h, m, s);
    EXPECT_EQ(h, 13);
    EXPECT_EQ(m, 7);
    EXPECT_EQ(s, 59);
}

}  // namespace
