/*
 * Checks the traffic warning at two levels: first the computation alone, on hand-built targets and
 * input, then a sensor manager that gathers the same data from a fake sensor and posts to a fake
 * banner. Target positions come from a fixture file read by name, so expected distance classes and
 * clock positions rest on figures computed elsewhere. The own aircraft sits at 1000 ft with
 * heading 0 by default, and tests change single input fields from there. In the manager tests,
 * records must be set before Update is called, as the banner is filled during that call.
 */
#include "Geodesy.h"
#include "SensorManagerTestSupport.h"
#include "Timing.h"
#include "records/traffic/TrafficWarning.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using T = ISensorData::Type;

struct OracleTarget {
    double azimuth;
    double distance;  // metres, from GeodSolve
    double longitude;
    double latitude;
};

// Target positions around the own position, computed by GeodSolve (see make_traffic_oracle.sh).
std::map<std::string, OracleTarget> oracle()
{
    // If the file can't be opened, the first getline fails and the map stays empty; target() then
    // throws at rows.at and the row count test fails.
    std::ifstream in(std::string(VELTRIN_FIXTURES_DIR) + "/sensors/traffic_oracle.txt");
    std::map<std::string, OracleTarget> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string name;
        OracleTarget t;
        fields >> name >> t.azimuth >> t.distance >> t.longitude >> t.latitude;
        rows[name] = t;
    }
    return rows;
}

const ChartPosition OWN(8.5, 47.4);
const double OWN_ALTITUDE = 304.8;  // 1000 ft

// An empty name of a place leaves the position unset, which makes a target without position; an
// unknown one throws from at(). The fixture is read once and kept for later calls.
TrafficElement target(const std::string& where, int altitudeFeet, const std::string& name = "")
{
    static const auto rows = oracle();
    TrafficElement t;
    if (!where.empty()) {
        const OracleTarget& row = rows.at(where);
        t.longitude = row.longitude;
        t.latitude = row.latitude;
    }
    t.altitude = altitudeFeet;
    t.name = name;
    return t;
}

TrafficWarningInput inFeet()
{
    TrafficWarningInput input;
    input.ownPosition = OWN;
    input.ownAltitude = OWN_ALTITUDE;
    input.referencePressure = 1013.25;
    input.ownHeading = 0.0;
    input.bandFeet = 10000;
    input.altitudeFactor = units::UnitConverter::lengthFactors[units::FEET][units::METER];
    input.altitudeLabel = L"ft";
    return input;
}

std::optional<TrafficWarning> warn(std::vector<std::pair<uint32_t, TrafficElement>> targets,
                                   const TrafficWarningInput& input = inFeet())
{
    Traffic_Data traffic;
    for (auto& [address, t] : targets) {
        t.icaoAddress = int32_t(address);
        traffic.targets[address] = t;
    }
    return computeTrafficWarning(traffic, input);
}

TEST(TrafficWarning, OracleTargetsLieAtTheirDistances)
{
    for (const auto& [name, row] : oracle()) {
        const double d = calcDistance2(OWN, ChartPosition(row.longitude, row.latitude));
        EXPECT_NEAR(d, row.distance, row.distance * 1e-3) << name;
    }
    // An empty fixture would pass the loop above without a check, so the number of rows is pinned.
    EXPECT_EQ(oracle().size(), 6u);
}

TEST(TrafficWarning, TargetWithinHalfAMileAbove)
{
    const auto w = warn({{0x4B0001, target("north-0.4nm", 1300, "N123AB")}});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->text, L"TRAFFIC WARNING:\n<0.5NM +300ft  ADS-B 1x\nClosest: Callsign: N123AB (12 o'clock)");
    EXPECT_EQ(w->level, 3);
}

