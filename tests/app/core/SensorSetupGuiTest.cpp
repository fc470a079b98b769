// The sensor set-up dialog and the profile chooser on the null device, driven by posted events:
// each frame of their loops runs the next step of a script.
#include "dialogs/ProfileChooser.h"
#include "dialogs/SensorSetupDialog.h"

#include "../sensors/SensorManagerTestSupport.h"
#include "AggregateGUIElement.h"
#include "GuiSearch.h"
#include "NullDevice.h"
#include "TempFolder.h"
#include "TestAppContext.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

using T = ISensorData::Type;

// `last` is included: typesUpTo(0) gives one type, typesUpTo(20) the types 0 to 20, and a negative
// `last` an empty list.
std::vector<T> typesUpTo(int last) {
  std::vector<T> list;
  for (int n = 0; n <= last; ++n) list.push_back(T(n));
  return list;
}

// The program's media as the build has it; "data/" in a folder of the test's own.
struct SetupAppContext : TestAppContext {
  SetupAppContext(irr::IrrlichtDevice* device, const std::string& data)
      : TestAppContext(device, 128, 40), data(data) {}
  std::string getPath(const std::string& relPath) override {
    // rfind with position 0 matches at the start of the path alone. The prefix stays in the
    // result: "data/config.ini" becomes "<data>/data/config.ini", so saving needs a "data" folder
    // inside the test's folder.
    if (relPath.rfind("data/", 0) == 0) return data + "/" + relPath;
    return TestAppContext::getPath(relPath);
  }
  std::string data;
};

// A profile that answers as told and marks the settings it was given.
struct FakeProfile : IConfigOverride {
  FakeProfile(std::wstring name, bool answer) : name(std::move(name)), answer(answer) {}
  std::wstring getName() override { return name; }
  std::string getWebsiteURL() override { return url; }
  bool isApplicableWebsiteURL() override { return !url.empty(); }
  bool OnConfigChosen(IniFile* ini) override {
    // Counted before the answer is looked at, so a refused run shows in `runs` too; the settings
    // are marked on success alone. The name is narrowed character by character, which suits plain
    // ASCII names.
    ++runs;
    if (answer) ini->set("", "chosen", std::string(this->name.begin(), this->name.end()));
    return answer;
  }
  std::wstring name;
  bool answer;
  int runs = 0;
  std::string url;
};

