/*
 * Checks what each configuration profile writes into the settings, what it asks of the program and
 * what it leaves alone when it refuses. ProfileBench registers fake sensor kinds with a
 * SensorManager, routes the service callbacks to its own fields and builds the profiles; choose()
 * then runs one of them on a settings text. Tests steer the answers through fields such as choice,
 * mag and boxAnswers, and read back logged, boxes and headlines. Registration order matters,
 * because a kind's place in it is the FactoryIndex expected in the settings. The last two tests
 * call deleteAllSensorConfigs and findSensorFactory directly, without a bench.
 */
#include "ConfigOverrides.h"

#include "SensorManagerTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using T = ISensorData::Type;

std::vector<T> types(std::initializer_list<int> numbers) {
  std::vector<T> list;
  for (int n : numbers) list.push_back(T(n));
  return list;
}
// Relies on the type values running without a gap from 0 to TYPE_COUNT - 1.
std::vector<T> allTypes() {
  std::vector<T> list;
  for (int n = 0; n < ISensorData::TYPE_COUNT; ++n) list.push_back(T(n));
  return list;
}

// The registered kinds by their names and type lists (the flight-state sensor lacks 10 .. 13
// and 20, the GDL90 receiver serves traffic 15 and the uplinks 18), the thirteen profiles on
// them, and what the profiles asked of the program.
struct ProfileBench {
  // missing: a kind left out of the registry.
  explicit ProfileBench(const std::string& missing = "") : missingKind(missing) {
    SensorManager::Environment env;
    // The callbacks capture this and read the fields when called, so a test can change an answer
    // after construction; the bench must stay at one address for as long as they may run. This one
    // leaves its mark before answering, so a cancelled dialog has written too.
    env.selectSensorSettings = [this](IniFile* ini) {
      ini->set("", "customBy", "dialog");
      return customResult;
    };
    manager = std::make_unique<SensorManager>(std::move(env));
    registerRecordFactories(*manager);
    // The order is part of the expectations: Official SensorFusion is 0, LogFile 1, FlightGear 4,
    // GDL90 6 and Position Simulation 7. A kind inserted or moved here shifts the FactoryIndex
    // values in the tests and in THREE_SENSORS.
    const std::pair<const char*, std::vector<T>> kinds[] = {
        {"Official SensorFusion", types({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15, 16, 17, 18, 19})},
        {"LogFile", allTypes()},
        {"UDP (forwarded data)", allTypes()},
        {"Zavude Autopilot + Sensors", types({0, 1, 2, 4, 5, 6, 7, 8, 9, 19, 20})},
        {"FlightGear Flight Simulator", types({0, 1, 2, 4, 5, 6, 7, 8, 9, 11, 13, 19})},
        {"XPlane Flight Simulator", types({0, 1, 2, 4, 5, 6, 7, 8, 9})},
        {"GDL90 compatible device", types({0, 1, 2, 4, 5, 6, 7, 9, 15, 18})},
        {"Position Simulation", allTypes()},
    };
    for (const auto& kind : kinds) {
      // Leaving a kind out moves the later ones down by one, so the indices above hold only for a
      // full registry.
      if (kind.first == missingKind) continue;
      auto factory = std::make_unique<FakeSensorFactory>(kind.first, kind.second, nullptr);
      // Taken before the move, since the manager owns the factory afterwards; the pointer is only
      // borrowed and stays null when LogFile is the missing kind.
      if (factory->name == "LogFile") logFile = factory.get();
      manager->addSensorFactory(std::move(factory));
    }
    auto s = std::make_shared<ConfigProfileServices>();
    s->log = [this](const std::string& line) { logged.push_back(line); };
    s->messageBox = [this](const std::wstring& text) { boxes.push_back(text); };
    // The answer is an index into the labels, so a choice of 1 picks the second entry. Headline
    // and labels are recorded so that a test can check what the user was shown.
    s->chooseFromList = [this](const std::wstring& headline, const std::vector<std::wstring>& labels) {
      headlines.push_back(headline);
      lastLabels = labels;
      return choice;
    };
    s->internalSensors = [this](bool& g, bool& a, bool& m, bool& n) {
      g = gyro;
      a = acc;
      m = mag;
      n = gnss;
    };
    s->probeSensorBox = [this] { return boxAnswers; };
    services = s;
    remake();
  }
  // The profiles ask for the device's sensors when they are made.
  void remake() { profiles = createConfigProfiles(manager.get(), services); }
  // Runs profile `position` on the settings text; the settings as it left them.
  IniFile choose(int position, const std::string& text, bool expected) {
    IniFile ini = iniOf(text);
    // at() throws on a position outside the list instead of reading past it. A wrong answer is
    // reported without ending the test, so the settings still come back for the caller's checks.
    EXPECT_EQ(profiles.at(size_t(position))->OnConfigChosen(&ini), expected);
    // A false answer leaves the settings as they were (the log file's editor aside).
    if (!expected && position != 10 && position != 12) {
      // Compared with a freshly parsed copy rather than the raw text, so that only the content
      // counts and not how toString() lays it out. Position 12 is left out because the fake dialog
      // writes customBy even when it is cancelled.
      EXPECT_EQ(ini.toString(), iniOf(text).toString());
    }
    return ini;
  }

