/*
 * Checks the sensorini functions that edit the sensor setup, on IniFile objects in memory and
 * without a SensorManager. Section S<n> describes sensor n, and the key D<t> outside the sections
 * names the sensor that serves type t, with 0 for the null sensor. SensorCount includes the null
 * sensor, so the fixture with three sensors has 4. Each test applies a function to a fresh ini,
 * mostly with three fake factories addressed by index, and compares the keys left behind.
 */
#include "SensorSetupIni.h"
#include "SensorManagerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using T = ISensorData::Type;

class SensorSetupIniTest : public ::testing::Test {
protected:
    SensorSetupIniTest()
    {
        // Alpha and Gamma both serve type 5, the only overlap, so a test can show that type
        // passing from one sensor to another.
        factories.push_back(std::make_unique<FakeSensorFactory>("Alpha", std::vector<T>{T(0), T(4), T(5)}, nullptr));
        factories.push_back(std::make_unique<FakeSensorFactory>("Beta", std::vector<T>{T(1), T(2), T(9)}, nullptr));
        factories.push_back(std::make_unique<FakeSensorFactory>("Gamma", std::vector<T>{T(5), T(11), T(13)}, nullptr));
    }

    // "D0 .. D20" as one line, for comparing whole assignments.
    static std::string assignments(const IniFile& ini)
    {
        std::string line;
        // "-" marks a missing key, which tells a type never assigned from one assigned to the null
        // sensor. The 20 is the last type number and keeps a trailing space off the line.
        for (int n = 0; n < ISensorData::TYPE_COUNT; ++n)
            line += ini.get("", "D" + std::to_string(n), "-") + (n < 20 ? " " : "");
        return line;
    }

    // The cast holds because the constructor puts nothing but FakeSensorFactory objects in the
    // list.
    FakeSensorFactory& factory(int k) { return static_cast<FakeSensorFactory&>(*factories[size_t(k)]); }

    SensorFactoryList factories;
};

TEST_F(SensorSetupIniTest, FindUsedSensorFactory)
{
    struct Case {
        const char* text;
        int expected;
    };
    // A sensor is reported only if all assignments present agree on it; missing keys do not count
    // against it, and mixed or no assignments give 0.
    const Case cases[] = {
        {"D0 = 1\nD4 = 1\n", 1},
        {"D0 = 1\nD4 = 2\n", 0},
        {"D3 = 2\nD20 = 2\n", 2},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sensorini::findUsedSensorFactory(iniOf(c.text)), c.expected) << c.text;
}

TEST_F(SensorSetupIniTest, RemovingRenumbersSectionsAndAssignments)
{
    IniFile ini = fixtureIni("three_sensors.ini");
    // Types of the removed sensor 2 fall to 0 (D1, D9), and higher numbers drop by one (D5, D11
    // and D13 go from 3 to 2). Missing keys stay missing.
    sensorini::removeSensor(ini, 2, 4);
    EXPECT_EQ(ini.get("", "SensorCount"), "3");
    EXPECT_EQ(ini.get("S1", "FactoryName"), "Alpha");
    EXPECT_EQ(ini.get("S2", "FactoryName"), "Gamma");
    EXPECT_FALSE(ini.isSectionAvailable("S3"));
    // Was: D0 1, D1 2, D4 1, D5 3, D9 2, D11 3, D13 3.
    EXPECT_EQ(assignments(ini), "1 0 - - 1 2 - - - 0 - 2 - 2 - - - - - - -");

    IniFile untouched = fixtureIni("three_sensors.ini");
    sensorini::removeSensor(untouched, 0, 4);  // the null sensor cannot be removed
    // With a count of 4 the last sensor is 3, so 4 is one past the end.
    sensorini::removeSensor(untouched, 4, 4);
    EXPECT_EQ(untouched.data, fixtureIni("three_sensors.ini").data);
}

