// The data-package window of a started program on the null device, against the account service
// and a package mirror on loopback behind TLS: it opens by itself without data, lists the
// catalogue, downloads what is ticked, removes installed packages, reports a failed request,
// and stays shut (saying why) without its definition.
#include "Context.h"
#include "CurlTestEnvironment.h"
#include "GUI.h"
#include "GuiSearch.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"
#include "MoveDataWindow.h"
#include "NoStartDialogs.h"
#include "NullDevice.h"
#include "PanelManager.h"
#include "ProgramFolder.h"
#include "ScriptedRpcService.h"
#include "UpdateManager.h"
#include "UserInput.h"
#include "WaitUntil.h"
#include "menu/Menu.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace irr;

namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class UpdatesWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tls.running()) << tls.problem();
    setTrustedCertificateFileForTests(tls.certificatePath());
    http.handle("/rpc", [this](const std::string& body) { return service.answer(body); });
    http.route("/d/Elements.dat", {200, "elements"});
    writeFile(home + "desktopConfig.ini", "rpcEndpoint = " + tls.url("/rpc") + "\n");
  }
  void TearDown() override {
    delete context;
    if (device) device->drop();
    setTrustedCertificateFileForTests("");
  }

  void start(u32 width = 1280, u32 height = 800) {
    device = openNullDevice(width, height);
    ASSERT_NE(device, nullptr);
    context = new Context(device, folder.program().c_str(), true);
    // Every frame of every loop passes here: the script acts once its next condition holds.
    context->frameSleep = [this](u32) { onFrame(); };
  }

  std::string description(const std::string& name) const {
    return "Type=DATA\\nName=" + name +
           "\\nVendor=Acme\\nVersion=1\\nFileNames=Elements.dat\\nCheckSums=-\\n" +
           "MirrorPrefix=/d/\\nMirror=127.0.0.1:" + std::to_string(tls.port()) + "\\n";
  }

  void onFrame() {
    if (std::chrono::steady_clock::now() > deadline) {
      // A hang: the closed device ends every loop, nested ones too, so the test ends and
      // reports it.
      timedOut = true;
      device->closeDevice();
      return;
    }
    if (!script.empty() && script.front().first()) {
      const auto act = script.front().second;
      script.pop_front();
      act();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void then(std::function<bool()> ready, std::function<void()> act) {
    script.emplace_back(ready, act);
  }

  UpdateManager& manager() { return *context->updateManager; }
  gui::IGUIElement* element(const char* id) {
    GUI* g = context && context->updateManager ? manager().getWindowGUI() : nullptr;
    return g ? g->getElement(id) : nullptr;
  }
  gui::IGUIListBox* list(const char* id) { return static_cast<gui::IGUIListBox*>(element(id)); }
  std::vector<std::wstring> items(const char* id) {
    std::vector<std::wstring> texts;
    for (u32 i = 0; i < list(id)->getItemCount(); ++i) texts.push_back(list(id)->getListItem(i));
    return texts;
  }
  // A tap on an item of a list box.
  void tapItem(const char* id, u32 item) {
    const core::rect<s32> r = list(id)->getAbsolutePosition();
    const s32 height = context->getRecommendedButtonHeight();
    clickAt(device,
            {r.UpperLeftCorner.X + 20, r.UpperLeftCorner.Y + s32(item) * height + height / 2});
  }
  bool windowShown() { return manager().getWindow() && manager().getWindow()->isVisible(); }
  bool moveWindowShown() { return manager().getMoveWindow() && manager().getMoveWindow()->isVisible(); }
  // Once "Storage options" show "Move data": the move-data window opens (noted in `shown`) and
  // closes, then the data-package window's Close.
  void thenMoveDataAndClose(bool& shown) {
    then([&] { return element("moveData") && isShown(element("moveData")); },
         [&] { click(device, element("moveData")); });
    then([&] { return moveWindowShown(); }, [&] {
      shown = true;
      click(device, manager().getMoveWindow()->getCloseButton());
    });
    then([&] { return !moveWindowShown(); }, [&] { click(device, element("Close")); });
  }
  // The message boxes open now, which are removed.
  std::vector<std::wstring> boxes() { return takeMessageBoxTexts(device->getGUIEnvironment()); }
  bool boxShown() {
    return shownButton(device->getGUIEnvironment()->getRootGUIElement(), L"OK") != nullptr;
  }
  size_t calls(const std::string& method) { return service.calls(method); }
  std::string logText() {
    for (const auto& e : std::filesystem::recursive_directory_iterator(home))
      if (e.path().filename() == "log.txt") return fileText(e.path().string());
    return std::string();
  }

  LoopbackHttpServer http;
  TempFolder certificates;
  LoopbackTlsServer tls{certificates.path(), "service", "IP:127.0.0.1", http.port()};
  ProgramFolder folder{ProgramFolder::Media::GuiCopied,
                       "SubId = pilot@example.org\nVendor = Veltrin\n"};
  const std::string home = folder.home();
  NoStartDialogs noStartDialogs;
  IrrlichtDevice* device = nullptr;
  Context* context = nullptr;
  ScriptedRpcService service;
  std::deque<std::pair<std::function<bool()>, std::function<void()>>> script;
  std::chrono::steady_clock::time_point deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(int(HANG_GUARD_SECONDS));
  bool timedOut = false;
};

}  // namespace

