// The input system with the program's keyboards and swipe input on the null device: layout,
// key timing, shift, what reaches the GUI, the change key, marking, Enter and the colour.

#include "GUI.h"
#include "IniFile.h"
#include "InputSystem.h"
#include "input/KeyboardLayouts.h"
#include "NullDevice.h"
#include "TestAppContext.h"
#include "Timing.h"
#include "TouchKeyboard.h"
#include "UserInput.h"
#include "input/WipeInput.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <vector>

namespace {

constexpr irr::s32 BUTTON_W = 100, BUTTON_H = 40;

class InputSystemTest : public testing::Test {
 protected:
  // The clock is fixed at 50 s before the input system exists, so it never sees real time and
  // tests move time only with advanceTestClock(). A failed ASSERT here ends open() and gtest skips
  // the test body.
  void open(irr::u32 w, irr::u32 h) {
    device = openNullDevice(w, h);
    ASSERT_NE(device, nullptr);
    env = device->getGUIEnvironment();
    setTestClock(50.0);
    context = new TestAppContext(device, BUTTON_W, BUTTON_H);
    input = new InputSystem(context, standardKeyboardLayouts(), "media/change.png",
                            {new WipeInput(context, irr::video::SColor(0xFFFFFFFF), 10)}, false);
  }
  void SetUp() override { open(800, 480); }
  // Runs even when open() failed, which is why the pointers start as null and the drop is guarded.
  // The order is the reverse of building: input uses the context, and the context uses the device.
  void TearDown() override {
    delete input;
    delete context;
    if (device) device->drop();
    clearTestClock();
  }

  // Focus is set directly, without a click, and one frame is rendered because the tests look at
  // the input method as it stands after a frame. The GUI environment owns the box; a test that
  // needs the next box to start clean calls remove() on it.
  irr::gui::IGUIEditBox* focusedBox(irr::s32 id, const wchar_t* text = L"") {
    irr::gui::IGUIEditBox* box =
        env->addEditBox(text, irr::core::rect<irr::s32>(200, 100, 600, 130), true, nullptr, id);
    env->setFocus(box);
    input->render();
    return box;
  }
  // Null when the active method is not a TouchKeyboard, as with the swipe input. The helpers and
  // tests use the result unchecked, so call it only while the letters or the number pad are up.
  TouchKeyboard* keyboard() { return dynamic_cast<TouchKeyboard*>(input->getActiveInput()); }
  irr::core::position2di keyCentre(std::size_t row, std::size_t col) {
    return keyboard()->getKeys()[row][col].getRectangle().getCenter();
  }
  // Only posts the event and renders no frame, so a test can look at what the press alone did, or
  // hold the key while it moves the clock.
  void press(irr::core::position2di at) {
    device->postEventFromUser(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, at.X, at.Y, true));
  }
  void release(irr::core::position2di at) {
    device->postEventFromUser(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, at.X, at.Y, false));
  }
  // A tap and the frame after it.
  void tap(irr::core::position2di at) {
    press(at);
    release(at);
    input->render();
  }
  // Types as a hardware keyboard would: the key events go straight to the device and no touch key
  // is involved.
  void typeKey(irr::EKEY_CODE key, wchar_t ch) {
    device->postEventFromUser(keyEvent(key, true, ch));
    device->postEventFromUser(keyEvent(key, false, ch));
  }
  std::vector<irr::SEvent::SKeyInput> keysPassed() { return context->receiver.keysPassed(); }
  // The event type is tested first because GUIEvent is one member of a union and holds meaningful
  // data only for an EET_GUI_EVENT. The result of the && counts as 0 or 1.
  int clicksPassed() {
    int n = 0;
    for (const irr::SEvent& e : context->receiver.passed) {
      n += e.EventType == irr::EET_GUI_EVENT &&
           e.GUIEvent.EventType == irr::gui::EGET_BUTTON_CLICKED;
    }
    return n;
  }

  irr::IrrlichtDevice* device = nullptr;
  irr::gui::IGUIEnvironment* env = nullptr;
  TestAppContext* context = nullptr;
  InputSystem* input = nullptr;
};

