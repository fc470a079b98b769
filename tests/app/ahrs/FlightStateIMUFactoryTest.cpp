/*
 * Checks how the factory turns stored settings into a record and a choice of estimator, without
 * creating a sensor. Settings go in through an IniFile section, loadSetupFromIni() replaces the
 * factory's record, and the tests read it back with getRecord(). The estimation mode exists in two
 * forms, a number in the file and a text in the settings editor, and setup() converts between
 * them. The editor itself is replaced by a callback that inspects and changes the values it is
 * given.
 */
#include "FlightStateIMU.h"
#include "FlightStateIMUFactory.h"

#include "IniFile.h"

#include <gtest/gtest.h>

namespace {

// Entries 1 to 11 mean mode 1 and entries 12 to 22 mode 2, each with types 0 to 10: entry 22 gives
// type 22 - 12 = 10. The later entries have fixed pairs. The values 40 and -1 are no positions in
// the list and still must give a defined result.
TEST(FlightStateIMUFactory, ChoiceListEntriesGiveModeAndEstimatorType) {
  FlightStateIMUFactory factory{FlightStateEnvironment()};
  struct Case {
    int entry, mode, type;
  };
  const Case cases[] = {{0, 0, 4},   {1, 1, 0},   {11, 1, 10}, {12, 2, 0}, {22, 2, 10},
                        {23, 3, 0},  {24, 4, 1},  {25, 5, 2},  {40, 5, 6}, {-1, 1, 3}};
  for (const Case& c : cases) {
    // Starts at a value that no case expects, so a mode left unset would be noticed.
    int mode = -1;
    IRotationEstimationFactory::Type type;
    factory.estimationFor(c.entry, mode, type);
    EXPECT_EQ(mode, c.mode) << c.entry;
    EXPECT_EQ(int(type), c.type) << c.entry;
  }
  ASSERT_EQ(factory.getRotationEstimationCount(), 11);
  // Position and type must agree, because the table built below is indexed by this number.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(factory.getRotationEstimationFactory(i)->getType(), i);
  // Every position makes a real estimator of its type.
  InternalSensorFusion::EstimatorTable table = buildEstimatorTable(&factory);
  for (int i = 0; i < 11; ++i) EXPECT_NE(table[size_t(i)], nullptr) << i;
  const std::vector<std::string> choices = factory.estimationChoices();
  ASSERT_EQ(choices.size(), size_t(FlightStateIMUFactory::CHOICE_COUNT));
  EXPECT_EQ(choices[1], "gyro+(acc+mag at v=0)");
  EXPECT_EQ(choices[22], "unit matrix");
  EXPECT_EQ(choices[25], "Particle Deltarotations");
}

// Case and trailing blanks count: a text that differs in either is not matched and falls back to
// ASK_USER, as the empty text does.
TEST(FlightStateIMUFactory, ConfigModeTextMustMatchExactly) {
  FlightStateIMUFactory factory{FlightStateEnvironment()};
  const std::pair<const char*, FlightStateIMU::ConfigMode> cases[] = {
      {"VARNEXO", FlightStateIMU::VARNEXO},
      {"varnexo", FlightStateIMU::ASK_USER},
      {"", FlightStateIMU::ASK_USER},
      {"VARNEXO ", FlightStateIMU::ASK_USER},
      {"EXT_GNSS_ONLY", FlightStateIMU::EXT_GNSS_ONLY},
  };
  for (const auto& c : cases) {
    IniFile ini;
    ini.set("S1", "configMode", c.first);
    factory.loadSetupFromIni(&ini, "S1");
    EXPECT_EQ(factory.getRecord().configMode, c.second) << '"' << c.first << '"';
  }
}

TEST(FlightStateIMUFactory, AnEmptySectionLoadsZerosAndAskUser) {
  FlightStateIMUFactory factory{FlightStateEnvironment()};
  IniFile ini;
  ini.set("S1", "timeout", "3000");
  ini.set("S1", "UseGPSFilter", "1");
  ini.set("S1", "lmodeSelected", "23");
  ini.set("S1", "FallbackSpeed", "95.5");
  factory.loadSetupFromIni(&ini, "S1");
  EXPECT_EQ(factory.getRecord().tuning.timeout, 3000);
  EXPECT_TRUE(factory.getRecord().tuning.UseGPSFilter);
  EXPECT_EQ(factory.getRecord().lmodeSelected, 23);
  EXPECT_EQ(factory.getRecord().tuning.FallbackSpeed, 95.5);

  // The same factory loads a second section that has no keys. Every field must be overwritten with
  // its zero value; the 3000 or 95.5 of S1 must not remain.
  factory.loadSetupFromIni(&ini, "S2");
  const FlightStateIMUFactory::Record& r = factory.getRecord();
  EXPECT_EQ(r.tuning.timeout, 0);
  EXPECT_FALSE(r.tuning.UseGPSFilter);
  EXPECT_EQ(r.tuning.FallbackSpeed, 0.0);
  EXPECT_EQ(r.tuning.autoCalibRecoveryTime, 0.0);
  EXPECT_EQ(r.lmodeSelected, 0);
  EXPECT_EQ(r.configMode, FlightStateIMU::ASK_USER);
}

TEST(FlightStateIMUFactory, SupportedTypesListAndAnswersDiffer) {
  FlightStateIMUFactory factory{FlightStateEnvironment()};
  const std::vector<ISensorData::Type> list = factory.getSupportedDataTypes();
  // The order is part of the expectation, including 14, 12, 10 in descending order.
  const std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 12, 10, 15, 16, 17, 18};
  ASSERT_EQ(list.size(), expected.size());
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(int(list[i]), expected[i]);
  // Types 16 and 17 are in the list above and are still answered with false here, so the two
  // functions cannot be derived from each other.
  for (int t : {16, 17, 9, 11, 13, 19, 20}) {
    EXPECT_FALSE(factory.isDataTypeSupported(ISensorData::Type(t))) << t;
  }
  for (int t : {0, 8, 10, 12, 14, 15, 18}) {
    EXPECT_TRUE(factory.isDataTypeSupported(ISensorData::Type(t))) << t;
  }
}

}  // namespace

