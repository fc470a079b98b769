// The main menu of a started program on the null device: its bar, the main menu window, how
// it takes mouse, back-key and answer events, and the choosers it opens.
#include "../sensors/SensorManagerTestSupport.h"
#include "CMBox.h"
#include "ChooseFromListDialog.h"
#include "Context.h"
#include "DetailsPanel.h"
#include "FileUtils.h"
#include "FindGUIElement.h"
#include "ITerrainManager.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "LogbookElement.h"
#include "Map2D.h"
#include "Map2DLongPress.h"
#include "NullDevice.h"
#include "PanelManager.h"
#include "ProcedureManager.h"
#include "ProcedureWindow.h"
#include "Skin.h"
#include "TempFolder.h"
#include "Timing.h"
#include "UserInput.h"
#include "WeatherServices.h"
#include "EditBoxDialog.h"
#include "GuiSearch.h"
#include "dialogs/WifiControl.h"
#include "input/EventReceiver.h"
#include "menu/Menu.h"
#include "SyncManager.h"
#include "ScriptedLeg.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// A sensor whose calibration runs what the test gives it.
class CalibratingSensor : public FakeSensor {
 public:
  CalibratingSensor(std::function<bool()>& calibrate)
      : FakeSensor("Calibrating", {ISensorData::ATTITUDE_DATA}, nullptr), calibrate(calibrate) {}
  bool OnCalibrate() override { return calibrate ? calibrate() : false; }
  std::function<bool()>& calibrate;
};

class CalibratingFactory : public FakeSensorFactory {
 public:
  explicit CalibratingFactory(std::function<bool()>& calibrate)
      : FakeSensorFactory("Calibrating", {ISensorData::ATTITUDE_DATA}, nullptr), calibrate(calibrate) {}
  std::unique_ptr<ISensor> Create() override { return std::make_unique<CalibratingSensor>(calibrate); }
  std::function<bool()>& calibrate;
};

class MenuTest : public testing::Test {
 protected:
  void SetUp() override { start(1280, 800); }
  void TearDown() override { stop(); }

  void start(irr::u32 width, irr::u32 height, const std::string& settings = "") {
    home = folder.path() + "/";
    std::filesystem::create_directories(home + "media");
    std::filesystem::copy(VELTRIN_BIN_DIR "/media/GUI", home + "media/GUI",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::skip_existing);
    writeFile(home + "data/3.1_data_created", "");
    std::string storage;
    for (const char* key : {"Backgrounds", "Data", "Logs", "Terrain"})
      storage += std::string(key) + " = " + home + "\n";
    writeFile(home + "data/data.ini", storage + "Vendor = Veltrin\n");
    if (!settings.empty()) writeFile(home + "desktopConfig.ini", settings);
    device = openNullDevice(width, height);
    ASSERT_NE(device, nullptr);
    setTestClock(100.0);
    savedChooser = Context::profileChooserOverride();
    savedPreferences = Context::preferenceDialogOverride();
    Context::profileChooserOverride() = [this](IniFile*) {
      ++profileChoosers;
      if (insideProfileChooser) insideProfileChooser();
    };
    Context::preferenceDialogOverride() = [](bool, bool) {};
    context = new Context(device, (home + "veltrin").c_str(), true);
    context->frameSleep = [](irr::u32 ms) { advanceTestClock(ms / 1000.0); };
  }
  void stop() {
    delete context;
    context = nullptr;
    Context::profileChooserOverride() = savedChooser;
    Context::preferenceDialogOverride() = savedPreferences;
    clearTestClock();
    if (device) device->drop();
    device = nullptr;
  }

  Menu* menu() { return dynamic_cast<Menu*>(context->panelManager->getMenu()); }

  // Changes the window size and runs frames until the context processed the change (which
  // rebuilds the panels and the menu); false when it never did.
  bool changeScreen(irr::u32 width, irr::u32 height) {
    device->getVideoDriver()->OnResize(irr::core::dimension2d<irr::u32>(width, height));
    for (int frame = 0; frame < 100; ++frame) {
      if (context->yieldAndUpdate() == 1) return true;
      advanceTestClock(0.1);
    }
    return false;
  }
  irr::gui::IGUIEnvironment* gui() { return device->getGUIEnvironment(); }
  // The main loop: every queued event to the panels (the menu first) and the aircraft window.
  void mainLoop() {
    while (context->eventReceiver->isEventAvailable()) {
      const irr::SEvent event = context->eventReceiver->popEvent();
      context->panelManager->processEvent(event);
      context->aircraftManager->processEvent(event);
    }
  }
  // A key pressed and released, as the window reports it (a loop running drains it).
  void postKey(irr::EKEY_CODE code) {
    device->postEventFromUser(keyEvent(code, true));
    device->postEventFromUser(keyEvent(code, false));
  }
  // The same and the main loop after it.
  void key(irr::EKEY_CODE code) {
    postKey(code);
    mainLoop();
  }
  // How many children of the GUI root of kind T are shown.
  template <class T>
  int shown() {
    int n = 0;
    for (irr::gui::IGUIElement* child : gui()->getRootGUIElement()->getChildren())
      n += child->isVisible() && dynamic_cast<T*>(child) ? 1 : 0;
    return n;
  }
  // The Setup and Help choosers shown.
  int shownChoosers() { return shown<OutsideCancelWindow>(); }
  irr::gui::IGUIElement* frontWindow() { return findFrontWindow(gui()->getRootGUIElement()); }

  static irr::SEvent guiEvent(irr::gui::IGUIElement* caller, irr::gui::EGUI_EVENT_TYPE type) {
    irr::SEvent event{};
    event.EventType = irr::EET_GUI_EVENT;
    event.GUIEvent.Caller = caller;
    event.GUIEvent.EventType = type;
    return event;
  }
  bool press(irr::gui::IGUIElement* button) {
    return menu()->processEvent(guiEvent(button, irr::gui::EGET_BUTTON_CLICKED));
  }
  bool press(MenuLayout::Button which) { return press(menu()->getBarButton(which)); }

  // The layout's 2D map, its page made the current one.
  Map2D* mapOnItsPage() {
    Map2D* map = nullptr;
    for (IPanel* panel : context->panelManager->getPanels())
      if (auto* found = dynamic_cast<Map2D*>(panel)) map = found;
    if (!map) return nullptr;
    for (int turn = 0; turn < 10 && context->panelManager->getCurrentPage() !=
                                        context->panelManager->getPanelPage(map); ++turn)
      context->panelManager->nextPage();
    return map;
  }
  // The shown children of the GUI root that are windows, front last.
  std::vector<irr::gui::IGUIElement*> shownWindows() {
    std::vector<irr::gui::IGUIElement*> found;
    for (irr::gui::IGUIElement* child : gui()->getRootGUIElement()->getChildren())
      if (isShownWindow(child)) found.push_back(child);
    return found;
  }