TEST_F(SensorSetupIniTest, UsingOneSensorReplacesAllOthers)
{
    IniFile ini = fixtureIni("three_sensors.ini");
    ASSERT_TRUE(sensorini::useOneSensor(ini, 4, 2, factories));
    EXPECT_EQ(ini.get("", "SensorCount"), "2");
    EXPECT_EQ(ini.get("S1", "FactoryName"), "Gamma");
    EXPECT_EQ(ini.get("S1", "FactoryIndex"), "2");
    EXPECT_EQ(ini.get("S1", "setupBy"), "Gamma");
    for (const char* gone : {"S2", "S3", "S4"})
        EXPECT_FALSE(ini.isSectionAvailable(gone)) << gone;
    // Types the new sensor does not serve get an explicit 0, even those that had no key before.
    EXPECT_EQ(assignments(ini), "0 0 0 0 0 1 0 0 0 0 0 1 0 1 0 0 0 0 0 0 0");

    IniFile fresh;  // only the null sensor so far: the new section is S1 already
    ASSERT_TRUE(sensorini::useOneSensor(fresh, 1, 0, factories));
    EXPECT_EQ(fresh.get("S1", "FactoryName"), "Alpha");
    EXPECT_EQ(assignments(fresh), "1 0 0 0 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");

    // Neither a factory that refuses its setup nor an index beyond the list may change the ini,
    // although the call would otherwise drop all other sensors.
    factory(1).accepts = false;
    IniFile refused = fixtureIni("three_sensors.ini");
    EXPECT_FALSE(sensorini::useOneSensor(refused, 4, 1, factories));
    EXPECT_FALSE(sensorini::useOneSensor(refused, 4, 7, factories));
    EXPECT_EQ(refused.data, fixtureIni("three_sensors.ini").data);
}

TEST_F(SensorSetupIniTest, AddingWritesTheKindAfterItsSetup)
{
    IniFile ini = fixtureIni("three_sensors.ini");
    ASSERT_TRUE(sensorini::addSensor(ini, 4, 1, factories));
    EXPECT_EQ(ini.get("S4", "FactoryName"), "Beta");
    EXPECT_EQ(ini.get("S4", "FactoryIndex"), "1");
    EXPECT_EQ(ini.get("", "SensorCount"), "4");  // written when the dialog is confirmed
    factory(0).accepts = false;
    EXPECT_FALSE(sensorini::addSensor(ini, 5, 0, factories));
    // The fake writes nothing when it refuses, so a section S5 could only come from addSensor
    // itself.
    EXPECT_FALSE(ini.isSectionAvailable("S5"));
}

TEST_F(SensorSetupIniTest, AssigningATypeChecksTheSensorsKind)
{
    struct Case {
        int type;
        int sensor;
        bool assigned;
        const char* value;
    };
    // D1 is 2 in the fixture, so the "0" after a refused assignment shows that the type falls back
    // to the null sensor instead of keeping its old one. An unknown type writes no key.
    const Case cases[] = {
        {5, 3, true, "3"},    // Gamma serves 5
        {1, 3, false, "0"},   // Gamma does not serve 1
        {1, 0, true, "0"},    // the null sensor serves everything
        {1, 9, false, "0"},   // no such sensor
        {21, 1, false, "-"},  // no such type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " to " + std::to_string(c.sensor));
        IniFile ini = fixtureIni("three_sensors.ini");
        EXPECT_EQ(sensorini::assignType(ini, c.type, c.sensor, factories), c.assigned);
        EXPECT_EQ(ini.get("", "D" + std::to_string(c.type), "-"), c.value);
    }
}

TEST_F(SensorSetupIniTest, AllPossibleDefaultsAreRangeChecked)
{
    IniFile ini = fixtureIni("three_sensors.ini");
    sensorini::setAllPossibleDefaults(ini, 2, factories);
    // Sensor 2 is a Beta, so D1, D2 and D9 become 2 and the rest keep their values.
    EXPECT_EQ(assignments(ini), "1 2 2 - 1 3 - - - 2 - 3 - 3 - - - - - - -");
    const IniFile before = ini;
    sensorini::setAllPossibleDefaults(ini, 7, factories);  // no section S7
    // Index 12 lies beyond the three factories, so nothing is assigned.
    IniFile badIndex = iniOf("[S1]\nFactoryIndex = 12\n");
    sensorini::setAllPossibleDefaults(badIndex, 1, factories);
    EXPECT_EQ(ini.data, before.data);
    EXPECT_EQ(assignments(badIndex), "- - - - - - - - - - - - - - - - - - - - -");
    // A negative sensor number gives every type to the null sensor, adding the missing keys.
    sensorini::setAllPossibleDefaults(ini, -1, factories);
    EXPECT_EQ(assignments(ini), "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
}

TEST_F(SensorSetupIniTest, EditingRunsTheSetupOfTheSectionsKind)
{
    IniFile ini = fixtureIni("three_sensors.ini");
    EXPECT_TRUE(sensorini::editSensor(ini, 2, factories));
    EXPECT_EQ(ini.get("S2", "setupBy"), "Beta");
    // The null sensor has no setup to run, and 8 has no section.
    EXPECT_FALSE(sensorini::editSensor(ini, 0, factories));
    EXPECT_FALSE(sensorini::editSensor(ini, 8, factories));
}

}  // namespace
