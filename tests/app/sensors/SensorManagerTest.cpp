// Libraries: ahrs
#include "FlightStateIMUFactory.h"
#include "ISensorDataReceiver.h"
#include "NullSensor.h"
#include "ScriptedSensor.h"
#include "SensorRegistration.h"
#include "SensorManagerTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using T = ISensorData::Type;

// Gives each test its own temporary folder and a manager with three fake sensor factories. Tests
// load settings as ini text or fixtures, then compare which sensor serves which type and what the
// fakes wrote to the shared journal.
class SensorManagerTest : public ::testing::Test {
protected:
    SensorManagerTest()
    {
        SensorManager::Environment env;
        // Sends the manager's relative paths into the temporary folder, so a test that saves
        // settings writes to its own data/config.ini.
        env.getPath = [this](const std::string& rel) { return dir / rel; };
        // This folder is never created, so the tests do not depend on the battery of the machine
        // they run on.
        env.powerSupplyRoot = dir / "no-battery/";
        manager = std::make_unique<SensorManager>(env);
        registerRecordFactories(*manager);
        // The order of these calls fixes the factory positions 0, 1 and 2, which the ini texts
        // name as FactoryIndex. Type 5 is offered by both Alpha and Gamma, so tests can tell
        // supporting a type from being mapped to it.
        alpha = addFactory("Alpha", {T(0), T(4), T(5)});
        beta = addFactory("Beta", {T(1), T(2), T(9)});
        gamma = addFactory("Gamma", {T(5), T(11), T(13)});
    }

    FakeSensorFactory* addFactory(const std::string& name, std::vector<T> types)
    {
        auto factory = std::make_unique<FakeSensorFactory>(name, std::move(types), &journal);
        // Taken before the move, after which `factory` is empty. The manager owns the object, so
        // the pointer is valid only while the manager keeps it.
        FakeSensorFactory* raw = factory.get();
        manager->addSensorFactory(std::move(factory));
        return raw;
    }

    // Takes the settings by value because the loader wants a pointer to an object it may change; a
    // temporary can then be passed in.
    void load(IniFile ini) { manager->loadSensorSettingsFromIni(&ini, false); }

    // Call this only after a load: before the first load and after unload() there is no default
    // sensor, and the null pointer would be dereferenced.
    std::string nameServing(int type) { return manager->getDefaultSensor(T(type))->getName(); }

    std::vector<std::string> sensorNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < manager->getSensorInterfaceCount(); ++i)
            names.push_back(manager->getSensorInterface(i)->getName());
        return names;
    }

    // Declared before the manager and so destroyed after it. The same holds for the journal, into
    // which fake sensors still write their "delete" lines when the manager goes.
    TempFolder dir;
    Journal journal;
    std::unique_ptr<SensorManager> manager;
    FakeSensorFactory* alpha;
    FakeSensorFactory* beta;
    FakeSensorFactory* gamma;
};

TEST_F(SensorManagerTest, NothingIsMappedBeforeTheFirstLoad)
{
    // Before the first load there is not even a null sensor, so callers have to expect nullptr
    // here.
    EXPECT_EQ(manager->getDefaultSensor(T(5)), nullptr);
    EXPECT_EQ(manager->getSensorInterfaceCount(), 0);
    manager->Update();  // does nothing while nothing is loaded
    EXPECT_TRUE(journal.empty());
}

