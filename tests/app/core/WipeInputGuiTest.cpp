/*
 * Drives the wipe input with synthetic mouse events on a null device and reads the effect from the
 * focused edit box or from the keys the context's receiver was passed. A swipe in the strip
 * rewrites the last character of the box, while a click on the arrow sends key events instead. The
 * id of the box decides which characters a swipe rolls through, so the tests create boxes with
 * different ids and give them the focus first.
 */
#include "GUI.h"
#include "NullDevice.h"
#include "TestAppContext.h"
#include "TouchKey.h"
#include "UserInput.h"
#include "input/WipeInput.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <memory>
#include <string>

namespace {

// 800 x 480 with buttons of 100 x 40: keys of 125 x 50, the strip from (675, 50) to (800, 480),
// 430 pixels high, so 43 pixels roll one character at sensitivity 10.
class WipeInputTest : public testing::Test {
 protected:
  // The order matters: the context needs the device and the wipe input needs the context. Members
  // are destroyed in reverse order of declaration, so the wipe input goes before the context and
  // the screen it uses.
  void SetUp() override {
    device = screen.device;
    context = std::make_unique<TestAppContext>(device, 100, 40);
    wipe = std::make_unique<WipeInput>(context.get(), irr::video::SColor(0xFFFFFFFF), 10);
  }
  // The swipe works on the box that has the focus, so it is set here. The GUI environment holds
  // the box; callers get a plain pointer and must not delete it.
  irr::gui::IGUIEditBox* focusedBox(irr::s32 id, const wchar_t* text) {
    irr::gui::IGUIEditBox* box =
        screen.env->addEditBox(text, irr::core::recti(10, 100, 400, 130), true, nullptr, id);
    screen.env->setFocus(box);
    return box;
  }
  // Returns what processEvent returns: false for events in the strip or on the arrow, true for one
  // that goes on to the GUI.
  bool mouse(irr::EMOUSE_INPUT_EVENT kind, irr::s32 x, irr::s32 y, bool held) {
    return wipe->processEvent(mouseEvent(kind, x, y, held));
  }
  // A press in the strip at y, a move to y - up, a release.
  void swipe(irr::s32 y, irr::s32 up) {
    EXPECT_FALSE(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 700, y, true));
    EXPECT_FALSE(mouse(irr::EMIE_MOUSE_MOVED, 700, y - up, true));
    EXPECT_FALSE(mouse(irr::EMIE_LMOUSE_LEFT_UP, 700, y - up, false));
  }

  NullScreen screen{800, 480};
  irr::IrrlichtDevice* device = nullptr;
  std::unique_ptr<TestAppContext> context;
  std::unique_ptr<WipeInput> wipe;
};

TEST_F(WipeInputTest, ASwipeRollsTheLastCharacterThroughTheBoxsAlphabet) {
  ASSERT_EQ(wipe->getStrip(), irr::core::recti(675, 50, 800, 480));
  struct Case {
    const char* what;
    irr::s32 id;
    const wchar_t* before;
    irr::s32 up;
    const wchar_t* after;
  };
  const Case cases[] = {
      {"one tenth up: d 1.5, from B two on", GUI::STRING_EDIT, L"AB", 43, L"AC"},
      {"down past the start wraps to the end", GUI::STRING_EDIT, L"AB", -129, L"A9"},
      {"a lower-case letter starts as its capital", GUI::STRING_EDIT, L"ax", 43, L"aY"},
      {"an integer box rolls digits from 0", GUI::INT_EDIT, L"5a", 43, L"51"},
      {"a decimal box has the point after 9", GUI::DOUBLE_EDIT, L"19", 43, L"1."},
  };
  for (const Case& c : cases) {
    irr::gui::IGUIEditBox* box = focusedBox(c.id, c.before);
    swipe(300, c.up);
    EXPECT_EQ(std::wstring(box->getText()), c.after) << c.what;
    EXPECT_FALSE(wipe->isSwiping());
    // Taken away so that the next row starts with its own box alone.
    box->remove();
  }
}

TEST_F(WipeInputTest, TheArrowAppendsAnAWhateverTheBox) {
  focusedBox(GUI::INT_EDIT, L"5");
  // The point (740, 25) lies above the strip, which starts at y = 50, so this is a click and no
  // swipe.
  const irr::core::position2di arrow(800 - 60, 25);
  EXPECT_FALSE(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, arrow.X, arrow.Y, true));
  EXPECT_FALSE(mouse(irr::EMIE_LMOUSE_LEFT_UP, arrow.X, arrow.Y, false));
  const std::vector<irr::SEvent::SKeyInput> keys = context->receiver.keysPassed();
  // One press and one release, in that order; the box text is not looked at.
  ASSERT_EQ(keys.size(), 2u);
  for (const irr::SEvent::SKeyInput& k : keys) {
    EXPECT_EQ(k.Char, L'A');
    EXPECT_EQ(k.Key, irr::KEY_KEY_0);
  }
  EXPECT_TRUE(keys[0].PressedDown);
  EXPECT_FALSE(keys[1].PressedDown);
  // Elsewhere the event goes on to the GUI.
  EXPECT_TRUE(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 300, 300, true));
}

TEST_F(WipeInputTest, ItServesTextAndNumberBoxesAndShowsOnlyTheMaskOfAPassword) {
  for (irr::s32 id : {GUI::INT_EDIT, GUI::DOUBLE_EDIT, GUI::STRING_EDIT, GUI::DESTINATION_EDIT}) {
    EXPECT_TRUE(wipe->isPreferredInput(id)) << id;
  }
  // The element type is spelled out so that GUI constants and plain numbers can share one list.
  for (irr::s32 id : std::initializer_list<irr::s32>{GUI::NO_EDIT, GUI::MULTILINE_STRING_EDIT,
                                                     GUI::TERMINAL_EDIT, 0, 7}) {
    EXPECT_FALSE(wipe->isPreferredInput(id)) << id;
  }
  irr::gui::IGUIEditBox* box = focusedBox(GUI::STRING_EDIT, L"pin42");
  EXPECT_EQ(previewTextOf(box), L"pin42");
  box->setPasswordBox(true);
  // Five characters give five stars, so the preview shows the length but not the text.
  EXPECT_EQ(previewTextOf(box), L"*****");
}

TEST(WipeInputStrip, AStripOfNoHeightTakesNoSwipe) {
  NullScreen screen(800, 480);
  // Keys 1.25 x 384 = 480 high: the strip below them has no height.
  TestAppContext context(screen.device, 100, 384);
  WipeInput wipe(&context, irr::video::SColor(0xFFFFFFFF), 10);
  ASSERT_EQ(wipe.getStrip().getHeight(), 0);
  irr::gui::IGUIEditBox* box =
      screen.env->addEditBox(L"AB", irr::core::recti(10, 100, 400, 130), true, nullptr, -3);
  screen.env->setFocus(box);
  // With 430 pixels one character takes 43, so a height of 0 would leave 0 pixels per character to
  // divide by. Press and move sit right on the strip's edge at y = 480, and neither text nor keys
  // may change.
  wipe.processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 700, 480, true));
  wipe.processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, 700, 480, true));
  EXPECT_EQ(std::wstring(box->getText()), L"AB");
  EXPECT_TRUE(context.receiver.keysPassed().empty());
}

}  // namespace