// A test queues its steps first and then starts a dialog's modal loop. That loop calls
// yieldAndUpdate once per frame, which takes one step from `script`, so what a step posts can be
// handled before the next step checks the result.
struct SetupDialogs : ::testing::Test {
  SetupDialogs() {
    device = openNullDevice(800, 800);
    app = std::make_unique<SetupAppContext>(device, folder.path());
    manager = std::make_unique<SensorManager>(SensorManager::Environment{});
    registerRecordFactories(*manager);
    // Kind 0 serves the types 0 .. 9, kind 1 every type, kind 2 only type 0.
    for (auto kind : {std::make_pair("TenTypes", typesUpTo(9)), std::make_pair("AllTypes", typesUpTo(20)),
                      std::make_pair("GpsOnly", typesUpTo(0))}) {
      manager->addSensorFactory(std::make_unique<FakeSensorFactory>(kind.first, kind.second, nullptr));
    }
    // A plain pointer: `app` keeps the ownership and has to outlive whatever uses the services.
    services.app = app.get();
    services.yieldAndUpdate = [this] {
      // A script that ran out ends the loop: the device stops, as when the window is closed.
      if (script.empty()) {
        device->closeDevice();
        return 2;
      }
      // The step leaves the queue before it runs, so a step may itself append to `script`. An
      // empty script after the loop means that no step was left over, hence that the dialog did
      // not close too early.
      auto step = std::move(script.front());
      script.pop_front();
      step();
      return 0;
    };
  }
  // The dialog goes first, as it was built on the manager and the services that point to `app`.
  // The device goes last because its GUI environment holds the elements the others work with.
  ~SetupDialogs() override {
    dialog.reset();
    app.reset();
    manager.reset();
    device->drop();
  }
  // Built on first use, so a test can still change the manager or the services before that. The
  // chooser tests never call this and run without a set-up dialog.
  SensorSetupDialog& setupDialog() {
    if (!dialog) dialog = std::make_unique<SensorSetupDialog>(*manager, services);
    return *dialog;
  }
  // The cast is unchecked: the id has to belong to a list box, and for combo() below to a combo
  // box.
  irr::gui::IGUIListBox* list(const char* id) {
    return static_cast<irr::gui::IGUIListBox*>(setupDialog().getElement(id));
  }
  irr::gui::IGUIComboBox* combo(const char* id) {
    return static_cast<irr::gui::IGUIComboBox*>(setupDialog().getElement(id));
  }
  void step(std::function<void()> f) { script.push_back(std::move(f)); }
  // The element is looked up when the step runs, not when it is queued, so the dialog need not
  // exist yet.
  void click(const char* id) {
    step([this, id] { app->queueClick(setupDialog().getElement(id)); });
  }
  // Irrlicht's setSelected changes the selection without sending an event. A test that needs the
  // dialog to react posts the change event itself.
  void select(const char* id, int item) {
    step([this, id, item] { list(id)->setSelected(item); });
  }
  // The sensor number stored for each data type, in type order: element n is the value of "Dn" in
  // the nameless section.
  std::vector<std::string> d(const IniFile& ini) {
    std::vector<std::string> values;
    for (int n = 0; n < ISensorData::TYPE_COUNT; ++n) values.push_back(ini.get("", "D" + std::to_string(n)));
    return values;
  }

  TempFolder folder;
  irr::IrrlichtDevice* device;
  std::unique_ptr<SetupAppContext> app;
  std::unique_ptr<SensorManager> manager;
  SensorSetupServices services;
  std::unique_ptr<SensorSetupDialog> dialog;
  std::deque<std::function<void()>> script;
};

// SensorCount includes the null sensor, number 0, so 3 means the sections S1 and S2. Type 0 comes
// from S1 (GpsOnly), the types 1 and 12 from S2 (AllTypes).
const char* const TWO_SENSORS =
    "SensorCount = 3\nD0 = 1\nD1 = 2\nD12 = 2\n"
    "[S1]\nFactoryIndex = 2\nFactoryName = GpsOnly\n[S2]\nFactoryIndex = 1\nFactoryName = AllTypes\n";

// One kind replaces both stored sensors: the count drops from 3 to 2 and S2 disappears. TenTypes
// serves the types 0 to 9, so D0 to D9 become 1 and D10 to D20 become 0, including D12, which was
// 2.
TEST_F(SetupDialogs, OneKindForEverythingInTheSimpleView) {
  IniFile ini = iniOf(TWO_SENSORS);
  select("lsens", 0);
  click("beuse");
  step([this] {
    EXPECT_EQ(std::wstring(setupDialog().getElement("teactSens")->getText()),
              L"Actual Sensor Data Source:\nTenTypes");
  });
  click("bok");
  EXPECT_TRUE(setupDialog().selectSensorSettings(&ini));
  EXPECT_EQ(ini.get("", "SensorCount"), "2");
  EXPECT_EQ(ini.get("S1", "FactoryName"), "TenTypes");
  EXPECT_FALSE(ini.isSectionAvailable("S2"));
  std::vector<std::string> expected(21, "0");
  for (int n = 0; n <= 9; ++n) expected[size_t(n)] = "1";
  EXPECT_EQ(d(ini), expected);
  // The dialog hides its window at the end but keeps it, so the tests can still read its elements
  // after the loop.
  EXPECT_FALSE(setupDialog().getWindow()->isVisible());
}