TEST_F(SensorManagerTest, AnEmptyFileLoadsTheNullSensorForEveryType)
{
    load(IniFile());
    // One sensor although no section asks for any: position 0 always holds the null sensor after a
    // load, and configured sensors start at 1.
    ASSERT_EQ(manager->getSensorInterfaceCount(), 1);
    ISensor* null = manager->getSensorInterface(0);
    EXPECT_EQ(null->getName(), "NullSensor");
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
        EXPECT_EQ(manager->getDefaultSensor(T(t)), null) << t;
    // Types outside 0 .. 20 have no sensor and leave no entry.
    EXPECT_EQ(manager->getDefaultSensor(T(21)), nullptr);
    // The type count is 21, so 21 is the first number outside the range.
    EXPECT_EQ(manager->createSensorData(T(21)), nullptr);
    // Missing keys read as 0: no traffic warnings, a band of 0 feet.
    EXPECT_FALSE(manager->getTrafficWarningsEnabled());
    EXPECT_EQ(manager->getTrafficWarningBand(), 0);
}

TEST_F(SensorManagerTest, SectionsBuildSensorsAtTheirNumbersAndTypesMapToThem)
{
    load(fixtureIni("three_sensors.ini"));
    // The names carry the section that built the sensor, and the list is in position order:
    // section S1 is at position 1.
    EXPECT_EQ(sensorNames(),
              (std::vector<std::string>{"NullSensor", "Alpha@S1", "Beta@S2", "Gamma@S3"}));
    // Type 2 is supported by Beta but served by the null sensor, so support alone does not map a
    // type. Type 5 goes to Gamma although Alpha, which comes earlier, supports it as well.
    const std::map<int, std::string> expected = {
        {0, "Alpha@S1"}, {1, "Beta@S2"}, {4, "Alpha@S1"}, {5, "Gamma@S3"},
        {9, "Beta@S2"},  {2, "NullSensor"}, {20, "NullSensor"},
    };
    for (const auto& [type, name] : expected)
        EXPECT_EQ(nameServing(type), name) << "type " << type;
    EXPECT_TRUE(manager->getTrafficWarningsEnabled());
    EXPECT_EQ(manager->getTrafficWarningBand(), 1500);

    std::vector<std::string> serving5;
    for (ISensor* s : manager->getSensorInterfaces(T(5)))
        serving5.push_back(s->getName());
    // Lists the sensors that support the type, whether or not they are its default, in position
    // order and with the null sensor first.
    EXPECT_EQ(serving5, (std::vector<std::string>{"NullSensor", "Alpha@S1", "Gamma@S3"}));
}

TEST_F(SensorManagerTest, ASectionThatBuildsNothingKeepsTheLaterPositions)
{
    for (const char* file : {"bad_factory.ini", "missing_section.ini"}) {
        SCOPED_TRACE(file);
        manager->unload();
        load(fixtureIni(file));
        // A null sensor fills position 2. Type mappings refer to positions, so closing the gap
        // would move Gamma to 2 and direct type 5 to the wrong sensor.
        EXPECT_EQ(sensorNames(),
                  (std::vector<std::string>{"NullSensor", "Alpha@S1", "NullSensor", "Gamma@S3"}));
        EXPECT_EQ(nameServing(5), "Gamma@S3");
        EXPECT_EQ(manager->getDefaultSensor(T(1)), manager->getSensorInterface(2));
    }
}