TEST(TrafficWarning, CasesByDistanceAltitudeAndIdentity)
{
    // No position, so capability 9 decides the <1.0NM class, and the text has no clock position.
    // 900 ft against 1000 ft is -100ft.
    TrafficElement modeS = target("", 900);
    modeS.capabilityIndex = 9;
    // An altitude of invalidInt drops the difference from the text, and the blanks around the name
    // are trimmed.
    TrafficElement unknownAltitude = target("north-0.4nm", TrafficElement::invalidInt, "  GLIDER ");
    TrafficElement far = target("west-3nm", 1000);
    far.capabilityIndex = 10;  // a position wins over the signal class

    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, TrafficElement>> targets;
        int bandFeet;
        std::optional<OwnAircraft> aircraft;
        const wchar_t* text;  // null: no warning
        int level;
    };
    // In the class case, targets 2 and 3 share <1.0NM at -200 and +250 ft, and the smaller
    // difference, -200, is shown with count 2. Target 4 at 0.3 NM is closest and names the last
    // line: bearing 50 at heading 0 is 2 o'clock. For the band, 3000 - 1000 = 2000 ft exceeds 1000
    // and is left out, while 900 ft stays in.
    const Case cases[] = {
        {"no position, capability 9", {{1, modeS}}, 10000, std::nullopt,
         L"TRAFFIC WARNING:\n<1.0NM -100ft  Mode-S/C 1x\nClosest:", 2},
        {"above the band", {{1, target("north-0.4nm", 3000)}}, 1000, std::nullopt, nullptr, 0},
        {"within the band", {{1, target("north-0.4nm", 1900)}}, 1000, std::nullopt,
         L"TRAFFIC WARNING:\n<0.5NM +900ft  ADS-B 1x\nClosest: (12 o'clock)", 3},
        {"unknown altitude is never out of the band", {{1, unknownAltitude}}, 0, std::nullopt,
         L"TRAFFIC WARNING:\n<0.5NM ADS-B 1x\nClosest: Callsign: GLIDER (12 o'clock)", 3},
        {"farther than 2 NM", {{1, far}}, 10000, std::nullopt, nullptr, 0},
        {"classes closest first, nearest altitude of each",
         {{1, target("south-1.5nm", 1500)}, {2, target("east-0.8nm", 800)},
          {3, target("east-0.8nm", 1250, "B")}, {4, target("bearing50-0.3nm", 700, "C")}},
         10000, std::nullopt,
         L"TRAFFIC WARNING:\n<0.5NM -300ft  ADS-B 1x\n<1.0NM -200ft  ADS-B 2x\n"
         L"<2.0NM +500ft  ADS-B 1x\nClosest: Callsign: C (2 o'clock)", 3},
        {"own ICAO address", {{0x4B0001, target("north-0.4nm", 1300)}}, 10000,
         OwnAircraft{0x4B0001, ""}, nullptr, 0},
        {"own call sign in other case", {{7, target("north-0.4nm", 1300, "HB-ABC")}}, 10000,
         OwnAircraft{0xFFFFFFFF, "hb-abc"}, nullptr, 0},
        // A profile without call sign or address leaves nameless traffic in.
        {"empty call sign, no address", {{0, target("north-0.4nm", 1300)}}, 10000,
         OwnAircraft{0xFFFFFFFF, ""}, L"TRAFFIC WARNING:\n<0.5NM +300ft  ADS-B 1x\nClosest: (12 o'clock)", 3},
        {"address 0 is no address", {{0, target("north-0.4nm", 1300)}}, 10000,
         OwnAircraft{0, ""}, L"TRAFFIC WARNING:\n<0.5NM +300ft  ADS-B 1x\nClosest: (12 o'clock)", 3},
        {"mixed class: any target without position makes it Mode-S/C",
         {{1, target("east-0.8nm", 1300)}, {2, modeS}}, 10000, std::nullopt,
         L"TRAFFIC WARNING:\n<1.0NM -100ft  Mode-S/C 2x\nClosest:", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrafficWarningInput input = inFeet();
        input.bandFeet = c.bandFeet;
        input.aircraft = c.aircraft;
        const auto w = warn(c.targets, input);
        if (!c.text) {
            EXPECT_FALSE(w);
            continue;
        }
        ASSERT_TRUE(w);
        EXPECT_EQ(w->text, c.text);
        EXPECT_EQ(w->level, c.level);
    }
}