  // A window that can be in front: how it opens, and whether it is open.
  struct FrontWindow {
    const char* name;
    std::function<void()> open;
    std::function<bool()> isOpen;
    bool closesByKey = true;  // false: the keys leave it as it is
  };
  // Every window, chooser and message box that can be in front without a loop of its own (the
  // details view and the new-leg dialog run one), each opened with nothing else in front.
  std::vector<FrontWindow> frontWindows(Map2D* map) {
    Menu* m = menu();
    const auto mapButton = [this, map](Map2D::Button which) {
      map->processEvent(guiEvent(map->buttons[which], irr::gui::EGET_BUTTON_CLICKED));
    };
    const auto setupItem = [this, m](size_t entry) {
      key(irr::KEY_ESCAPE);
      ASSERT_GT(m->getSetupChooserButtons().size(), entry);
      press(m->getSetupChooserButtons()[entry]);
      mainLoop();
    };
    const auto menuItem = [this, m](const char* id) {
      press(MenuLayout::MENU);
      press(m->getMenuWindowButton(id));
    };
    return {
        {"Setup", [=] { menuItem("bsetup"); }, [m] { return m->getSetupChooser() != nullptr; }},
        {"Help", [=] { menuItem("bmanual"); }, [m] { return m->getHelpChooser() != nullptr; }},
        {"message box", [this] { new CMBox(device, L"Note", 0.75f, 0.75f, L"OK", nullptr); },
         [this] { return shown<CMBox>() > 0; }},
        // South of the equator, west of Greenwich.
        {"long press", [map] { map->askForDirect(ChartPosition(-70.65, -33.45)); },
         [map] { return map->getLongPress().longTapWindow != nullptr; }},
        {"map options", [=] { mapButton(Map2D::BTN_OPTIONS); },
         [map] { return map->optionsWindow->isVisible(); }},
        {"map create", [=] { mapButton(Map2D::BTN_CREATE); },
         [map] { return map->createWindow->isVisible(); }},
        // The logbook is a full-screen element around its window.
        {"logbook", [=] { menuItem("blogbook"); }, [this] { return shown<LogbookElement>() > 0; }},
        {"sync", [=] { menuItem("bsync"); },
         [m] { return m->getSyncManager() && m->getSyncManager()->isVisible(); }},
        {"weather", [=] { menuItem("bweather"); },
         [this] { return getFISDataManager(context->panelManager)->isDialogVisible(); }},
        {"altimeter setting", [=] { menuItem("bqnh"); }, [this] { return frontWindow() != nullptr; }},
        // The menu's own windows.
        {"menu", [this] { press(MenuLayout::MENU); }, [m] { return m->getMenuWindow()->isVisible(); }},
        {"flight plan", [this] { key(irr::KEY_F5); }, [m] { return m->getFlightPlanWindow()->isVisible(); }},
        {"edit charts", [=] { setupItem(5); }, [m] { return m->getCustomElementWindow()->isVisible(); }},
        {"forwarding", [=] { setupItem(6); }, [m] { return m->getForwarderWindow()->isVisible(); }},
        {"text entry",
         [this] {
           new EditBoxDialog([](EditBoxDialog*, const wchar_t*, bool) {}, device, L"Name", L"OK",
                             L"Cancel", L"", true, false, 0);
         },
         [this] { return shown<EditBoxDialog>() > 0; }, false},
        {"text entry (not modal)",
         [this] {
           new EditBoxDialog([](EditBoxDialog*, const wchar_t*, bool) {}, device, L"Name", L"OK",
                             L"Cancel", L"", false, false, 0);
         },
         [this] { return shown<EditBoxDialog>() > 0; }, false},
    };
  }

  TempFolder folder;
  std::string home;
  irr::IrrlichtDevice* device = nullptr;
  Context* context = nullptr;
  int profileChoosers = 0;
  std::function<void()> insideProfileChooser;
  std::function<void(IniFile*)> savedChooser;
  std::function<void(bool, bool)> savedPreferences;
};

}  // namespace

TEST_F(MenuTest, BarHasTenButtonsInTheirStylesAndTheMenuWindowHasItsButtons) {
  for (const bool coloured : {false, true}) {
    SCOPED_TRACE(coloured);
    IniFile settings(home + "data/config.ini");
    settings.set("", "useColoredButtons", coloured ? "1" : "0");
    context->reloadAllSettings(settings, false);
    Menu* m = menu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->topBarBottom, 0);
    EXPECT_EQ(m->bottomBarTop, 750);
    EXPECT_EQ(context->panelManager->getBottomBarTop(), 750);
    const Skin* skin = context->skin;
    const struct {
      MenuLayout::Button button;
      const wchar_t* label;
      const char* style;
    } rows[] = {{MenuLayout::MENU, L"", coloured ? "menuRow" : "menuStdRow"},
                {MenuLayout::CALIB, L"Calib.", coloured ? "greenRow" : "stdRow"},
                {MenuLayout::RADIO, L"Radio", coloured ? "greyRow" : "stdRow"},
                {MenuLayout::FLIGHT_PLAN, L"FlightPlan", coloured ? "cyanRow" : "stdRow"},
                {MenuLayout::REFRESH, L"Refresh", coloured ? "orangeRow" : "stdRow"},
                {MenuLayout::NEW_PROC, L"", coloured ? "procRow" : "procStdRow"}};
    for (const auto& row : rows) {
      irr::gui::IGUIButton* button = m->getBarButton(row.button);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->getAbsolutePosition(), m->getLayout().buttons[row.button]);
      EXPECT_EQ(std::wstring(button->getText()), row.label);
      EXPECT_EQ(button->getID(), skin->getButtonStyle(row.style)) << row.style;
    }
    // No radios window yet: its button stays off, the others work.
    EXPECT_EQ(m->getBarButton(MenuLayout::RADIO)->isEnabled(), m->getMenuWindows().size() > 1 &&
                                                                    m->getMenuWindows()[0] != m->getMenuWindow());
    EXPECT_EQ(m->getMenuWindowButton("bsetup")->getID(), skin->getButtonStyle("gearNormal"));
    EXPECT_EQ(m->getMenuWindowButton("bmanual")->getID(), skin->getButtonStyle("helpNormal"));
    ASSERT_NE(m->getMenuWindowButton("bupdatechart"), nullptr);
    EXPECT_TRUE(m->getMenuWindowButton("bupdatechart")->isEnabled());
    // "bsync" shows the sync window and hides it again.
    irr::gui::IGUIButton* sync = m->getMenuWindowButton("bsync");
    ASSERT_NE(sync, nullptr);
    EXPECT_TRUE(sync->isEnabled());
    for (const bool shown : {true, false}) {
      m->processEvent(guiEvent(sync, irr::gui::EGET_BUTTON_CLICKED));
      ASSERT_NE(m->getSyncManager(), nullptr);
      EXPECT_EQ(m->getSyncManager()->isVisible(), shown);
    }
    // The logbook is always there; the weather dialog only where its definition was built.
    ASSERT_NE(m->getMenuWindowButton("blogbook"), nullptr);
    EXPECT_TRUE(m->getMenuWindowButton("blogbook")->isEnabled());
    ASSERT_NE(m->getMenuWindowButton("bweather"), nullptr);
    m->setVisible(false);
    EXPECT_FALSE(m->getBarButton(MenuLayout::MENU)->isVisible());
    m->setVisible(true);
  }
}