  std::string missingKind;
  std::unique_ptr<SensorManager> manager;
  std::shared_ptr<const ConfigProfileServices> services;
  // Declared after manager and services so that it is destroyed before them; the profiles were
  // given a plain pointer to the manager.
  std::vector<std::unique_ptr<IConfigOverride>> profiles;
  FakeSensorFactory* logFile = nullptr;
  bool gyro = true, acc = true, mag = true, gnss = true;
  bool boxAnswers = false;
  bool customResult = false;
  int choice = -1;
  std::vector<std::string> logged;
  std::vector<std::wstring> boxes;
  std::vector<std::wstring> headlines;
  std::vector<std::wstring> lastLabels;
};

// googletest makes a new fixture for each test, so changed answers and recorded texts do not carry
// over. The bench is a separate struct because a fixture cannot be given the name of a missing
// kind.
struct Profiles : ProfileBench, ::testing::Test {};

// Old set-ups the profiles write over.
const char* const THREE_SENSORS =
    "SensorCount = 3\nD0 = 2\nD12 = 2\nD20 = 1\nForwarderCount = 1\n"
    "[S1]\nFactoryIndex = 6\nFactoryName = GDL90\\ compatible\\ device\nport = 4000\nflavor = Generic\n"
    "[S2]\nFactoryIndex = 4\nFactoryName = FlightGear\\ Flight\\ Simulator\n"
    "[F0]\nForwarderFactory = 1\n";
// The count is one past the highest sensor section: 1 stands for no sensor yet, 2 for S1 alone, 3
// for S1 and S2.
const char* const FRESH = "SensorCount = 1\n";

// Keys and values expected in S1 whenever it holds Official SensorFusion. They are compared as
// text, so a value written as 1.0 would not match "1".
const char* const TUNING[][2] = {
    {"AccSigma", "0.33"},      {"AngularSigma", "1.5"},       {"FallbackSpeed", "120"},
    {"MagSigma", "0.33"},      {"MaxAcc", "1"},               {"RollContribution", "0.25"},
    {"UseGPSFilter", "1"},     {"autoCalibFactor", "0.4"},    {"autoCalibRecoveryTime", "36000"},
    {"gpsK", "1"},             {"lmodeSelected", "0"},        {"restAccThreshhold", "0.1"},
    {"restGyrThreshhold", "0.24"}, {"slerpPerSecond", "0.7"}, {"timeout", "2000"},
};

TEST_F(Profiles, NamesIconsAndPagesInTheChoosersOrder) {
  const wchar_t* const names[] = {L"Tablet/Phone Sensors\n(AHRS)", L"Int. GPS/GNSS only\n(no AHRS)",
                                  L"Brenok Zoziroru Varnexo", L"Flight Planning Mode\n(Position Simulation)",
                                  L"TalosZoziroru Device", L"Stratux or Compatible GDL90 Device",
                                  L"Levil Aviation Device", L"Tablet/Phone + GDL90 Traffic/Weather",
                                  L"PilotAware", L"Zavude Autopilot + Sensors", L"Log File",
                                  L"Flight Simulator", L"Custom"};
  // Stops here on a wrong size, because the loop and the last check index the list directly.
  ASSERT_EQ(profiles.size(), 13u);
  for (size_t i = 0; i < 13; ++i) {
    EXPECT_EQ(profiles[i]->getName(), names[i]);
    EXPECT_NE(profiles[i]->getDescription(), L"No description available.") << i;
    EXPECT_EQ(profiles[i]->isApplicableWebsiteURL(), i == 2) << i;
    EXPECT_EQ(profiles[i]->getWebsiteButtonLabel(), L"Website");
  }
  EXPECT_EQ(profiles[12]->getIcon(), nullptr);
}

