// The radios, altimeter setting, playback and forwarder windows of the main menu on the null
// device, driven by the GUI events the menu hands them, with a stand-in menu (MenuTesting.h).
#include "MenuTesting.h"

#include "CMBox.h"
#include "Context.h"
#include "GuiSearch.h"
#include "IRadioManager.h"
#include "ISensorForwarder.h"
#include "ISensorForwarderFactory.h"
#include "IniFile.h"
#include "NullDevice.h"
#include "PanelManager.h"
#include "ScriptedSensor.h"
#include "SensorManager.h"
#include "TempFolder.h"
#include "Timing.h"
#include "UserInput.h"
#include "menu/AltimeterWindow.h"
#include "menu/ForwarderWindow.h"
#include "menu/PlaybackWindow.h"
#include "menu/RadiosWindow.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <unistd.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace irr;

namespace {

using C = IRadioManager::ReceiverCapability;

// Receivers held in a plain list whose index is the radio number. A test fills the list before the
// window opens and reads back what the window applied. A number past the end throws from at().
struct Radios : IRadioManager {
  std::vector<std::pair<C, uint64_t>> used;
  uint32_t getRadioCount() override { return uint32_t(used.size()); }
  uint64_t getReceiverCapabilities(uint32_t) override { return 0; }
  void setUsedReceiverCapability(uint32_t radio, C c, uint64_t hz) override { used.at(radio) = {c, hz}; }
  C getUsedCapability(uint32_t radio) override { return used.at(radio).first; }
  uint64_t getUsedFrequency(uint32_t radio) override { return used.at(radio).second; }
  uint32_t getReceiverDataTypeCount(uint32_t) override { return 0; }
  ISensorData* getReceiverData(uint32_t, uint32_t) override { return nullptr; }
  void Update() override {}
};

struct NamedForwarder : ISensorForwarder {
  void forward(ISensor*) override {}
  void setForwardPeriod(int) override {}
  std::string getName() override { return "Named"; }
  void setPause(bool pause) override { paused = pause; }
  // Starts as paused, so a test that finds it false knows that adding the forwarder released it.
  bool paused = true;
};

// A kind whose set-up runs what the test says (a screen change among it) and answers as told.
struct ScriptedKind : ISensorForwarderFactory {
  // The answer is read after the scripted step has run, so that step may still change it. The step
  // may also delete the window that called, as long as this object stays alive.
  bool setup() override {
    ++setups;
    if (during) during();
    return accept;
  }
  bool saveSetupToIni(IniFile* ini, std::string section) override {
    ini->set(section, "Kind", "scripted");
    return true;
  }
  std::unique_ptr<ISensorForwarder> Create() override { return std::make_unique<NamedForwarder>(); }
  std::string getName() override { return "Scripted"; }
  bool accept = true;
  int setups = 0;
  // Empty by default, in which case the set-up answers at once.
  std::function<void()> during;
};

// A program directory whose media are the build's, a whole context on the null device and a
// stand-in menu of 1280 x 800.
struct MenuWindows : testing::Test {
  // The files must be in place before the context is built, because it is given this directory as
  // its program's place and starts up from it.
  explicit MenuWindows(bool buildMedia = true) {
    if (buildMedia) {
      EXPECT_EQ(::symlink(VELTRIN_BIN_DIR "/media", (folder.path() + "/media").c_str()), 0);
    } else {
      // Only an empty GUI directory, which the test fills with its own definitions.
      std::filesystem::create_directories(folder.path() + "/media/GUI");
    }
    // A program directory that has started before: no first-start dialogs.
    writeFile(folder.path() + "/data/3.1_data_created", "");
    // All four data directories point into the temporary folder, so that a test works on its own
    // files.
    const std::string base = folder.path() + "/";
    writeFile(folder.path() + "/data/data.ini", "Backgrounds = " + base + "\nData = " + base +
                                                    "\nLogs = " + base + "\nTerrain = " + base + "\n");
    device = openNullDevice(1280, 800);
    context = std::make_unique<Context>(device, (folder.path() + "/veltrin").c_str(), false);
    host = std::make_unique<TestMenuHost>(context.get(), 1280, 800);
    env = device->getGUIEnvironment();
  }
  // The radio manager goes first because it is a local of a test body that has already ended. Then
  // the windows go while the context they were made with still exists, then the context, and last
  // the device it was built on.
  ~MenuWindows() override {
    if (SensorManager* sensors = context->getSensorManager()) sensors->setActiveRadioManager(nullptr);
    windows.clear();
    context.reset();
    device->drop();
  }
  // The fixture owns the window and the host gets a plain pointer to it, as the menu's list would.
  // A window that could not be made is kept out of the host's list, which is walked without null
  // checks, and comes back as null for the test to assert on.
  template <typename W>
  W* keep(std::unique_ptr<W> window) {
    W* w = window.get();
    if (w) host->windows.push_back(w);
    windows.push_back(std::move(window));
    return w;
  }
  // A missing button is reported with its label but does not stop the test here; the caller gets
  // null. The label is narrowed character by character for the message, which is enough for plain
  // ASCII labels.
  gui::IGUIButton* button(MenuWindow* w, const wchar_t* text) {
    gui::IGUIButton* b = shownButton(w->getWindow(), text);
    EXPECT_NE(b, nullptr) << "no shown button " << std::string(text, text + std::wcslen(text));
    return b;
  }