// The letters have 5 rows of 48 pixels, 240 in all, and 10 units across, so a unit is 800 / 10 =
// 80 pixels and the space key 4 * 80 = 320. The pad has 4 rows of 60 pixels, again 240, and its 4
// keys of 100 pixels leave (800 - 400) / 2 = 200 on each side.
TEST_F(InputSystemTest, TheKeyboardsFillTheLowerHalfOfAnEightHundredByFourEightyScreen) {
  TestAppContext& c = *context;
  const std::vector<KeyboardDefinition> layouts = standardKeyboardLayouts();
  TouchKeyboard letters(&c, irr::video::SColor(0xFFFFFFFF), layouts[LETTERS_KEYBOARD]);
  EXPECT_EQ(letters.getKeyboardY(), 240);
  EXPECT_EQ(letters.getKeys()[0][0].getRectangle(), irr::core::recti(0, 240, 80, 288));
  EXPECT_EQ(letters.getKeys()[4].back().getRectangle(), irr::core::recti(720, 432, 800, 480));
  EXPECT_EQ(letters.getKeys()[4][3].getRectangle().getWidth(), 320) << "space is 4 units";
  EXPECT_EQ(letters.getPaddingX(), 0.0);

  TouchKeyboard pad(&c, irr::video::SColor(0xFFFFFFFF), layouts[NUMBER_PAD]);
  EXPECT_EQ(pad.getKeyboardY(), 240);
  EXPECT_EQ(pad.getPaddingX(), 200.0);
  EXPECT_EQ(pad.getKeys()[0][0].getRectangle(), irr::core::recti(200, 240, 300, 300));
  EXPECT_EQ(pad.getKeys()[3][3].getRectangle(), irr::core::recti(500, 420, 600, 480));
}

TEST_F(InputSystemTest, TheKindOfEditBoxBringsItsKeyboard) {
  struct Case {
    irr::s32 id;
    bool shown;
    std::size_t method;  // 1 letters, 2 number pad, 3 swipe
  };
  // The id of the box alone picks the method. An id that is none of the GUI constants, such as 7,
  // gets the letters; only NO_EDIT brings up nothing, and its method column is not compared.
  const Case cases[] = {{GUI::INT_EDIT, true, 2},          {GUI::DOUBLE_EDIT, true, 2},
                        {GUI::STRING_EDIT, true, 1},       {GUI::NO_EDIT, false, 1},
                        {GUI::MULTILINE_STRING_EDIT, true, 1}, {GUI::DESTINATION_EDIT, true, 1},
                        {GUI::TERMINAL_EDIT, true, 1},     {7, true, 1}};
  for (const Case& c : cases) {
    irr::gui::IGUIEditBox* box = focusedBox(c.id);
    EXPECT_EQ(input->isInputVisible(), c.shown) << c.id;
    if (c.shown) {
      EXPECT_EQ(input->getActiveInputIndex(), c.method) << c.id;
    }
    // The removed box takes the focus with it, so the next case starts with the keyboard down and
    // can't pass on what this one left behind.
    box->remove();
    input->render();
    EXPECT_FALSE(input->isInputVisible()) << "no focus, no keyboard";
  }

  // A box in a hidden window shows nothing either.
  irr::gui::IGUIWindow* window = env->addWindow(irr::core::recti(0, 0, 700, 300));
  // The box keeps its own visible flag when its window is hidden, so the input system has to take
  // the parents into account as well.
  irr::gui::IGUIEditBox* inWindow =
      env->addEditBox(L"", irr::core::recti(10, 40, 300, 70), true, window, GUI::STRING_EDIT);
  env->setFocus(inWindow);
  input->render();
  EXPECT_TRUE(input->isInputVisible());
  window->setVisible(false);
  input->render();
  EXPECT_FALSE(input->isInputVisible());
}