TEST_F(SensorManagerTest, SensorCountIsLimitedByTheSectionsPresent)
{
    // `sensors` includes the null sensor at position 0, and `servingType4` is the position type 4
    // is expected to be served from.
    struct Case {
        const char* text;
        int sensors;
        int servingType4;
    };
    // A count of 9 with only S1 present gives 2 sensors, and a negative count leaves just the null
    // sensor. The count with eleven digits does not fit an int and still ends after S1, so the
    // lone S500 behind the gap is not built. A mapping to -1 goes to position 0.
    const Case cases[] = {
        // A D key naming a sensor that does not exist goes to the null sensor.
        {"SensorCount = 2\nD4 = 2\n[S1]\nFactoryIndex = 0\n", 2, 0},
        {"SensorCount = 9\nD4 = 1\n[S1]\nFactoryIndex = 0\n", 2, 1},
        {"SensorCount = -4\nD4 = 1\n[S1]\nFactoryIndex = 0\n", 1, 0},
        {"SensorCount = 99999999999\nD4 = 1\n[S1]\nFactoryIndex = 0\n[S500]\nFactoryIndex = 0\n", 2, 1},
        {"SensorCount = 3\nD4 = -1\n[S1]\nFactoryIndex = 0\n[S2]\nFactoryIndex = 0\n", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        manager->unload();
        load(iniOf(c.text));
        EXPECT_EQ(manager->getSensorInterfaceCount(), c.sensors);
        EXPECT_EQ(manager->getDefaultSensor(T(4)), manager->getSensorInterface(c.servingType4));
    }
}

TEST_F(SensorManagerTest, UnloadDeletesInOrderAndAReloadBuildsTheSameSensors)
{
    load(fixtureIni("three_sensors.ini"));
    // Removes what the load may have written, so the comparison below sees nothing but the unload.
    journal.clear();
    manager->unload();
    EXPECT_EQ(journal, (Journal{"delete Alpha@S1", "delete Beta@S2", "delete Gamma@S3"}));
    EXPECT_EQ(manager->getDefaultSensor(T(0)), nullptr);
    // unload() removes the sensors but keeps the factories; without them the next load could build
    // nothing.
    EXPECT_EQ(manager->getSensorFactories().size(), 3u);
    load(fixtureIni("three_sensors.ini"));
    EXPECT_EQ(nameServing(0), "Alpha@S1");
    // A load on top of a load starts afresh.
    load(fixtureIni("three_sensors.ini"));
    // The null sensor and three others. If the second load had added to the first, there would be
    // more than four.
    EXPECT_EQ(manager->getSensorInterfaceCount(), 4);
}

TEST_F(SensorManagerTest, UpdatePollsEverySensorAndForwardsOnlyNewData)
{
    load(fixtureIni("three_sensors.ini"));
    // The -1 names no forwarder factory; none is registered in this fixture.
    manager->addSensorForwarder(std::make_unique<FakeForwarder>("F", &journal), -1);
    // Set on the sensors the load created. Beta is left without news to show the other path.
    alpha->lastCreated->hasNewData = true;
    gamma->lastCreated->hasNewData = true;
    journal.clear();
    manager->Update();
    // A sensor without news is offered too, so a forwarder can keep its readings alive.
    EXPECT_EQ(journal, (Journal{"update Alpha@S1", "forward Alpha@S1 to F", "update Beta@S2",
                                "unchanged Beta@S2 to F", "update Gamma@S3",
                                "forward Gamma@S3 to F"}));
}

TEST_F(SensorManagerTest, WarningLevelIsTheWorstOfPositionAttitudeHeadingAndAltitude)
{
    // Types 1 and 2 come from Beta at position 2, types 4 and 5 from Alpha at position 1, so both
    // sensors contribute to the level.
    load(iniOf("SensorCount = 3\nD1 = 2\nD2 = 2\nD4 = 1\nD5 = 1\n[S1]\nFactoryIndex = 0\n"
               "[S2]\nFactoryIndex = 1\n"));
    manager->Update();
    EXPECT_EQ(manager->getDefaultSensorsWarningLevel(), ISensor::GOOD);
    // Alpha's WRONG for type 0 is worse than Beta's MAYBE_WRONG for the heading. The result stays
    // at MAYBE_WRONG only because type 0 is left out.
    beta->lastCreated->warnings[T(2)] = ISensor::MAYBE_WRONG;
    alpha->lastCreated->warnings[T(0)] = ISensor::WRONG;  // GNSS does not count
    manager->Update();
    EXPECT_EQ(manager->getDefaultSensorsWarningLevel(), ISensor::MAYBE_WRONG);

    manager->unload();
    load(IniFile());  // the null sensor is WRONG for everything
    // The level is read after an update here as in the steps above, since the sensors behind it
    // have just been replaced.
    manager->Update();
    EXPECT_EQ(manager->getDefaultSensorsWarningLevel(), ISensor::WRONG);
}

TEST_F(SensorManagerTest, CalibrationAsksEverySensor)
{
    load(fixtureIni("three_sensors.ini"));
    journal.clear();
    EXPECT_FALSE(manager->OnCalibrationButtonPressed());
    // Beta is the middle sensor: its true must decide the result without keeping Gamma from being
    // asked. A loop that stopped at the first success would miss the last journal line.
    beta->lastCreated->calibrates = true;
    journal.clear();
    EXPECT_TRUE(manager->OnCalibrationButtonPressed());
    EXPECT_EQ(journal, (Journal{"calibrate Alpha@S1", "calibrate Beta@S2", "calibrate Gamma@S3"}));
}

// Counts calls instead of noting that one came, so that double registration becomes visible.
struct CountingReceiver : ISensorDataReceiver {
    void OnSensorUpdate(SensorManager*) override { ++calls; }
    int calls = 0;
};

TEST_F(SensorManagerTest, ReceiversAreToldOncePerRegistration)
{
    CountingReceiver receiver;
    manager->registerSensorDataReceiver(&receiver);
    // Registering twice is not filtered, so one update calls the receiver twice.
    manager->registerSensorDataReceiver(&receiver);
    load(IniFile());
    manager->Update();
    EXPECT_EQ(receiver.calls, 2);
    // Takes away a single registration. The other still brings one call, which raises the count
    // from 2 to 3.
    manager->unregisterSensorDataReceiver(&receiver);
    manager->Update();
    EXPECT_EQ(receiver.calls, 3);
    manager->unregisterSensorDataReceiver(&receiver);
    // By now no registration is left, and the extra call must do nothing.
    manager->unregisterSensorDataReceiver(&receiver);
    manager->Update();
    EXPECT_EQ(receiver.calls, 3);
}

// Offers itself while it is constructed, as a log-file player does.
class FakeSeekableSensor : public FakeSensor {
public:
    FakeSeekableSensor(SensorManager* manager, std::string name)
        : FakeSensor(std::move(name), {T(4)}, nullptr)
    {
        // `seekable` is declared in this class and is already constructed when the body runs. The
        // manager receives its address, so the sensor must not be moved afterwards; it is created
        // on the heap and stays there.
        manager->registerSeekableSensor(&seekable);
    }
    SeekableStandIn seekable;
};

// Keeps the order in which its sensors were created, which the test needs to tell the first player
// from the second.
class SeekableFactory : public FakeSensorFactory {
public:
    SeekableFactory(SensorManager* manager) : FakeSensorFactory("Player", {T(4)}, nullptr), manager(manager) {}
    std::unique_ptr<ISensor> Create() override
    {
        auto sensor = std::make_unique<FakeSeekableSensor>(manager, "Player@" + loadedSection);
        // Non-owning pointers into sensors that are handed to the caller; they are valid only as
        // long as those sensors live.
        created.push_back(&sensor->seekable);
        return sensor;
    }
    SensorManager* manager;
    std::vector<ISeekableSensor*> created;
};

TEST_F(SensorManagerTest, TheFirstSeekableSensorCreatedIsPrimary)
{
    auto factory = std::make_unique<SeekableFactory>(manager.get());
    SeekableFactory* players = factory.get();
    manager->addSensorFactory(std::move(factory));  // position 3
    // D4 points to the second player on purpose: the primary one is chosen by order of creation,
    // not by the type mapping.
    load(iniOf("SensorCount = 3\nD4 = 2\n[S1]\nFactoryIndex = 3\n[S2]\nFactoryIndex = 3\n"));
    // ASSERT, because created[0] is read next.
    ASSERT_EQ(players->created.size(), 2u);
    EXPECT_EQ(manager->getPrimarySeekableSensor(), players->created[0]);
}

TEST_F(SensorManagerTest, ChooserAtStartUnlessThePreviousSensorsAreReused)
{
    // The chooser is skipped only if reuse is wanted and the settings hold something to reuse.
    // With a count of 1 it is shown even though reuse was asked for.
    EXPECT_TRUE(SensorManager::shouldChooseProfileAtStart(false, iniOf("SensorCount = 3\n")));
    EXPECT_TRUE(SensorManager::shouldChooseProfileAtStart(true, iniOf("SensorCount = 1\n")));
    EXPECT_FALSE(SensorManager::shouldChooseProfileAtStart(true, iniOf("SensorCount = 3\n")));
}

// Adds two forwarder factories to the fixture: position 0 makes forwarders that are not saved,
// position 1 makes ones that are. Tests compare the live list with the config file the manager
// writes.
class ForwarderTest : public SensorManagerTest {
protected:
    ForwarderTest()
    {
        auto once = std::make_unique<FakeForwarderFactory>(false, &journal);
        auto kept = std::make_unique<FakeForwarderFactory>(true, &journal);
        // Taken before `kept` is moved into the manager, so tests can set the target that the
        // factory will save.
        persisting = kept.get();
        manager->addSensorForwarderFactory(std::move(once));  // 0
        manager->addSensorForwarderFactory(std::move(kept));  // 1
    }

    std::vector<std::string> forwarderNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < manager->getSensorForwarderCount(); ++i)
            names.push_back(manager->getSensorForwarder(i)->getName());
        return names;
    }

    // Reads the file anew at each call. A copy obtained earlier does not follow later changes, so
    // tests call this again after each action.
    IniFile config() { return IniFile(dir / "data/config.ini"); }

    FakeForwarderFactory* persisting;
};