namespace {

TEST(FlightStateIMUFactory, SettingsEditorKeepsTheModeAsItsPosition) {
  FlightStateEnvironment env;
  std::wstring code;
  bool accept = true;
  env.settingsDialog = [&](IniFile& ini, const std::string& section, const std::wstring& fieldCode,
                           const char*, bool) {
    code = fieldCode;
    EXPECT_EQ(ini.get(section, "lmodeSelected"), "gyro+(acc+mag at v=0)");  // stored 1
    ini.set(section, "UseGPSFilter", "0");
    // The text of entry 23, which has to come back as the number "23" in the file.
    ini.set(section, "lmodeSelected", "Particle-like filter");
    ini.set(section, "timeout", "2000");
    // Captured by reference, so the test switches between cancelling and accepting by changing the
    // variable.
    return accept;
  };
  FlightStateIMUFactory factory(env);
  IniFile ini;
  // An empty section opens on the first entry.
  std::string shown;
  FlightStateEnvironment peek;
  peek.settingsDialog = [&](IniFile& work, const std::string& section, const std::wstring&,
                            const char*, bool) {
    shown = work.get(section, "lmodeSelected");
    return false;
  };
  FlightStateIMUFactory(peek).setup(&ini, "S0");
  EXPECT_EQ(shown, "automatic");
  ini.set("S1", "lmodeSelected", "1");
  ini.set("S1", "configMode", "VARNEXO");
  accept = false;
  // The callback has already written its changes when it refuses. The file still holds "1", so the
  // editor must work on a copy.
  EXPECT_FALSE(factory.setup(&ini, "S1"));
  EXPECT_EQ(ini.get("S1", "lmodeSelected"), "1");

  accept = true;
  ASSERT_TRUE(factory.setup(&ini, "S1"));
  EXPECT_EQ(ini.get("S1", "UseGPSFilter"), "0");
  EXPECT_EQ(ini.get("S1", "lmodeSelected"), "23");
  // The callback never touches this key; accepting the changes must not lose it.
  EXPECT_EQ(ini.get("S1", "configMode"), "VARNEXO");
  EXPECT_EQ(factory.getRecord().lmodeSelected, 23);
  EXPECT_FALSE(factory.getRecord().tuning.UseGPSFilter);
  // In the field description a comma separates columns and a semicolon separates fields or
  // choices, so those inside a label or a list of choices are escaped with a backslash.
  EXPECT_NE(code.find(L"slerpPerSecond,Gyro recovery [0\\,1]=[fast\\,slow]: ,0.7,DOUBLE;"),
            std::wstring::npos);
  EXPECT_NE(code.find(L"GPS\\, Gyro DeltaRotations combi.\\;Particle Deltarotations,ONE_OF;"),
            std::wstring::npos);
}

}  // namespace