  // Declared first and so destroyed last, after the members that work with paths inside it.
  TempFolder folder;
  IrrlichtDevice* device = nullptr;
  gui::IGUIEnvironment* env = nullptr;
  std::unique_ptr<Context> context;
  std::unique_ptr<TestMenuHost> host;
  std::vector<std::unique_ptr<MenuWindow>> windows;
};

// For tests that write .gui files. Through the link to the build's media such a write would change
// the build's own files.
struct OwnMedia : MenuWindows {
  OwnMedia() : MenuWindows(false) {}
};

}  // namespace

TEST_F(MenuWindows, RadiosOpenOnTheReceiversPresentUseAndApplyWhenClosed) {
  Radios radios;
  // A localizer together with a glideslope is what the window shows as one ILS usage, row 3 of the
  // list, with the localizer's 109300000 Hz as 109.300 MHz.
  radios.used = {{IRadioManager::LOCALIZER, 109300000}, {IRadioManager::GLIDESLOPE, 333800000}};
  context->getSensorManager()->setActiveRadioManager(&radios);
  RadiosWindow* w = keep(RadiosWindow::create(*host));
  ASSERT_NE(w, nullptr);

  w->toggle();
  ASSERT_TRUE(w->getWindow()->isVisible());
  EXPECT_EQ(w->getUsageList()->getSelected(), 3);
  EXPECT_EQ(std::wstring(w->getFrequencyBox()->getText()), L"109.300");
  // The steps add up from 109.300: +1 gives 110.300, -0.05 gives 110.250, and the +0.05 below
  // returns to 110.300.
  EXPECT_TRUE(w->processEvent(clickOn(button(w, L"+1"))));
  EXPECT_TRUE(w->processEvent(clickOn(button(w, L"-0.05"))));
  EXPECT_EQ(std::wstring(w->getFrequencyBox()->getText()), L"110.250");
  EXPECT_TRUE(w->processEvent(clickOn(button(w, L"+0.05"))));

  // OK applies the ILS pair and closes.
  EXPECT_TRUE(w->processEvent(clickOn(button(w, L"OK"))));
  EXPECT_FALSE(w->getWindow()->isVisible());
  EXPECT_EQ(radios.used[0], std::make_pair(IRadioManager::LOCALIZER, uint64_t(110300000)));
  // The glideslope was never entered: it follows from the localizer, 110.300 MHz being paired with
  // 335.000 MHz.
  EXPECT_EQ(radios.used[1], std::make_pair(IRadioManager::GLIDESLOPE, uint64_t(335000000)));

  // Closing by the bar's toggle applies as well; an unpaired frequency is refused with a box.
  w->toggle();
  // ILS localizers use odd tenths of a megahertz, so 110.2 has no glideslope partner. The window
  // closes all the same, and the receivers keep the 110.300 applied before.
  w->getFrequencyBox()->setText(L"110.2");
  w->toggle();
  EXPECT_FALSE(w->getWindow()->isVisible());
  EXPECT_EQ(takeMessageBoxTexts(env), std::vector<std::wstring>{L"Error: Invalid localizer frequency."});
  EXPECT_EQ(radios.used[0].second, 110300000u);

  w->toggle();
  w->getUsageList()->setSelected(2);
  // The third way to close: the host hides the window and then calls its onHidden(), without any
  // button or toggle. The settings must be applied on this path too.
  host->hideMenuWindows();
  EXPECT_EQ(radios.used[0], std::make_pair(IRadioManager::ADSB_1090, uint64_t(1090000000)));
  // ADS-B needs one receiver, so the second one, which held the glideslope, is released.
  EXPECT_EQ(radios.used[1].first, IRadioManager::NONE);
  EXPECT_TRUE(takeMessageBoxTexts(env).empty());
}