TEST(TrafficWarning, ClockPositionRelativeToTheHeading)
{
    struct Case {
        const char* where;
        std::optional<double> heading;
        const wchar_t* clock;
    };
    // The hour is bearing minus heading in steps of 30 degrees, rounded, with 0 read as 12: 50 /
    // 30 = 1.67 gives 2, 50 - 40 = 10 gives 12, and 90 - 180 = -90 wraps to 270 and 9. Without a
    // heading there is no hour.
    const Case cases[] = {
        {"bearing10-0.3nm", 0.0, L" (12 o'clock)"},
        {"bearing50-0.3nm", 0.0, L" (2 o'clock)"},
        {"bearing50-0.3nm", 40.0, L" (12 o'clock)"},
        {"south-1.5nm", 90.0, L" (3 o'clock)"},
        {"east-0.8nm", 180.0, L" (9 o'clock)"},
        {"north-0.4nm", std::nullopt, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TrafficWarningInput input = inFeet();
        input.ownHeading = c.heading;
        const auto w = warn({{1, target(c.where, 1000)}}, input);
        ASSERT_TRUE(w);
        // Skips the 8 characters of "Closest:". The target has no name, so the clock position is
        // all that follows.
        const std::wstring closest = w->text.substr(w->text.find(L"Closest:") + 8);
        EXPECT_EQ(closest, c.clock);
    }
}

TEST(TrafficWarning, MetresShowTheirOwnLabel)
{
    TrafficWarningInput input = inFeet();
    input.altitudeFactor = 1.0;
    input.altitudeLabel = L"m";
    const auto w = warn({{1, target("north-0.4nm", 1300)}}, input);
    ASSERT_TRUE(w);
    // 300 ft are 91.44 m, shown in tens as +90m; the distance stays in NM.
    EXPECT_EQ(w->text.substr(0, w->text.find(L"Closest")), L"TRAFFIC WARNING:\n<0.5NM +90m  ADS-B 1x\n");
}

// Through the manager: the records of the assigned sensors, the units, the current aircraft and
// the banner.
class TrafficUpdateTest : public ::testing::Test {
protected:
    TrafficUpdateTest() : units(true)
    {
        SensorManager::Environment env;
        env.powerSupplyRoot = "/nonexistent/";
        env.unitConverter = &units;
        // Read when the manager asks, so a test can set the aircraft after the manager is built.
        env.currentAircraft = [this] { return aircraft; };
        banner.wire(env);
        manager = std::make_unique<SensorManager>(env);
        registerRecordFactories(*manager);
        auto factory = std::make_unique<FakeSensorFactory>("Fake", std::vector<T>{T(2), T(4), T(5), T(15)}, nullptr);
        // Kept before the factory moves into the manager, to reach the sensor it creates during
        // loading.
        FakeSensorFactory* fakes = factory.get();
        manager->addSensorFactory(std::move(factory));
        // The D keys assign record types 2, 4, 5 and 15 to sensor 1, whose settings stand in [S1];
        // the fake factory offers the same four types.
        IniFile ini = iniOf("SensorCount = 2\nD2 = 1\nD4 = 1\nD5 = 1\nD15 = 1\nenableTrafficWarnings = 1\n"
                            "trafficWarningAlitude = 10000\n[S1]\nFactoryIndex = 0\n");
        manager->loadSensorSettingsFromIni(&ini, false);
        sensor = fakes->lastCreated;
        sensor->set(std::make_unique<Position_Data>(OWN.longitude, OWN.latitude, 1));
        sensor->set(std::make_unique<Altitude_Data>(OWN_ALTITUDE, 1));
        sensor->set(std::make_unique<Heading_Data>())->heading = 90.0;
        traffic = sensor->set(std::make_unique<Traffic_Data>());
    }

    // units, banner and aircraft are declared before the manager, which is given access to them
    // through its environment, so they outlive it on destruction.
    units::UnitConverter units;
    FakeBanner banner;
    std::optional<OwnAircraft> aircraft;
    std::unique_ptr<SensorManager> manager;
    FakeSensor* sensor;
    Traffic_Data* traffic;
};

TEST_F(TrafficUpdateTest, PostedForFiveSecondsWithoutAnyPressureSource)
{
    // The null sensor's pressures (0.0) are no reading: the reference is the standard pressure,
    // so the altitude difference is still right.
    traffic->targets[0x4B0001] = target("north-0.4nm", 1300, "N123AB");
    traffic->targets[0x4B0001].icaoAddress = 0x4B0001;
    manager->Update();
    // The fixture heads 90, so the target due north lies at 9 o'clock, where heading 0 would give
    // 12.
    ASSERT_EQ(banner.posted.size(), 1u);
    EXPECT_EQ(banner.posted[0].text,
              L"TRAFFIC WARNING:\n<0.5NM +300ft  ADS-B 1x\nClosest: Callsign: N123AB (9 o'clock)");
    EXPECT_EQ(banner.posted[0].level, 3);
    EXPECT_EQ(banner.posted[0].durationMs, 5000);

    manager->Update();  // renewed every frame
    EXPECT_EQ(banner.posted.size(), 2u);

    // Now the target is the own aircraft: no third post.
    aircraft = OwnAircraft{0x4B0001, ""};
    manager->Update();
    EXPECT_EQ(banner.posted.size(), 2u);
}

TEST_F(TrafficUpdateTest, NothingWithoutAnOwnPositionOrFromASilentSource)
{
    traffic->targets[1] = target("north-0.4nm", 1300);
    sensor->warnings[T(15)] = ISensor::WRONG;
    manager->Update();
    EXPECT_TRUE(banner.posted.empty());
    // With the source good again, the missing fix alone must hold the warning back.
    sensor->warnings.clear();
    sensor->set(std::make_unique<Position_Data>(OWN.longitude, OWN.latitude, 0));  // no fix
    manager->Update();
    EXPECT_TRUE(banner.posted.empty());
}

TEST_F(TrafficUpdateTest, NothingWhileDisabled)
{
    traffic->targets[1] = target("north-0.4nm", 1300);
    IniFile off = iniOf("SensorCount = 2\nD15 = 1\nD4 = 1\nenableTrafficWarnings = 0\n[S1]\nFactoryIndex = 0\n");
    manager->unload();
    manager->loadSensorSettingsFromIni(&off, false);
    manager->Update();
    EXPECT_TRUE(banner.posted.empty());
}

}  // namespace
