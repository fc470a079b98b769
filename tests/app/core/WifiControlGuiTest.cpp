/*
 * Drives the Wi-Fi control and its modal set-up dialog on a null device, without a real window or
 * real waiting. The dialog calls `frameSleep` from its loop, and the fixture uses that hook to
 * advance a test clock and run the next scripted step, so clicks, typing and checks happen while
 * `setup` is still running. Tests swap the platform object to decide what the network can do, then
 * compare the result code, the message boxes, the layout and the saved file. The results seen are
 * 0 for leaving, 1 for a created hotspot and 2 for connecting to an existing one.
 */
#include "CMBox.h"
#include "Context.h"
#include "GuiSearch.h"
#include "input/EventReceiver.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "NullDevice.h"
#include "TempFolder.h"
#include "Timing.h"
#include "forwarding/UDPForwarder.h"
#include "UserInput.h"
#include "dialogs/WifiControl.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace irr;

namespace {

// A platform that makes hotspots, and says what it was asked.
struct HotspotPlatform : DesktopWifiPlatform {
  bool isHotspotSupported() override { return true; }
  bool setWPAHotspot(const std::string& ssid, const std::string& key) override {
    // Recorded before the answer is given, so a start that fails is listed too, for example as
    // `Cockpit|kkkkkkkk`.
    calls.push_back(ssid + "|" + key);
    return starts;
  }
  bool starts = true;
  std::vector<std::string> calls;
};

// The set-up dialog on a null device; each frame of its loop runs the next step of a script.
class WifiSetup : public testing::Test {
 protected:
  void SetUp() override {
    // The tests compare exact pixel rectangles, which hold for this screen size.
    device = openNullDevice(1280, 800);
    ASSERT_NE(device, nullptr);
    env = device->getGUIEnvironment();
    setTestClock(100.0);
    // The program path lies in the temporary folder, so the dialog's settings file ends up there
    // as well and not among the user's own data.
    context = std::make_unique<Context>(device, (folder.path() + "/veltrin").c_str(), false);
    wifi = context->wifiControl;
    ASSERT_NE(wifi, nullptr);
    // Stands in for the real sleep: the requested milliseconds are added to the test clock as
    // seconds, and one step runs per frame. The dialog therefore gets a pass of its loop to react
    // to a click before the next step looks at the outcome.
    context->frameSleep = [this](u32 ms) {
      advanceTestClock(ms / 1000.0);
      ++frames;
      if (next < script.size()) {
        // `next` moves on before the step runs, so a step that returns early from a failed ASSERT
        // is not repeated.
        script[next++]();
      } else if (frames > 200) {
        device->closeDevice();  // a dialog that never ends fails, it does not hang
      }
    };
  }
  void TearDown() override {
    // The Context was given the device pointer, so it has to go before the device is dropped.
    context.reset();
    clearTestClock();
    if (device) device->drop();
  }

  // Blocks in `setup` until the dialog ends and returns its result. The script and both counters
  // are reset first, so one test can run the dialog several times.
  int run(std::vector<std::function<void()>> steps) {
    script = std::move(steps);
    next = 0;
    frames = 0;
    const int result = wifi->setup(context.get());
    // Steps that were never reached would leave their checks unrun, and the test would pass
    // without them.
    EXPECT_EQ(next, script.size()) << "the dialog ended before its script";
    // The hook closes the device only above 200 frames, so a count below 200 proves that the
    // dialog ended without that help.
    EXPECT_LT(frames, 200) << "the dialog did not end by itself";
    return result;
  }