TEST_F(MenuWindows, RadiosWithoutReceiversStayClosedAndSaySo) {
  RadiosWindow* w = keep(RadiosWindow::create(*host));
  ASSERT_NE(w, nullptr);
  Radios none;
  // No manager at all and a manager with zero radios must lead to the same message. The casts give
  // both list entries one type.
  for (IRadioManager* manager : {static_cast<IRadioManager*>(nullptr), static_cast<IRadioManager*>(&none)}) {
    context->getSensorManager()->setActiveRadioManager(manager);
    w->toggle();
    EXPECT_FALSE(w->getWindow()->isVisible());
    ASSERT_NE(w->getNoRadioBox(), nullptr);
    // "Ok" answers: the handle goes.
    SEvent ok = guiEvent(const_cast<CMBox*>(w->getNoRadioBox()), gui::EGET_MESSAGEBOX_YES);
    // The answer is handed straight to the window, so the box itself is still in the GUI and its
    // text can be collected below.
    EXPECT_TRUE(w->processEvent(ok));
    EXPECT_EQ(w->getNoRadioBox(), nullptr);
    EXPECT_EQ(takeMessageBoxTexts(env),
              std::vector<std::wstring>{L"Error: No radios connected (Varnexo required)."});
  }
}

TEST_F(OwnMedia, AWindowWhoseDefinitionIsMissingOrIncompleteIsLeftOut) {
  const std::string radios = readFile(VELTRIN_BIN_DIR "/media/GUI/radios.gui");
  const std::string qnh = readFile(VELTRIN_BIN_DIR "/media/GUI/qnh.gui");
  ASSERT_FALSE(radios.empty());
  ASSERT_FALSE(qnh.empty());
  // Renames one element's Id, so the element stays in the file but can't be found by the name the
  // window looks for. The Id must occur in the text: replace() throws when find() found nothing.
  auto without = [](std::string text, const std::string& id) {
    const std::string line = "Id = " + id + "\n";
    text.replace(text.find(line), line.size(), "Id = gone\n");
    return text;
  };
  const std::string dir = folder.path() + "/media/GUI/";
  // Counted before any attempt, so that a window built halfway and then given up would show as an
  // extra element.
  const size_t windowsBefore = elementsOfType(env->getRootGUIElement(), gui::EGUIET_WINDOW).size();
  // What the log says for each window: the file, or the first Id that is missing or of
  // another kind.
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* radiosTold;
    const char* qnhTold;
  } cases[] = {
      {"no files", [] {}, "media/GUI/radios.gui is missing or empty",
       "media/GUI/qnh.gui is missing or empty"},
      {"radios without OK, qnh without the GNSS box",
       [&] {
         writeFile(dir + "radios.gui", without(radios, "bok"));
         writeFile(dir + "qnh.gui", without(qnh, "cuseGNSS"));
       },
       "media/GUI/radios.gui has no element \"bok\"", "media/GUI/qnh.gui has no element \"cuseGNSS\""},
      {"the frequency box is a button",
       [&] {
         std::string text = radios;
         // The 12 characters replaced are the whole of "Id = butHelp". The help button now carries
         // the edit box's Id, and an element of the wrong kind must be reported like a missing
         // one.
         text.replace(text.find("Id = butHelp"), 12, "Id = editFreq");
         writeFile(dir + "radios.gui", text);
         // Starts again from the unchanged text, so only this one Id is missing and the previous
         // case's has returned.
         writeFile(dir + "qnh.gui", without(qnh, "tcurAlt"));
       },
       "media/GUI/radios.gui has no element \"editFreq\"",
       "media/GUI/qnh.gui has no element \"tcurAlt\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    // Made through makeRadiosWindow() and not RadiosWindow::create(), since the log line about the
    // window left out is part of what is checked.
    EXPECT_EQ(makeRadiosWindow(*host), nullptr);
    EXPECT_EQ(makeAltimeterWindow(*host), nullptr);
    EXPECT_EQ(elementsOfType(env->getRootGUIElement(), gui::EGUIET_WINDOW).size(), windowsBefore)
        << "a window left out leaves nothing behind";
    // The whole log is searched, earlier cases included. This works because each case expects a
    // different text for each window; a new case needs texts of its own.
    const std::string log = readFile(folder.path() + "/.Veltrin/Logs/log.txt");
    EXPECT_NE(log.find(std::string("The radios window is left out: ") + c.radiosTold + "\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(std::string("The altimeter setting window is left out: ") + c.qnhTold + "\n"),
              std::string::npos)
        << log;
  }
  // With the original files back both windows can be made, which shows that the edits alone caused
  // the refusals.
  writeFile(dir + "radios.gui", radios);
  writeFile(dir + "qnh.gui", qnh);
  EXPECT_NE(makeRadiosWindow(*host), nullptr);
  EXPECT_NE(makeAltimeterWindow(*host), nullptr);
}

TEST_F(MenuWindows, AltimeterManualSettingStepsInHectopascalsAndInches) {
  SensorManager* sensors = context->getSensorManager();
  // The figures expected below are all worked out from this starting pressure.
  ASSERT_DOUBLE_EQ(sensors->getFallbackSeaLevelPressure(), 1013.25);
  AltimeterWindow* w = keep(AltimeterWindow::create(*host));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getRect(), core::recti(192, 120, 1088, 680));
  EXPECT_FALSE(w->getWindow()->isDraggable());

  w->toggle();
  EXPECT_TRUE(w->getWindow()->isVisible());
  // Opening this window asks the host to clear the side windows only, which is a different call
  // from hiding the menu's windows.
  EXPECT_EQ(host->sideHideCalls, 1);
  EXPECT_EQ(host->hideCalls, 0) << "the radios and playback windows stay as they are";
  // Without a static-pressure source the setting is manual: no automatic box, the steps shown.
  w->render();
  EXPECT_TRUE(sensors->getForceAltimeterFallback());
  // Collects the hectopascal text first and the inches text second, in two passes, so the result
  // doesn't depend on the order of the elements in the window. Hidden texts are skipped.
  auto shownTexts = [&] {
    std::vector<std::wstring> texts;
    for (gui::IGUIElement* e : elementsOfType(w->getWindow(), gui::EGUIET_STATIC_TEXT))
      if (isShown(e) && std::wstring(e->getText()).find(L" mbars") != std::wstring::npos) texts.push_back(e->getText());
    for (gui::IGUIElement* e : elementsOfType(w->getWindow(), gui::EGUIET_STATIC_TEXT))
      if (isShown(e) && std::wstring(e->getText()).find(L" Hg") != std::wstring::npos) texts.push_back(e->getText());
    return texts;
  };
  for (gui::IGUIElement* box : elementsOfType(w->getWindow(), gui::EGUIET_CHECK_BOX)) {
    EXPECT_EQ(isShown(box), false) << "no pressure: neither check box";
  }
  EXPECT_EQ(shownTexts(), (std::vector<std::wstring>{L"1013 mbars", L"29.92 Hg"}));
  // One hundredth of an inch is about 0.34 hPa: 1013.25 becomes 1013.59, which is shown rounded as
  // 1014, while the inches go from 29.92 to 29.93.
  w->processEvent(clickOn(button(w, L"+0.01")));
  EXPECT_EQ(shownTexts(), (std::vector<std::wstring>{L"1014 mbars", L"29.93 Hg"}));
  w->processEvent(clickOn(button(w, L"-0.01")));
  // These buttons step in hectopascals: ten times -10 takes 1013.25 to 913.25, shown as 913, which
  // is 26.97 inches.
  for (int i = 0; i < 10; ++i) w->processEvent(clickOn(button(w, L"-10")));
  EXPECT_EQ(shownTexts(), (std::vector<std::wstring>{L"913 mbars", L"26.97 Hg"}));

  // A setting no formula can use is refused by the sensor manager: the window shows the one in
  // force, never the refused one.
  for (int i = 0; i < 90; ++i) w->processEvent(clickOn(button(w, L"-10")));
  // Adding 0.5 before the cut to int rounds to the nearest whole number, as the window's text
  // does.
  EXPECT_EQ(shownTexts()[0], std::to_wstring(int(sensors->getFallbackSeaLevelPressure() + 0.5)) + L" mbars");

  w->processEvent(clickOn(button(w, L"OK")));
  EXPECT_FALSE(w->getWindow()->isVisible());
}