TEST_F(SetupDialogs, ATypeTheSensorCannotServeGoesBackToTheNullSensor) {
  IniFile ini = iniOf(TWO_SENSORS);
  click("beadvanced");
  select("lsensdata", 12);
  // Selecting the type in the step before sent no event; this one makes the dialog load the sensor
  // of type 12 into the combo box.
  step([this] {
    app->receiver.events.push_back(guiEvent(irr::gui::EGET_LISTBOX_CHANGED, list("lsensdata")));
  });
  step([this] {
    EXPECT_EQ(combo("cdefsens")->getSelected(), 2) << "the stored sensor of type 12";
    combo("cdefsens")->setSelected(1);  // GpsOnly serves type 0 alone
    app->receiver.events.push_back(guiEvent(irr::gui::EGET_COMBO_BOX_CHANGED, combo("cdefsens")));
  });
  step([this] {
    EXPECT_EQ(combo("cdefsens")->getSelected(), 0);
    EXPECT_EQ(takeMessageBoxTexts(device->getGUIEnvironment()),
              std::vector<std::wstring>{L"Data Type not supported by selected sensor."});
  });
  click("bcancel");
  EXPECT_FALSE(setupDialog().selectSensorSettings(&ini));
  // Cancel makes the call return false, yet the fallback to sensor 0 is already in `ini` and stays
  // there. A false result alone does not mean untouched settings.
  EXPECT_EQ(ini.get("", "D12"), "0");
  EXPECT_TRUE(script.empty());
}

// Starts with the null sensor alone. Item 1 of the kinds (AllTypes) becomes S1 and item 2
// (GpsOnly) becomes S2, so the list of configured sensors has three entries and the combo box's
// index equals the sensor number.
TEST_F(SetupDialogs, TwoAddedSensorsAndOk) {
  IniFile ini = iniOf("SensorCount = 1\n");
  click("beadvanced");
  select("lsens", 1);
  click("badd");
  select("lsens", 2);
  click("badd");
  step([this] {
    EXPECT_EQ(list("lacsens")->getItemCount(), 3u);
    EXPECT_EQ(std::wstring(combo("cdefsens")->getItem(2)), L"GpsOnly");
  });
  click("bok");
  EXPECT_TRUE(setupDialog().selectSensorSettings(&ini));
  EXPECT_EQ(ini.get("", "SensorCount"), "3");
  EXPECT_EQ(ini.get("S1", "FactoryName"), "AllTypes");
  EXPECT_EQ(ini.get("S2", "FactoryIndex"), "2");
}

// With S1 removed, AllTypes moves from S2 to S1. References follow: D0 pointed at the removed
// sensor and falls back to 0, D1 pointed at 2 and becomes 1.
TEST_F(SetupDialogs, RemovingASensorRenumbersTheLaterOnes) {
  IniFile ini = iniOf(TWO_SENSORS);
  click("beadvanced");
  step([this] { list("lacsens")->setSelected(1); });
  click("bremove");
  click("bok");
  EXPECT_TRUE(setupDialog().selectSensorSettings(&ini));
  EXPECT_EQ(ini.get("", "SensorCount"), "2");
  EXPECT_EQ(ini.get("S1", "FactoryName"), "AllTypes");
  EXPECT_FALSE(ini.isSectionAvailable("S2"));
  EXPECT_EQ(ini.get("", "D0"), "0");
  EXPECT_EQ(ini.get("", "D1"), "1");
  EXPECT_EQ(list("lacsens")->getItemCount(), 2u);
}

TEST_F(SetupDialogs, SensorsServingDifferentTypesOpenWithoutASingleSensor) {
  IniFile ini = iniOf(TWO_SENSORS);
  step([this] {
    EXPECT_EQ(std::wstring(setupDialog().getElement("teactSens")->getText()),
              L"Actual Sensor Data Source:\nsee Advanced Setup");
    EXPECT_FALSE(setupDialog().getElement("beedit")->isVisible());
    EXPECT_TRUE(setupDialog().getElement("beadvanced")->isVisible());
    EXPECT_FALSE(setupDialog().getElement("lacsens")->isVisible());
  });
  click("bcancel");
  EXPECT_FALSE(setupDialog().selectSensorSettings(&ini));
  // Compared with a freshly parsed copy, so both texts went through the same reading and writing.
  EXPECT_EQ(ini.toString(), iniOf(TWO_SENSORS).toString());
}

