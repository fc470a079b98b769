/*
 * Builds whole contexts on a null device, in temporary program directories and mostly on a test
 * clock, and checks what construction, settings, fonts, sensors, screen changes and frame pacing
 * do. A test first puts files in place, then creates the context, since the constructor already
 * reads fonts and settings from disk. The fixture serves tests that need one plain context; tests
 * that vary the files or start the program twice build their own. Screen changes are driven by
 * resizing the driver and calling frames until the context reports them processed. A context must
 * be deleted before its device is dropped.
 */
#include "AircraftManager.h"
#include "ChartServices.h"
#include "IChartElementFactory.h"
#include "ConcurrentImageLoader.h"
#include "Context.h"
#include "input/EventReceiver.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "GUI.h"
#include "IniFile.h"
#include "InputSystem.h"
#include "IrrCompat.h"
#include "LanguageManager.h"
#include "LogbookManager.h"
#include "Logger.h"
#include "Drawer2D.h"
#include "MaterialManager.h"
#include "MaterialManagerServices.h"
#include "MaterialServices.h"
#include "NullDevice.h"
#include "PanelManager.h"
#include "SensorManager.h"
#include "Skin.h"
#include "TerrainManager.h"
#include "StringUtils.h"
#include "startup/SystemManager.h"
#include "TempFolder.h"
#include "ThreadInfo.h"
#include "Timing.h"
#include "TouchKeyboard.h"
#include "UnitConverter.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A whole context asks for a sensor profile first; these tests start with the stored set-up, as
// "Use Last Settings" does.
const bool storedSensorsKept = [] {
  // This runs while the program's static objects are set up, before main starts the first test.
  // The empty functions replace the dialogs, which would otherwise wait for a user in every
  // context that loads its settings.
  Context::profileChooserOverride() = [](IniFile*) {};
  // No preferences dialog either: the first layout load would wait in it.
  Context::preferenceDialogOverride() = [](bool, bool) {};
  return true;
}();

// The generated fonts and their list, as the program directory has them.
void copyFonts(const std::string& home) {
  // The copy below creates the sdff folder itself but not its parent, so media has to exist first.
  std::filesystem::create_directories(home + "media");
  std::filesystem::copy(VELTRIN_BIN_DIR "/media/sdff", home + "media/sdff",
                        std::filesystem::copy_options::recursive);
}

// A program directory that has started before: no first-start files are written.
void markStarted(const std::string& home) {
  writeFile(home + "data/3.1_data_created", "");
}

// The storage locations chosen (all beside the program), as after the one-time dialog: a loaded
// layout's chart database needs "data/data.ini".
void chooseStorage(const std::string& home) {
  // One line is written for each key, all naming the same directory; with home "/tmp/a/" the first
  // reads "Backgrounds = /tmp/a/".
  std::string locations;
  for (const char* key : {"Backgrounds", "Data", "Logs", "Terrain"})
    locations += std::string(key) + " = " + home + "\n";
  writeFile(home + "data/data.ini", locations);
}

// Holds one context made without registering sensor factories or loading the stored settings (last
// constructor argument false). The program directory has its storage locations but no start
// marker, no fonts and no media.
class ContextTest : public testing::Test {
 protected:
  void SetUp() override {
    // The closing slash belongs to home: the tests append relative names such as "data/config.ini"
    // directly to it.
    home = folder.path() + "/";
    // The locations must be on disk before the context is built, as its log already goes to the
    // chosen place.
    chooseStorage(home);
    device = openNullDevice(1280, 800);
    ASSERT_NE(device, nullptr);
    setTestClock(100.0);
    context = new Context(device, (home + "veltrin").c_str(), false);
  }

  void TearDown() override {
    // The context still uses the device, so it goes first. A test that has deleted it itself
    // leaves null here, which delete accepts.
    delete context;
    clearTestClock();
    if (device) device->drop();
  }

  void resize(irr::u32 w, irr::u32 h) {
    // This tells just the driver its new size. No event is sent; the context finds the difference
    // in its next frame and starts counting from there.
    device->getVideoDriver()->OnResize(irr::core::dimension2d<irr::u32>(w, h));
  }

  // One frame of a loop that spent dt seconds of its own (more than the frame time, so
  // the pacing never sleeps here).
  int frame(double dt = 0.1) {
    advanceTestClock(dt);
    // The result is 0 when no screen change is open, 2 while one waits, and 1 in the frame that
    // processes it. The resize tests below rest on these three values.
    return context->yieldAndUpdate();
  }

  TempFolder folder;
  std::string home;
  irr::IrrlichtDevice* device = nullptr;
  Context* context = nullptr;
};

}  // namespace

TEST_F(ContextTest, ConstructionAndTeardown) {
  EXPECT_EQ(context->getIrrlichtDevice(), device);
  ASSERT_NE(context->eventReceiver, nullptr);
  EXPECT_EQ(device->getEventReceiver(), context->eventReceiver);
  EXPECT_EQ(context->getEventReceiver(), context->eventReceiver);
  ASSERT_NE(context->mainLogger, nullptr);
  // The context's logger is also the current one, through which code without a context can log;
  // the teardown check below expects it to be withdrawn again.
  EXPECT_EQ(currentLogger(), context->mainLogger);
  ASSERT_NE(context->fontManager, nullptr);
  ASSERT_NE(context->drawer, nullptr);
  EXPECT_EQ(context->getDrawer(), context->drawer);
  ASSERT_NE(context->systemManager, nullptr);
  EXPECT_EQ(context->systemManager->getAppHome(), home);
  ASSERT_NE(context->threadInfo, nullptr);
  EXPECT_EQ(context->threadInfo->getData(), nullptr);
  EXPECT_EQ(context->getScreenOrientationRoll(context->threadInfo), 0.0);
  EXPECT_TRUE(context->isRawGyro());
  EXPECT_FALSE(context->shallExit());

  // Paths are absolute: program files under the program directory, logs in the log storage
  // location, which lies there too until the user chooses another.
  EXPECT_EQ(context->getPath("data/config.ini"), home + "data/config.ini");
  // An empty name gives the program directory itself, closing slash included.
  EXPECT_EQ(context->getPath(""), home);
  EXPECT_EQ(context->getPath("Screenshots/"), home + "Screenshots/");
  // The log folder is moved to its storage location with ".Veltrin/" in between, whereas
  // Screenshots/ above stays directly beside the program.
  EXPECT_EQ(context->getPath("Logs/"), home + ".Veltrin/Logs/");
  // A path that is already absolute comes back unchanged instead of being set behind home.
  EXPECT_EQ(context->getPath("/etc/x"), "/etc/x");
  // No fonts, no models and no GUI definitions in this program directory: the built-in font
  // draws, airports go without runways in 3D, the 3D view without a tunnel, there is no weather
  // dialog, and the log says so.
  EXPECT_EQ(readFile(home + ".Veltrin/Logs/log.txt"),
            home + ".Veltrin/Logs/cpp: Create Managers\n"
                   "The weather dialog is not available: its definition lacks airportEdit, "
                   "searchAirports, corrEdit, searchFlightplan, metar, taf, decode, close, show, "
                   "htiRect\n"
                   "cpp: Load Font\nThe font list " + home +
                "media/sdff/fonts.ini is missing; text is drawn with the built-in font\n"
                "The 3D view shows no tunnel: the gate model media/rect.b3d: it could not be "
                "loaded\n"
                "The data-package window is not available: media/GUI/updates.gui: it is missing or "
                "has no elements.\n"
                "The login window is left out: media/GUI/login.gui is missing or has no elements\n"
                "The account-creation window is left out: media/GUI/createAccount.gui is missing "
                "or has no elements\n"
                "cpp: Set Up Factories\n"
                "Airports: the model media/airport.b3d could not be loaded\n");

  // Deleted here and not in TearDown, so that the device can be examined while it outlives the
  // context. Setting the pointer to null keeps TearDown from deleting it a second time.
  delete context;
  context = nullptr;
  EXPECT_EQ(device->getEventReceiver(), nullptr);
  EXPECT_EQ(currentLogger(), nullptr);
  // Events after teardown reach nobody.
  irr::SEvent e;
  // The event was declared without an initialiser, so the fields that matter are filled in by
  // hand.
  e.EventType = irr::EET_USER_EVENT;
  e.UserEvent.UserData1 = e.UserEvent.UserData2 = 0;
  EXPECT_FALSE(device->postEventFromUser(e));
}