TEST_F(MenuWindows, PlaybackTogglesAndDrivesTheSensorManagersReplay) {
  SensorManager* sensors = context->getSensorManager();
  PlaybackWindow* w = keep(PlaybackWindow::create(*host));
  ASSERT_NE(w, nullptr);
  // The side width of 384 plus 20, right-aligned on a 1280 wide screen, and 180 high, standing on
  // the bottom bar's top edge at 750: left 876, top 570.
  EXPECT_EQ(w->getRect(), core::recti(1280 - 384 - 20, 750 - 180, 1280, 750));
  w->toggle();
  EXPECT_TRUE(w->getWindow()->isVisible());
  w->toggle();
  EXPECT_FALSE(w->getWindow()->isVisible());
  EXPECT_EQ(host->hideCalls, 0) << "no other window is touched";
  w->toggle();

  // The box takes 1 to 1000. 5000 is cut to 1000, while 0 and text that is no number become 1. The
  // corrected value goes back into the box and also moves the bar.
  struct Case {
    const wchar_t* typed;
    const wchar_t* shown;
    s32 bar;
  } cases[] = {{L"5000", L"1000", 1000}, {L"x", L"1", 1}, {L"0", L"1", 1}, {L"250", L"250", 250}};
  for (const Case& c : cases) {
    w->getPositionBox()->setText(c.typed);
    EXPECT_TRUE(w->processEvent(guiEvent(w->getPositionBox(), gui::EGET_EDITBOX_ENTER)));
    EXPECT_EQ(std::wstring(w->getPositionBox()->getText()), c.shown);
    EXPECT_EQ(w->getPositionBar()->getPos(), c.bar);
  }
  w->getPositionBar()->setPos(700);
  // setPos() moves the bar without sending an event, so the change a user's drag would report is
  // handed over by hand.
  w->processEvent(guiEvent(w->getPositionBar(), gui::EGET_SCROLL_BAR_CHANGED));
  EXPECT_EQ(std::wstring(w->getPositionBox()->getText()), L"700");

  w->processEvent(clickOn(w->getPauseButton()));
  EXPECT_EQ(sensors->getPlaybackState(), SensorManager::PLAYBACK_PAUSED);
  // The button names what the next press will do, not the present state.
  EXPECT_EQ(std::wstring(w->getPauseButton()->getText()), L"Play");
  w->processEvent(clickOn(shownButton(w->getWindow(), L"Stop")));
  EXPECT_EQ(sensors->getPlaybackState(), SensorManager::PLAYBACK_STOPPED);
  // From the stopped state the same button starts playing, so it is not a mere switch between
  // playing and paused.
  w->processEvent(clickOn(w->getPauseButton()));
  EXPECT_EQ(sensors->getPlaybackState(), SensorManager::PLAYBACK_PLAYING);
  EXPECT_EQ(std::wstring(w->getPauseButton()->getText()), L"Pause");

  // One step down shows 0.6; two steps up from there reach 2, shown without decimals.
  w->processEvent(clickOn(button(w, L"<<")));
  EXPECT_EQ(std::wstring(w->getSpeedText()->getText()), L"0.6");
  w->processEvent(clickOn(button(w, L">>")));
  w->processEvent(clickOn(button(w, L">>")));
  EXPECT_FLOAT_EQ(sensors->getPlaybackSpeed(), 2.0f);
  EXPECT_EQ(std::wstring(w->getSpeedText()->getText()), L"2");
  for (gui::IGUIElement* box : elementsOfType(w->getWindow(), gui::EGUIET_CHECK_BOX)) {
    static_cast<gui::IGUICheckBox*>(box)->setChecked(false);
    // As with the scroll bar, setChecked() alone sends nothing; the window learns of the change
    // from this event.
    w->processEvent(guiEvent(box, gui::EGET_CHECKBOX_CHANGED));
  }
  EXPECT_FALSE(sensors->getPlaybackLoop());
}