TEST_F(ForwarderTest, LoadRestoresOnlyWhatItsKindRestores)
{
    load(fixtureIni("forwarders.ini"));
    // Only two of the stored forwarders come back. Their positions in the live list are therefore
    // not their section numbers, which the next test relies on.
    EXPECT_EQ(forwarderNames(), (std::vector<std::string>{"first", "third"}));
    journal.clear();
    manager->setAllForwarderPause(true);
    EXPECT_EQ(journal, (Journal{"pause first", "pause third"}));
}

TEST_F(ForwarderTest, AddingPersistsOnlyPersistingKinds)
{
    // Puts the fixture where the manager itself reads and writes, since adding a forwarder changes
    // the file and not the loaded IniFile.
    writeFile(dir / "data/config.ini", readFile(std::string(VELTRIN_FIXTURES_DIR) + "/sensors/forwarders.ini"));
    load(config());
    manager->addSensorForwarder(0, std::make_unique<FakeForwarder>("log", &journal));
    // The live list now has three entries, but the stored count stays at 4 because this kind is
    // not saved.
    EXPECT_EQ(config().get("", "ForwarderCount"), "4");

    persisting->target = "new";
    manager->addSensorForwarder(1, std::make_unique<FakeForwarder>("new", &journal));
    const IniFile after = config();
    EXPECT_EQ(after.get("", "ForwarderCount"), "5");
    // The new section is numbered by the stored count, F4, and not by the live position, which is
    // 3. Numbering by position would overwrite the existing F3.
    EXPECT_EQ(after.get("F4", "target"), "new");
    EXPECT_EQ(after.get("F4", "ForwarderFactory"), "1");
    EXPECT_EQ(after.get("F4", "ForwarderFactoryName"), "Persisting");

    // Deleting the new one removes its own section, not the log forwarder's.
    manager->deleteSensorForwarder(3);
    EXPECT_FALSE(config().isSectionAvailable("F4"));
    // Live position 3 was the forwarder saved in F4, so the manager has to remember the section
    // that belongs to each entry.
    EXPECT_EQ(forwarderNames(), (std::vector<std::string>{"first", "third", "log"}));
}