  // The visible window's elements (the dialog's two windows are the only windows).
  gui::IGUIWindow* visibleWindow() {
    // Windows inside a CMBox are skipped, so an open message box is not mistaken for the dialog.
    // The cast is sound because the search asks for window elements.
    for (gui::IGUIElement* w : elementsOfType(env->getRootGUIElement(), gui::EGUIET_WINDOW))
      if (isShown(w) && !dynamic_cast<CMBox*>(w->getParent())) return static_cast<gui::IGUIWindow*>(w);
    return nullptr;
  }
  gui::IGUIButton* button(const wchar_t* text) {
    gui::IGUIWindow* w = visibleWindow();
    return w ? shownButton(w, text) : nullptr;
  }
  std::vector<gui::IGUIEditBox*> editBoxes() {
    std::vector<gui::IGUIEditBox*> out;
    if (gui::IGUIWindow* w = visibleWindow())
      for (gui::IGUIElement* b : elementsOfType(w, gui::EGUIET_EDIT_BOX))
        out.push_back(static_cast<gui::IGUIEditBox*>(b));
    return out;
  }
  std::vector<std::wstring> takeMessages() { return takeMessageBoxTexts(env); }
  // The button is looked up when the step runs, as its window need not exist while the script is
  // being built. `text` is kept as a pointer and must outlive the run, which string literals do.
  std::function<void()> press(const wchar_t* text) {
    return [this, text] {
      gui::IGUIButton* b = button(text);
      ASSERT_NE(b, nullptr) << "no visible button " << std::string(text, text + wcslen(text));
      click(device, b);
    };
  }
  std::function<void()> backKey() {
    return [this] { device->postEventFromUser(keyEvent(compat::KEY_BROWSER_BACK, false)); };
  }
  // Both strings are captured by value because the step runs after this call has returned. The
  // first box found takes the name, the second the key.
  std::function<void()> type(const std::wstring& ssid, const std::wstring& key) {
    return [this, ssid, key] {
      std::vector<gui::IGUIEditBox*> boxes = editBoxes();
      ASSERT_EQ(boxes.size(), 2u);
      boxes[0]->setText(ssid.c_str());
      boxes[1]->setText(key.c_str());
    };
  }
  // Ownership passes to the Wi-Fi control. The raw pointer lets a test change `starts` and read
  // `calls`, and must not be used once the platform has been replaced or the Context is gone.
  HotspotPlatform* useHotspots() {
    auto platform = std::make_unique<HotspotPlatform>();
    HotspotPlatform* raw = platform.get();
    wifi->setPlatform(std::move(platform));
    return raw;
  }
  std::string hotspotFile() const { return folder.path() + "/data/hotspot.ini"; }

  // Declared before `context`, so it is destroyed after it.
  TempFolder folder;
  IrrlichtDevice* device = nullptr;
  gui::IGUIEnvironment* env = nullptr;
  std::unique_ptr<Context> context;
  WifiControl* wifi = nullptr;
  std::vector<std::function<void()>> script;
  size_t next = 0;
  int frames = 0;
};

TEST_F(WifiSetup, DesktopAnswersAndTheChoiceView) {
  EXPECT_FALSE(wifi->isHotspotSupported());
  EXPECT_FALSE(wifi->isHotspotEnabled());
  EXPECT_FALSE(wifi->isWifiConnected());
  // The key has the minimum length of 8, so its length cannot be the reason for the refusal.
  EXPECT_FALSE(wifi->setWPAHotspot("x", "12345678"));
  EXPECT_EQ(wifi->getIpv4WifiBroadcastAddress(), "255.255.255.255");
  wifi->gotoWifiSettings();
  EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Not supported on your operating system.\n"
                                                       L"Please go to wifi settings manually."});

  // 1280 x 800: buttons 50 high, dialogs 384 wide.
  ASSERT_EQ(context->recommendedButtonHeight, 50);
  ASSERT_EQ(context->recommendedDialogWidth, 384);
  const int result = run({[this] {
                            gui::IGUIWindow* w = visibleWindow();
                            ASSERT_NE(w, nullptr);
                            // The window is centred: 246 + 1034 = 1280 and 163 + 637 = 800. Its
                            // width of 788 is two dialog widths of 384 plus 20, which leaves the
                            // 768 wide buttons a margin of 10 on both sides. They are 50 high and
                            // 5 apart, as in 285 to 335 and then 340.
                            EXPECT_EQ(w->getAbsolutePosition(), core::recti(246, 163, 1034, 637));
                            EXPECT_FALSE(w->getCloseButton()->isVisible());
                            EXPECT_EQ(button(L"Create a hotspot")->getRelativePosition(),
                                      core::recti(10, 285, 778, 335));
                            EXPECT_FALSE(button(L"Create a hotspot")->isEnabled()) << "no hotspots here";
                            EXPECT_EQ(button(L"Connect to an existing hotspot")->getRelativePosition(),
                                      core::recti(10, 340, 778, 390));
                            EXPECT_EQ(button(L"Cancel")->getRelativePosition(),
                                      core::recti(10, 395, 778, 445));
                          },
                          press(L"Cancel")});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(visibleWindow(), nullptr) << "the windows are gone";
}