namespace {

// A recording in play: its position moves on by `step` with every frame while it plays.
struct RecordingInPlay : SeekableStandIn {
  // Starts at a quarter of the recording, away from both ends and from the positions typed in the
  // test.
  explicit RecordingInPlay(SensorManager* sensors) : sensors(sensors) { position = 0.25f; }
  // One frame of the program.
  void frame() {
    if (sensors->getPlaybackState() == SensorManager::PLAYBACK_PLAYING) position += step;
  }

  SensorManager* sensors;
  // A hundredth per frame is about ten of the box's thousandths, so a box that wrongly followed
  // the recording during typing would show it at the next frame.
  float step = 0.01f;
};

}  // namespace

// The pilot types a position into the box and confirms it with Enter: while the recording
// plays on, the box keeps what is typed, and Enter takes it (nothing is sought on the way).
TEST_F(MenuWindows, ATypedPlaybackPositionIsTakenOnEnterPlayingOrPaused) {
  SensorManager* sensors = context->getSensorManager();
  RecordingInPlay recording(sensors);
  sensors->registerSeekableSensor(&recording);
  // The window works on the primary seekable sensor, so the seeks can be seen only if the
  // recording is that one.
  ASSERT_EQ(sensors->getPrimarySeekableSensor(), &recording);
  PlaybackWindow* w = keep(PlaybackWindow::create(*host));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(std::wstring(w->getPositionUnit()->getText()), L"/1000");
  w->toggle();
  gui::IGUIEditBox* box = w->getPositionBox();
  // The recording moves before the window draws, so the box can be compared with the position of
  // the same frame.
  auto frame = [&] {
    recording.frame();
    w->render();
  };
  // The key goes through the device, so the edit box with the focus takes it as real typing. The
  // events queued on the way are then handed to the windows, as the menu would do.
  auto press = [&](irr::EKEY_CODE key, wchar_t ch) {
    device->postEventFromUser(keyEvent(key, true, ch));
    device->postEventFromUser(keyEvent(key, false, ch));
    host->deliverQueuedEvents();
  };
  for (const auto state : {SensorManager::PLAYBACK_PLAYING, SensorManager::PLAYBACK_PAUSED}) {
    const bool playing = state == SensorManager::PLAYBACK_PLAYING;
    SCOPED_TRACE(playing ? "playing" : "paused");
    sensors->setPlaybackState(state);
    // Seeks are counted for each pass on its own.
    recording.sought.clear();
    frame();
    EXPECT_EQ(std::wstring(box->getText()),
              std::to_wstring(PlaybackWindow::positionValue(recording.position)));
    click(device, box);
    host->deliverQueuedEvents();
    ASSERT_TRUE(env->hasFocus(box));
    // Emptied only once the box has the focus: without it the next frame would write the
    // recording's position back. Without the emptying the digits would join the old text.
    box->setText(L"");
    const std::wstring typed = playing ? L"600" : L"300";
    for (size_t i = 0; i < typed.size(); ++i) {
      // The codes of the digit keys follow one another, so the digit's distance from 0 gives its
      // key: 6 leads to KEY_KEY_6.
      press(irr::EKEY_CODE(irr::KEY_KEY_0 + (typed[i] - L'0')), typed[i]);
      frame();
      // After each digit a frame has passed, and the box must read 6, then 60, then 600.
      EXPECT_EQ(std::wstring(box->getText()), typed.substr(0, i + 1))
          << "the box keeps what is typed";
    }
    EXPECT_TRUE(recording.sought.empty()) << "nothing is sought before Enter";
    press(irr::KEY_RETURN, L'\r');
    // Exactly one seek: Enter must not apply the value twice, for example once more through the
    // bar it moves.
    ASSERT_EQ(recording.sought.size(), 1u);
    EXPECT_FLOAT_EQ(recording.sought[0], PlaybackWindow::positionOf(std::stoi(typed)));
    EXPECT_EQ(w->getPositionBar()->getPos(), std::stoi(typed));
    EXPECT_FALSE(env->hasFocus(box)) << "Enter ends the typing";
    // From here on the box follows the recording again.
    frame();
    EXPECT_EQ(std::wstring(box->getText()),
              std::to_wstring(PlaybackWindow::positionValue(recording.position)));
  }
}