// The D keys show which types a profile takes over. From D12 = 2, Position Simulation, which
// serves all types, makes it 1, while Zavude, whose list lacks 12, leaves it at 2. Both set
// SensorCount to 2 yet keep the section S2, which then lies beyond the count.
TEST_F(Profiles, OneSensorProfilesClearTheOldSetUpOrWriteOverSensorOne) {
  struct Case {
    int position;
    const char* old;
    std::map<std::string, std::string> global;
    std::map<std::string, std::string> s1;
    std::vector<std::string> gone;  // "S2", or "S1.key" for a key of S1
    std::vector<std::string> kept;
  } const cases[] = {
      // Int. GNSS only over three sensors: S2 goes, the kind's types map to 1, the others stay.
      {1, THREE_SENSORS, {{"SensorCount", "2"}, {"D0", "1"}, {"D15", "1"}, {"D12", "2"}, {"D20", "1"}},
       {{"FactoryName", "Official SensorFusion"}, {"FactoryIndex", "0"}, {"configMode", "INTERNAL_GNSS_ONLY"}},
       {"S2", "S1.port"}, {"F0"}},
      {0, FRESH, {{"SensorCount", "2"}}, {{"configMode", "INTERNAL_AHRS"}}, {}, {}},
      {4, FRESH, {{"SensorCount", "2"}, {"D0", "1"}}, {{"FactoryIndex", "6"}, {"port", "4000"}, {"flavor", "Talos"}}, {}, {}},
      {5, THREE_SENSORS, {{"SensorCount", "2"}, {"D15", "1"}, {"D18", "1"}}, {{"FactoryName", "GDL90 compatible device"}, {"port", "4000"}, {"flavor", "Generic"}}, {"S2"}, {}},
      // Levil: its port and flavour; the receiver's other keys are the factory's defaults.
      {6, FRESH, {{"SensorCount", "2"}}, {{"port", "43211"}, {"flavor", "Levil"}}, {"S1.useSerial"}, {}},
      {8, FRESH, {{"SensorCount", "2"}}, {{"flavor", "PilotAware"}}, {}, {}},
      // Flight planning and Zavude write over sensor 1 without clearing.
      {3, THREE_SENSORS, {{"SensorCount", "2"}, {"D0", "1"}, {"D12", "1"}, {"D20", "1"}},
       {{"FactoryName", "Position Simulation"}, {"FactoryIndex", "7"}, {"port", "4000"}}, {}, {"S2"}},
      {9, THREE_SENSORS, {{"SensorCount", "2"}, {"D0", "1"}, {"D12", "2"}},
       {{"FactoryName", "Zavude Autopilot + Sensors"}, {"FactoryIndex", "3"}, {"port", "4000"}, {"flavor", "Generic"}}, {}, {"S2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "profile " << c.position + 1);
    const IniFile ini = choose(c.position, c.old, true);
    for (const auto& kv : c.global) EXPECT_EQ(ini.get("", kv.first), kv.second) << kv.first;
    for (const auto& kv : c.s1) EXPECT_EQ(ini.get("S1", kv.first), kv.second) << kv.first;
    if (ini.get("S1", "FactoryName") == "Official SensorFusion") {
      for (const auto& key : TUNING) EXPECT_EQ(ini.get("S1", key[0]), key[1]) << key[0];
    }
    for (const std::string& name : c.gone) {
      // A name with a dot is split into section and key: "S1.port" asks that S1 has no port, while
      // "S2" asks that the whole section is gone.
      const size_t dot = name.find('.');
      if (dot == std::string::npos) {
        EXPECT_FALSE(ini.isSectionAvailable(name)) << name;
      } else {
        EXPECT_FALSE(ini.isAvailable(name.substr(0, dot), name.substr(dot + 1))) << name;
      }
    }
    for (const std::string& name : c.kept) EXPECT_TRUE(ini.isSectionAvailable(name)) << name;
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Profiles, TabletWithGDL90AsksHowTheTabletIsUsed) {
  choice = 1;  // "GPS/GNNS only"
  gyro = false;  // not needed without attitude
  const IniFile ini = choose(7, THREE_SENSORS, true);
  EXPECT_EQ(headlines.back(), L"Please select your prefered Tablet/Phone sensor usage:");
  EXPECT_EQ(lastLabels, (std::vector<std::wstring>{L"Tablet/Phone Sensors with AHRS",
                                                   L"GPS/GNNS only", L"Cancel"}));
  EXPECT_EQ(ini.get("", "SensorCount"), "3");
  EXPECT_EQ(ini.get("S1", "configMode"), "INTERNAL_GNSS_ONLY");
  EXPECT_EQ(ini.get("S2", "FactoryName"), "GDL90 compatible device");
  EXPECT_EQ(ini.get("S2", "FactoryIndex"), "6");
  EXPECT_EQ(ini.get("S2", "port"), "4000");
  EXPECT_EQ(ini.get("S2", "flavor"), "Generic");
  // Both kinds serve 15 and 18, but the GDL90 receiver in S2 must win them, while type 0, which
  // both serve as well, stays with the tablet in S1.
  EXPECT_EQ(ini.get("", "D15"), "2");
  EXPECT_EQ(ini.get("", "D18"), "2");
  EXPECT_EQ(ini.get("", "D0"), "1");
  EXPECT_FALSE(ini.isAvailable("S2", "FactoryName") && ini.get("S2", "FactoryName") != "GDL90 compatible device");
}

TEST_F(Profiles, AFalseAnswerWritesNothing) {
  mag = false;
  // The profiles built by the constructor have already asked for the sensors, so they must be made
  // again to see the missing magnetometer.
  remake();
  // The missing magnetometer alone is named.
  choose(0, THREE_SENSORS, false);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            L"Error: A gyroscope, accelerometer, magnetometer and GPS/GNSS receiver is required.\n"
            L"Magnetometer is missing.\n");
  struct Case {
    int position;
    int choice;
  } const cases[] = {
      {0, -1},  // the magnetometer is missing
      {7, 0},   // the same with attitude from the tablet
      {7, 2},   // "Cancel"
      {11, 2},  // "Cancel" of the simulators
      {11, 7},  // any other answer
      {2, -1},  // the sensor box does not answer
      {12, -1}, // the set-up dialog cancelled
  };
  // choose() itself compares the settings before and after. The magnetometer stays missing and
  // boxAnswers and customResult stay false throughout, which is what makes the rows without a
  // cancelled list refuse.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "profile " << c.position + 1 << " choice " << c.choice);
    choice = c.choice;
    choose(c.position, THREE_SENSORS, false);
  }
  // A refusal or a cancelled choice is no program error, so it must not reach the log, unlike a
  // missing kind.
  EXPECT_TRUE(logged.empty());
}

TEST_F(Profiles, ChoicesAndDevicesThatAnswer) {
  choice = 0;
  IniFile ini = choose(11, THREE_SENSORS, true);
  EXPECT_EQ(headlines.back(), L"Please select your Flight Simulator:");
  EXPECT_EQ(ini.get("S1", "FactoryName"), "FlightGear Flight Simulator");
  EXPECT_EQ(ini.get("S1", "FactoryIndex"), "4");
  choice = 1;
  ini = choose(11, FRESH, true);
  EXPECT_EQ(ini.get("S1", "FactoryIndex"), "5");

  boxAnswers = true;
  ini = choose(2, THREE_SENSORS, true);
  EXPECT_EQ(ini.get("S1", "configMode"), "VARNEXO");
  EXPECT_FALSE(ini.isSectionAvailable("S2"));

  // The log file's own editor writes into S1 first.
  ini = choose(10, FRESH, true);
  EXPECT_EQ(ini.get("S1", "setupBy"), "LogFile");
  EXPECT_EQ(ini.get("S1", "FactoryIndex"), "1");
  // The editor now declines, and the profile must pass that on as false.
  logFile->accepts = false;
  choose(10, FRESH, false);

  customResult = true;
  ini = choose(12, FRESH, true);
  EXPECT_EQ(ini.get("", "customBy"), "dialog");
}

// Choice 1 and an answering box carry the profiles past their questions, so that the missing kind
// is what stops them. Position 7 needs two kinds, hence the plural in its line; the simulator
// profile refuses without logging.
TEST(ProfilesWithoutAKind, AMissingKindIsLoggedAndNothingWritten) {
  struct Case {
    const char* missing;
    int position;
    const char* line;  // null: no line
  } const cases[] = {
      {"GDL90 compatible device", 5, "Fatal error: SensorFactory not found."},
      {"GDL90 compatible device", 8, "Fatal error: SensorFactory not found."},
      {"GDL90 compatible device", 7, "Fatal error: SensorFactories not found."},
      {"Official SensorFusion", 1, "Fatal error: SensorFactory not found."},
      {"Official SensorFusion", 2, "Fatal error: SensorFactory not found."},
      {"LogFile", 10, "Fatal error: SensorFactory not found."},
      {"XPlane Flight Simulator", 11, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.missing << ", profile " << c.position + 1);
    ProfileBench bench(c.missing);
    bench.choice = 1;
    bench.boxAnswers = true;
    bench.choose(c.position, THREE_SENSORS, false);
    if (c.line) {
      // Comparing the whole list also rules out a second line.
      EXPECT_EQ(bench.logged, std::vector<std::string>{c.line});
    } else {
      EXPECT_TRUE(bench.logged.empty());
    }
  }
}

// The count is read as a leading number: "2abc" removes S0 and S1, while "two", a negative or a
// missing count removes nothing. Sections go by exact name, so S01 survives a count of 4.
// Afterwards SensorCount is 1 in every row, even where the key was absent.
TEST(DeleteAllSensorConfigs, RemovesTheSectionsBelowTheCountOnly) {
  struct Case {
    const char* count;  // null: no key
    std::vector<std::string> gone;
    std::vector<std::string> kept;
  } const cases[] = {
      {"4", {"S0", "S1", "S2", "S3"}, {"S5", "F0", "S01"}},
      {nullptr, {}, {"S0", "S1", "S2", "S3", "S5"}},
      {"two", {}, {"S0", "S1"}},
      {"2abc", {"S0", "S1"}, {"S2"}},
      {"-3", {}, {"S0", "S1"}},
      {"2000000000", {"S0", "S1", "S2", "S3", "S5"}, {"F0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count ? c.count : "missing");
    IniFile ini = iniOf(
        "D3 = 2\nForwarderCount = 1\n[S0]\na = 1\n[S1]\na = 1\n[S2]\na = 1\n[S3]\na = 1\n"
        "[S5]\na = 1\n[S01]\na = 1\n[F0]\nForwarderFactory = 0\n");
    if (c.count) ini.set("", "SensorCount", c.count);
    deleteAllSensorConfigs(&ini);
    for (const auto& name : c.gone) EXPECT_FALSE(ini.isSectionAvailable(name)) << name;
    for (const auto& name : c.kept) EXPECT_TRUE(ini.isSectionAvailable(name)) << name;
    EXPECT_EQ(ini.get("", "SensorCount"), "1");
    EXPECT_EQ(ini.get("", "D3"), "2");
    EXPECT_EQ(ini.get("", "ForwarderCount"), "1");
  }
}

// The result is the position in the list, or -1 when nothing matches, as in an empty list. With
// LogFile at 0 and again at 2, the first one wins.
TEST(FindSensorFactory, OnlyTheWholeNameInItsCase) {
  SensorFactoryList factories;
  EXPECT_EQ(findSensorFactory(factories, "LogFile"), -1);
  factories.push_back(std::make_unique<FakeSensorFactory>("LogFile", allTypes(), nullptr));
  factories.push_back(std::make_unique<FakeSensorFactory>("GDL90 compatible device", allTypes(), nullptr));
  factories.push_back(std::make_unique<FakeSensorFactory>("LogFile", allTypes(), nullptr));
  EXPECT_EQ(findSensorFactory(factories, "LogFile"), 0);
  EXPECT_EQ(findSensorFactory(factories, "GDL90 compatible device"), 1);
  EXPECT_EQ(findSensorFactory(factories, "logfile"), -1);
  EXPECT_EQ(findSensorFactory(factories, "GDL90"), -1);
  EXPECT_EQ(findSensorFactory(factories, ""), -1);
}

}  // namespace