TEST_F(InputSystemTest, KeysTypeIntoTheBoxWithAOneShotShift) {
  irr::gui::IGUIEditBox* box = focusedBox(GUI::STRING_EDIT);
  ASSERT_EQ(input->getActiveInputIndex(), 1u);
  // The centres are taken once, before any tap, which works because shift changes what a key types
  // and not where it lies.
  const irr::core::position2di shift = keyCentre(4, 0), a = keyCentre(2, 0), two = keyCentre(0, 1);
  tap(a);
  tap(shift);
  EXPECT_TRUE(keyboard()->isShiftPressed());
  tap(a);
  EXPECT_FALSE(keyboard()->isShiftPressed()) << "shift applies to one key";
  tap(a);
  // Two taps on shift cancel each other, so the next letter is small. By taps the text grows as a,
  // A, a, a, and then @ from the shifted 2.
  tap(shift);
  tap(shift);
  tap(a);
  tap(shift);
  tap(two);
  EXPECT_EQ(std::wstring(box->getText()), L"aAaa@");
  EXPECT_EQ(env->getFocus(), box) << "the keys never reach the GUI as clicks";
}

// Holds Q for 200 frames of 10 ms, 2 s in all, and notes the time of each repeated press. The
// clock moves by hand, so the times are exact to one frame; the tolerance of 0.011 is that frame
// and a little for rounding.
TEST_F(InputSystemTest, AHeldKeyRepeatsFasterUntilEveryTenthOfASecond) {
  focusedBox(GUI::STRING_EDIT);
  const irr::core::position2di q = keyCentre(1, 0);
  const double start = getSecs();
  press(q);
  ASSERT_EQ(keysPassed().size(), 1u) << "the press types at once";
  std::vector<double> presses;
  // Starts at 1 to skip the press already counted above. The list only grows, so each frame looks
  // just at the new entries, and releases among them are passed over.
  std::size_t seen = 1;
  for (int frame = 0; frame < 200; ++frame) {
    advanceTestClock(0.01);
    input->render();
    const std::vector<irr::SEvent::SKeyInput> keys = keysPassed();
    for (; seen < keys.size(); ++seen) {
      if (keys[seen].Key == irr::KEY_KEY_Q && keys[seen].PressedDown) {
        presses.push_back(getSecs() - start);
      }
    }
  }
  release(q);
  // Fatal on purpose: the checks below index the first two and the last two presses.
  ASSERT_GE(presses.size(), 5u);
  EXPECT_NEAR(presses[0], 0.763, 0.011);
  // Compares each interval with the one before it, so it starts at the third press. The 1e-9
  // absorbs the rounding of times summed from steps of 0.01.
  for (std::size_t i = 2; i < presses.size(); ++i) {
    EXPECT_LE(presses[i] - presses[i - 1], presses[i - 1] - presses[i - 2] + 1e-9)
        << "intervals never grow";
  }
  const double last = presses.back() - presses[presses.size() - 2];
  EXPECT_NEAR(last, 0.1, 0.011) << "after 1.5 s of holding";
  const double first = presses[1] - presses[0];
  EXPECT_GT(first, 0.3);
}

TEST_F(InputSystemTest, SlidingOffAKeyReleasesItAndTheNextKeyWaitsForItsOwnPress) {
  irr::gui::IGUIEditBox* box = focusedBox(GUI::STRING_EDIT);
  const irr::core::position2di q = keyCentre(1, 0), w = keyCentre(1, 1);
  press(q);
  // The button is still down during the move. Leaving Q has to release it, but arriving on W must
  // not press W, since no press began there.
  device->postEventFromUser(mouseEvent(irr::EMIE_MOUSE_MOVED, w.X, w.Y, true));
  EXPECT_FALSE(keyboard()->getKeys()[1][0].getEvent().PressedDown);
  // 2 s is well past the first repeat at about 0.76 s, so a Q still held would show up as a second
  // letter.
  advanceTestClock(2.0);
  input->render();  // nothing held: no repeat
  release(w);
  input->render();
  EXPECT_EQ(std::wstring(box->getText()), L"q");
}