TEST_F(MenuWindows, ForwardersAreAddedAfterTheirSetUpAndRemovedOnlyWhenTheyExist) {
  SensorManager* sensors = context->getSensorManager();
  auto kindOwner = std::make_unique<ScriptedKind>();
  // The sensor manager takes ownership below; this pointer stays so that the test can script the
  // kind and count its set-ups.
  ScriptedKind* kind = kindOwner.get();
  sensors->addSensorForwarderFactory(std::move(kindOwner));
  ForwarderWindow* w = keep(ForwarderWindow::create(*host));
  ASSERT_NE(w, nullptr);
  w->toggle();
  ASSERT_TRUE(w->getWindow()->isVisible());
  ASSERT_EQ(w->getMethodsList()->getItemCount(), 1u);
  EXPECT_EQ(std::wstring(w->getMethodsList()->getListItem(0)), L"Scripted");

  // "Add" without a chosen kind does nothing; a cancelled set-up adds nothing.
  EXPECT_TRUE(w->processEvent(clickOn(w->getAddButton())));
  EXPECT_EQ(kind->setups, 0);
  w->getMethodsList()->setSelected(0);
  kind->accept = false;
  EXPECT_TRUE(w->processEvent(clickOn(w->getAddButton())));
  EXPECT_EQ(sensors->getSensorForwarderCount(), 0);
  EXPECT_TRUE(w->getWindow()->isVisible());
  // The menu was disabled during the cancelled set-up and enabled again after it. The exact list
  // also shows that the Add without a chosen kind left the menu alone.
  EXPECT_EQ(host->enabledCalls, (std::vector<bool>{false, true}));

  kind->accept = true;
  EXPECT_TRUE(w->processEvent(clickOn(w->getAddButton())));
  ASSERT_EQ(sensors->getSensorForwarderCount(), 1);
  // The cast holds because ScriptedKind creates nothing but NamedForwarder.
  EXPECT_FALSE(static_cast<NamedForwarder*>(sensors->getSensorForwarder(0))->paused);
  EXPECT_EQ(w->getForwardersList()->getItemCount(), 1u);
  EXPECT_EQ(std::wstring(w->getForwardersList()->getListItem(0)), L"Named");
  // Read anew from the file, so the forwarder must have been saved by now and not merely be held
  // in memory. F0 is the section of the first forwarder.
  IniFile config(context->getPath("data/config.ini"));
  EXPECT_EQ(config.get("F0", "ForwarderFactoryName"), "Scripted");

  // "Remove" shows only with a selection; the question's "Yes" removes the row selected then,
  // and nothing when that row no longer exists.
  w->render();
  EXPECT_FALSE(w->getRemoveButton()->isVisible());
  w->getForwardersList()->setSelected(0);
  w->render();
  EXPECT_TRUE(w->getRemoveButton()->isVisible());
  w->processEvent(clickOn(w->getRemoveButton()));
  ASSERT_NE(w->getRemoveBox(), nullptr);
  // The answer is recognised by the box that sent it, so the event carries this question's box as
  // its caller.
  SEvent yes = guiEvent(const_cast<CMBox*>(w->getRemoveBox()), gui::EGET_MESSAGEBOX_YES);
  // The selection disappears between question and answer. The Yes then has no row to act on and
  // must still close the question.
  w->getForwardersList()->setSelected(-1);
  EXPECT_TRUE(w->processEvent(yes));
  EXPECT_EQ(sensors->getSensorForwarderCount(), 1);
  EXPECT_EQ(w->getRemoveBox(), nullptr);
  w->getForwardersList()->setSelected(0);
  w->processEvent(clickOn(w->getRemoveButton()));
  // The second question has a box of its own, so the event must be pointed at it before it is used
  // again.
  yes.GUIEvent.Caller = const_cast<CMBox*>(w->getRemoveBox());
  EXPECT_TRUE(w->processEvent(yes));
  EXPECT_EQ(sensors->getSensorForwarderCount(), 0);
  EXPECT_EQ(w->getForwardersList()->getItemCount(), 0u);
  EXPECT_EQ(takeMessageBoxTexts(env).size(), 2u);
}