// --- The chooser

struct Chooser : SetupDialogs {
  // The manager owns the profile; the returned pointer stays usable until the fixture's destructor
  // resets the manager.
  FakeProfile* addProfile(const wchar_t* name, bool answer) {
    auto profile = std::make_unique<FakeProfile>(name, answer);
    FakeProfile* raw = profile.get();
    manager->addSensorConfigOverride(std::move(profile));
    return raw;
  }
  std::string saved() { return folder / "data/config.ini"; }
  // Points at the chooser local to the test body, so that steps capturing just `this` can reach
  // it. Steps run inside run(), while that local is alive.
  ProfileChooser* chooser = nullptr;
};

// SensorCount = 1 is the null sensor alone, so there is nothing to reuse and the button is hidden.
// No step closes the chooser: the empty script ends its loop.
TEST_F(Chooser, AFreshSetUpHasNoLastSettings) {
  addProfile(L"One", true);
  ProfileChooser run(*manager, services);
  chooser = &run;
  step([this] {
    EXPECT_FALSE(chooser->getUseLastButton()->isVisible());
    // "Help" takes the place of both buttons.
    EXPECT_EQ(chooser->getHelpButton()->getRelativePosition().UpperLeftCorner.X, 80);
    app->queueClick(chooser->getHelpButton());
  });
  step([this] {
    const auto texts = takeMessageBoxTexts(device->getGUIEnvironment());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind(L"Here you can select the most common sensor configuration profiles.", 0), 0u);
  });
  IniFile ini = iniOf("SensorCount = 1\n");
  run.run(&ini);
  EXPECT_EQ(run.getWindow(), nullptr) << "the window goes when the chooser closes";
}

// The first tile's profile answers false, which leaves the chooser open and its tile inactive
// again. The second answers true, which ends the loop and writes the settings, the earlier S1
// section included.
TEST_F(Chooser, ATileRunsItsProfileUntilOneSucceedsWhichIsSaved) {
  FakeProfile* refused = addProfile(L"Refused", false);
  FakeProfile* taken = addProfile(L"Taken", true);
  ProfileChooser run(*manager, services);
  chooser = &run;
  step([this] {
    EXPECT_TRUE(chooser->getUseLastButton()->isVisible());
    chooser->getTile(0)->setActive(true, false);
  });
  step([this, refused] {
    EXPECT_EQ(refused->runs, 1);
    EXPECT_FALSE(std::filesystem::exists(saved())) << "nothing is saved after a false answer";
    EXPECT_TRUE(chooser->getWindow()->isVisible()) << "the chooser stays open";
    EXPECT_FALSE(chooser->getTile(0)->isActive());
    chooser->getTile(1)->setActive(true, false);
  });
  // The folder exists before the loop starts, so the missing file in the second step means that no
  // save was tried, not that one failed.
  std::filesystem::create_directories(folder / "data");
  IniFile ini = iniOf("SensorCount = 2\n[S1]\nFactoryIndex = 1\n");
  run.run(&ini);
  EXPECT_EQ(taken->runs, 1);
  EXPECT_EQ(IniFile(saved()).get("", "chosen"), "Taken");
  EXPECT_EQ(IniFile(saved()).get("S1", "FactoryIndex"), "1");
}

TEST_F(Chooser, ASetUpThatCannotBeSavedStillRunsAndSaysSo) {
  addProfile(L"One", true);
  std::vector<std::wstring> warnings;
  services.warn = [&](const std::wstring& text) { warnings.push_back(text); };
  // A plain file named "data" makes "data/config.ini" impossible to create, which forces the save
  // to fail.
  writeFile(folder / "data", "a file where the folder belongs");
  ProfileChooser run(*manager, services);
  chooser = &run;
  step([this] { chooser->getTile(0)->setActive(true, false); });
  IniFile ini = iniOf("SensorCount = 1\n");
  run.run(&ini);
  EXPECT_EQ(ini.get("", "chosen"), "One") << "the new set-up is loaded all the same";
  EXPECT_EQ(warnings, std::vector<std::wstring>{L"The sensor settings could not be saved to data/config.ini."});
  EXPECT_TRUE(script.empty());
}

