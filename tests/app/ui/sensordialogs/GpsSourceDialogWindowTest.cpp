/*
 * Runs the GNSS source dialog on an ini file in a temporary folder and checks what it writes there
 * and into the caller's variables. The dialog blocks inside run(), so a test can't act on it from
 * outside: it passes a script whose steps are executed one per frame by the dialog's own frame
 * hook. A test therefore stores the file, runs the script and then reads the file again. A script
 * that ends with Ok makes run() answer true and saves, while a step answering non-zero breaks the
 * dialog off, with false and nothing saved.
 */
#include "GpsSourceDialog.h"

#include "GuiSearch.h"
#include "IniFile.h"
#include "TempFolder.h"
#include "TestAppContext.h"
#include "UserInput.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <fstream>
#include <functional>
#include <vector>

// The GNSS source dialog in a real window, driven by clicks posted to the device from the
// program's frame service, which the dialog calls once a frame.

using namespace irr;

namespace {

// Gives the first check box with exactly this text, or null when there is none, as before the
// dialog is built and after it has gone.
gui::IGUICheckBox* checkBox(gui::IGUIEnvironment* env, const wchar_t* text) {
  for (gui::IGUIElement* e : elementsOfType(env->getRootGUIElement(), gui::EGUIET_CHECK_BOX)) {
    if (std::wstring(e->getText()) == text) return static_cast<gui::IGUICheckBox*>(e);
  }
  return nullptr;
}

class GpsSourceDialogWindowTest : public testing::Test {
 protected:
  // Skipping or a failed assertion leaves this method early, so device or context can still be
  // null when TearDown() runs.
  void SetUp() override {
    device = openTestWindow(640, 480);
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    ASSERT_TRUE(activateWindow(device));
    context = std::make_unique<TestAppContext>(device, 120, 36);
    path = folder.path() + "/extSensorConfig.ini";
  }
  void TearDown() override {
    // The context was built on the device, so it goes first.
    context.reset();
    if (device) device->drop();
  }
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // dialog reads it. Earlier content is replaced.
  void store(const std::string& text) { std::ofstream(path) << text; }
  // Runs the dialog; each frame runs the next step of the script (then nothing), a step
  // answering non-zero as the frame service does after a screen-size change.
  bool run(std::vector<std::function<int()>> script) {
    size_t frame = 0;
    GpsSourceDialog::Hooks hooks;
    // Once the script is used up the hook answers 0, which keeps the dialog running. The last step
    // must therefore end it, by clicking Ok or by answering non-zero.
    hooks.yieldAndUpdate = [&]() { return frame < script.size() ? script[frame++]() : 0; };
    hooks.showState = [&](const std::wstring& text) { states.push_back(text); };
    return GpsSourceDialog::run(context.get(), path, useExternal, deviceChosen, btDevice, hooks);
  }
  // A frame step that captures what the last frame showed.
  std::function<int()> capture(const char* png) {
    // Keeps only the pointer to the name, so pass a string literal. The step draws a scene of its
    // own because the picture has to be read before endScene(). The image is dropped at once, as
    // only the written PNG is wanted.
    return [this, png] {
      video::IVideoDriver* driver = device->getVideoDriver();
      driver->beginScene(true, true, video::SColor(0xff808080));
      device->getGUIEnvironment()->drawAll();
      if (video::IImage* image = captureFrame(driver, png)) image->drop();
      driver->endScene();
      return 0;
    };
  }
  // Takes a search function instead of an element, because the dialog's elements don't exist yet
  // when the script is put together. The search runs in the frame in which the click is due.
  std::function<int()> clickOn(std::function<gui::IGUIElement*()> find) {
    return [this, find] {
      gui::IGUIElement* e = find();
      EXPECT_NE(e, nullptr);
      if (e) click(device, e);
      return 0;
    };
  }
  gui::IGUIElement* ok() { return shownButton(device->getGUIEnvironment()->getRootGUIElement(), L"Ok"); }
  gui::IGUICheckBox* internalBox() { return checkBox(device->getGUIEnvironment(), L"Internal gps only"); }
  gui::IGUICheckBox* externalBox() {
    return checkBox(device->getGUIEnvironment(), L"External gps (via bluetooth)");
  }

  IrrlichtDevice* device = nullptr;
  std::unique_ptr<TestAppContext> context;
  TempFolder folder;
  std::string path;
  // Starts as true, so a test can tell a saved choice, which turns it to false, from a broken-off
  // dialog, which leaves it.
  bool useExternal = true, deviceChosen = false;
  BluetoothDevice btDevice{"", ""};
  std::vector<std::wstring> states;
};

TEST_F(GpsSourceDialogWindowTest, NothingTickedSavesModeTwoWithoutBluetoothKeys) {
  // The boxes exclude each other as radio buttons do: only a stored 2 leaves both empty.
  store("RS232BaudRate=4800\nmode=2\n");
  // The first frame only takes the picture, the second looks at the boxes and the third clicks Ok
  // without ticking anything, so the stored mode 2 has to come through unchanged.
  ASSERT_TRUE(run({capture("gps_source_dialog.png"),
                   [this] {
                     EXPECT_FALSE(internalBox()->isChecked());
                     EXPECT_FALSE(externalBox()->isChecked());
                     return 0;
                   },
                   clickOn([this] { return ok(); })}));
  IniFile saved(path);
  EXPECT_EQ(saved.get("", "mode"), "2");
  EXPECT_EQ(saved.get("", "RS232BaudRate"), "4800") << "other keys stay";
  // The keys must be absent altogether, not present with an empty value.
  EXPECT_FALSE(saved.isAvailable("", "btDevice"));
  EXPECT_FALSE(saved.isAvailable("", "btAddress"));
  EXPECT_FALSE(useExternal);
  EXPECT_EQ(states.back(), L"Please wait...");
}

TEST_F(GpsSourceDialogWindowTest, StoredExternalTicksTheExternalBoxAndAResizeSavesNothing) {
  store("mode=1\nbtDevice=Receiver\nbtAddress=00:11:22:33:44:55\n");
  // Parsed and written out the same way as the text it is compared with at the end, so the
  // comparison covers the content and not the file's exact formatting.
  const std::string before = IniFile(path).toString();
  bool externalShown = false;
  // The script ticks the internal box and then answers 1. The choice is thus changed on screen but
  // not confirmed, and must be lost.
  ASSERT_FALSE(run({capture("gps_source_dialog_external.png"),
                    [&] {
                      EXPECT_TRUE(externalBox()->isChecked());
                      EXPECT_FALSE(internalBox()->isChecked());
                      // The Bluetooth list with the stored device shows with the box.
                      for (gui::IGUIElement* list : elementsOfType(
                               device->getGUIEnvironment()->getRootGUIElement(),
                               gui::EGUIET_LIST_BOX)) {
                        externalShown = isShown(list) &&
                                        static_cast<gui::IGUIListBox*>(list)->getItemCount() == 1;
                      }
                      return 0;
                    },
                    clickOn([this] { return internalBox(); }),
                    [] { return 1; }}));
  EXPECT_TRUE(externalShown);
  EXPECT_EQ(IniFile(path).toString(), before);
  EXPECT_TRUE(useExternal) << "an interrupted dialog changes nothing";
  // A broken-off dialog also has to take its elements out of the environment.
  EXPECT_TRUE(elementsOfType(device->getGUIEnvironment()->getRootGUIElement(),
                             gui::EGUIET_CHECK_BOX)
                  .empty());
}

}  // namespace