TEST_F(MenuWindows, AScreenChangeDuringAForwardersSetUpEndsTheEventWithoutTheOldWindow) {
  SensorManager* sensors = context->getSensorManager();
  auto kindOwner = std::make_unique<ScriptedKind>();
  ScriptedKind* kind = kindOwner.get();
  sensors->addSensorForwarderFactory(std::move(kindOwner));
  ForwarderWindow* w = keep(ForwarderWindow::create(*host));
  ASSERT_NE(w, nullptr);
  w->toggle();
  w->getMethodsList()->setSelected(0);
  gui::IGUIButton* add = w->getAddButton();
  // The screen change rebuilds the menu: the window is gone when the set-up returns.
  const std::map<int, Context::ResizeCallback> before = context->resizeCallbacks;
  kind->during = [&] {
    // Walks a copy, because a callback may change the registered map while it runs. Those in the
    // snapshot are skipped, so only the ones of the running step hear of the change.
    for (auto& callback : std::map<int, Context::ResizeCallback>(context->resizeCallbacks)) {
      if (!before.count(callback.first)) callback.second.call();
    }
    // The host's plain pointers go before the windows they point to are deleted.
    host->windows.clear();
    windows.clear();
  };
  // The window is deleted inside this call, so w must not be used from here on. The result is
  // false although the click was handled.
  EXPECT_FALSE(w->processEvent(clickOn(add)));
  EXPECT_EQ(context->resizeCallbacks.size(), before.size()) << "the guard's callback stays registered";
  EXPECT_EQ(sensors->getSensorForwarderCount(), 1) << "the forwarder set up is still added";
  // Only the disabling is recorded: after the rebuild the old window no longer enables the menu.
  EXPECT_EQ(host->enabledCalls, std::vector<bool>{false});
}