TEST_F(Chooser, MoreDetailsShowsTheDescriptionAndTheWebsiteButtonOpensThePage) {
  addProfile(L"Plain", true);
  addProfile(L"Box", true)->url = "https://example.org/box";
  ProfileChooser run(*manager, services);
  chooser = &run;
  // The third step stores the box here by reference, so the variable has to live until run()
  // returns.
  irr::gui::IGUIElement* box = nullptr;
  step([this] { app->queueClick(chooser->getDetailsButton(0)); });
  step([this] {
    EXPECT_EQ(takeMessageBoxTexts(device->getGUIEnvironment()),
              std::vector<std::wstring>{L"No description available."});
    app->queueClick(chooser->getDetailsButton(1));
  });
  step([&] {
    box = *device->getGUIEnvironment()->getRootGUIElement()->getChildren().getLast();
    EXPECT_NE(shownButton(box, L"Website"), nullptr);
    EXPECT_NE(shownButton(box, L"Ok"), nullptr);
    // The box reports its "Website" button as the "no" answer, with the box itself as the caller;
    // the page's address then arrives in `app->urls`.
    app->receiver.events.push_back(guiEvent(irr::gui::EGET_MESSAGEBOX_NO, box));
  });
  step([this] { app->queueClick(chooser->getUseLastButton()); });
  IniFile ini = iniOf("SensorCount = 2\n");
  run.run(&ini);
  EXPECT_EQ(app->urls, std::vector<std::string>{"https://example.org/box"});
}

TEST_F(Chooser, UseLastSettingsChangesNothing) {
  FakeProfile* profile = addProfile(L"One", true);
  ProfileChooser run(*manager, services);
  chooser = &run;
  step([this] { app->queueClick(chooser->getUseLastButton()); });
  IniFile ini = iniOf("SensorCount = 2\n");
  run.run(&ini);
  EXPECT_EQ(profile->runs, 0);
  EXPECT_FALSE(std::filesystem::exists(saved()));
  EXPECT_TRUE(script.empty());
}

// Four tiles of 200 would fill the 800 pixels and leave nothing for margins, hence three columns;
// eight tiles then need three rows. Tile 7 lies in row 2, column 1, since 7 = 2 * 3 + 1.
TEST_F(Chooser, EightProfilesOnAScreenForThreeColumns) {
  const ProfileChooser::Layout layout = ProfileChooser::layoutFor(800, 800, 8);
  EXPECT_EQ(layout.margin, 8);
  EXPECT_EQ(layout.tile, 200);
  EXPECT_EQ(layout.columns, 3);
  EXPECT_EQ(layout.rows, 3);
  // A screen narrower than a tile keeps one column.
  EXPECT_EQ(ProfileChooser::layoutFor(100, 2000, 8).columns, 1);

  for (int i = 0; i < 8; ++i) addProfile(L"P", true);
  ProfileChooser run(*manager, services);
  chooser = &run;
  step([this] {
    ASSERT_EQ(chooser->getRows().size(), 3u);
    EXPECT_EQ(chooser->getTile(7), static_cast<AggregateGUIElement*>(chooser->getRows()[2]->getSubElement(1)));
    EXPECT_EQ(chooser->getRows()[2]->getSubElementCount(), 3u) << "one empty cell closes the last row";
    // An index past the last profile gives null, not the empty cell that fills the row.
    EXPECT_EQ(chooser->getTile(8), nullptr);
    app->queueClick(chooser->getUseLastButton());
  });
  IniFile ini = iniOf("SensorCount = 2\n");
  run.run(&ini);
}

}  // namespace