TEST_F(ForwarderTest, DeletingMovesLaterSectionsDown)
{
    writeFile(dir / "data/config.ini",
              "ForwarderCount = 3\n[F0]\nForwarderFactory = 1\ntarget = a\n"
              "[F1]\nForwarderFactory = 1\ntarget = b\n[F2]\nForwarderFactory = 1\ntarget = c\n");
    load(config());
    ASSERT_EQ(forwarderNames(), (std::vector<std::string>{"a", "b", "c"}));

    journal.clear();
    manager->deleteSensorForwarder(0);
    EXPECT_EQ(journal, (Journal{"delete a"}));
    // Sections must stay numbered without gaps from F0. With F0 gone, b moves from F1 to F0, c
    // from F2 to F1, and the last section is removed.
    IniFile after = config();
    EXPECT_EQ(after.get("", "ForwarderCount"), "2");
    EXPECT_EQ(after.get("F0", "target"), "b");
    EXPECT_EQ(after.get("F1", "target"), "c");
    EXPECT_FALSE(after.isSectionAvailable("F2"));

    manager->deleteSensorForwarder(1);  // c, now in F1
    after = config();
    // No later section had to move this time, so b stays in F0 and the count alone goes down with
    // F1.
    EXPECT_EQ(after.get("", "ForwarderCount"), "1");
    EXPECT_EQ(after.get("F0", "target"), "b");
    EXPECT_FALSE(after.isSectionAvailable("F1"));

    // A position beyond the list is ignored and the remaining forwarder is kept.
    manager->deleteSensorForwarder(5);  // no such forwarder
    EXPECT_EQ(forwarderNames(), (std::vector<std::string>{"b"}));
}

