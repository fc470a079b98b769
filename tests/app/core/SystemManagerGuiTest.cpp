#include "CMBox.h"
#include "Context.h"
#include "FileUtils.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "IniFile.h"
#include "UserInput.h"
#include "Skin.h"
#include "startup/SystemManager.h"
#include "TempFolder.h"
#include "TestFonts.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace irr;

namespace {

const std::string BIN_MEDIA = std::string(VELTRIN_BIN_DIR) + "/media";

uint64_t plentyOfMemory() {
  return 8589934592ull;
}

// A program directory with the built media: what a fresh installation holds.
void installMedia(const TempFolder& t) {
  ASSERT_EQ(::symlink(BIN_MEDIA.c_str(), (t / "media").c_str()), 0);
}

int permissions(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// HOME points into the test's folder while it runs: the candidates are the test's own.
class HomeOverride {
 public:
  explicit HomeOverride(const std::string& home) {
    const char* old = std::getenv("HOME");
    hadOld = old != nullptr;
    if (old) oldHome = old;
    ::setenv("HOME", home.c_str(), 1);
  }
  ~HomeOverride() {
    if (hadOld)
      ::setenv("HOME", oldHome.c_str(), 1);
    else
      ::unsetenv("HOME");
  }

 private:
  bool hadOld = false;
  std::string oldHome;
};

void postGuiEvent(IrrlichtDevice* device, gui::IGUIElement* caller, gui::EGUI_EVENT_TYPE type) {
  SEvent e;
  e.EventType = EET_GUI_EVENT;
  e.GUIEvent.Caller = caller;
  e.GUIEvent.Element = nullptr;
  e.GUIEvent.EventType = type;
  device->postEventFromUser(e);
}

CMBox* findMessageBox(gui::IGUIEnvironment* env) {
  for (gui::IGUIElement* child : env->getRootGUIElement()->getChildren()) {
    if (CMBox* box = dynamic_cast<CMBox*>(child)) return box;
  }
  return nullptr;
}

// The index of the list entry with this label, or -1.
s32 entryIndex(gui::IGUIComboBox* list, const std::string& label) {
  const core::stringw wanted(label.c_str());
  for (u32 i = 0; i < list->getItemCount(); ++i) {
    if (wanted == list->getItem(i)) return s32(i);
  }
  return -1;
}

// The directory an entry stands for: the label without the home prefix.
std::string entryDirectory(gui::IGUIComboBox* list, s32 index) {
  std::string label = core::stringc(list->getItem(u32(index))).c_str();
  const std::string home = "User home: ";
  if (label.compare(0, home.size(), home) == 0) label = label.substr(home.size());
  return label;
}

// A window device and a running application whose own start has long been done; the tests
// start further system managers on other program directories beside it.
class StartedApplication : public testing::Test {
 protected:
  void SetUp() override {
    installMedia(app);
    writeFile(app / "data/3.1_data_created", "");
    writeFile(app / "data/data.ini", "Backgrounds = " + app.path() + "/\nData = " + app.path() +
                                         "/\nLogs = " + app.path() + "/\nTerrain = " +
                                         app.path() + "/\nVendor = Veltrin\n");
    device = createDevice(video::EDT_NULL, core::dimension2du(1280, 800));
    ASSERT_NE(device, nullptr);
    device->getLogger()->setLogLevel(ELL_NONE);
    context = new Context(device, (app / "veltrin").c_str(), false);
    env = device->getGUIEnvironment();
  }

  void TearDown() override {
    SystemManager::locationDialogObserver = nullptr;
    delete context;
    if (device) device->drop();
  }

  SystemManager::Environment environmentFor(const TempFolder& program) {
    SystemManager::Environment e;
    e.programDirectory = program.path();
    e.mountsFile = mounts.path() + "/mounts";
    e.systemMemory = plentyOfMemory;
    return e;
  }

  TempFolder app;
  TempFolder mounts;
  IrrlichtDevice* device = nullptr;
  Context* context = nullptr;
  gui::IGUIEnvironment* env = nullptr;
};

}  // namespace

TEST_F(StartedApplication, TheSkinIsInstalledForTheRunAndGivenBackAtTheEnd) {
  ASSERT_NE(context->skin, nullptr);
  EXPECT_EQ(context->skin, context->systemManager->getSkin());
  EXPECT_EQ(env->getSkin(), context->skin);
  EXPECT_EQ(context->skin->getMode(), Skin::DARK);
  // The location window exists at every start, hidden.
  ASSERT_NE(context->systemManager->getLocationWindow(), nullptr);
  EXPECT_FALSE(context->systemManager->getLocationWindow()->isVisible());

  gui::IGUISkin* engineSkin = context->skin->getParentSkin();
  engineSkin->grab();
  delete context;
  context = nullptr;
  EXPECT_EQ(env->getSkin(), engineSkin);
  EXPECT_EQ(env->getRootGUIElement()->getChildren().size(), 0u);
  engineSkin->drop();
}

TEST_F(StartedApplication, TheLoadingScreensImagesAreReleasedOnceTheApplicationStands) {
  video::IVideoDriver* driver = device->getVideoDriver();
  // The driver names textures by their real paths.
  const auto loaded = [&](const std::string& name) {
    return driver->findTexture(device->getFileSystem()->getAbsolutePath((app / name).c_str())) !=
           nullptr;
  };
  EXPECT_TRUE(loaded("media/tick.png"));  // the skin's images stay
  EXPECT_FALSE(loaded("media/loading.png"));
  for (int i = 0; i < 8; ++i) {
    const std::string photo = "media/photos/" + std::to_string(i) + ".jpg";
    EXPECT_FALSE(loaded(photo)) << photo;
  }
}

TEST_F(StartedApplication, LocationDialogListsTheCandidatesInsistsOnEveryChoiceAndStoresIt) {
  TempFolder program, home;
  installMedia(program);
  const std::string cardA = mounts / "cardA", cardB = mounts / "cardB";
  ASSERT_EQ(::mkdir(cardA.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(cardB.c_str(), 0700), 0);
  writeFile(mounts / "mounts",
            "/dev/sdb1 " + cardA + " vfat rw 0 0\n/dev/sdc1 " + cardB + " ext4 rw 0 0\n");
  HomeOverride homeOverride(home.path());

  int pass = 0;
  bool messageBoxSeen = false, dialogFont = false;
  std::string firstEntry;
  SystemManager::locationDialogObserver = [&](SystemManager& sm) {
    gui::IGUIComboBox* logs = sm.getLocationList(0);
    gui::IGUIComboBox* terrain = sm.getLocationList(1);
    gui::IGUIComboBox* images = sm.getLocationList(2);
    gui::IGUIComboBox* charts = sm.getLocationList(3);
    switch (pass++) {
      case 0: {
        EXPECT_TRUE(sm.getLocationWindow()->isVisible());
        dialogFont = dynamic_cast<FlexibleFont*>(env->getSkin()->getFont()) != nullptr;
        // Both cards, the home directory and the program directory, in every list, the first
        // selected, its free space beside each list.
        for (int kind = 0; kind < 4; ++kind) {
          gui::IGUIComboBox* list = sm.getLocationList(kind);
          ASSERT_NE(list, nullptr);
          EXPECT_EQ(list->getParent(), sm.getLocationWindow());
          EXPECT_EQ(list->getItemCount(), 4u) << kind;
          EXPECT_EQ(list->getSelected(), 0) << kind;
          const std::wstring free = sm.getLocationFreeText(kind)->getText();
          EXPECT_NE(free.find(L" free of "), std::wstring::npos) << kind;
        }
        EXPECT_GE(entryIndex(logs, cardA), 0);
        EXPECT_GE(entryIndex(logs, "User home: " + home.path()), 0);
        EXPECT_GE(entryIndex(logs, program.path()), 0);
        firstEntry = entryDirectory(logs, 0);
        // Choosing terrain on card B changes the free-space text of the terrain list only.
        for (int kind = 0; kind < 4; ++kind) sm.getLocationFreeText(kind)->setText(L"-");
        terrain->setSelected(entryIndex(terrain, cardB));
        postGuiEvent(device, terrain, gui::EGET_COMBO_BOX_CHANGED);
        break;
      }
      case 1:
        EXPECT_NE(std::wstring(sm.getLocationFreeText(1)->getText()), L"-");
        for (int kind : {0, 2, 3})
          EXPECT_EQ(std::wstring(sm.getLocationFreeText(kind)->getText()), L"-") << kind;
        // One list without a choice: OK is refused with a message.
        charts->setSelected(-1);
        click(device, sm.getLocationOkButton());
        break;
      case 2: {
        CMBox* box = findMessageBox(env);
        ASSERT_NE(box, nullptr) << "no message box";
        messageBoxSeen = std::wstring(box->getTextElement()->getText()) ==
                         L"Please select a location.";  // short: never wrapped
        click(device, box->getPositiveButton());
        charts->setSelected(entryIndex(charts, cardA));
        postGuiEvent(device, charts, gui::EGET_COMBO_BOX_CHANGED);
        click(device, sm.getLocationOkButton());
        break;
      }
      default:
        ADD_FAILURE() << "the dialog did not end on OK";
        device->closeDevice();
    }
    (void)images;
  };

  SystemManager sm(context, context->drawer, nullptr, environmentFor(program));
  EXPECT_EQ(pass, 3);
  EXPECT_TRUE(messageBoxSeen);
  EXPECT_TRUE(dialogFont) << "the dialog is not written in the SDF font";
  EXPECT_EQ(env->getSkin()->getFont(), env->getBuiltInFont());
  EXPECT_FALSE(sm.getLocationWindow()->isVisible());

  const std::string dataIni = program / "data/data.ini";
  EXPECT_EQ(readFile(dataIni), "Backgrounds = " + firstEntry + "/\nData = " + cardA +
                                   "/\nLogs = " + firstEntry + "/\nSubId = \nTerrain = " + cardB +
                                   "/\nVendor = Veltrin\n\n");
  EXPECT_EQ(permissions(dataIni), 0600);
  EXPECT_TRUE(exists(program / "data/3.1_data_created"));
  EXPECT_EQ(sm.getTerrainPath(), cardB + "/.Veltrin/");
  EXPECT_EQ(sm.getDataPath(), cardA + "/.Veltrin/");
  EXPECT_EQ(sm.getLogPath(), firstEntry + "/.Veltrin/");
  for (const std::string& dir : {cardB + "/.Veltrin/Terrain", cardA + "/.Veltrin/ChartData",
                                 firstEntry + "/.Veltrin/Images", firstEntry + "/.Veltrin/Logs"})
    EXPECT_TRUE(isDirectory(dir)) << dir;

  // The next start asks no more.
  SystemManager::locationDialogObserver = [&](SystemManager&) { ADD_FAILURE() << "asked again"; };
  SystemManager again(context, context->drawer, nullptr, environmentFor(program));
  EXPECT_EQ(again.getTerrainPath(), cardB + "/.Veltrin/");
}

TEST_F(StartedApplication, ClosingTheWindowEndsTheDialogWithTheEntriesSelectedThen) {
  TempFolder program, home;
  installMedia(program);
  writeFile(mounts / "mounts", "");
  HomeOverride homeOverride(home.path());
  std::string first;
  SystemManager::locationDialogObserver = [&](SystemManager& sm) {
    first = entryDirectory(sm.getLocationList(0), 0);
    device->closeDevice();
  };
  SystemManager sm(context, context->drawer, nullptr, environmentFor(program));
  ASSERT_FALSE(first.empty());
  const IniFile stored(program / "data/data.ini");
  for (const char* key : {"Backgrounds", "Terrain", "Data", "Logs"})
    EXPECT_EQ(stored.get("", key), first + "/") << key;
}

TEST_F(StartedApplication, AChoiceThatCannotBeSavedIsToldWritesNoMarkerAndIsAskedAgain) {
  TempFolder program, home;
  installMedia(program);
  writeFile(mounts / "mounts", "");
  HomeOverride homeOverride(home.path());
  int dialogPasses = 0;
  std::wstring told;
  SystemManager::locationDialogObserver = [&](SystemManager& sm) {
    if (sm.getLocationWindow()->isVisible()) {
      ++dialogPasses;
      // The folder that would hold the choice turns into something no file can replace.
      ASSERT_EQ(::mkdir((program / "data/data.ini").c_str(), 0700), 0);
      click(device, sm.getLocationOkButton());
    } else if (CMBox* box = findMessageBox(env)) {
      told = box->getTextElement()->getText();
      // Gone again before the next start, which must not find damaged settings instead.
      ::rmdir((program / "data/data.ini").c_str());
      click(device, box->getPositiveButton());
    }
  };
  {
    SystemManager sm(context, context->drawer, nullptr, environmentFor(program));
    EXPECT_EQ(dialogPasses, 1);
    EXPECT_EQ(told, L"The storage locations could not be saved.\n"
                    L"You will be asked again at the next start.");
    EXPECT_FALSE(exists(program / "data/3.1_data_created"));
    EXPECT_EQ(findMessageBox(env), nullptr);
    EXPECT_EQ(sm.getLogPath(), program.path() + "/.Veltrin/");
  }

  // The next start asks again, and this time the choice is kept.
  EXPECT_FALSE(exists(program / "data/data.ini"));
  std::string first;
  SystemManager::locationDialogObserver = [&](SystemManager& sm) {
    ++dialogPasses;
    first = entryDirectory(sm.getLocationList(0), 0);
    click(device, sm.getLocationOkButton());
  };
  SystemManager again(context, context->drawer, nullptr, environmentFor(program));
  EXPECT_EQ(dialogPasses, 2);
  EXPECT_TRUE(exists(program / "data/3.1_data_created"));
  EXPECT_EQ(IniFile(program / "data/data.ini").get("", "Logs"), first + "/");
}

TEST_F(StartedApplication, TheDialogRunsOnlyWhenNeitherTheMarkerNorTheLocationsExist) {
  int asked = 0;
  SystemManager::locationDialogObserver = [&](SystemManager&) {
    ++asked;
    device->closeDevice();
  };
  {
    // A new format with known locations: the defaults are written, nothing is asked.
    TempFolder program;
    installMedia(program);
    const std::string base = program.path() + "/";
    writeFile(program / "data/data.ini", "Backgrounds = " + base + "\nData = " + base +
                                             "\nLogs = " + base + "\nTerrain = " + base + "\n");
    SystemManager sm(context, context->drawer, nullptr, environmentFor(program));
    EXPECT_TRUE(exists(program / "data/config.ini"));
  }
  {
    // Started before, locations never chosen: they stay beside the program.
    TempFolder program;
    installMedia(program);
    writeFile(program / "data/3.1_data_created", "");
    SystemManager sm(context, context->drawer, nullptr, environmentFor(program));
    EXPECT_FALSE(exists(program / "data/data.ini"));
    EXPECT_EQ(sm.getLogPath(), program.path() + "/.Veltrin/");
  }
  {
    // Nothing can be written (data is a file): one frame of the error, and start-up goes on
    // without asking, since the choice could not be stored.
    TempFolder program;
    installMedia(program);
    writeFile(program / "data", "not a folder");
    SystemManager sm(context, context->drawer, nullptr, environmentFor(program));
    EXPECT_FALSE(exists(program / "data/3.1_data_created"));
  }
  EXPECT_EQ(asked, 0);
}

// --- Storage settings that exist but cannot be used

TEST_F(StartedApplication, DamagedStorageSettingsAreKeptAndTheLocationsAskedForAgain) {
  TempFolder home;
  HomeOverride homeOverride(home.path());
  const std::string card = mounts / "card";
  ASSERT_EQ(::mkdir(card.c_str(), 0700), 0);
  writeFile(mounts / "mounts", "/dev/sdb1 " + card + " vfat rw 0 0\n");
  const std::string full = "Backgrounds = " + card + "/\nData = " + card + "/\nLogs = " + card +
                           "/\nSubId = \nTerrain = " + card + "/\nVendor = Veltrin\n";
  const char randomBytes[] = "\x8f\x01[\0\xff=\nLogs = /x/\x7f";
  struct Case {
    const char* name;
    std::string content;  // empty: a folder in place of the file
  } cases[] = {
      {"truncated", full.substr(0, 30)},
      {"random bytes", std::string(randomBytes, sizeof(randomBytes) - 1)},
      {"a relative location", "Backgrounds = store/\n" + full.substr(full.find("Data"))},
      {"no location", "Vendor = Veltrin\n"},
      {"a folder", ""},
      // An unplugged card: the location's folder is gone.
      {"a missing folder", full.substr(0, full.find("Data")) + "Data = " + card + "/gone/\n" +
                               full.substr(full.find("Logs"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder program;
    installMedia(program);
    writeFile(program / "data/3.1_data_created", "");
    if (c.content.empty())
      ASSERT_EQ(::mkdir((program / "data/data.ini").c_str(), 0700), 0);
    else
      writeFile(program / "data/data.ini", c.content);

    int passes = 0;
    std::wstring notice;
    SystemManager::locationDialogObserver = [&](SystemManager& sm) {
      if (passes++ > 0) {
        ADD_FAILURE() << "OK did not end the dialog";
        device->closeDevice();
        return;
      }
      // Nothing was made beside the program while the user is asked.
      EXPECT_FALSE(exists(program / ".Veltrin"));
      CMBox* box = findMessageBox(env);
      ASSERT_NE(box, nullptr) << "no message box";
      notice = box->getTextElement()->getText();
      for (wchar_t& ch : notice) ch = ch == L'\n' ? L' ' : ch;  // wrapped to the box
      click(device, box->getPositiveButton());
      // The card and the home lie on one file system here, so which comes first can change
      // with other tests writing: choose the card in every list.
      for (int kind = 0; kind < 4; ++kind) {
        gui::IGUIComboBox* list = sm.getLocationList(kind);
        ASSERT_NE(list, nullptr);
        const s32 index = entryIndex(list, card);
        ASSERT_GE(index, 0) << "the card is not offered";
        list->setSelected(index);
      }
      click(device, sm.getLocationOkButton());
    };
    SystemManager sm(context, context->drawer, nullptr, environmentFor(program));
    EXPECT_EQ(passes, 1);
    EXPECT_NE(notice.find(L"storage settings in data/data.ini could not be used"), std::wstring::npos)
        << std::string(notice.begin(), notice.end());
    EXPECT_NE(notice.find(L"kept as data/data.ini.bak"), std::wstring::npos);

    // The damaged file lies beside as it was; the new one holds the choice.
    if (c.content.empty())
      EXPECT_TRUE(isDirectory(program / "data/data.ini.bak"));
    else
      EXPECT_EQ(readFile(program / "data/data.ini.bak"), c.content);
    const IniFile stored(program / "data/data.ini");
    for (const char* key : {"Backgrounds", "Terrain", "Data", "Logs"})
      EXPECT_EQ(stored.get("", key), card + "/") << key;
    EXPECT_EQ(sm.getLogPath(), card + "/.Veltrin/");
    EXPECT_TRUE(isDirectory(card + "/.Veltrin/Logs"));
    EXPECT_FALSE(exists(program / ".Veltrin"));
    std::filesystem::remove_all(card + "/.Veltrin");
  }
}

// A program started before, whose storage settings are cut short, with no card to offer.
void damagedStorageSettings(const TempFolder& program, const TempFolder& mounts) {
  installMedia(program);
  writeFile(mounts / "mounts", "");
  writeFile(program / "data/3.1_data_created", "");
  writeFile(program / "data/data.ini", "Logs = /card/\nDa");
}

TEST_F(StartedApplication, ClosingTheWindowWhenAskedAgainStoresAndMakesNothing) {
  TempFolder program, home;
  damagedStorageSettings(program, mounts);
  HomeOverride homeOverride(home.path());
  int asked = 0;
  SystemManager::locationDialogObserver = [&](SystemManager&) {
    ++asked;
    device->closeDevice();
  };
  SystemManager sm(context, context->drawer, nullptr, environmentFor(program));
  EXPECT_EQ(asked, 1);
  // The next start asks again: the damaged file is still there, and its copy beside it.
  EXPECT_EQ(readFile(program / "data/data.ini"), "Logs = /card/\nDa");
  EXPECT_EQ(readFile(program / "data/data.ini.bak"), "Logs = /card/\nDa");
  EXPECT_FALSE(exists(program / ".Veltrin"));
  EXPECT_TRUE(isDirectory(program / "data/Packages"));

  // A folder in place of the file, with the window already closed: it is moved aside only for
  // as long as the question lasts.
  TempFolder folderProgram;
  installMedia(folderProgram);
  writeFile(folderProgram / "data/3.1_data_created", "");
  ASSERT_EQ(::mkdir((folderProgram / "data/data.ini").c_str(), 0700), 0);
  SystemManager unanswered(context, context->drawer, nullptr, environmentFor(folderProgram));
  EXPECT_TRUE(isDirectory(folderProgram / "data/data.ini"));
  EXPECT_FALSE(exists(folderProgram / "data/data.ini.bak"));
  EXPECT_FALSE(exists(folderProgram / ".Veltrin"));
}

// Every backup name is taken, by files and by one appearing just as the copy is placed: the
// pilot is told that no backup exists, nothing is asked and the damaged file stays as it is.
struct EveryBackupNameTaken : FilePlacing {
  void beforePlacing(const std::string& name) const override {
    if (!std::filesystem::exists(name)) writeFile(name, "taken");
  }
};

TEST_F(StartedApplication, DamagedStorageSettingsThatCannotBeKeptAreLeftAndSaidSo) {
  TempFolder program, home;
  damagedStorageSettings(program, mounts);
  HomeOverride homeOverride(home.path());
  writeFile(program / "data/data.ini.bak", "an earlier backup");
  EveryBackupNameTaken taken;
  std::optional<ScopedFilePlacing> takingNames(std::in_place, taken);
  int shown = 0;
  std::wstring notice;
  SystemManager::locationDialogObserver = [&](SystemManager&) {
    // The location dialog would call again after the notice: no choice is asked for.
    if (shown++ > 0) {
      ADD_FAILURE() << "more than the notice was shown";
      device->closeDevice();
      return;
    }
    CMBox* box = findMessageBox(env);
    ASSERT_NE(box, nullptr) << "no message box";
    notice = box->getTextElement()->getText();
    for (wchar_t& ch : notice) ch = ch == L'\n' ? L' ' : ch;
    click(device, box->getPositiveButton());
  };
  SystemManager sm(context, context->drawer, nullptr, environmentFor(program));
  takingNames.reset();
  EXPECT_EQ(shown, 1);
  EXPECT_NE(notice.find(L"No backup of them could be made, so they are left as they are"),
            std::wstring::npos)
      << std::string(notice.begin(), notice.end());
  EXPECT_EQ(notice.find(L"kept as"), std::wstring::npos);
  EXPECT_EQ(readFile(program / "data/data.ini"), "Logs = /card/\nDa");
  EXPECT_EQ(readFile(program / "data/data.ini.bak"), "an earlier backup");
  EXPECT_FALSE(exists(program / ".Veltrin"));
}

TEST_F(StartedApplication, AWindowWithoutTheDialogsElementsDoesNotHoldTheStart) {
  TempFolder program;
  writeFile(program / "media/GUI/location.gui", "EleCount = 1\nRatio = 1.6\n[E0]\nId = okButton\n"
                                                "Rect = 0,0,1,1\nType = Button\n");
  int asked = 0;
  SystemManager::locationDialogObserver = [&](SystemManager&) { ++asked; };
  SystemManager sm(context, context->drawer, nullptr, environmentFor(program));
  EXPECT_EQ(asked, 0);
  EXPECT_NE(sm.getLocationOkButton(), nullptr);
  EXPECT_EQ(sm.getLocationList(0), nullptr);
  EXPECT_TRUE(exists(program / "data/3.1_data_created"));
}

TEST_F(StartedApplication, ScreenOrientationCannotBeChosenOnTheDesktop) {
  SystemManager* sm = context->systemManager;
  sm->setScreenModePreference(SystemManager::SMP_AUTO);
  EXPECT_EQ(findMessageBox(env), nullptr);
  for (auto preference : {SystemManager::SMP_LANDSCAPE, SystemManager::SMP_PORTRAIT,
                          SystemManager::SMP_DYNAMIC}) {
    sm->setScreenModePreference(preference);
    CMBox* box = findMessageBox(env);
    ASSERT_NE(box, nullptr) << preference;
    std::wstring text = box->getTextElement()->getText();
    for (wchar_t& c : text) c = c == L'\n' ? L' ' : c;  // wrapped to the box
    EXPECT_EQ(text,
              L"Manual screen orientation changes are not supported on desktop operating systems.");
    EXPECT_EQ(box->getNegativeButton(), nullptr);
    box->remove();
  }
}

TEST_F(StartedApplication, TooLittleMemoryShowsTheFatalScreenUntilTheWindowClosesThenFails) {
  TempFolder program;
  installMedia(program);
  EXPECT_EXIT(
      {
        SystemManager::Environment e = environmentFor(program);
        e.systemMemory = [] { return uint64_t(500000000); };
        device->closeDevice();  // the user closes the window at once
        SystemManager sm(context, context->drawer, nullptr, e);
      },
      ::testing::ExitedWithCode(1), "Not enough memory \\(500MB RAM\\)");
  EXPECT_FALSE(exists(program / "data"));
}

// --- The signed-distance-field fonts of "media/sdff/fonts.ini"

TEST(LoadFFont, LoadsListedFontsOnceAndRefusesWhatIsNotThere) {
  TempFolder program;
  writeFile(program / "data/3.1_data_created", "");
  writeFile(program / "media/sdff/fonts.ini",
            "[Sans]\nFile = DejaVuSans.fnt\nRegular = 0.42\n"
            "[NoFatness]\nFile = DejaVuSans.fnt\nRegular = thick\n"
            "[Gone]\nFile = Missing.fnt\nRegular = 0.5\n"
            "[Garbled]\nFile = fonts.ini\n"
            "[Outside]\nFile = ../sdff/DejaVuSans.fnt\n");
  for (const char* file : {"DejaVuSans.fnt", "DejaVuSans.png"})
    ASSERT_EQ(::symlink((BIN_MEDIA + "/sdff/" + file).c_str(), (program / "media/sdff/" + file).c_str()), 0);
  SystemManager::Environment e;
  e.programDirectory = program.path();
  e.systemMemory = plentyOfMemory;
  SystemManager sm(nullptr, nullptr, nullptr, e);

  IrrlichtDevice* device = createDevice(video::EDT_NULL, core::dimension2du(640, 480));
  ASSERT_NE(device, nullptr);
  device->getLogger()->setLogLevel(ELL_NONE);
  {
    std::unique_ptr<FlexibleFontManager> fonts(makeFontManager(device));

    FlexibleFont* sans = LoadFFont(&sm, fonts.get(), "Sans");
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(sans->getDefaultMaterialType(), fonts->getSDFFMaterialType());
    EXPECT_FLOAT_EQ(sans->getDefaultFatness(), 0.42f);
    EXPECT_EQ(LoadFFont(&sm, fonts.get(), "Sans"), sans);  // cached by file

    FlexibleFont* plain = LoadFFont(&sm, fonts.get(), "NoFatness");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getDefaultFatness(), 0.f);

    for (const char* refused : {"Gone", "Garbled", "Outside", "Unlisted", "sans", ""})
      EXPECT_EQ(LoadFFont(&sm, fonts.get(), refused), nullptr) << refused;
    EXPECT_EQ(LoadFFont(&sm, nullptr, "Sans"), nullptr);
  }
  {
    // The list the program ships names the fonts the program asks for.
    TempFolder shipped;
    installMedia(shipped);
    writeFile(shipped / "data/3.1_data_created", "");
    e.programDirectory = shipped.path();
    SystemManager real(nullptr, nullptr, nullptr, e);
    std::unique_ptr<FlexibleFontManager> fonts(makeFontManager(device));
    for (const char* name : {"Roboto", "Ubuntu (Regular)", "DejaVu Sans Mono", "DejaVu Sans Bold"})
      EXPECT_NE(LoadFFont(&real, fonts.get(), name), nullptr) << name;

    // Each name is a font object of its own: a scale set on the panels' font never changes
    // the application font.
    FlexibleFont* roboto = LoadFFont(&real, fonts.get(), "Roboto");
    FlexibleFont* ubuntu = LoadFFont(&real, fonts.get(), "Ubuntu (Regular)");
    FlexibleFont* sans = LoadFFont(&real, fonts.get(), "DejaVu Sans");
    ASSERT_TRUE(roboto && ubuntu && sans);
    EXPECT_NE(roboto, ubuntu);
    EXPECT_NE(ubuntu, sans);
    const core::vector2df ubuntuScale = ubuntu->getDefaultScale();
    roboto->setDefaultScale(core::vector2df(3.f, 3.f));
    EXPECT_EQ(ubuntu->getDefaultScale(), ubuntuScale);
    EXPECT_EQ(sans->getDefaultScale(), ubuntuScale);
    roboto->setDefaultScale(ubuntuScale);

    // Roboto is the real Roboto: its own glyphs and metrics, not DejaVu Sans's.
    EXPECT_NE(readFile(shipped / "media/sdff/Roboto.png"),
              readFile(shipped / "media/sdff/DejaVuSans.png"));
    EXPECT_NE(roboto->getDimension(L"Veltrin OOO").Width, sans->getDimension(L"Veltrin OOO").Width);
    EXPECT_EQ(ubuntu->getDimension(L"Veltrin OOO"), sans->getDimension(L"Veltrin OOO"));
  }
  {
    // Without a list nothing loads.
    TempFolder bare;
    writeFile(bare / "data/3.1_data_created", "");
    e.programDirectory = bare.path();
    SystemManager none(nullptr, nullptr, nullptr, e);
    std::unique_ptr<FlexibleFontManager> fonts(new FlexibleFontManager(device));
    EXPECT_EQ(LoadFFont(&none, fonts.get(), "Roboto"), nullptr);
  }
  device->drop();
}
