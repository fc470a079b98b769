/*
 * Checks the dialog that picks the sensor source: the wording of its report, the outcome of each
 * choice and the elements of its definition. It uses a NullScreen in place of a real window, but
 * the real sensorchoose.gui from the source folder. Since run() blocks until a choice is made, the
 * button is clicked from the frame hook, and the same hook ends the dialog by returning false when
 * the choice was refused.
 */
#include "SensorChoiceDialog.h"

#include "CMBox.h"
#include "GUI.h"
#include "IniFile.h"
#include "NullDevice.h"
#include "UserInput.h"
#include "WindowClosing.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace irr;

namespace {

// Nothing is checked here: if the file can't be read, the text stays empty and the tests fail
// later on the elements they miss.
IniFile choiceDefinition() {
  std::ifstream file(std::string(VELTRIN_SOURCE_DIR) + "/media/GUI/sensorchoose.gui");
  std::stringstream text;
  text << file.rdbuf();
  IniFile ini;
  ini.setFromString(text.str());
  return ini;
}

// The element with the button text inside the dialog, searched depth first.
gui::IGUIElement* findByText(gui::IGUIElement* root, const std::wstring& text) {
  // Only buttons count, so a label with the same words is passed over.
  if (root->getType() == gui::EGUIET_BUTTON && text == root->getText()) return root;
  for (gui::IGUIElement* child : root->getChildren()) {
    if (gui::IGUIElement* found = findByText(child, text)) return found;
  }
  return nullptr;
}

// Counts the element itself and everything below it, so a message box is found at whatever depth
// it hangs.
int countBoxes(gui::IGUIElement* root) {
  int n = dynamic_cast<CMBox*>(root) != nullptr ? 1 : 0;
  for (gui::IGUIElement* child : root->getChildren()) n += countBoxes(child);
  return n;
}

TEST(SensorChoiceDialog, ReportNamesEachSensor) {
  SensorChoiceDialog::Availability all{true, true, true, true, true};
  EXPECT_EQ(SensorChoiceDialog::report(all),
            L"Raw Gyroscope:     " L"   " L" available\n"
            L"Raw Accelerometer: " L"   " L" available\n"
            L"Raw Magnetometer:  " L"   " L" available\n"
            L"GPS / GNSS:    " L"   " L" available");
  // The third flag is the magnetometer and the last one the raw access to the gyroscope.
  SensorChoiceDialog::Availability noMagNoRaw{true, true, false, true, false};
  const std::wstring text = SensorChoiceDialog::report(noMagNoRaw);
  // Searching backwards from position 0 can only match at the very start, so a result of 0 means
  // that the text begins with these words.
  EXPECT_EQ(text.rfind(L"Gyroscope:", 0), 0u);  // no "Raw " without raw access
  EXPECT_NE(text.find(L"Raw Magnetometer:  not available"), std::wstring::npos);
  // When the gyroscope is missing altogether its label keeps the "Raw", although the last flag is
  // false here too.
  SensorChoiceDialog::Availability noGyro{false, true, true, true, false};
  EXPECT_EQ(SensorChoiceDialog::report(noGyro).rfind(L"Raw Gyroscope:     not", 0), 0u);
}

TEST(SensorChoiceDialog, ButtonsDecideAndMissingSensorsRefuseTheInternalChoice) {
  const IniFile ini = choiceDefinition();
  struct Case {
    const char* what;
    SensorChoiceDialog::Availability found;
    std::wstring button;
    bool varnexoAnswers;
    int result;
    int boxes;  // message boxes left open
  };
  const Case cases[] = {
      {"position only", {}, L"Position only (GPS / GNSS)", false, SensorChoiceDialog::GNSS_ONLY, 0},
      {"internal without sensors", {}, L"Internal sensors (AHRS)", false,
       SensorChoiceDialog::LEFT, 1},
      {"internal without raw gyro", {true, true, true, true, false}, L"Internal sensors (AHRS)",
       false, SensorChoiceDialog::INTERNAL_AHRS, 1},
      {"box answers", {}, L"Varnexo sensor box (Wi-Fi)", true, SensorChoiceDialog::VARNEXO, 0},
      {"box silent", {}, L"Varnexo sensor box (Wi-Fi)", false, SensorChoiceDialog::LEFT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh screen for each case, so message boxes left by one case aren't counted in the next.
    NullScreen s;
    int frames = 0, connects = 0;
    std::wstring back;
    SensorChoiceDialog::Hooks hooks;
    hooks.connectVarnexo = [&] {
      ++connects;
      return c.varnexoAnswers;
    };
    hooks.eachFrame = [&] {
      ++frames;
      // The elements exist only once run() has built them, so the click waits for the first frame.
      // The button for the back key is read before the click, which may close the dialog or put a
      // message box in front.
      if (frames == 1) {
        if (gui::IGUIButton* closer = keyCloseButtonInFront(s.env)) back = closer->getText();
        gui::IGUIElement* button = findByText(s.env->getRootGUIElement(), c.button);
        EXPECT_NE(button, nullptr);
        if (button) click(s.device, button);
      }
      // For a refused choice frame 1 clicks, frames 2 and 3 go on and frame 4 returns false, which
      // gives LEFT.
      return frames < 4;  // a refused choice leaves the dialog open until here
    };
    const int result = SensorChoiceDialog::run(s.device, ini, c.found, hooks);
    EXPECT_EQ(result, c.result);
    // Counted after run() has returned: the warning about the missing raw gyroscope stays open
    // although the choice was accepted.
    EXPECT_EQ(countBoxes(s.env->getRootGUIElement()), c.boxes);
    EXPECT_EQ(back, L"Internal sensors (AHRS)");
    // One attempt per click, also when the sensor box stays silent.
    if (c.button == L"Varnexo sensor box (Wi-Fi)") {
      EXPECT_EQ(connects, 1);
    }
  }
}

TEST(SensorChoiceDialog, DefinitionHoldsEveryId) {
  const IniFile ini = choiceDefinition();
  NullScreen s;
  // Builds the elements straight from the definition, without running the dialog, so a missing id
  // is reported by name.
  GUI gui(s.env, ini, core::rect<s32>(0, 0, 800, 500), nullptr, true);
  for (const char* id : {"butVarnexo", "wifi", "bbuy", "butInternal", "testResult", "butGPS",
                         "butHelp"}) {
    EXPECT_NE(gui.getElement(id), nullptr) << id;
  }
}

}  // namespace