// The named materials: panels reach them through the context's services, the terrain and map
// libraries reach the manager itself; the drawer draws with "Alpha". The null driver has no
// shaders: every name keeps the engine's material.
TEST_F(ContextTest, HoldsTheMaterialManagerAndGivesTheDrawerItsAlphaMaterial) {
  ASSERT_NE(context->materialManager, nullptr);
  EXPECT_EQ(materialManager(context), context->materialManager);
  // The context is also a MaterialServices. That base may lie at another address inside the
  // object, so the comparison is made with the converted pointer.
  ASSERT_EQ(materialServices(context), static_cast<MaterialServices*>(context));
  // Names are matched with their case: "alpha" gets the solid material, "Alpha" the transparent
  // one. "Terrain2D" is solid too, as there is no shader to replace it on this driver.
  const struct {
    const char* name;
    irr::video::E_MATERIAL_TYPE type;
  } cases[] = {{"Alpha", irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL},
               {"VertexAlpha", irr::video::EMT_TRANSPARENT_VERTEX_ALPHA},
               {"Terrain2D", irr::video::EMT_SOLID},
               {"alpha", irr::video::EMT_SOLID}};
  for (const auto& c : cases) EXPECT_EQ(namedMaterialType(context, c.name), c.type) << c.name;
  EXPECT_EQ(context->drawer->getMaterialType(), namedMaterialType(context, "Alpha"));
  EXPECT_EQ(context->materialManager->terrain2DCallback, nullptr);
  // Without a context the lookup must not fail but give the solid material.
  EXPECT_EQ(namedMaterialType(nullptr, "Alpha"), irr::video::EMT_SOLID);
}

// Records the name of each member as the observer reports it and compares the two complete lists.
// A member added, removed or moved in the constructor or destructor has to be changed here as
// well.
TEST(ContextLifecycle, MembersAreCreatedAndDeletedInTheirFixedOrder) {
  TempFolder folder;
  const std::string home = folder.path() + "/";
  irr::IrrlichtDevice* device = openNullDevice(640, 480);
  ASSERT_NE(device, nullptr);

  std::vector<std::string> created, deleted;
  // The three flags start with the opposite of what is expected at the end, so the test also fails
  // when the observer is not called for the system manager at all.
  bool loggerAtSystemManager = true;
  bool defaultsWhenSystemManagerDone = false, loggerWhenSystemManagerDeleted = false;
  // The observer is static and so can be set before the context exists, which is the only way to
  // see the constructor at work.
  Context::lifecycleObserver = [&](const char* member, bool isCreated) {
    const std::string name = member;
    (isCreated ? created : deleted).push_back(name);
    // For the other members the order alone counts; the state of the disk and of the logger is
    // examined just around the system manager.
    if (name != "systemManager") return;
    if (isCreated) {
      // The system manager is the first to touch the disk; it has written the defaults
      // before the settings are read, and the logger comes after it.
      defaultsWhenSystemManagerDone = exists(home + "data/config.ini");
      // Seen from inside the constructor: "mainLogger" comes later in the list, so there must be
      // no current logger yet.
      loggerAtSystemManager = currentLogger() != nullptr;
    } else {
      // While the system manager goes, the logger must still be there; "mainLogger" is the last
      // name in the list of deletions.
      loggerWhenSystemManagerDeleted = currentLogger() != nullptr;
    }
  };

  // With the fonts in place the context has a font of its own, so the skin checks before and after
  // the deletion have something to tell apart.
  copyFonts(home);
  Context* context = new Context(device, (home + "veltrin").c_str(), false);
  irr::gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
  ASSERT_NE(context->getFlexibleFont(), nullptr);
  EXPECT_EQ(skin->getFont(), context->getFlexibleFont()) << "the GUI draws with it";
  ASSERT_NE(context->languageManager, nullptr);
  // The global pointer lmgr follows the context's language manager and must be null again after
  // the deletion, or later users would reach a freed object.
  EXPECT_EQ(lmgr, context->languageManager);
  delete context;
  EXPECT_EQ(lmgr, nullptr);
  // The application skin has gone; the engine skin it wrapped is back.
  EXPECT_EQ(device->getGUIEnvironment()->getSkin()->getFont(),
            device->getGUIEnvironment()->getBuiltInFont())
      << "nothing draws with a font whose manager has gone";
  // The function refers to locals of this test and would be called by the contexts of later tests
  // if it stayed set.
  Context::lifecycleObserver = nullptr;
  device->drop();

  // Creation does not follow the index of the chart factories: number 2 comes after number 7, then
  // 8 and 9.
  EXPECT_EQ(created, (std::vector<std::string>{"threadInfo", "fontManager", "drawer",
                                               "imageLoader", "skin", "systemManager", "requestSender",
                                               "rpcClient", "blockingCaller", "statsSender",
                                               "statsClient", "mainLogger", "unitConverter", "languageManager", "panelManager",
                                               "sensorManager", "procedureManager", "eventReceiver", "inputSystem",
                                               "hwInputManager", "shortcutManager", "logbookManager", "rateMeManager", "aircraftManager",
                                               "materialManager", "updateManager", "wifiControl", "chartElementFactories[0]",
                                               "chartElementFactories[1]", "chartElementFactories[3]",
                                               "chartElementFactories[4]", "chartElementFactories[5]",
                                               "chartElementFactories[6]", "chartElementFactories[7]",
                                               "chartElementFactories[2]", "chartElementFactories[8]",
                                               "chartElementFactories[9]"}));
  // Deletion is not creation in reverse. The update manager goes first although it was made late,
  // the chart factories go by index from 0 to 9, and the skin outlasts the drawer and the font
  // manager.
  EXPECT_EQ(deleted, (std::vector<std::string>{"updateManager", "unitConverter", "logbookManager", "panelManager", "procedureManager", "sensorManager",
                                               "drawer", "inputSystem", "aircraftManager",
                                               "eventReceiver", "wifiControl", "materialManager", "fontManager", "threadInfo",
                                               "imageLoader", "languageManager", "hwInputManager",
                                               "shortcutManager", "chartElementFactories[0]",
                                               "chartElementFactories[1]", "chartElementFactories[2]",
                                               "chartElementFactories[3]", "chartElementFactories[4]",
                                               "chartElementFactories[5]", "chartElementFactories[6]",
                                               "chartElementFactories[7]", "chartElementFactories[8]",
                                               "chartElementFactories[9]",
                                               "systemManager", "skin", "blockingCaller", "rpcClient",
                                               "requestSender", "statsClient", "statsSender", "rateMeManager", "mainLogger"}));
  EXPECT_TRUE(defaultsWhenSystemManagerDone);
  EXPECT_FALSE(loggerAtSystemManager);
  EXPECT_TRUE(loggerWhenSystemManagerDeleted);
}