TEST_F(MenuTest, MenuButtonOpensAndClosesTheWindowAndAClickBetweenTheBarsOutsideClosesIt) {
  Menu* m = menu();
  irr::gui::IGUIWindow* window = m->getMenuWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(m->processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, 100, 100, false)))
      << "no window open: the panels get the mouse";

  EXPECT_TRUE(press(MenuLayout::MENU));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->getAbsolutePosition(), irr::core::rect<irr::s32>(905, 0, 1280, 750));
  EXPECT_FALSE(m->processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, 100, 100, false)))
      << "a window open: the panels get no mouse";
  EXPECT_TRUE(m->processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 1000, 300, false)))
      << "inside the window: passed on";
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(m->processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 1000, 775, false)))
      << "on the bar: kept from the panels, the window stays";
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(m->processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 300, 300, false)))
      << "between the bars outside: consumed";
  EXPECT_FALSE(window->isVisible());

  EXPECT_TRUE(press(MenuLayout::MENU));
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(press(MenuLayout::MENU));
  EXPECT_FALSE(window->isVisible()) << "a second press closes it";
}

TEST_F(MenuTest, BackKeyActsOnReleaseOnly) {
  Menu* m = menu();
  EXPECT_TRUE(m->processEvent(keyEvent(compat::KEY_BROWSER_BACK, true)));
  EXPECT_EQ(m->getExitBox(), nullptr) << "the press does nothing";
  EXPECT_TRUE(m->processEvent(keyEvent(irr::KEY_ESCAPE, false))) << "other keys pass";

  // A window open: the release only closes it.
  press(MenuLayout::MENU);
  EXPECT_FALSE(m->processEvent(keyEvent(compat::KEY_BROWSER_BACK, false)));
  EXPECT_FALSE(m->getMenuWindow()->isVisible());
  EXPECT_EQ(m->getExitBox(), nullptr);
  EXPECT_EQ(gui()->getFocus(), nullptr);

  // Nothing open: the exit question; "No" leaves the program running.
  EXPECT_FALSE(m->processEvent(keyEvent(compat::KEY_BROWSER_BACK, false)));
  irr::gui::IGUIElement* box = m->getExitBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(takeMessageBoxTexts(gui()), std::vector<std::wstring>{L"Do you wish to exit Veltrin?"});
  EXPECT_TRUE(m->processEvent(guiEvent(box, irr::gui::EGET_MESSAGEBOX_NO)));
  EXPECT_EQ(m->getExitBox(), nullptr);
  EXPECT_FALSE(context->shallExit());

  // "Exit" of the Setup chooser asks the same; "Yes" ends the main loop.
  press(m->getMenuWindowButton("bsetup"));
  ASSERT_EQ(m->getSetupChooserButtons().size(), Menu::setupEntries().size());
  press(m->getSetupChooserButtons().back());
  EXPECT_EQ(m->getSetupChooser(), nullptr);
  box = m->getExitBox();
  ASSERT_NE(box, nullptr);
  takeMessageBoxTexts(gui());
  m->processEvent(guiEvent(box, irr::gui::EGET_MESSAGEBOX_YES));
  EXPECT_TRUE(context->shallExit());
}

TEST_F(MenuTest, ChoosersClosedFromOutsideLeaveNoHandleAndOpenAgain) {
  Menu* m = menu();
  struct Case {
    const char* button;
    std::function<irr::gui::IGUIElement*()> chooser;
    std::function<size_t()> buttons;
    size_t entries;
  };
  const Case cases[] = {
      {"bsetup", [&] { return m->getSetupChooser(); }, [&] { return m->getSetupChooserButtons().size(); },
       Menu::setupEntries().size()},
      {"bmanual", [&] { return m->getHelpChooser(); }, [&] { return m->getHelpChooserButtons().size(); },
       Menu::helpEntries().size()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    for (int round = 0; round < 2; ++round) {
      press(MenuLayout::MENU);
      press(m->getMenuWindowButton(c.button));
      EXPECT_FALSE(m->getMenuWindow()->isVisible());
      irr::gui::IGUIElement* chooser = c.chooser();
      ASSERT_NE(chooser, nullptr);
      EXPECT_EQ(c.buttons(), c.entries);
      // A release outside the chooser's window cancels it; the answer reaches the menu.
      chooser->OnEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 2, 2, false));
      EXPECT_TRUE(m->processEvent(guiEvent(chooser, irr::gui::EGET_MESSAGEBOX_NO)));
      EXPECT_EQ(c.chooser(), nullptr);
      EXPECT_EQ(c.buttons(), 0u);
    }
  }
}

// A tap inside a window opened over the forwarder window (the network set-up a UDP link shows
// while the window is open, and the message box it leaves, which closes itself on the tap
// before the main loop hands that tap on) is that window's: the forwarder window stays. A tap
// where nothing lies over the panels still closes it.
TEST_F(MenuTest, TapsInsideWindowsOpenedOverTheForwarderWindowKeepItOpen) {
  Menu* m = menu();
  irr::gui::IGUIElement* root = gui()->getRootGUIElement();
  press(MenuLayout::MENU);
  press(m->getMenuWindowButton("bsetup"));
  press(m->getSetupChooserButtons().at(6));  // "Forwarding"
  irr::gui::IGUIElement* forwarder = nullptr;
  for (irr::gui::IGUIElement* w : m->getMenuWindows())
    if (w->isVisible()) forwarder = w;
  ASSERT_NE(forwarder, nullptr);
  EXPECT_EQ(forwarder->getAbsolutePosition().UpperLeftCorner.X, 876);
  // The main loop: every queued event to the panels, the menu first.
  auto mainLoop = [this] {
    while (context->eventReceiver->isEventAvailable())
      context->panelManager->processEvent(context->eventReceiver->popEvent());
  };
  auto tap = [&](irr::gui::IGUIElement* element) {
    ASSERT_NE(element, nullptr);
    click(device, element);
  };

  // The set-up's own loop hands its events to the panels too.
  int frames = 0;
  context->frameSleep = [&](irr::u32 ms) {
    advanceTestClock(ms / 1000.0);
    if (frames++ == 0) tap(shownButton(root, L"Connect to an existing hotspot"));
    if (frames == 200) device->closeDevice();  // a set-up that never ends fails, not hangs
  };
  EXPECT_EQ(context->wifiControl->setup(context), 2);
  context->frameSleep = [](irr::u32 ms) { advanceTestClock(ms / 1000.0); };
  EXPECT_TRUE(forwarder->isVisible()) << "after a tap on the set-up";

  tap(shownButton(root, L"OK"));
  mainLoop();
  EXPECT_EQ(takeMessageBoxTexts(gui()), std::vector<std::wstring>{}) << "the box closed itself";
  EXPECT_TRUE(forwarder->isVisible()) << "after a tap on the message box";

  clickAt(device, {300, 300});
  mainLoop();
  EXPECT_FALSE(forwarder->isVisible()) << "after a tap on the panels";
}