TEST_F(UpdatesWindowTest, WithoutDataTheWindowOpensDownloadsTheTickedPackageAndRemovesItAgain) {
  service.script("getSubscriptionData",
                 R"([{"name": "Data-Europe", "version": 1, "spaceReq": 100000000}])");
  service.script("getInfoFiles",
                 "[{\"name\": \"Data-Europe\", \"content\": \"" + description("Europe") + "\"}]");
  start();
  ASSERT_TRUE(manager().isWindowAvailable());
  EXPECT_FALSE(windowShown());

  // The catalogue arrives by itself: the update is listed under its heading, unticked; a tap
  // ticks it, a second tap on the heading changes nothing, and Download fetches it.
  std::vector<std::wstring> listed;
  then([&] { return windowShown() && list("UpAvailList")->getItemCount() == 3; },
       [&] {
         listed = items("UpAvailList");
         EXPECT_EQ(list("UpAvailList")->getIcon(2), manager().getUncheckedSprite());
         EXPECT_FALSE(isShown(element("Download")) && manager().getCatalogue().empty());
         tapItem("UpAvailList", 2);
       });
  then([&] { return !manager().getCatalogue().tickedNames().empty(); },
       [&] {
         EXPECT_EQ(list("UpAvailList")->getIcon(2), manager().getCheckedSprite());
         tapItem("UpAvailList", 0);
       });
  then([&] { return list("UpAvailList")->getSelected() == 0; },
       [&] { click(device, element("Download")); });
  manager().checkInstalled();
  ASSERT_FALSE(timedOut);
  EXPECT_EQ(listed, (std::vector<std::wstring>{L"Aviation Vector Charts:", listed[1],
                                               L"Data-Europe ~0.10GB"}));
  EXPECT_EQ(manager().getCatalogue().tickedNames(), std::vector<std::string>{"Data-Europe"});
  EXPECT_EQ(manager().getRunState(), 3);  // the started download ended the window
  EXPECT_FALSE(windowShown());
  EXPECT_EQ(calls("getSubscriptionData"), 1u);

  // The main loop's frames finish the run.
  ASSERT_TRUE(waitUntil([&] {
    context->yieldAndUpdate();
    manager().Update();
    return manager().getRunState() == 0;
  }));
  ASSERT_EQ(manager().getInstalledPackages().size(), 1u);
  EXPECT_EQ(boxes(),
            std::vector<std::wstring>{
                L"All downloads are finished.\nPress \"Ok\" to load and use the new data."});

  // The menu opens the window again: the installed list; Remove asks, and Yes lists the files.
  Menu* menu = dynamic_cast<Menu*>(context->panelManager->getMenu());
  ASSERT_NE(menu, nullptr);
  gui::IGUIButton* open = menu->getMenuWindowButton("bupdatechart");
  ASSERT_TRUE(open && open->isEnabled());
  std::vector<std::wstring> installed;
  then([&] { return windowShown(); },
       [&] {
         installed = items("InstalledList");
         click(device, element("Remove"));
       });
  then([&] { return boxShown(); },
       [&] {
         EXPECT_EQ(boxes(), std::vector<std::wstring>{L"No package selected."});
         tapItem("InstalledList", 0);
       });
  then([&] { return list("InstalledList")->getSelected() == 0; },
       [&] { click(device, element("Remove")); });
  then(
      [&] {
        return shownButton(device->getGUIEnvironment()->getRootGUIElement(), L"Yes") != nullptr;
      },
      [&] {
        EXPECT_TRUE(exists(home + "data/Packages/Data-Europe.ini"));
        click(device, shownButton(device->getGUIEnvironment()->getRootGUIElement(), L"Yes"));
      });
  std::vector<std::wstring> told;
  then([&] { return list("InstalledList")->getItemCount() == 0 && boxShown(); },
       [&] {
         told = boxes();
         click(device, element("Close"));
       });
  SEvent press{};
  press.EventType = EET_GUI_EVENT;
  press.GUIEvent.Caller = open;
  press.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
  menu->processEvent(press);
  ASSERT_FALSE(timedOut);
  EXPECT_EQ(installed, std::vector<std::wstring>{L"Data-Europe"});
  EXPECT_EQ(told, std::vector<std::wstring>{L"Data will be deleted on next start."});
  EXPECT_FALSE(windowShown());
  const std::string removals = fileText(home + "data/remList.txt");
  EXPECT_NE(removals.find("data/Packages/Data-Europe.ini\n"), std::string::npos) << removals;
  EXPECT_NE(removals.find("Acme_Europe/Elements.dat\n"), std::string::npos) << removals;
  EXPECT_TRUE(manager().getInstalledPackages().empty());
}