TEST_F(ForwarderTest, AHugeForwarderCountIsCappedWithOneLogLine)
{
    // A damaged count once made the delete walk 2^31 sections on the main thread.
    writeFile(dir / "data/config.ini",
              "ForwarderCount = 2147483647\n[F0]\nForwarderFactory = 0\ntarget = a\n");
    // Declared before the manager whose log callback refers to it, so it outlives that manager.
    std::vector<std::string> logged;
    SensorManager::Environment env;
    env.getPath = [this](const std::string& rel) { return dir / rel; };
    env.powerSupplyRoot = dir / "no-battery/";
    env.log = [&logged](const std::string& line) { logged.push_back(line); };
    // A separate manager, because the one in the fixture has no log callback.
    SensorManager capped(env);
    registerRecordFactories(capped);
    capped.addSensorForwarderFactory(std::make_unique<FakeForwarderFactory>(true, &journal));
    IniFile ini = config();
    capped.loadSensorSettingsFromIni(&ini, false);
    // The count claims over two billion forwarders, but F0 is the only section, so one is created.
    ASSERT_EQ(capped.getSensorForwarderCount(), 1);
    // Counts lines that name both the file and the limit of 64, so that other messages do not
    // disturb the number.
    auto cappedLines = [&logged] {
        return std::count_if(logged.begin(), logged.end(), [](const std::string& line) {
            return line.find("data/config.ini") != std::string::npos &&
                   line.find("\"ForwarderCount\" = 2147483647 is more than 64") != std::string::npos;
        });
    };
    EXPECT_EQ(cappedLines(), 1);

    // Beyond the limit a new forwarder lasts this run only: the loader would never read it.
    capped.addSensorForwarder(0, std::make_unique<FakeForwarder>("more", &journal));
    // The damaged count is left as it was: an add that is not saved must not touch the file.
    EXPECT_EQ(config().get("", "ForwarderCount"), "2147483647");
    EXPECT_FALSE(config().isSectionAvailable("F64"));

    capped.deleteSensorForwarder(0);
    // One line from the load and two more by now, after an add and a delete. A line per section
    // walked would give a far larger number.
    EXPECT_EQ(cappedLines(), 3);
    EXPECT_FALSE(config().isSectionAvailable("F0"));
    // The delete works with the capped count, so 64 - 1 = 63 is written and the file holds a
    // usable value again.
    EXPECT_EQ(config().get("", "ForwarderCount"), "63");
}