TEST_F(MenuTest, RestoreDefaultConfigKeepsTheOldFileAndOffersTheProfileChooser) {
  const std::string config = home + "data/config.ini";
  IniFile settings(config);
  settings.set("", "marker", "mine");
  settings.save(config);
  Menu* m = menu();
  press(m->getMenuWindowButton("bsetup"));
  press(m->getSetupChooserButtons()[7]);  // "Restore Default Config"
  irr::gui::IGUIElement* box = m->getRestoreBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(takeMessageBoxTexts(gui()),
            std::vector<std::wstring>{L"Do you really want to restore the default configuration?"});
  // "No" changes nothing.
  EXPECT_TRUE(m->processEvent(guiEvent(box, irr::gui::EGET_MESSAGEBOX_NO)));
  EXPECT_EQ(IniFile(config).get("", "marker"), "mine");

  press(m->getMenuWindowButton("bsetup"));
  press(m->getSetupChooserButtons()[7]);
  box = m->getRestoreBox();
  takeMessageBoxTexts(gui());
  const int choosersBefore = profileChoosers;
  EXPECT_FALSE(m->processEvent(guiEvent(box, irr::gui::EGET_MESSAGEBOX_YES)))
      << "the menu was rebuilt meanwhile";
  EXPECT_NE(menu(), nullptr);
  EXPECT_EQ(IniFile(config).get("", "marker"), "");
  EXPECT_EQ(IniFile(config + ".bak").get("", "marker"), "mine");
  EXPECT_EQ(profileChoosers, choosersBefore + 1);
}

// A card on which no file can be moved: no backup of the settings can be made.
struct NoFileMoves : FilePlacing {
  int renameNoReplace(const std::string&, const std::string&) const override {
    errno = EIO;
    return -1;
  }
};

// Without a backup the old file stays: the pilot reads why, and nothing is reloaded.
TEST_F(MenuTest, RestoreDefaultConfigWithoutABackupTellsThePilotAndReloadsNothing) {
  const std::string config = home + "data/config.ini";
  IniFile settings(config);
  settings.set("", "marker", "mine");
  settings.save(config);
  NoFileMoves failing;
  ScopedFilePlacing noBackup(failing);
  Menu* m = menu();
  press(m->getMenuWindowButton("bsetup"));
  press(m->getSetupChooserButtons()[7]);  // "Restore Default Config"
  irr::gui::IGUIElement* box = m->getRestoreBox();
  ASSERT_NE(box, nullptr);
  takeMessageBoxTexts(gui());
  const int choosersBefore = profileChoosers;
  EXPECT_TRUE(m->processEvent(guiEvent(box, irr::gui::EGET_MESSAGEBOX_YES))) << "the menu stays";
  EXPECT_EQ(menu(), m);
  EXPECT_EQ(profileChoosers, choosersBefore) << "nothing was reloaded";
  EXPECT_EQ(takeMessageBoxTexts(gui()),
            std::vector<std::wstring>{L"The default configuration could not be restored: no backup of "
                                      L"data/config.ini could be made, so it is left as it is."});
  EXPECT_EQ(IniFile(config).get("", "marker"), "mine");
  EXPECT_FALSE(std::filesystem::exists(config + ".bak"));
}

TEST_F(MenuTest, GuardedStepsThatSawTheScreenChangeReturnConsumedAndLeaveNoCallback) {
  std::function<bool()> calibrate;
  SensorManager* sensors = context->sensorManager;
  sensors->addSensorFactory(std::make_unique<CalibratingFactory>(calibrate));
  IniFile sensorSetup;
  sensorSetup.setFromString("SensorCount = 2\nD1 = 1\n[S1]\nFactoryIndex = " +
                            std::to_string(sensors->getSensorFactories().size() - 1) + "\n");
  sensors->unload();
  sensors->loadSensorSettingsFromIni(&sensorSetup, false);
  const size_t callbacks = context->resizeCallbacks.size();
  // A stored choice: the preferences dialog's OK takes it as it is.
  writeFile(home + "data/preferences.ini", "remember = 1\nsettings = 0\nstyle = 0\n");

  // Runs once inside each step's modal part, from the first of the step's own hooks or frames
  // that comes: nothing, or a processed change of the screen. A step that runs a dialog loop
  // is ended afterwards, frame by frame, the way a pilot ends it.
  std::function<void()> inside;
  std::function<void()> finish;
  bool fired = false;
  int framesAfter = 0;
  auto fire = [&] {
    if (fired || !inside) return;
    fired = true;
    inside();
  };
  calibrate = [&] {
    fire();
    return true;
  };
  insideProfileChooser = fire;
  context->frameSleep = [&](irr::u32 ms) {
    advanceTestClock(ms / 1000.0);
    if (!inside) return;
    if (!fired) return fire();
    if (finish) finish();
    // A loop that no finish ends: the device closes so that the test fails instead of hanging.
    if (++framesAfter == 2000) {
      ADD_FAILURE() << "the step's loop did not end";
      device->closeDevice();
    }
  };
  // A click on the shown button, as the engine reports it to the program.
  auto clickIfVisible = [this](irr::gui::IGUIElement* button) {
    if (button && button->isVisible())
      device->postEventFromUser(guiEvent(button, irr::gui::EGET_BUTTON_CLICKED));
  };
  auto pressEntry = [this](const char* chooser, size_t entry) {
    Menu* m = menu();
    press(m->getMenuWindowButton(chooser));
    const auto& buttons = std::string(chooser) == "bsetup" ? m->getSetupChooserButtons()
                                                           : m->getHelpChooserButtons();
    if (entry >= buttons.size()) {
      ADD_FAILURE() << chooser << " has no entry " << entry;
      return true;
    }
    return press(buttons[entry]);
  };
  const struct {
    const char* name;
    std::function<bool()> press;
    // Ends the step's dialog; null where the step returns by itself.
    std::function<void()> finish;
    // The step holds screen changes back: one that comes ends it, and is processed after it.
    bool held = false;
  } steps[] = {
      {"Calib.", [&] { return press(MenuLayout::CALIB); }, nullptr},
      {"bchange", [&] { return press(menu()->getMenuWindowButton("bchange")); }, nullptr},
      {"Preferences", [&] { return pressEntry("bsetup", 0); },
       [&] { clickIfVisible(shownButton(gui()->getRootGUIElement(), L"OK")); }},
      {"Panel Setup", [&] { return pressEntry("bsetup", 2); },
       [&] { clickIfVisible(context->panelManager->getLayoutEditorWindow().cancel); }},
      {"new leg", [&] { return press(MenuLayout::NEW_PROC); },
       [&] {
         ProcedureWindow* w = context->procedureManager->getProcedureWindow();
         if (w && context->procedureManager->isProcedureWindowVisible()) clickIfVisible(w->bcancel);
       },
       true},
      {"Manual", [&] { return pressEntry("bmanual", 0); },
       [&] { clickIfVisible(context->panelManager->getManualOkButton()); }, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // Without a change the step's row goes on: the event passes.
    int runs = 0;
    fired = false;
    framesAfter = 0;
    finish = step.finish;
    inside = [&] { ++runs; };
    EXPECT_TRUE(step.press());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(context->resizeCallbacks.size(), callbacks);
    EXPECT_TRUE(menu()->getBarButton(MenuLayout::MENU)->isVisible());

    fired = false;
    framesAfter = 0;
    const irr::core::dimension2du size = device->getVideoDriver()->getScreenSize();
    if (step.held) {
      inside = [&] {
        device->getVideoDriver()->OnResize(irr::core::dimension2du(size.Height, size.Width));
      };
      EXPECT_TRUE(step.press()) << "nothing was rebuilt inside the step";
      EXPECT_TRUE(fired);
      EXPECT_EQ(context->resizeCallbacks.size(), callbacks);
      inside = nullptr;
      finish = nullptr;
      EXPECT_TRUE(changeScreen(size.Height, size.Width)) << "the held change is processed after it";
    } else {
      inside = [&] { EXPECT_TRUE(changeScreen(size.Height, size.Width)); };
      EXPECT_FALSE(step.press()) << "the menu was rebuilt inside the step";
      EXPECT_TRUE(fired);
    }
    inside = nullptr;
    finish = nullptr;
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->getGeometry().width, int(size.Height)) << "the menu of the new screen";
    EXPECT_EQ(context->resizeCallbacks.size(), callbacks);
    EXPECT_TRUE(menu()->getBarButton(MenuLayout::MENU)->isVisible()) << "the new menu's bar shows";
  }
  // The hooks see this test's locals: none is left behind for the context's end.
  context->frameSleep = [](irr::u32 ms) { advanceTestClock(ms / 1000.0); };
  insideProfileChooser = nullptr;
}