// The menu's shortcuts (Escape for Setup, F1 for a new leg, F10 for the menu) click buttons
// hidden behind the window: none of them may open anything over it while it runs.
TEST_F(UpdatesWindowTest, EveryKeyInsideTheWindowLeavesItTheOnlyWindow) {
  service.script("getSubscriptionData",
                 R"([{"name": "Data-Europe", "version": 1, "spaceReq": 100000000}])");
  service.script("getInfoFiles",
                 "[{\"name\": \"Data-Europe\", \"content\": \"" + description("Europe") + "\"}]");
  start();
  Menu* menu = dynamic_cast<Menu*>(context->panelManager->getMenu());
  ASSERT_NE(menu, nullptr);
  gui::IGUIElement* root = device->getGUIEnvironment()->getRootGUIElement();
  // The windows and boxes shown, front last.
  const auto shownWindows = [root] {
    std::vector<gui::IGUIElement*> shown;
    for (gui::IGUIElement* child : root->getChildren())
      if (child->isVisible() && (child->getType() == gui::EGUIET_WINDOW ||
                                 child->getType() == gui::EGUIET_MESSAGE_BOX))
        shown.push_back(child);
    return shown;
  };
  std::vector<int> opened;  // the keys after which another window showed
  // Tab would walk the focus to the window's own buttons, which the next keys may press; the
  // back key and Escape are the window's own Close.
  std::vector<EKEY_CODE> keys;
  for (int key = 1; key < KEY_KEY_CODES_COUNT; ++key)
    if (key != KEY_TAB && key != compat::KEY_BROWSER_BACK && key != KEY_ESCAPE)
      keys.push_back(EKEY_CODE(key));
  then([&] { return windowShown() && list("UpAvailList")->getItemCount() == 3; },
       [&] { EXPECT_EQ(shownWindows(), std::vector<gui::IGUIElement*>{manager().getWindow()}); });
  for (EKEY_CODE key : keys) {
    then([] { return true; },
         [this, key] {
           device->postEventFromUser(keyEvent(key, true));
           device->postEventFromUser(keyEvent(key, false));
         });
    then([] { return true; },
         [&, key] {
           if (shownWindows() == std::vector<gui::IGUIElement*>{manager().getWindow()}) return;
           opened.push_back(int(key));
           // What opened may run a loop of its own that the window's Close does not end: the
           // closed device ends them all at once.
           device->closeDevice();
         });
  }
  then([] { return true; }, [&] { click(device, element("Close")); });
  SEvent press{};
  press.EventType = EET_GUI_EVENT;
  press.GUIEvent.Caller = menu->getMenuWindowButton("bupdatechart");
  press.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
  menu->processEvent(press);
  ASSERT_FALSE(timedOut);
  EXPECT_EQ(opened, std::vector<int>{});
  EXPECT_TRUE(script.empty());
  EXPECT_FALSE(windowShown());
}

TEST_F(UpdatesWindowTest, AFailedCatalogueRequestOfTheWindowIsReported) {
  service.script("getSubscriptionData", "error");
  start();
  std::vector<std::wstring> told;
  then([&] { return boxShown(); },
       [&] {
         told = boxes();
         click(device, element("Close"));
       });
  manager().checkInstalled();
  ASSERT_FALSE(timedOut);
  EXPECT_EQ(told,
            std::vector<std::wstring>{
                L"Service down.\nPlease check your internet connection and try again later..."});
  EXPECT_EQ(manager().getRunState(), 0);
  EXPECT_FALSE(windowShown());
}