TEST_F(InputSystemTest, OnlyTouchesAboveTheKeyboardReachTheGUI) {
  // Two real buttons act as detectors: one fills the whole area behind the keyboard, the other
  // lies above it and to the right of the edit box. A touch that gets through to either counts as
  // a click.
  irr::gui::IGUIButton* below = env->addButton(irr::core::recti(0, 240, 800, 480));
  irr::gui::IGUIButton* above = env->addButton(irr::core::recti(650, 150, 790, 200));
  (void)below;
  (void)above;
  struct Case {
    irr::s32 id;
    irr::core::position2di at;
    int clicks;
  };
  const Case cases[] = {
      {GUI::STRING_EDIT, {400, 300}, 0},  // a key of the letters
      {GUI::INT_EDIT, {50, 300}, 0},      // the number pad's margin
      {GUI::INT_EDIT, {750, 470}, 0},     // the other margin, at the bottom
      {GUI::INT_EDIT, {700, 175}, 1},     // above the keyboard
  };
  for (const Case& c : cases) {
    irr::gui::IGUIEditBox* box = focusedBox(c.id);
    // Forgets the events that focusing the box caused, so that only those of the click below are
    // counted.
    context->receiver.passed.clear();
    clickAt(device, c.at);
    EXPECT_EQ(clicksPassed(), c.clicks) << c.at.X << "," << c.at.Y;
    box->remove();
    input->render();
  }
}

TEST_F(InputSystemTest, ThePreviewLineShowsNeitherPasswordsNorManyLines) {
  struct Case {
    irr::s32 id;
    bool password;
    bool preview;
  };
  // Both the password flag and the id can suppress the preview: a STRING_EDIT loses it when the
  // flag is set, while a PASSWORD_EDIT never has it, even with the flag cleared.
  const Case cases[] = {{GUI::STRING_EDIT, false, true},
                        {GUI::STRING_EDIT, true, false},
                        {GUI::MULTILINE_STRING_EDIT, false, false},
                        {GUI::DESTINATION_EDIT, false, true},
                        {GUI::PASSWORD_EDIT, true, false},
                        {GUI::PASSWORD_EDIT, false, false}};  // a password the user has shown
  for (const Case& c : cases) {
    irr::gui::IGUIEditBox* box = focusedBox(c.id, L"secret");
    // Set after the frame in focusedBox() and asked about without another one, so showsPreview()
    // has to answer for the box as it is now.
    box->setPasswordBox(c.password);
    EXPECT_EQ(keyboard()->showsPreview(), c.preview) << c.id << (c.password ? " password" : "");
    box->remove();
    input->render();
  }
}

TEST_F(InputSystemTest, TheChangeKeyCyclesThroughEveryInputMethod) {
  focusedBox(GUI::STRING_EDIT);
  // Read once and used for all four taps, so the change key has to stay in the same place
  // whichever method is active.
  const irr::core::position2di change = input->getChangeButton().getRectangle().getCenter();
  std::vector<std::size_t> seen = {input->getActiveInputIndex()};
  for (int i = 0; i < 4; ++i) {
    tap(change);
    seen.push_back(input->getActiveInputIndex());
  }
  // Starting from the letters at 1, the index runs through the pad and the swipe input, wraps from
  // 3 to 0 for the hardware keyboard and comes back to 1. Leaving 0 has to hide the soft input
  // again.
  EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2, 3, 0, 1}));
  EXPECT_EQ(context->softInputShown, 1) << "the hardware keyboard asked for once";
  EXPECT_FALSE(context->softInputVisible);
  EXPECT_NE(env->getFocus(), nullptr) << "the change key never reaches the GUI";
}

TEST_F(InputSystemTest, FocusingABoxMarksItsTextAQuarterSecondAfterTheRelease) {
  struct Case {
    irr::s32 id;
    const wchar_t* after;  // "12" focused by a click left of the text, then 5 typed
  };
  // What 5 does to "12" tells the state of the box: "5" means all was marked and replaced, "125"
  // that the cursor went to the end, and "512" that it stayed where the click put it, before the
  // text.
  const Case cases[] = {{GUI::INT_EDIT, L"5"},        {GUI::DOUBLE_EDIT, L"5"},
                        {GUI::DESTINATION_EDIT, L"5"}, {GUI::STRING_EDIT, L"125"},
                        {GUI::MULTILINE_STRING_EDIT, L"512"}, {4, L"512"}};
  for (const Case& c : cases) {
    irr::gui::IGUIEditBox* box =
        env->addEditBox(L"12", irr::core::recti(200, 100, 600, 130), true, nullptr, c.id);
    // A real click instead of focusedBox(), because the delay counts from the release. The two
    // steps below add up to 0.3 s, just past the quarter second.
    clickAt(device, {203, 115});
    ASSERT_EQ(env->getFocus(), box);
    input->render();
    advanceTestClock(0.2);
    input->render();
    advanceTestClock(0.1);
    input->render();
    typeKey(irr::KEY_KEY_5, L'5');
    EXPECT_EQ(std::wstring(box->getText()), c.after) << c.id;
    box->remove();
    input->render();
  }
}