// A terrain rebuild shows its progress over the whole screen: a menu window left open (the
// radios, the altimeter, the forwarder, the playback) would cover it.
TEST_F(MenuTest, ATerrainRebuildHidesTheMenuWindows) {
  Menu* m = menu();
  ITerrainManager* terrain = context->panelManager->getTerrainManager();
  ASSERT_NE(terrain, nullptr);
  const auto shownWindows = [m] {
    int shown = 0;
    for (irr::gui::IGUIElement* w : m->getMenuWindows()) shown += w->isVisible() ? 1 : 0;
    return shown;
  };
  press(MenuLayout::MENU);
  press(m->getMenuWindowButton("bsetup"));
  press(m->getSetupChooserButtons().at(6));  // "Forwarding"
  ASSERT_EQ(shownWindows(), 1);
  writeFile(context->getPath("Terrain/dirty.ini"), "dirty = 1\n");
  terrain->dirtyCheck(true);
  EXPECT_EQ(shownWindows(), 0);
  EXPECT_EQ(IniFile(context->getPath("Terrain/dirty.ini")).get("", "dirty"), "0")
      << "the rebuild ran";
  EXPECT_TRUE(m->getBarButton(MenuLayout::MENU)->isVisible()) << "the bar is back after it";
}

// The new-leg dialog runs its own loop over the whole screen: the menu's shortcuts behind it
// (F1 for a new leg, F5 for the flight plan, F10 for the menu) open nothing over it, and its
// own Cancel ends it. (Escape is its Cancel.)
TEST_F(MenuTest, TheNewLegDialogKeepsTheMenusKeysOut) {
  irr::gui::IGUIElement* root = gui()->getRootGUIElement();
  // The windows shown, front last.
  const auto shownWindows = [root] {
    std::vector<irr::gui::IGUIElement*> shown;
    for (irr::gui::IGUIElement* child : root->getChildren())
      if (child->isVisible() && (child->getType() == irr::gui::EGUIET_WINDOW ||
                                 child->getType() == irr::gui::EGUIET_MESSAGE_BOX))
        shown.push_back(child);
    return shown;
  };
  irr::gui::IGUIElement* dialog = nullptr;
  std::vector<int> opened;  // the keys after which another window showed
  // One step a frame. What a key opens may run a loop of its own, and a loop that outlives the
  // steps would never end: the closed device ends them all, so the test fails instead of hanging.
  std::deque<std::function<void()>> steps;
  steps.push_back([&] {
    ProcedureWindow* w = context->procedureManager->getProcedureWindow();
    dialog = w ? w->getWindow() : nullptr;
    EXPECT_EQ(shownWindows(), std::vector<irr::gui::IGUIElement*>{dialog});
  });
  for (irr::EKEY_CODE key : {irr::KEY_F1, irr::KEY_F5, irr::KEY_F10}) {
    steps.push_back([this, key] {
      device->postEventFromUser(keyEvent(key, true));
      device->postEventFromUser(keyEvent(key, false));
    });
    steps.push_back([&, key] {
      if (shownWindows() == std::vector<irr::gui::IGUIElement*>{dialog}) return;
      opened.push_back(int(key));
      device->closeDevice();
    });
  }
  // The on-screen keyboard of the search box covers Cancel: the engine reports its click.
  steps.push_back([&] {
    device->postEventFromUser(guiEvent(context->procedureManager->getProcedureWindow()->bcancel,
                                       irr::gui::EGET_BUTTON_CLICKED));
  });
  int idle = 0;
  context->frameSleep = [&](irr::u32 ms) {
    advanceTestClock(ms / 1000.0);
    if (!steps.empty()) {
      const auto step = steps.front();
      steps.pop_front();
      step();
    } else if (++idle == 200) {
      device->closeDevice();
    }
  };
  press(MenuLayout::NEW_PROC);
  context->frameSleep = [](irr::u32 ms) { advanceTestClock(ms / 1000.0); };
  EXPECT_EQ(opened, std::vector<int>{});
  EXPECT_TRUE(steps.empty());
  EXPECT_LT(idle, 200) << "Cancel ended the dialog";
  EXPECT_FALSE(context->procedureManager->isProcedureWindowVisible());
}