TEST_F(UpdatesWindowTest, WithoutItsDefinitionTheWindowStaysShutAndSaysWhy) {
  for (const char* file : {"updates.gui", "updates_portrait.gui"}) {
    SCOPED_TRACE(file);
    if (context) {
      delete context;
      context = nullptr;
      device->drop();
    }
    std::filesystem::copy(VELTRIN_BIN_DIR "/media/GUI", home + "media/GUI",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    // Landscape misses its file; portrait has one without "Remove".
    if (std::string(file) == "updates.gui") {
      std::filesystem::remove(home + "media/GUI/updates.gui");
    } else {
      std::string text = fileText(home + "media/GUI/updates_portrait.gui");
      text.replace(text.find("Id = Remove"), 11, "Id = Removal");
      writeFile(home + "media/GUI/updates_portrait.gui", text);
    }
    start(std::string(file) == "updates.gui" ? 1280 : 480, 800);
    EXPECT_FALSE(manager().isWindowAvailable());
    manager().checkInstalled();  // returns at once: the start goes on to the frame loop
    const std::vector<std::wstring> told = boxes();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind(L"The data-package window cannot be shown: ", 0), 0u) << told[0].size();
    const std::string log = logText();
    const size_t first = log.find("The data-package window is not available");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("The data-package window is not available", first + 1), std::string::npos);
    EXPECT_NE(
        log.find(std::string(file) == "updates.gui" ? "missing or has no elements" : "lacks Remove",
                 first),
        std::string::npos);
  }
}

TEST_F(UpdatesWindowTest, ASizeChangeRebuildsTheOpenWindowInTheNewLayout) {
  writeFile(home + "data/Packages/Data-Alps.ini", "Type=DATA\nVersion=1\nDownloaded=1\n");
  service.script("getSubscriptionData",
                 R"([{"name": "Data-Europe", "version": 1, "spaceReq": 1000}])");
  start();
  // In the portrait definition the installed list lies below the catalogue.
  auto stacked = [&] {
    return element("InstalledList")->getAbsolutePosition().UpperLeftCorner.Y >
           element("UpAvailList")->getAbsolutePosition().LowerRightCorner.Y;
  };
  bool rebuiltShown = false;
  std::vector<std::wstring> installed;
  then(
      [&] {
        return windowShown() && calls("getSubscriptionData") == 1 && manager().getRunState() == 0;
      },
      [&] {
        EXPECT_FALSE(stacked());
        device->getVideoDriver()->OnResize(core::dimension2d<u32>(600, 800));
      });
  // The layout follows after the size has been stable for a second.
  then([&] { return stacked(); },
       [&] {
         rebuiltShown = windowShown();
         installed = items("InstalledList");
       });
  then([&] { return calls("getSubscriptionData") == 2 && manager().getRunState() == 0; },
       [&] { click(device, element("Close")); });
  Menu* menu = dynamic_cast<Menu*>(context->panelManager->getMenu());
  SEvent press{};
  press.EventType = EET_GUI_EVENT;
  press.GUIEvent.Caller = menu->getMenuWindowButton("bupdatechart");
  press.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
  // The menu was rebuilt meanwhile: it says so and touches nothing of its own.
  EXPECT_FALSE(menu->processEvent(press));
  ASSERT_FALSE(timedOut);
  EXPECT_TRUE(rebuiltShown);
  EXPECT_EQ(installed, std::vector<std::wstring>{L"Data-Alps"});
  EXPECT_FALSE(windowShown());
  EXPECT_NE(context->panelManager->getMenu(), nullptr);
}

TEST_F(UpdatesWindowTest, WithoutAnAccountServiceTheWindowSaysSoAndKeepsItsOfflineParts) {
  writeFile(home + "desktopConfig.ini", "");
  start();
  std::vector<std::wstring> listed, checked;
  bool moveShown = false;
  then([&] { return windowShown(); },
       [&] {
         listed = items("UpAvailList");
         EXPECT_STREQ(element("subId")->getText(), L"No account service is set up.");
         EXPECT_FALSE(manager().isAccountWindowVisible());  // no login waiting for nobody
         click(device, element("Check"));
       });
  then([&] { return boxShown(); },
       [&] {
         checked = boxes();
         click(device, element("cstorage"));
       });
  thenMoveDataAndClose(moveShown);
  manager().checkInstalled();
  ASSERT_FALSE(timedOut);
  EXPECT_EQ(listed, (std::vector<std::wstring>{L"No account service is set up: name one as",
                                               L"\"rpcEndpoint\" in desktopConfig.ini in the",
                                               L"program folder."}));
  ASSERT_EQ(checked.size(), 1u);
  EXPECT_EQ(checked[0].substr(0, 29), L"No account service is set up:");
  EXPECT_TRUE(moveShown);
  EXPECT_FALSE(windowShown());
  EXPECT_EQ(http.requestCount(), 0);
}

TEST_F(UpdatesWindowTest, StorageOptionsLeadToTheMoveDataWindowAndBackToThisOne) {
  service.script("getSubscriptionData", "error");
  start();
  bool moveShown = false;
  then([&] { return boxShown(); },
       [&] {
         boxes();
         click(device, element("cstorage"));
       });
  thenMoveDataAndClose(moveShown);
  manager().checkInstalled();
  ASSERT_FALSE(timedOut);
  EXPECT_TRUE(moveShown);
  EXPECT_FALSE(windowShown());
}