// Starts one context for each choice of font and offset and checks the file behind the font as
// well as its scale. The settings are looked at for this although the last constructor argument is
// false.
TEST(ContextFont, TheSettingsChooseTheApplicationFontAndRobotoStandsInForAMissingOne) {
  struct Case {
    const char* font;
    const char* offset;
    const char* file;  // of the font expected, empty for none
    // The factor is 1.1 to the power of fontOffset: 2 gives 1.21 and -1 gives 1 / 1.1. An empty
    // offset counts as 0, and 99 is limited to 20.
    double factor;     // of the scale that fits "O_O_O_O_" into a button
    bool withFonts;
  } cases[] = {
      {"DejaVu Sans Mono", "2", "DejaVuSansMono.fnt", 1.21, true},
      {"DejaVu Sans Bold", "-1", "DejaVuSans-Bold.fnt", 1.0 / 1.1, true},
      {"Ubuntu (Regular)", "", "UbuntuRegular.fnt", 1.0, true},
      {"No such font", "0", "Roboto.fnt", 1.0, true},
      {"../sdff/DejaVuSans.fnt", "0", "Roboto.fnt", 1.0, true},
      {"DejaVu Sans", "99", "DejaVuSans.fnt", std::pow(1.1, 20), true},
      {"DejaVu Sans", "0", "", 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    TempFolder folder;
    const std::string home = folder.path() + "/";
    markStarted(home);
    // The version lines are needed: settings without them count as damaged and would be replaced
    // by the defaults, and the font chosen here would be lost.
    writeFile(home + "data/config.ini", std::string("major=3\nminor=1\nfont=") + c.font +
                                            "\nfontOffset=" + c.offset + "\n");
    if (c.withFonts) copyFonts(home);
    irr::IrrlichtDevice* device = openNullDevice(640, 480);
    ASSERT_NE(device, nullptr);
    // Fetched before the context installs its own skin, to compare with when no font could be
    // loaded.
    irr::gui::IGUIFont* engineFont = device->getGUIEnvironment()->getSkin()->getFont();
    Context* context = new Context(device, (home + "veltrin").c_str(), false);
    FlexibleFont* font = context->getFlexibleFont();
    if (!*c.file) {
      EXPECT_EQ(font, nullptr);
      EXPECT_EQ(device->getGUIEnvironment()->getSkin()->getFont(), engineFont);
    } else {
      ASSERT_NE(font, nullptr);
      // Pointers are compared: asking the font manager for the same file again must return the
      // very object the context uses. A file outside the list, like the path given as a name
      // above, must have led to Roboto.
      EXPECT_EQ(font, context->fontManager->getFont((home + "media/sdff/" + c.file).c_str()));
      EXPECT_EQ(font->getDefaultMaterialType(), context->fontManager->getSDFFMaterialType());
      EXPECT_FLOAT_EQ(font->getDefaultFatness(), 0.5f);
      // The reference scale is worked out with the same font and button size the context uses, so
      // the test holds no fixed scale that would depend on the screen.
      const float fit = font->calculateOptimalScale(
          L"O_O_O_O_", irr::core::dimension2du(irr::u32(context->getRecommendedButtonWidth()),
                                               irr::u32(context->getRecommendedButtonHeight())));
      // The tolerance is relative, one part in ten thousand of the expected scale.
      EXPECT_NEAR(font->getDefaultScale().X, fit * c.factor, 1e-4 * fit * c.factor);
    }
    delete context;
    device->drop();
  }
}

// Starts the program twice in one directory. The start marker is left out on purpose for the first
// run; that run must write it, and the second must then leave the files alone.
TEST(ContextFirstStart, WritesTheDefaultsOnceAndKeepsThemOnTheNextStart) {
  TempFolder folder;
  const std::string home = folder.path() + "/";
  chooseStorage(home);
  irr::IrrlichtDevice* device = openNullDevice(640, 480);
  ASSERT_NE(device, nullptr);

  Context* first = new Context(device, (home + "veltrin").c_str(), true);
  // A first start is no update, so the user gets no message although the settings have just been
  // written.
  EXPECT_TRUE(first->updateMessage.empty());
  delete first;
  for (const char* file : {"data/config.ini", "data/calibration.ini", "data/extSensorConfig.ini",
                           "data/hotspot.ini", "data/aircrafts.ini", "data/3.1_data_created"}) {
    EXPECT_TRUE(exists(home + file)) << file;
  }
  for (const char* dir : {"customElements", "Screenshots", "data/Packages", ".Veltrin/Images",
                          ".Veltrin/Terrain", ".Veltrin/ChartData", ".Veltrin/Logs"}) {
    struct stat st;
    // A plain file with one of these names would not do, hence the check for a directory.
    EXPECT_TRUE(stat((home + dir).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << dir;
  }
  IniFile config(home + "data/config.ini");
  // The defaults must carry the current version themselves, or the next start would take them for
  // old settings and replace them.
  EXPECT_TRUE(Context::isCurrentConfigVersion(config.get("", "major"), config.get("", "minor")));

  // A user's change survives the next start.
  config.set("", "preLandingReminder", "Mixture rich");
  ASSERT_TRUE(config.save(home + "data/config.ini"));
  // The bytes are read back after saving, so that the comparison below shows what the second start
  // did and not how IniFile lays out its text.
  const std::string changed = readFile(home + "data/config.ini");
  Context* second = new Context(device, (home + "veltrin").c_str(), true);
  EXPECT_TRUE(second->updateMessage.empty());
  EXPECT_EQ(second->preLandingReminder, L"Mixture rich");
  delete second;
  EXPECT_EQ(readFile(home + "data/config.ini"), changed);
  EXPECT_FALSE(exists(home + "data/config.ini.bak"));
  device->drop();
}

// Puts different settings files in place and checks four things that must agree: the message to
// the user, the log, the file on disk and the backup. DISTANCE=km serves as the mark of the user's
// file, since the default is nautical miles.
TEST(ContextConfigVersion, SettingsOfAnotherFormatOrDamagedAreReplacedAndKeptAsBackup) {
  // KEPT is the current version, UPDATED another version that can be read, DAMAGED a file whose
  // version cannot be read. The last two both restore the defaults and differ in the message.
  enum Outcome { KEPT, UPDATED, DAMAGED };
  struct Case {
    std::string text;
    Outcome outcome;
  };
  // There is a zero byte in the middle, so the length below comes from sizeof, less one for the
  // closing zero. The text "major=3" inside does not begin its line, and the file counts as
  // damaged.
  const char randomBytes[] = "\x8f[\x01\0major=3\nminor=1\n\xff=\x7f";
  const Case cases[] = {
      {"major=3\nminor=1\nDISTANCE=km\n", KEPT},
      {"major=3\nminor=0\nDISTANCE=km\n", UPDATED},
      {"major=2\nminor=1\nDISTANCE=km\n", UPDATED},  // minor is not looked at
      {"major=2\nDISTANCE=km\n", UPDATED},
      {"major=4\nminor=1\nDISTANCE=km\n", UPDATED},
      {"DISTANCE=km\n", DAMAGED},  // no version at all
      {"major=3\nDISTANCE=km\n", DAMAGED},
      {"major=three\nminor=1\nDISTANCE=km\n", DAMAGED},
      {"", DAMAGED},  // an empty file
      {std::string(randomBytes, sizeof(randomBytes) - 1), DAMAGED},  // random bytes
  };
  const std::wstring damagedText =
      L"The settings file data/config.ini was damaged and the default settings were restored; "
      L"the damaged file is kept as data/config.ini.bak.";
  irr::IrrlichtDevice* device = openNullDevice(640, 480);
  ASSERT_NE(device, nullptr);
  {
    // A folder in its place can be neither read nor kept: the defaults run from memory.
    TempFolder folder;
    const std::string home = folder.path() + "/";
    markStarted(home);
    chooseStorage(home);
    // Opening a directory as a settings file fails, whatever rights the test runs with.
    std::filesystem::create_directories(home + "data/config.ini");
    Context* context = new Context(device, (home + "veltrin").c_str(), true);
    EXPECT_EQ(context->updateMessage, L"The settings file data/config.ini could not be read and "
                                      L"the default settings are used.");
    delete context;
    EXPECT_FALSE(exists(home + "data/config.ini.bak"));
  }
  // A new directory is used for every case, so no backup or log of the case before can be mistaken
  // for a result.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempFolder folder;
    const std::string home = folder.path() + "/";
    markStarted(home);
    chooseStorage(home);
    writeFile(home + "data/config.ini", c.text);

    Context* context = new Context(device, (home + "veltrin").c_str(), true);
    const std::string log = readFile(home + ".Veltrin/Logs/log.txt");
    // True just when the user's own file was used, as the defaults do not choose kilometres.
    const bool km = context->unitConverter->getDefaultUnit(units::DISTANCE) == uint32_t(units::KM);
    // Copied, because the context is deleted before the checks.
    const std::wstring message = context->updateMessage;
    delete context;

    // Whatever was there before, the file on disk must now have the current version, so that the
    // next start does not report it again.
    const IniFile now(home + "data/config.ini");
    EXPECT_EQ(now.get("", "major"), "3");
    EXPECT_EQ(now.get("", "minor"), "1");
    if (c.outcome == KEPT) {
      EXPECT_EQ(message, L"");
      EXPECT_EQ(log.find("has been updated"), std::string::npos);
      EXPECT_TRUE(km);
      // A file of the current version is not even rewritten: it stays the same to the byte.
      EXPECT_EQ(readFile(home + "data/config.ini"), c.text);
      EXPECT_FALSE(exists(home + "data/config.ini.bak"));
      continue;
    }
    // The old file stays beside as the copy, and the settings in use are the defaults.
    EXPECT_TRUE(exists(home + "data/config.ini.bak"));
    // The backup must equal the old file byte for byte, also for the text with the zero byte, as
    // both sides are strings with a length.
    EXPECT_EQ(readFile(home + "data/config.ini.bak"), c.text);
    EXPECT_FALSE(km);
    if (c.outcome == UPDATED) {
      EXPECT_EQ(message, L"Veltrin has been updated to version 3.1");
      EXPECT_NE(log.find("Veltrin has been updated to version 3.1\n"), std::string::npos);
    } else {
      EXPECT_EQ(message, damagedText);
      EXPECT_NE(log.find(convertWStringToUtf8String(damagedText) + "\n"), std::string::npos);
      // A damaged file must not be reported as an update as well; the two messages exclude each
      // other.
      EXPECT_EQ(log.find("has been updated"), std::string::npos);
    }
  }
  device->drop();
}

// Leading zeros and blanks around a number are accepted, a sign or a letter is not. 4294967299 is
// 2 to the 32nd plus 3: cut to 32 bits it would pass for 3, and it must not.
TEST(ContextConfigVersion, VersionValuesAreReadAsUnsignedNumbers) {
  struct Case {
    const char* major;
    const char* minor;
    bool current;
  };
  const Case cases[] = {
      {"3", "1", true},   {"03", "1", true},   {" 3", "1", true},  {"3 ", "1 ", true},
      {"3", "0", false},  {"3", "", false},    {"2", "1", false},  {"", "", false},
      {"-3", "1", false}, {"x3", "1", false},  {"4294967299", "1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Context::isCurrentConfigVersion(c.major, c.minor), c.current)
        << "'" << c.major << "' '" << c.minor << "'";
  }
}

// This decides between an update and damage. The minor number matters only with major 3, so "4"
// with "x" is readable but "3" with "x" is not.
TEST(ContextConfigVersion, AFormatIsNamedByNumbers) {
  struct Case {
    const char* major;
    const char* minor;
    bool readable;
  };
  const Case cases[] = {
      {"3", "1", true}, {"3", "0", true},  {"2", "", true},   {"4", "x", true},
      {"3", "", false}, {"3", "x", false}, {"", "1", false},  {"three", "1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Context::isConfigVersionReadable(c.major, c.minor), c.readable)
        << "'" << c.major << "' '" << c.minor << "'";
  }
}

TEST(ContextChartFactories, EveryContextHoldsTheTenFactoriesAtTheirTypes) {
  TempFolder folder;
  const std::string home = folder.path() + "/";
  chooseStorage(home);
  irr::IrrlichtDevice* device = openNullDevice(640, 480);
  ASSERT_NE(device, nullptr);
  // As the program starts (registering and loading), and without registering anything else.
  for (const bool registerAndLoad : {true, false}) {
    SCOPED_TRACE(registerAndLoad);
    Context* context = new Context(device, (home + "veltrin").c_str(), registerAndLoad);
    ChartServices* services = chartServices(context);
    ASSERT_EQ(services, static_cast<ChartServices*>(context));
    // INVALID is the number behind the last real type and so ends the loop. The factory's place in
    // the array must equal the type of the elements it makes.
    for (int type = 0; type < IChartElement::INVALID; ++type) {
      IChartElementFactory* factory = context->getChartElementFactories()[type];
      ASSERT_NE(factory, nullptr) << type;
      EXPECT_EQ(services->getChartElementFactory(type), factory);
      EXPECT_EQ(factory->getStringDescriptor(), elementTypeName[type]);
      // The caller owns what Create returns; the pointer frees the element at the end of each
      // pass.
      std::unique_ptr<IChartElement> element(factory->Create(nullptr));
      ASSERT_NE(element, nullptr);
      EXPECT_EQ(element->getType(), type);
    }
    // Types from outside must be refused and not used as an index: one below, one past the end,
    // and two far away on either side.
    for (const int outside : {-1, int(IChartElement::INVALID), 1 << 30, -(1 << 30)})
      EXPECT_EQ(services->getChartElementFactory(outside), nullptr) << outside;
    delete context;
  }
  device->drop();
}

TEST(ContextSettings, LoadedOnlyWhenAsked) {
  TempFolder folder;
  const std::string home = folder.path() + "/";
  chooseStorage(home);
  markStarted(home);
  // The two escaped bytes are the UTF-8 form of one letter, which must arrive as the single wide
  // character 00E4 in the reminder.
  writeFile(home + "data/config.ini",
            "major=3\nminor=1\npreLandingReminder=Fuel pump on, gear down \xC3\xA4\n"
            "DISTANCE=km\n");
  irr::IrrlichtDevice* device = openNullDevice(640, 480);
  ASSERT_NE(device, nullptr);

  Context* plain = new Context(device, (home + "veltrin").c_str(), false);
  ASSERT_NE(plain->unitConverter, nullptr);
  // The file says km, yet a context made without loading keeps the built-in unit and an empty
  // reminder.
  EXPECT_EQ(plain->unitConverter->getDefaultUnit(units::DISTANCE), uint32_t(units::NAUTICAL_MILE));
  EXPECT_EQ(plain->preLandingReminder, L"");
  delete plain;

  Context* loaded = new Context(device, (home + "veltrin").c_str(), true);
  EXPECT_EQ(loaded->unitConverter->getDefaultUnit(units::DISTANCE), uint32_t(units::KM));
  EXPECT_EQ(loaded->preLandingReminder, L"Fuel pump on, gear down \u00e4");
  EXPECT_NE(readFile(home + ".Veltrin/Logs/log.txt").find("cpp: Load Settings\n"),
            std::string::npos);
  delete loaded;
  device->drop();
}

TEST(ContextSensors, RegisteredAndLoadedOnlyWhenAsked) {
  TempFolder folder;
  const std::string home = folder.path() + "/";
  chooseStorage(home);
  irr::IrrlichtDevice* device = openNullDevice(640, 480);
  ASSERT_NE(device, nullptr);

  Context* plain = new Context(device, (home + "veltrin").c_str(), false);
  ASSERT_NE(plain->sensorManager, nullptr);
  EXPECT_TRUE(plain->sensorManager->getSensorFactories().empty());
  // With no sensor loaded the answer is null, so callers have to be ready for that.
  EXPECT_EQ(plain->sensorManager->getDefaultSensor(ISensorData::POSITION_DATA), nullptr);
  plain->sensorManager->Update();  // nothing loaded: nothing to do
  delete plain;

  // The first start's default set-up: the null sensor serves everything.
  Context* loaded = new Context(device, (home + "veltrin").c_str(), true);
  SensorManager* sensors = loaded->sensorManager;
  EXPECT_EQ(sensors->getSensorFactories().size(), 8u);
  EXPECT_NE(sensors->getSensorDataFactory(ISensorData::EXTENDED_HEADING_DATA), nullptr);
  ASSERT_EQ(sensors->getSensorInterfaceCount(), 1);
  EXPECT_EQ(sensors->getDefaultSensor(ISensorData::POSITION_DATA), sensors->getSensorInterface(0));
  sensors->Update();
  // The null sensor delivers nothing usable, and the warning level over the default sensors must
  // show it.
  EXPECT_EQ(sensors->getDefaultSensorsWarningLevel(), ISensor::WRONG);
  ASSERT_NE(loaded->aircraftManager, nullptr);
  const Aircraft* current =
      loaded->aircraftManager->getAircraft(loaded->aircraftManager->getCurrentAircraftIndex());
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->name, "Default");
  EXPECT_NE(readFile(home + ".Veltrin/Logs/log.txt").find("Sensor 0: NullSensor\n"),
            std::string::npos);

  // Reloading the settings rebuilds the sensors from them.
  IniFile gdl90;
  // Sensor 0 has no section here and SensorCount counts it too, so [S1] describes the second one.
  // D4=1 hands a kind of data to sensor 1 by its index; the check below sees position data move
  // there.
  gdl90.setFromString("major=3\nminor=1\nSensorCount=2\nD4=1\n[S1]\nFactoryIndex=6\n");
  loaded->reloadAllSettings(gdl90, false);
  ASSERT_EQ(sensors->getSensorInterfaceCount(), 2);
  EXPECT_EQ(sensors->getDefaultSensor(ISensorData::POSITION_DATA), sensors->getSensorInterface(1));
  delete loaded;
  device->drop();
}

TEST_F(ContextTest, ANewSensorSetUpEndsTheFlightBeingLoggedWithoutALanding) {
  IniFile setUp;
  // The same set-up is loaded before and during the flight, so what ends the flight is the
  // reloading itself and not a difference between the settings.
  setUp.setFromString("major=3\nminor=1\nSensorCount=2\nD6=1\n[S1]\nFactoryIndex=6\n");
  context->reloadAllSettings(setUp, false);
  LogbookManager* logbook = context->logbookManager;
  // In manual mode the flight begins by the call below, with no sensor data needed.
  logbook->setLogMode(LogbookManager::MANUAL);
  logbook->startLogging(false);
  // The key is copied while the flight is still current, to find its entry once logging has ended.
  const std::string key = *logbook->getCurrentKey();

  // Only the null sensors serve (no factories here): no ground speed tells that the aircraft
  // is down.
  context->reloadAllSettings(setUp, false);
  EXPECT_FALSE(logbook->isLogging());
  const LogbookManager::Entry& entry = logbook->getEntries().at(key);
  // The entry is closed with an arrival time but no landing and no place: the flight ended for the
  // logbook, not on the ground.
  EXPECT_EQ(entry[LogbookManager::LANDINGS_COLUMN], "0");
  EXPECT_EQ(entry[LogbookManager::ARRIVAL_PLACE_COLUMN], "-");
  EXPECT_FALSE(entry[LogbookManager::ARRIVAL_TIME_COLUMN].empty());
}

TEST_F(ContextTest, ReloadingAllSettingsAppliesTheUnitsTheReminderAndTheInputColour) {
  IniFile settings;
  settings.setFromString("major=3\nminor=1\nDISTANCE=km\npreLandingReminder=Flaps\n"
                         "inputColor.R=10\ninputColor.G=20\ninputColor.B=30\ninputColor.A=40\n");
  context->reloadAllSettings(settings, false);
  EXPECT_EQ(context->unitConverter->getDefaultUnit(units::DISTANCE), uint32_t(units::KM));
  EXPECT_EQ(context->preLandingReminder, L"Flaps");
  // SColor takes alpha first, so A, R, G, B of the settings become 40, 10, 20, 30.
  EXPECT_EQ(context->getInputSystem()->getColor(), irr::video::SColor(40, 10, 20, 30));
  // The 3D terrain's grid lines lie a whole unit apart, in the new unit at once.
  const auto gridSize = [this] {
    // A terrain manager of another kind gives -1, which no expected size equals, so the check
    // fails instead of using a null pointer.
    auto* terrain = dynamic_cast<TerrainManager*>(context->panelManager->getTerrainManager());
    return terrain ? terrain->getTerrain3DGridSize() : -1.0;
  };
  EXPECT_EQ(gridSize(), 1000.0);

  // These settings have no version lines: reloading applies them as they are. An empty reminder
  // must clear the old one and not leave "Flaps" in place.
  settings.setFromString("DISTANCE=NM\npreLandingReminder=\n");
  context->reloadAllSettings(settings, true);
  EXPECT_EQ(context->unitConverter->getDefaultUnit(units::DISTANCE), uint32_t(units::NAUTICAL_MILE));
  EXPECT_EQ(context->preLandingReminder, L"");
  // In metres, 926 is half a nautical mile (1852 / 2), while kilometres gave 1000.
  EXPECT_EQ(gridSize(), 926.0);

  settings.setFromString("DISTANCE=SM\n");
  context->reloadAllSettings(settings, false);
  // A statute mile is 1609.344 m, and half of it is 804.672.
  EXPECT_EQ(gridSize(), 804.672);
}

TEST(ContextFont, AFontThatCannotBeLoadedIsSaidAndTheBuiltInFontDraws) {
  // The "$" in the lines stands for the program directory, which is not known until the test has
  // made its folder.
  struct Case {
    const char* name;
    std::function<void(const std::string& sdff)> damage;
    std::vector<std::string> lines;  // after the program directory
  } cases[] = {
      {"no list", [](const std::string& sdff) { std::filesystem::remove(sdff + "fonts.ini"); },
       {"The font list $media/sdff/fonts.ini is missing; text is drawn with the built-in font"}},
      {"a folder as the list",
       [](const std::string& sdff) {
         // The list has to go first, as a directory cannot be made under the name of an existing
         // file.
         std::filesystem::remove(sdff + "fonts.ini");
         std::filesystem::create_directory(sdff + "fonts.ini");
       },
       {"The font list $media/sdff/fonts.ini is not a readable file; text is drawn with the "
        "built-in font"}},
      {"font files missing",
       [](const std::string& sdff) {
         writeFile(sdff + "fonts.ini", "[Ubuntu\\ (Regular)]\nFile = Gone.fnt\n"
                                       "[Roboto]\nFile = Roboto.fnt\n");
         std::filesystem::remove(sdff + "Roboto.fnt");
       },
       {"The font file $media/sdff/Gone.fnt is missing; text is drawn with the built-in font",
        "The font file $media/sdff/Roboto.fnt is missing; text is drawn with the built-in font"}},
      {"a damaged font file",
       [](const std::string& sdff) { writeFile(sdff + "UbuntuRegular.fnt", "info face=\"x"); },
       {"The font file $media/sdff/UbuntuRegular.fnt cannot be loaded; \"Roboto\" is used "
        "instead"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string home = folder.path() + "/";
    markStarted(home);
    writeFile(home + "data/config.ini", "major=3\nminor=1\nfont=Ubuntu (Regular)\n");
    copyFonts(home);
    // The damage comes after the copying and before the context, whose constructor loads the font.
    c.damage(home + "media/sdff/");
    irr::IrrlichtDevice* device = openNullDevice(640, 480);
    ASSERT_NE(device, nullptr);

    // The capture must begin before the constructor, as the messages are written while it runs.
    testing::internal::CaptureStderr();
    Context* context = new Context(device, (home + "veltrin").c_str(), false);
    std::string errors;  // the font lines of the error stream
    std::istringstream stream(testing::internal::GetCapturedStderr());
    for (std::string line; std::getline(stream, line);)
      if (line.find("The font") == 0) errors += line + "\n";
    const std::string log = readFile(home + ".Veltrin/Logs/log.txt");
    std::string expected;
    for (std::string line : c.lines) {
      // Each line above holds one "$"; replace would throw for a line without it.
      line.replace(line.find('$'), 1, home);
      expected += line + "\n";
      EXPECT_NE(log.find(line + "\n"), std::string::npos) << log;
    }
    // Compared as a whole, so a message repeated or added fails too. The log is merely searched,
    // because it holds other lines as well.
    EXPECT_EQ(errors, expected);
    irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
    if (context->getFlexibleFont()) {
      EXPECT_EQ(env->getSkin()->getFont(), context->getFlexibleFont());
    } else {
      EXPECT_EQ(env->getSkin()->getFont(), env->getBuiltInFont());
    }
    delete context;
    device->drop();
  }
}

TEST_F(ContextTest, TheSkinIsOpaqueFromItsCreation) {
  ASSERT_NE(context->skin, nullptr);
  for (irr::s32 i = 0; i < irr::gui::EGDC_COUNT; ++i) {
    // The full alpha of 255 is asked of all the skin's colours right after construction, before
    // anything has set a mode.
    EXPECT_EQ(context->skin->getColor(irr::gui::EGUI_DEFAULT_COLOR(i)).getAlpha(), 255u) << i;
  }
}

TEST_F(ContextTest, FrameServiceDeliversDecodedImages) {
  ASSERT_NE(context->imageLoader, nullptr);
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  // The sides differ (3 by 2), so width and height cannot be exchanged unnoticed.
  irr::video::IImage* img =
      driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(3, 2));
  img->fill(irr::video::SColor(0xff336699));
  const std::string file = home + "pixel.png";
  ASSERT_TRUE(driver->writeImageToFile(img, file.c_str()));
  img->drop();

  irr::core::dimension2d<irr::u32> got(0, 0);
  bool delivered = false;
  // The image may be null when loading failed; got then keeps its zeros and the last check fails.
  // Otherwise the callback owns the image and has to drop it.
  context->imageLoader->loadImage(file, [&](irr::video::IImage* image) {
    delivered = true;
    if (image) {
      got = image->getDimension();
      image->drop();
    }
  });
  // The limit is taken from the real clock: the test clock jumps 0.1 s with each frame, while the
  // decoding takes real time.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(HANG_GUARD_SECONDS);
  while (!delivered && std::chrono::steady_clock::now() < deadline) frame();
  ASSERT_TRUE(delivered);
  EXPECT_EQ(got, irr::core::dimension2d<irr::u32>(3, 2));
}

// The sizes follow the area of the screen and not its shape: 1280 x 800 and 800 x 1280 give the
// same button and dialog. A square screen counts as landscape, and the padding is 2 in landscape
// and 1 in portrait.
TEST_F(ContextTest, ScreenDependentValues) {
  struct Case {
    irr::u32 w, h;
    irr::s32 buttonW, buttonH, dialogW;
    bool portrait;
    double padding;
  };
  const Case cases[] = {
      {1280, 800, 128, 50, 384, false, 2.0},
      {800, 1280, 128, 50, 384, true, 1.0},
      {1920, 1080, 182, 71, 546, false, 2.0},
      {1080, 1920, 182, 71, 546, true, 1.0},
      {800, 800, 101, 40, 304, false, 2.0},
      {800, 480, 78, 31, 235, false, 2.0},  // the skin and message boxes use the same 31
  };
  for (const Case& c : cases) {
    resize(c.w, c.h);
    // Called directly, so the values are worked out at once without the second of waiting that a
    // frame would need.
    EXPECT_EQ(context->calculateScreenDependentParams(), c.padding) << c.w << "x" << c.h;
    EXPECT_EQ(context->getRecommendedButtonWidth(), c.buttonW) << c.w << "x" << c.h;
    EXPECT_EQ(context->getRecommendedButtonHeight(), c.buttonH) << c.w << "x" << c.h;
    EXPECT_EQ(context->recommendedDialogWidth, c.dialogW) << c.w << "x" << c.h;
    EXPECT_EQ(context->portrait, c.portrait);
    EXPECT_EQ(context->screenArea, irr::s32(c.w * c.h));
  }
}

TEST_F(ContextTest, ResizeIsProcessedOnceAfterASecondOfStableSize) {
  int runs = 0;
  context->addResizeCallback([&] { ++runs; });
  EXPECT_EQ(frame(), 0);

  // Resize at t = 0, then a frame every 100 ms.
  resize(1024, 600);
  const double t0 = getSecs() + 0.1;  // the next frame sees the change
  int r;
  while ((r = frame()) == 2) {
    // Ends the test if the change is never processed, where the loop would otherwise run on for
    // ever.
    ASSERT_LT(getSecs() - t0, 5.0);
    EXPECT_EQ(runs, 0);
  }
  EXPECT_EQ(r, 1);
  EXPECT_GT(getSecs() - t0, 1.0);  // the first call after one second
  // Frames come every 0.1 s, so the first one past a full second is at 1.1 s; a frame later would
  // already be 1.2 s.
  EXPECT_LT(getSecs() - t0, 1.15);
  EXPECT_EQ(runs, 1);
  // The new button width shows that the processing itself worked out the screen values; the test
  // has not asked for it.
  EXPECT_EQ(context->getRecommendedButtonWidth(), 99);
  EXPECT_EQ(frame(), 0);
  EXPECT_EQ(runs, 1);

  // A second change at t = 0.8 moves processing to after t = 1.8.
  resize(1000, 600);
  const double t1 = getSecs() + 0.1;
  // These eight frames fall at 0 to 0.7 s after the change. The next one, at 0.8 s, sees the
  // second change and starts the second of waiting again.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(frame(), 2);
  resize(1100, 600);
  while ((r = frame()) == 2) ASSERT_LT(getSecs() - t1, 5.0);
  EXPECT_EQ(r, 1);
  EXPECT_GT(getSecs() - t1, 1.8);
  // The first frame past 1.8 s is the one at 1.9 s.
  EXPECT_LT(getSecs() - t1, 1.95);
  EXPECT_EQ(runs, 2);

  const std::string log = readFile(home + ".Veltrin/Logs/log.txt");
  EXPECT_NE(log.find("screen change detected\n"), std::string::npos);
  EXPECT_NE(log.find("processing screen change\n"), std::string::npos);
}

// A screen change builds the panels and the menu again, freeing their elements. A GUI event
// naming one of them, still queued for a loop that drains the queue later, must be gone with it;
// the pilot's input stays queued.
TEST_F(ContextTest, AScreenChangeDropsTheQueuedGuiEventsAndKeepsTheInput) {
  irr::gui::IGUIElement* rebuilt = device->getGUIEnvironment()->addButton(irr::core::recti(0, 0, 10, 10));
  context->addResizeCallback([&] {
    // Removing the button frees it, as this environment holds the last reference. The queued event
    // still carries its address, which is why it may not stay in the queue.
    rebuilt->remove();
    rebuilt = device->getGUIEnvironment()->addButton(irr::core::recti(0, 0, 10, 10));
  });
  irr::SEvent hovered{};
  hovered.EventType = irr::EET_GUI_EVENT;
  hovered.GUIEvent.Caller = rebuilt;
  hovered.GUIEvent.EventType = irr::gui::EGET_ELEMENT_HOVERED;
  irr::SEvent key{};
  key.EventType = irr::EET_KEY_INPUT_EVENT;
  key.KeyInput.Key = irr::KEY_KEY_Q;
  key.KeyInput.Char = L'q';
  key.KeyInput.PressedDown = true;
  // Whatever the start has queued is taken out first, so the count of two below means these two
  // events.
  EventReceiver& receiver = *context->eventReceiver;
  while (receiver.isEventAvailable()) receiver.popEvent();
  // Given to the receiver directly and not posted through the device, so that no GUI element
  // handles the events before they are queued.
  receiver.OnEvent(hovered);
  receiver.OnEvent(key);
  ASSERT_EQ(receiver.getEventQueue().size(), 2u);

  resize(1024, 600);
  int r;
  while ((r = frame()) == 2) ASSERT_LT(getSecs(), 200.0);
  ASSERT_EQ(r, 1);
  size_t keys = 0;
  for (const irr::SEvent& e : receiver.getEventQueue()) {
    EXPECT_NE(e.EventType, irr::EET_GUI_EVENT);
    // Counted by key, since other events may have come in during the frames.
    if (e.EventType == irr::EET_KEY_INPUT_EVENT && e.KeyInput.Key == irr::KEY_KEY_Q) ++keys;
  }
  EXPECT_EQ(keys, 1u);
}

TEST_F(ContextTest, TheKeyboardsAreBuiltAgainForTheNewScreenWithTheSettingsColour) {
  irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
  // The id of the edit box decides which keyboard appears: INT_EDIT calls up a number pad.
  env->setFocus(env->addEditBox(L"", irr::core::recti(10, 10, 300, 40), true, nullptr,
                                GUI::INT_EDIT));
  context->renderInputSystem();
  InputSystem* before = context->getInputSystem();
  ASSERT_TRUE(before->isInputVisible());
  auto* pad = dynamic_cast<TouchKeyboard*>(before->getActiveInput());
  ASSERT_NE(pad, nullptr);
  // In landscape the width is divided into eight units, with two of them as margin at the side:
  // 1280 / 8 * 2 = 320 pixels.
  EXPECT_EQ(pad->getPaddingX(), 1280.0 / 8 * 2);

  resize(600, 1000);
  int r;
  while ((r = frame()) == 2) ASSERT_LT(getSecs(), 1000.0);
  ASSERT_EQ(r, 1);
  // The input system is fetched again, because the pointer from before the change may no longer be
  // used.
  InputSystem* after = context->getInputSystem();
  after->render();
  pad = dynamic_cast<TouchKeyboard*>(after->getActiveInput());
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->getPaddingX(), 600.0 / 6) << "one unit of margin in portrait";
  // The last key ends where the right margin begins, 600 - 100 = 500, and at the lower edge of the
  // screen, 1000.
  EXPECT_EQ(pad->getKeys()[3][3].getRectangle().LowerRightCorner,
            irr::core::position2di(500, 1000));
  EXPECT_EQ(after->getColor(), irr::video::SColor(255, 200, 200, 200))
      << "the colour of data/config.ini";
}

TEST_F(ContextTest, AFingerTypesOnTheKeyboardAndNeverReachesTheGUIBehindIt) {
  irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
  irr::gui::IGUIEditBox* box =
      env->addEditBox(L"", irr::core::recti(10, 10, 300, 40), true, nullptr, GUI::STRING_EDIT);
  // This button fills the screen from y 400 down and would take the touch if the keyboard let it
  // through.
  irr::gui::IGUIButton* behind = env->addButton(irr::core::recti(0, 400, 1280, 800));
  env->setFocus(box);
  context->renderInputSystem();
  auto* letters = dynamic_cast<TouchKeyboard*>(context->getInputSystem()->getActiveInput());
  ASSERT_NE(letters, nullptr);
  // Makes sure that the keyboard and the button really overlap; otherwise the test would prove
  // nothing.
  ASSERT_LT(letters->getKeyboardY(), 500);
  const irr::core::position2di q = letters->getKeys()[1][0].getRectangle().getCenter();
  device->postEventFromUser(compat::makeTouch(compat::ETIE_PRESSED_DOWN, 0, q.X, q.Y));
  device->postEventFromUser(compat::makeTouch(compat::ETIE_LEFT_UP, 0, q.X, q.Y));
  EXPECT_EQ(std::wstring(box->getText()), L"q");
  // The box must keep the focus while typing, or the next key would have no target.
  EXPECT_EQ(env->getFocus(), box);
  EXPECT_FALSE(behind->isPressed());
  // Only the typed keys are queued for the loops, not the touches the keyboard took.
  EventReceiver* receiver = context->eventReceiver;
  while (receiver->isEventAvailable()) {
    const irr::SEvent e = receiver->popEvent();
    EXPECT_FALSE(compat::isTouch(e));
    EXPECT_FALSE(e.EventType == irr::EET_GUI_EVENT &&
                 e.GUIEvent.EventType == irr::gui::EGET_BUTTON_CLICKED);
  }
}

TEST_F(ContextTest, ResizeLockDelaysProcessing) {
  int runs = 0;
  context->addResizeCallback([&] { ++runs; });
  context->grabResizeLock();
  context->grabResizeLock();
  EXPECT_TRUE(context->isResizeLocked());
  resize(1024, 600);
  // Thirty frames make three seconds, well past the one second a change normally waits, so it is
  // the lock that holds it back.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(frame(), 2);
  context->dropResizeLock();
  // The lock counts: it was taken twice, and after one release it still holds.
  EXPECT_EQ(frame(), 2);
  context->dropResizeLock();
  EXPECT_FALSE(context->isResizeLocked());
  // The second has long passed under the lock, so the first free frame processes the change at
  // once.
  EXPECT_EQ(frame(), 1);
  EXPECT_EQ(runs, 1);

  // Held through a change and dropped early: the second still has to pass.
  context->grabResizeLock();
  resize(900, 600);
  // The waiting second begins with this frame, though the lock is held. The next two frames lie
  // 0.5 s and 1.1 s after it, one too early and one late enough.
  EXPECT_EQ(frame(), 2);
  context->dropResizeLock();
  EXPECT_EQ(frame(0.5), 2);
  EXPECT_EQ(frame(0.6), 1);
}

// Freed ids wait in a queue: 1 was freed before 0 and is given out first. The second removal of 0
// must not queue it again, or two callbacks would share that id; with the queue empty, numbering
// goes on at 3.
TEST_F(ContextTest, ResizeCallbackIdsAreReusedFirstInFirstOut) {
  EXPECT_EQ(context->addResizeCallback([] {}), 0);
  EXPECT_EQ(context->addResizeCallback([] {}), 1);
  EXPECT_EQ(context->addResizeCallback([] {}), 2);
  context->removeResizeCallback(1);
  context->removeResizeCallback(0);
  context->removeResizeCallback(0);   // already gone
  context->removeResizeCallback(42);  // never issued
  EXPECT_EQ(context->addResizeCallback([] {}), 1);
  EXPECT_EQ(context->addResizeCallback([] {}), 0);
  EXPECT_EQ(context->addResizeCallback([] {}), 3);
}

TEST_F(ContextTest, ResizeCallbacksMayChangeTheListWhileTheyRun) {
  std::vector<int> order;
  // Filled in after the first callback has been made; the callback reads it by reference when it
  // runs, and so gets the real id.
  int second = -1;
  int late = -1;
  // 0 removes itself and 1, and adds one that takes a freed id.
  const int first = context->addResizeCallback([&] {
    order.push_back(0);
    context->removeResizeCallback(0);
    context->removeResizeCallback(second);
    // Of the freed ids, 0 came first, so the new callback gets 0. It has to wait for the next pass
    // although its id is that of the callback now running.
    late = context->addResizeCallback([&] { order.push_back(9); });
  });
  second = context->addResizeCallback([&] { order.push_back(1); });
  context->addResizeCallback([&] { order.push_back(2); });
  EXPECT_EQ(first, 0);

  resize(1024, 600);
  frame();
  EXPECT_EQ(frame(1.1), 1);
  // The removed callback did not run, nor the one added during the pass.
  EXPECT_EQ(order, (std::vector<int>{0, 2}));
  EXPECT_EQ(late, 0);

  order.clear();
  resize(1000, 600);
  frame();
  EXPECT_EQ(frame(1.1), 1);
  // In the next pass the callback added before runs in the place of its id, 0, and thus ahead of
  // number 2.
  EXPECT_EQ(order, (std::vector<int>{9, 2}));
}

TEST(ContextPacing, WaitKeepsTheMinimumFrameTime) {
  struct Case {
    irr::u32 now, last, wait;
  };
  const Case cases[] = {
      {1010, 1000, 26},              // a loop that spent 10 ms sleeps 26
      {1040, 1000, 0},               // one that spent 40 ms does not sleep
      {1036, 1000, 0},
      {1000, 1000, 36},
      {990, 1000, 36},               // a clock that went back: never more than 36
      {5, 0xFFFFFFF0u, 15},          // the 32-bit counter wrapped: 21 ms spent
      {0x80000000u, 0, 36},          // half the counter range away: read as going back
  };
  // The time spent is the difference of two 32-bit counters read as a signed number. A negative
  // one, as with 990 after 1000, counts as nothing spent and gives the full 36 ms.
  for (const Case& c : cases) {
    EXPECT_EQ(Context::frameWaitMs(c.now, c.last), c.wait) << c.now << " " << c.last;
  }
}

TEST_F(ContextTest, FramesTakeAtLeastTheMinimumTime) {
  // Real time is needed here, because on the test clock the frames would not really sleep.
  clearTestClock();
  // One frame beforehand sets the time from which the next is paced, so the five measured ones are
  // all full frames.
  context->yieldAndUpdate();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) context->yieldAndUpdate();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  // The minimum is 36 ms; one millisecond less per frame is asked for, to leave room for rounding
  // between the two clocks.
  EXPECT_GE(ms, 5 * 35);
}