TEST_F(WifiSetup, EndsWithTheirResults) {
  // Connect: the hint and 2 at once.
  EXPECT_EQ(run({press(L"Connect to an existing hotspot")}), 2);
  EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Not supported on your operating system.\n"
                                                       L"Please go to wifi settings manually."});
  // The back key on the choice.
  EXPECT_EQ(run({backKey()}), 0);
  // A screen change.
  EXPECT_EQ(run({[this] { device->getVideoDriver()->OnResize(core::dimension2du(800, 1280)); }}), 0);
  // The size is put back so that the next run starts from the usual screen. Closing the device
  // comes last, because no further dialog could run on it.
  device->getVideoDriver()->OnResize(core::dimension2du(1280, 800));
  // The window closing.
  EXPECT_EQ(run({[this] { device->closeDevice(); }}), 0);
}

TEST_F(WifiSetup, TheFormShowsTheFileAndTheBackKeyReturnsToTheChoice) {
  useHotspots();
  // The first back key leads from the form to the choice, which the step after it confirms; the
  // second ends the dialog with 0.
  const int result = run({press(L"Create a hotspot"),
                          [this] {
                            gui::IGUIWindow* w = visibleWindow();
                            ASSERT_NE(w, nullptr);
                            // Centred again, but 798 wide: two columns of 384 plus three gaps of
                            // 10. The second column therefore starts at 10 + 384 + 10 = 404.
                            EXPECT_EQ(w->getAbsolutePosition(), core::recti(241, 223, 1039, 577));
                            std::vector<gui::IGUIEditBox*> boxes = editBoxes();
                            ASSERT_EQ(boxes.size(), 2u);
                            // The first start's placeholders.
                            EXPECT_EQ(std::wstring(boxes[0]->getText()), L"ssid of your hotspot");
                            EXPECT_EQ(std::wstring(boxes[1]->getText()), L"blue lamp door");
                            EXPECT_EQ(boxes[0]->getRelativePosition(), core::recti(404, 165, 788, 215));
                            EXPECT_EQ(boxes[1]->getRelativePosition(), core::recti(404, 220, 788, 270));
                            EXPECT_EQ(boxes[1]->getID(), -3);
                            // Masking changes only what is drawn; getText still returns the plain
                            // key, as the check above shows.
                            EXPECT_TRUE(boxes[1]->isPasswordBox());
                            EXPECT_EQ(button(L"Create")->getRelativePosition(),
                                      core::recti(404, 275, 788, 325));
                          },
                          backKey(),
                          [this] { EXPECT_NE(button(L"Connect to an existing hotspot"), nullptr); },
                          backKey()});
  EXPECT_EQ(result, 0);
}