TEST_F(ForwarderTest, AForwarderThatCannotBeSavedLastsThisRun)
{
    std::vector<std::string> logged;
    SensorManager::Environment env;
    // The folder does not exist, so saving the new forwarder must fail.
    env.getPath = [this](const std::string&) { return dir / "missing-folder/config.ini"; };
    env.log = [&logged](const std::string& line) { logged.push_back(line); };
    SensorManager unsaved(env);
    unsaved.addSensorForwarderFactory(std::make_unique<FakeForwarderFactory>(true, &journal));
    unsaved.addSensorForwarder(0, std::make_unique<FakeForwarder>("x", &journal));
    // The failed save costs one log line, but the forwarder is in the list and works until the
    // program ends.
    ASSERT_EQ(unsaved.getSensorForwarderCount(), 1);
    ASSERT_EQ(logged.size(), 1u);
    // Lasting this run only, deleting it touches no file.
    unsaved.deleteSensorForwarder(0);
    // Still one line: a delete that tried to change the file would have failed and logged again.
    EXPECT_EQ(logged.size(), 1u);
    EXPECT_FALSE(exists(dir / "missing-folder"));
}

// Settings and recordings refer to kinds by number, so a changed order would make existing files
// mean something else. This test fixes the order.
TEST(SensorRegistration, RecordAndSensorKindsAreAtTheirFilePositions)
{
    SensorManager manager{SensorManager::Environment()};
    registerSensorKinds(manager, std::make_unique<FlightStateIMUFactory>(FlightStateEnvironment()));
    // The index in this array is the type number stored in files; a new record kind belongs at the
    // end.
    const char* const recordNames[] = {
        "GPS",           "Attitude",          "Heading",           "Acceleration",
        "Position",      "Altitude",          "GroundSpeed",       "VerticalSpeed",
        "TurnRate",      "AirSpeed",          "InsidePressure",    "OutsidePressure",
        "InsideTemperature", "OutsideTemperature", "Raw",          "Traffic",
        "Localizer",     "Glideslope",        "UAT Uplink",        "Angle of Attack",
        "True and Magnetic Heading",
    };
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        // ASSERT, because the next line dereferences the factory.
        ASSERT_NE(manager.getSensorDataFactory(T(t)), nullptr) << t;
        EXPECT_EQ(manager.getSensorDataFactory(T(t))->getName(), recordNames[t]);
        EXPECT_EQ(manager.createSensorData(T(t))->getType(), T(t));
    }

    // Listed by the position that a section's FactoryIndex names.
    const char* const sensorNames[] = {
        "Official SensorFusion",       "LogFile",
        "UDP (forwarded data)",        "Zavude Autopilot + Sensors",
        "FlightGear Flight Simulator", "XPlane Flight Simulator",
        "GDL90 compatible device",     "Position Simulation",
    };
    // Parallel to `sensorNames`: the number of types supported by the kind at the same position.
    const size_t typeCounts[] = {16, 21, 21, 11, 12, 17, 17, 21};
    // What each kind creates: the built kinds their sensor, the others a null sensor.
    const char* const createdNames[] = {"NullSensor", "LogFile: ", "UDPSensor", nullptr,
                                        "NullSensor", "XPlane Flight Simulator", nullptr,
                                        "Position Simulation"};
    const auto& factories = manager.getSensorFactories();
    // Must hold before the loop, which uses the factory index on arrays of eight entries.
    ASSERT_EQ(factories.size(), 8u);
    for (size_t i = 0; i < factories.size(); ++i) {
        SCOPED_TRACE(sensorNames[i]);
        EXPECT_EQ(factories[i]->getName(), sensorNames[i]);
        EXPECT_EQ(factories[i]->getSupportedDataTypes().size(), typeCounts[i]);
        IniFile ini;
        // setup() succeeds for these kinds without an editor, so they are checked and left here,
        // while the remaining ones must refuse.
        if (i == 3 || i == 4 || i == 5 || i == 7) {
            // Built kinds without settings to edit (their own tests).
            EXPECT_TRUE(factories[i]->setup(&ini, "S1"));
            continue;
        }
        EXPECT_FALSE(factories[i]->setup(&ini, "S1"));  // no settings editor given here
        // The GDL90 receiver would open its port: its own tests create it.
        if (i == 6) continue;
        if (i == 0) continue;  // the flight-state sensor is built (its own tests)
        EXPECT_EQ(factories[i]->Create()->getName(), createdNames[i]);
    }
    // The chooser offers thirteen profiles, the device's own sensors first and "Custom" last.
    const auto& profiles = manager.getSensorConfigOverrides();
    // ASSERT, as front() and back() need a list that is not empty.
    ASSERT_EQ(profiles.size(), 13u);
    EXPECT_EQ(profiles.front()->getName(), L"Tablet/Phone Sensors\n(AHRS)");
    EXPECT_EQ(profiles.back()->getName(), L"Custom");
    ASSERT_EQ(manager.getForwarderFactoryCount(), 2);
    // These positions are what a stored ForwarderFactory number refers to, so LogFile has to stay
    // at 0 and UDP at 1.
    EXPECT_EQ(manager.getForwarderFactory(0)->getName(), "LogFile");
    EXPECT_EQ(manager.getForwarderFactory(1)->getName(), "UDP");
    // The 17 supported types are not simply the first 17: type 12 is missing while 20 is included.
    // 21 lies outside the range and must be answered with false.
    EXPECT_FALSE(factories[6]->isDataTypeSupported(T(12)));
    EXPECT_TRUE(factories[6]->isDataTypeSupported(T(20)));
    EXPECT_FALSE(factories[6]->isDataTypeSupported(T(21)));
    // The list is not sorted by type number: entry 9 is type 14.
    EXPECT_EQ(factories[0]->getSupportedDataTypes()[9], T(14));  // the flight-state kind's order
}