TEST_F(InputSystemTest, EnterEndsEditingExceptInTextAreasAndCommandLines) {
  struct Case {
    irr::s32 id;
    bool keepsFocus;
  };
  const Case cases[] = {{GUI::STRING_EDIT, false},
                        {GUI::INT_EDIT, false},
                        {GUI::MULTILINE_STRING_EDIT, true},
                        {GUI::TERMINAL_EDIT, true},
                        {3, false}};
  for (const Case& c : cases) {
    irr::gui::IGUIEditBox* box = focusedBox(c.id);
    // The id only tells the input system what kind of box this is; the Irrlicht box itself has to
    // be switched to several lines.
    if (c.id == GUI::MULTILINE_STRING_EDIT) box->setMultiLine(true);
    // The Enter key of whichever keyboard is up.
    const std::vector<std::vector<TouchKey>>& keys = keyboard()->getKeys();
    // Searched by key code because Enter lies elsewhere on the pad than on the letters. Every
    // keyboard used here must have a KEY_RETURN key, or the tap lands at 0,0.
    irr::core::position2di enter;
    for (const auto& row : keys) {
      for (const TouchKey& k : row) {
        if (k.getEvent().Key == irr::KEY_RETURN) enter = k.getRectangle().getCenter();
      }
    }
    tap(enter);
    EXPECT_EQ(env->getFocus() == box, c.keepsFocus) << c.id;
    input->render();
    EXPECT_EQ(input->isInputVisible(), c.keepsFocus) << c.id;
    box->remove();
    input->render();
  }
}

TEST_F(InputSystemTest, TheInputColourComesFromTheSettings) {
  IniFile none;
  input->loadInputSettingsFromIni(none);
  EXPECT_EQ(input->getColor().color, 0x00000000u) << "missing keys read as 0";
  IniFile settings;
  settings.setFromString("inputColor.R = 200\ninputColor.G = 100\ninputColor.B = 50\n"
                         "inputColor.A = 255\n");
  input->loadInputSettingsFromIni(settings);
  // The colour is packed as alpha, red, green, blue: 255, 200, 100 and 50 are FF, C8, 64 and 32.
  EXPECT_EQ(input->getColor().color, 0xFFC86432u);
}

// Of the five characters only the digits stay: the letter, the minus sign after the 1 and the
// non-ASCII letter are dropped on arrival, so the 2 follows the 1 directly.
TEST_F(InputSystemTest, NumberBoxesDropWhatTheyRefuseAsItIsTyped) {
  irr::gui::IGUIEditBox* box = focusedBox(GUI::INT_EDIT);
  typeKey(irr::KEY_KEY_1, L'1');
  typeKey(irr::KEY_KEY_A, L'a');
  typeKey(irr::KEY_MINUS, L'-');
  typeKey(irr::KEY_KEY_2, L'2');
  typeKey(irr::KEY_KEY_A, L'\u00e4');
  EXPECT_EQ(std::wstring(box->getText()), L"12");
}

TEST(InputSystemPortrait, TheNumberPadOfAPortraitScreenHasOneUnitMargins) {
  irr::IrrlichtDevice* device = openNullDevice(480, 800);
  ASSERT_NE(device, nullptr);
  {
    TestAppContext context(device, BUTTON_W, BUTTON_H);
    std::vector<KeyboardDefinition> layouts = standardKeyboardLayouts();
    // One unit of margin on each side of 4 keys makes 6 units, so a unit is 480 / 6 = 80 pixels.
    // The rows keep the 60 pixels they have on the landscape screen and the pad begins at 560.
    layouts[NUMBER_PAD].padding = 1.0;
    TouchKeyboard pad(&context, irr::video::SColor(0xFFFFFFFF), layouts[NUMBER_PAD]);
    EXPECT_EQ(pad.getPaddingX(), 80.0);
    EXPECT_EQ(pad.getKeyboardY(), 800 - 4 * 60);
  }
  device->drop();
}

}  // namespace