TEST_F(WifiSetup, KeysAreCheckedAndAValidCreateSavesAndStartsTheHotspot) {
  HotspotPlatform* platform = useHotspots();
  const std::wstring tooShort = L"Error: Key length too short. (Minimum: 8 characters)";
  const std::wstring notWpa = L"Error: The key must be 8 to 63 printable ASCII characters.";
  // The keys sit just outside the limits, 7 and 64 characters against 8 to 63. The third has a
  // valid length, so only its non-ASCII letters can be refused, and the last row pairs a valid key
  // with an empty name to single out the name check.
  const struct {
    std::wstring ssid, key, message;
  } refused[] = {
      {L"Cockpit", std::wstring(7, L'k'), tooShort},
      {L"Cockpit", std::wstring(64, L'k'), notWpa},
      {L"Cockpit", L"k\u00E4se\u00E4se1", notWpa},  // 8 characters, not ASCII
      {L"", std::wstring(8, L'k'), L"Error: The hotspot name must be 1 to 32 bytes long."},
  };
  std::vector<std::function<void()>> steps = {press(L"Create a hotspot")};
  // Three frames per case: fill in the form, press Create, look at the outcome. Taking the
  // messages in the third step leaves the next case with just its own.
  for (const auto& r : refused) {
    steps.push_back(type(r.ssid, r.key));
    steps.push_back(press(L"Create"));
    steps.push_back([this, r] {
      EXPECT_EQ(takeMessages(), std::vector<std::wstring>{r.message});
      EXPECT_NE(button(L"Create"), nullptr) << "the form stays";
    });
  }
  // A hotspot that does not start: said, and the form stays.
  steps.push_back([platform] { platform->starts = false; });
  steps.push_back(type(L"Cockpit", std::wstring(8, L'k')));
  steps.push_back(press(L"Create"));
  steps.push_back([this, platform] {
    EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Error: Hotspot could not be created."});
    EXPECT_NE(button(L"Create"), nullptr);
    platform->starts = true;
  });
  // 4 + 59 = 63 characters, the longest key allowed. Space and `~` are the first and last
  // printable ASCII characters, so both ends of the range are covered.
  const std::wstring key63 = L"a b~" + std::wstring(59, L'x');
  steps.push_back(type(L"Cockpit \u00C4", key63));
  steps.push_back(press(L"Create"));
  EXPECT_EQ(run(steps), 1);
  EXPECT_TRUE(takeMessages().empty());

  const std::string key = "a b~" + std::string(59, 'x');
  // Two calls: the start that failed and the one that worked. The four refused inputs never
  // reached the platform.
  EXPECT_EQ(platform->calls, (std::vector<std::string>{"Cockpit|kkkkkkkk", "Cockpit \xC3\x84|" + key}));
  const IniFile saved(hotspotFile());
  EXPECT_EQ(saved.getSection("").size(), 2u);
  EXPECT_EQ(saved.get("", "SSID"), "Cockpit \xC3\x84");
  EXPECT_EQ(saved.get("", "Key"), key);
  struct stat st {};
  ASSERT_EQ(stat(hotspotFile().c_str(), &st), 0);
  // The mask drops the file type bits. The key is stored as plain text, so nobody but the owner
  // may read or write the file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(WifiSetup, AFileThatCannotBeSavedIsSaidAndTheHotspotStillStarts) {
  HotspotPlatform* platform = useHotspots();
  // A folder in the file's place cannot be replaced.
  std::remove(hotspotFile().c_str());
  // The result of the removal above is not checked; if something were still in the way, mkdir
  // would fail here.
  ASSERT_EQ(mkdir(hotspotFile().c_str(), 0700), 0);
  // The file inside keeps the folder from being removed as an empty one.
  writeFile(hotspotFile() + "/keep", "");
  EXPECT_EQ(run({press(L"Create a hotspot"),
                 [this] {
                   std::vector<gui::IGUIEditBox*> boxes = editBoxes();
                   ASSERT_EQ(boxes.size(), 2u);
                   EXPECT_EQ(std::wstring(boxes[0]->getText()), L"") << "nothing could be read";
                 },
                 type(L"Cockpit", L"12345678"), press(L"Create")}),
            1);
  // Saving and starting are independent: the failed save is reported, yet the platform is called
  // and the result is still 1.
  EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Error: Settings could not be saved."});
  EXPECT_EQ(platform->calls, std::vector<std::string>{"Cockpit|12345678"});
}

}  // namespace

// The sensor kinds' network links ask the application's Wi-Fi control: a UDP forwarder made
// with them broadcasts to the address of the device's network.
TEST_F(WifiSetup, TheNetworkLinksAskTheWifiControl) {
  // `reportsNetworkState` tells the control that this platform's answers count. `Down` inherits
  // that and turns both answers to false.
  struct Lan : DesktopWifiPlatform {
    bool reportsNetworkState() override { return true; }
    bool isHotspotEnabled() override { return true; }
    bool isWifiConnected() override { return true; }
    std::string getIpv4WifiBroadcastAddress() override { return "10.1.255.255"; }
  };
  struct Down : Lan {
    bool isHotspotEnabled() override { return false; }
    bool isWifiConnected() override { return false; }
  };
  // Fetched once, before the platform is swapped. The changing answers below show that the links
  // ask the Wi-Fi control on each call and do not keep an earlier state.
  const NetworkControl network = context->sensorKindServices().network;
  // The desktop cannot tell: a link does not wait for an answer that never comes.
  EXPECT_TRUE(network.isHotspotEnabled());
  EXPECT_TRUE(network.isWifiConnected());
  wifi->setPlatform(std::make_unique<Down>());
  EXPECT_FALSE(network.isHotspotEnabled());
  EXPECT_FALSE(network.isWifiConnected());
  wifi->setPlatform(std::make_unique<Lan>());
  EXPECT_TRUE(network.isHotspotEnabled());
  EXPECT_TRUE(network.isWifiConnected());
  UDPForwarder forwarder(nullptr, network, false, true, "", 1991, {});
  forwarder.setupSocket();
  // This address can come only from `Lan`; the desktop platform answers 255.255.255.255.
  EXPECT_EQ(forwarder.getFinalTargetAddress(), "10.1.255.255");
}