TEST(NullSensor, AnswersEveryTypeWithItsFactoryDefault)
{
    SensorManager manager{SensorManager::Environment()};
    // The null sensor takes its records from the manager's factories, so they have to be
    // registered first.
    registerRecordFactories(manager);
    NullSensor null(&manager);
    EXPECT_EQ(null.getData(T(21)), nullptr);
    // The cast to the concrete class also checks that type 20 delivers the extended record and not
    // the plain heading.
    auto* heading = dynamic_cast<ExtendedHeading_Data*>(null.getData(T(20)));
    ASSERT_NE(heading, nullptr);
    // NaN marks both headings as unknown; a default of 0 would read as a valid course to the
    // north.
    EXPECT_TRUE(std::isnan(heading->trueHeading) && std::isnan(heading->magneticHeading));
    // Asking twice gives the same pointer: the record is kept between calls, not built anew each
    // time.
    EXPECT_EQ(null.getData(T(5)), null.getData(T(5)));
    EXPECT_EQ(dynamic_cast<Pressure_Data*>(null.getData(T(11)))->pressure, 0.0);
    // The default values look like real readings in some records, such as the pressure of 0 above,
    // so the warning level has to mark every type as unusable.
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
        EXPECT_EQ(null.getWarning(T(t)), ISensor::WRONG);
    EXPECT_EQ(null.getSupportedDataTypes().size(), 21u);
    // Never reports news, so its defaults are not taken for fresh data.
    EXPECT_FALSE(null.Update());
    EXPECT_EQ(null.getSensorDetails(), "-");
    EXPECT_EQ(null.getCalibLabelOverride(), nullptr);
}

}  // namespace