// The back key and Escape close the window in front as its own way out does, and open nothing
// over it: the Setup and Help choosers, a message box, the 2D map's long-press, options and
// create windows, the logbook, the sync and weather windows, the altimeter setting, the menu's
// own windows, and the new-leg dialog in its own loop. Over the main menu window Escape is its
// gear button's key and opens Setup instead. With nothing in front Escape opens Setup again.
TEST_F(MenuTest, BackKeyAndEscapeCloseTheWindowInFrontAndOpenNothingOverIt) {
  Menu* m = menu();
  Map2D* map = mapOnItsPage();
  ASSERT_NE(map, nullptr);
  const std::vector<FrontWindow> cases = frontWindows(map);
  for (const irr::EKEY_CODE code : {compat::KEY_BROWSER_BACK, irr::KEY_ESCAPE}) {
    SCOPED_TRACE(code == irr::KEY_ESCAPE ? "Escape" : "back key");
    for (const auto& c : cases) {
      if (!c.closesByKey) continue;
      SCOPED_TRACE(c.name);
      c.open();
      ASSERT_TRUE(c.isOpen());
      key(code);
      // One left open would cover every row after it.
      ASSERT_FALSE(c.isOpen());
      EXPECT_EQ(m->getExitBox(), nullptr);
      if (code == irr::KEY_ESCAPE && std::string(c.name) == "menu") {
        // Escape is the key of the main menu window's gear button: Setup opens in its place,
        // and Escape over Setup closes it.
        EXPECT_NE(m->getSetupChooser(), nullptr);
        EXPECT_EQ(frontWindow(), m->getSetupChooser());
        key(code);
        EXPECT_EQ(m->getSetupChooser(), nullptr);
      }
      EXPECT_EQ(frontWindow(), nullptr) << "nothing opened over it";
      EXPECT_EQ(shownChoosers(), 0);
    }
  }
  key(irr::KEY_ESCAPE);
  EXPECT_NE(m->getSetupChooser(), nullptr) << "nothing in front: Escape is Setup";
  key(irr::KEY_ESCAPE);

  // The new-leg dialog's loop: the key every other frame, as the loop may take a frame to end
  // (the back key first leaves the search field it may have put the focus into).
  for (const irr::EKEY_CODE code : {compat::KEY_BROWSER_BACK, irr::KEY_ESCAPE}) {
    SCOPED_TRACE(code == irr::KEY_ESCAPE ? "Escape" : "back key");
    const int allowed = code == irr::KEY_ESCAPE ? 1 : 2;
    int frames = 0, sent = 0;
    context->frameSleep = [&](irr::u32 ms) {
      advanceTestClock(ms / 1000.0);
      if (++frames == 50) return device->closeDevice();  // fails instead of hanging
      if (frames % 2 == 0 || sent == allowed) return;
      ++sent;
      device->postEventFromUser(keyEvent(code, true));
      device->postEventFromUser(keyEvent(code, false));
    };
    press(MenuLayout::NEW_PROC);
    context->frameSleep = [](irr::u32 ms) { advanceTestClock(ms / 1000.0); };
    EXPECT_LT(frames, 50) << "the key ended the dialog";
    EXPECT_FALSE(context->procedureManager->isProcedureWindowVisible());
    mainLoop();
    EXPECT_EQ(frontWindow(), nullptr) << "nothing opened over it";
    EXPECT_EQ(m->getExitBox(), nullptr);
  }
}

// A text entry ends only by OK, Enter or its cancel button: the back key and Escape leave it
// open with its text and open nothing over it. The back key takes the focus out of its field,
// as out of any edit box; Escape leaves the focus where it is.
TEST_F(MenuTest, TheBackKeyAndEscapeLeaveATextEntryOpenAndTheBackKeyLeavesItsField) {
  int results = 0;
  auto* entry = new EditBoxDialog([&](EditBoxDialog*, const wchar_t*, bool) { ++results; }, device,
                                  L"Name", L"OK", L"Cancel", L"EDDF", true, false, 0);
  irr::gui::IGUIElement* field = entry->getEditBox();
  for (const bool focused : {true, false}) {
    for (const irr::EKEY_CODE code : {compat::KEY_BROWSER_BACK, irr::KEY_ESCAPE}) {
      SCOPED_TRACE(std::string(code == irr::KEY_ESCAPE ? "Escape" : "back key") +
                   (focused ? ", field focused" : ""));
      gui()->setFocus(focused ? field : entry->getWindow());
      irr::gui::IGUIElement* focus = gui()->getFocus();
      key(code);
      ASSERT_EQ(shownWindows(), std::vector<irr::gui::IGUIElement*>{entry}) << "it stays, alone";
      if (focused && code == compat::KEY_BROWSER_BACK) {
        // The modal window keeps the focus among its elements: its window has it.
        EXPECT_EQ(gui()->getFocus(), entry->getWindow()) << "the field lost the focus";
      } else {
        EXPECT_EQ(gui()->getFocus(), focus);
      }
      EXPECT_EQ(std::wstring(field->getText()), L"EDDF");
      EXPECT_EQ(results, 0);
      EXPECT_EQ(menu()->getExitBox(), nullptr);
      EXPECT_EQ(shownChoosers(), 0);
    }
  }
  click(device, entry->getNegativeButton());
  mainLoop();
  EXPECT_EQ(results, 1);
  EXPECT_EQ(frontWindow(), nullptr);
}