TEST_F(MenuWindows, AScreenChangeWhileAWindowsHelpPageIsUpWaitsForItsEnd) {
  ASSERT_NE(context->getPanelManager(), nullptr);
  Radios radios;
  // One receiver is needed, since without any the radios window would not open.
  radios.used = {{IRadioManager::ADSB_1090, 1090000000}};
  context->getSensorManager()->setActiveRadioManager(&radios);
  MenuWindow* const kinds[] = {keep(RadiosWindow::create(*host)), keep(ForwarderWindow::create(*host))};
  // Kept from the start, because OnResize() changes what the driver reports and the test has to
  // return to this size.
  const core::dimension2du size = device->getVideoDriver()->getScreenSize();
  const size_t callbacks = context->resizeCallbacks.size();
  // The help page's first frame brings the change, which ends the page.
  setTestClock(100.0);
  bool armed = false;
  bool changed = false;
  // Runs in place of the wait between frames and moves the test clock by that time. It brings one
  // size change for each window, and only while the help page is up.
  context->frameSleep = [&](u32 ms) {
    advanceTestClock(ms / 1000.0);
    if (!armed || changed) return;
    changed = true;
    device->getVideoDriver()->OnResize(core::dimension2du(size.Height, size.Width));
  };
  for (MenuWindow* w : kinds) {
    ASSERT_NE(w, nullptr);
    changed = false;
    w->toggle();
    ASSERT_TRUE(w->getWindow()->isVisible());
    // Armed just around the click, so the change falls within the help page's frames and not in
    // those run further down.
    armed = true;
    // This call returns only when the help page has ended; the frames in between run inside it.
    w->processEvent(clickOn(button(w, L"Help")));
    armed = false;
    EXPECT_TRUE(changed) << "the help page ran frames";
    EXPECT_FALSE(context->getPanelManager()->isManualVisible());
    EXPECT_EQ(context->resizeCallbacks.size(), callbacks) << "no callback of the step stays";
    // Processed once the page has ended, and back to the first size for the next window.
    for (const core::dimension2du& next : {core::dimension2du(size.Height, size.Width), size}) {
      device->getVideoDriver()->OnResize(next);
      bool processed = false;
      // Each round moves the clock by 0.1 s, as the change may be taken up only after some time.
      // The limit of 100 rounds, 10 s on the test clock, turns a change that never comes through
      // into a failure and not an endless loop.
      for (int frame = 0; frame < 100 && !processed; ++frame) {
        processed = context->yieldAndUpdate() == 1;
        advanceTestClock(0.1);
      }
      EXPECT_TRUE(processed);
    }
    // Closes this window so that the next one opens from a clean start.
    host->hideMenuWindows();
  }
  // The earlier function refers to locals of this test, while the context lives on until the
  // fixture is destroyed, so it is replaced before they go.
  context->frameSleep = [](u32 ms) { advanceTestClock(ms / 1000.0); };
  clearTestClock();
}