// The details view (a long press's Info) runs its own loop. The back key and Escape leave it as
// its Ok does; nothing opens over it, and no window stays behind.
TEST_F(MenuTest, BackKeyAndEscapeLeaveTheDetailsViewAsItsOkDoes) {
  PanelManager* panels = context->panelManager;
  auto* details = dynamic_cast<DetailsPanel*>(panels->getDetailsPanel());
  ASSERT_NE(details, nullptr);
  const struct {
    const char* name;
    std::function<void()> leave;
  } cases[] = {
      {"Ok", [&] { click(device, details->getOkButton()); }},
      {"back key", [&] { postKey(compat::KEY_BROWSER_BACK); }},
      {"Escape", [&] { postKey(irr::KEY_ESCAPE); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int frames = 0;
    size_t most = 0;  // windows shown at once in any frame
    context->frameSleep = [&](irr::u32 ms) {
      advanceTestClock(ms / 1000.0);
      most = std::max(most, shownWindows().size());
      if (++frames == 2) {
        EXPECT_TRUE(panels->isDetailsViewRunning());
        EXPECT_NE(frontWindow(), nullptr) << "the view is in front";
        c.leave();
      }
      if (frames == 60) device->closeDevice();  // fails instead of hanging
    };
    panels->showDetails(0);
    context->frameSleep = [](irr::u32 ms) { advanceTestClock(ms / 1000.0); };
    EXPECT_LT(frames, 60) << "it left the view";
    EXPECT_FALSE(panels->isDetailsViewRunning());
    EXPECT_LE(most, 1u);
    mainLoop();
    EXPECT_EQ(frontWindow(), nullptr);
    EXPECT_EQ(menu()->getExitBox(), nullptr);
    EXPECT_EQ(shownChoosers(), 0);
  }
}

// Each bar key over each window that can be in front. A modal box, a text entry and the details
// view take the input: the key does nothing and nothing opens over them. Over the Setup or Help
// chooser the key closes the chooser, as a tap outside it does, and does nothing else. Over any
// other window the key does what its row of the bar says; the toggles of the menu close the
// menu's own windows, and a page change takes the map's windows with the rest of its page.
TEST_F(MenuTest, EachBarKeyOverEachWindowInFrontActsAsItsRowSaysUnlessTheWindowTakesTheInput) {
  Map2D* map = mapOnItsPage();
  ASSERT_NE(map, nullptr);
  PanelManager* panels = context->panelManager;
  ProcedureManager* procedures = context->procedureManager;
  // A plan of three legs, so that "< Proc." and "Proc. >" show where they lead.
  for (const char* name : {"first", "second", "third"}) procedures->addProcedure(new ScriptedLeg(name));
  const std::wstring noRadios = L"Error: No radios connected (Varnexo required).";
  const std::wstring noCalibration = L"The sensor currently in use does not support calibration.";

  // What the bar's actions change, as one line a failure shows; the plan's revision apart, as
  // a leg step may count more than once.
  struct BarState {
    int page = 0;
    unsigned revision = 0;
    long leg = 0;
    bool menuWindow = false, flightPlan = false;
    int legDialogs = 0;
    std::vector<std::wstring> messages;
    std::string text() const {
      std::string s = "page " + std::to_string(page) + ", leg " + std::to_string(leg) +
                      (menuWindow ? ", menu window" : "") + (flightPlan ? ", flight plan" : "") +
                      ", new-leg dialogs " + std::to_string(legDialogs) + ", boxes";
      for (const std::wstring& m : messages) s += " [" + std::string(m.begin(), m.end()) + "]";
      return s;
    }
  };
  int legDialogs = 0;
  const auto now = [&] {
    BarState s;
    s.page = panels->getCurrentPage();
    s.revision = procedures->getRevision();
    s.leg = std::distance(procedures->getProcedures().begin(), procedures->getProcedureIterator());
    s.menuWindow = menu()->getMenuWindow()->isVisible();
    s.flightPlan = menu()->getFlightPlanWindow()->isVisible();
    s.legDialogs = legDialogs;
    for (irr::gui::IGUIElement* child : gui()->getRootGUIElement()->getChildren())
      if (auto* box = dynamic_cast<CMBox*>(child))
        if (box->isVisible()) s.messages.push_back(box->getTextElement()->getText());
    return s;
  };
  // The row of the bar: what each key does.
  const int pages = std::max(panels->getPageCount(), 1);
  const auto act = [&](irr::EKEY_CODE code, BarState s) {
    const auto toggle = [&s](bool& shown) {
      const bool was = shown;
      s.menuWindow = s.flightPlan = false;  // the toggles close the menu's windows first
      shown = !was;
    };
    switch (code) {
      case irr::KEY_F1: ++s.legDialogs; break;                   // new procedure
      case irr::KEY_F2: --s.leg; break;  // the leg before; the plan anew, as with F3 and F4
      case irr::KEY_F4: ++s.leg; break;
      case irr::KEY_F5: toggle(s.flightPlan); break;
      case irr::KEY_F6:                                          // "Radio": none connected here
        s.menuWindow = s.flightPlan = false;
        s.messages.push_back(noRadios);
        break;
      case irr::KEY_F7: s.page = (s.page + pages - 1) % pages; break;
      case irr::KEY_F8: s.page = (s.page + 1) % pages; break;
      case irr::KEY_F9: s.messages.push_back(noCalibration); break;
      case irr::KEY_F10: toggle(s.menuWindow); break;
      default: break;
    }
    return s;
  };

  enum Kind { TAKES_INPUT, CHOOSER, UNDER };
  struct Row {
    const char* name;
    Kind kind;
    std::vector<irr::EKEY_CODE> closedBy;  // where the window in front goes with the key's action
  };
  const std::vector<irr::EKEY_CODE> pageKeys = {irr::KEY_F7, irr::KEY_F8};
  const Row rows[] = {
      {"message box", TAKES_INPUT, {}},
      {"text entry", TAKES_INPUT, {}},
      {"text entry (not modal)", TAKES_INPUT, {}},
      {"Setup", CHOOSER, {}},
      {"Help", CHOOSER, {}},
      {"altimeter setting", UNDER, {}},
      {"sync", UNDER, {}},
      {"forwarding", UNDER, {irr::KEY_F5, irr::KEY_F6, irr::KEY_F10}},
      {"map options", UNDER, pageKeys},
      {"map create", UNDER, pageKeys},
      {"long press", UNDER, pageKeys},
  };
  const std::vector<FrontWindow> windows = frontWindows(map);

  // The most windows shown at once in any frame of a loop a key started (a new-leg dialog is
  // counted and cancelled; the closed device ends a loop that would not end).
  size_t most = 0;
  int frames = 0;
  bool legShown = false;
  const auto watchFrames = [&](irr::u32 ms) {
    advanceTestClock(ms / 1000.0);
    most = std::max(most, shownWindows().size());
    ProcedureWindow* leg = procedures->getProcedureWindow();
    if (leg && procedures->isProcedureWindowVisible()) {
      if (!legShown) ++legDialogs;
      legShown = true;
      device->postEventFromUser(guiEvent(leg->bcancel, irr::gui::EGET_BUTTON_CLICKED));
    } else {
      legShown = false;
    }
    if (++frames == 300) device->closeDevice();
  };
  const auto closeAll = [&] {
    takeMessageBoxTexts(gui());
    for (int turn = 0; turn < 5 && frontWindow(); ++turn) {
      if (auto* entry = dynamic_cast<EditBoxDialog*>(frontWindow())) {
        click(device, entry->getNegativeButton());
        mainLoop();
      } else {
        key(compat::KEY_BROWSER_BACK);
      }
    }
    if (menu()->getMenuWindow()->isVisible()) key(compat::KEY_BROWSER_BACK);
  };
  for (const Row& row : rows) {
    const auto window = std::find_if(windows.begin(), windows.end(),
                                     [&](const FrontWindow& w) { return std::string(w.name) == row.name; });
    ASSERT_NE(window, windows.end()) << row.name;
    for (int n = 0; n < 10; ++n) {
      const irr::EKEY_CODE code = irr::EKEY_CODE(irr::KEY_F1 + n);
      SCOPED_TRACE(std::string(row.name) + ", F" + std::to_string(n + 1));
      mapOnItsPage();
      procedures->setCurrentProcedure(1);
      window->open();
      ASSERT_TRUE(window->isOpen());
      irr::gui::IGUIElement* front = frontWindow();
      ASSERT_NE(front, nullptr);
      const BarState before = now();
      most = 0;
      frames = 0;
      legShown = false;
      context->frameSleep = watchFrames;
      key(code);
      context->frameSleep = [](irr::u32 ms) { advanceTestClock(ms / 1000.0); };
      ASSERT_LT(frames, 300);
      const bool planAnew = code == irr::KEY_F2 || code == irr::KEY_F3 || code == irr::KEY_F4;
      EXPECT_EQ(now().revision != before.revision, row.kind == UNDER && planAnew);
      switch (row.kind) {
        case TAKES_INPUT:
          EXPECT_EQ(now().text(), before.text()) << "the key did nothing";
          EXPECT_TRUE(window->isOpen());
          EXPECT_EQ(shownWindows(), std::vector<irr::gui::IGUIElement*>{front}) << "nothing over it";
          EXPECT_LE(most, 1u);
          break;
        case CHOOSER:
          EXPECT_EQ(now().text(), before.text()) << "the key did nothing else";
          EXPECT_FALSE(window->isOpen());
          EXPECT_EQ(shownChoosers(), 0);
          break;
        case UNDER: {
          EXPECT_EQ(now().text(), act(code, before).text());
          const bool closed =
              std::find(row.closedBy.begin(), row.closedBy.end(), code) != row.closedBy.end();
          EXPECT_EQ(window->isOpen(), !closed);
          // At most one window over or beside it, in any frame (the sync window is modal).
          EXPECT_LE(shownWindows().size(), 2u);
          EXPECT_LE(most, 2u);
          break;
        }
      }
      EXPECT_EQ(menu()->getExitBox(), nullptr);
      closeAll();
      ASSERT_EQ(frontWindow(), nullptr);
    }
  }

  // The details view, in its own loop (the bar is hidden meanwhile): each key in one frame, the
  // back key after it.
  for (int n = 0; n < 10; ++n) {
    const irr::EKEY_CODE code = irr::EKEY_CODE(irr::KEY_F1 + n);
    SCOPED_TRACE("details view, F" + std::to_string(n + 1));
    mapOnItsPage();
    const BarState before = now();
    most = 0;
    frames = 0;
    bool stayed = false;
    context->frameSleep = [&](irr::u32 ms) {
      watchFrames(ms);
      if (frames == 2) {
        postKey(code);
      } else if (frames == 4) {
        stayed = panels->isDetailsViewRunning();
        postKey(compat::KEY_BROWSER_BACK);
      }
    };
    panels->showDetails(0);
    context->frameSleep = [](irr::u32 ms) { advanceTestClock(ms / 1000.0); };
    ASSERT_LT(frames, 300);
    EXPECT_TRUE(stayed);
    EXPECT_LE(most, 1u);
    mainLoop();
    EXPECT_EQ(now().text(), before.text()) << "the key did nothing";
    EXPECT_EQ(frontWindow(), nullptr);
    EXPECT_EQ(menu()->getExitBox(), nullptr);
  }

  // Over the altimeter setting window F10 twice opens and closes the main menu window; the
  // altimeter setting window stays open through both.
  Menu* m = menu();
  press(MenuLayout::MENU);
  press(m->getMenuWindowButton("bqnh"));
  irr::gui::IGUIElement* altimeter = frontWindow();
  ASSERT_NE(altimeter, nullptr);
  for (const bool shown : {true, false}) {
    key(irr::KEY_F10);
    EXPECT_EQ(m->getMenuWindow()->isVisible(), shown);
    EXPECT_TRUE(altimeter->isVisible());
  }
  closeAll();

  // Over the sync window F10 opens the main menu window, whose "bsync" closes the sync window.
  press(MenuLayout::MENU);
  press(m->getMenuWindowButton("bsync"));
  ASSERT_TRUE(m->getSyncManager()->isVisible());
  key(irr::KEY_F10);
  ASSERT_TRUE(m->getMenuWindow()->isVisible());
  press(m->getMenuWindowButton("bsync"));
  EXPECT_FALSE(m->getSyncManager()->isVisible());
  EXPECT_FALSE(m->getMenuWindow()->isVisible());

  // A tap on the bar over the Setup chooser closes the chooser and nothing opens.
  press(MenuLayout::MENU);
  press(m->getMenuWindowButton("bsetup"));
  ASSERT_EQ(shownChoosers(), 1);
  clickAt(device, m->getLayout().buttons[MenuLayout::MENU].getCenter());
  mainLoop();
  EXPECT_EQ(shownChoosers(), 0);
  EXPECT_EQ(m->getSetupChooser(), nullptr);
  EXPECT_EQ(frontWindow(), nullptr);
}

// At 480 x 800: F10, Escape three times and the back key ("No" where it asks to exit) leave no
// chooser behind, and the next Escape's chooser opens what each of its items names, in front.
TEST_F(MenuTest, AfterRepeatedEscapeTheSetupChooserOpensWhatEachItemNames) {
  stop();
  start(480, 800);
  // The preferences dialog runs its own loop: its frames count, and its OK ends it.
  int preferences = 0;
  writeFile(home + "data/preferences.ini", "remember = 1\nsettings = 0\nstyle = 0\n");
  context->frameSleep = [&](irr::u32 ms) {
    advanceTestClock(ms / 1000.0);
    if (irr::gui::IGUIButton* ok = shownButton(gui()->getRootGUIElement(), L"OK")) {
      ++preferences;
      if (preferences == 100) return device->closeDevice();  // fails instead of hanging
      device->postEventFromUser(guiEvent(ok, irr::gui::EGET_BUTTON_CLICKED));
    }
  };
  const struct {
    size_t entry;
    std::function<bool()> opened;
  } cases[] = {
      {0, [&] { return preferences > 0 && frontWindow() == nullptr; }},   // "Preferences"
      {1, [&] { return frontWindow() == context->aircraftManager->getWindow(); }},  // "Aircraft Setup"
      {5, [&] { return frontWindow() == menu()->getCustomElementWindow(); }},       // "Edit Charts"
      {6, [&] { return frontWindow() == menu()->getForwarderWindow(); }},           // "Forwarding"
      {7, [&] { return frontWindow() == menu()->getRestoreBox(); }},      // "Restore Default Config"
      {8, [&] { return frontWindow() == menu()->getExitBox(); }},         // "Exit"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    preferences = 0;
    key(irr::KEY_F10);
    for (int i = 0; i < 3; ++i) key(irr::KEY_ESCAPE);
    key(compat::KEY_BROWSER_BACK);
    if (irr::gui::IGUIElement* box = menu()->getExitBox()) {
      click(device, static_cast<CMBox*>(box)->getNegativeButton());
      mainLoop();
    }
    key(irr::KEY_ESCAPE);
    ASSERT_EQ(shownChoosers(), 1);
    ASSERT_GT(menu()->getSetupChooserButtons().size(), c.entry);
    press(menu()->getSetupChooserButtons()[c.entry]);
    mainLoop();
    EXPECT_EQ(shownChoosers(), 0) << "no chooser stays over what opened";
    EXPECT_TRUE(c.opened()) << "front: " << (frontWindow() ? frontWindow()->getTypeName() : "none");
    // What opened closes by the back key.
    if (frontWindow()) key(compat::KEY_BROWSER_BACK);
    EXPECT_EQ(frontWindow(), nullptr);
    EXPECT_FALSE(context->shallExit());
  }
  context->frameSleep = [](irr::u32 ms) { advanceTestClock(ms / 1000.0); };
}
