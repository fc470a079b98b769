/*
 * Checks the message box CMBox on a null device: how it sizes its window, text and buttons, which
 * answer each way of closing sends, and when it stays open. Screen sets up the device together
 * with a receiver that records answers and can swallow clicks. A test opens a box, sends clicks,
 * keys or a resize, and then looks at the recorded answers and at whether the box still hangs
 * under the root. The last test covers the helper that raises an element along with its ancestors.
 */
#include "CMBox.h"
#include "IrrCompat.h"
#include "NullDevice.h"
#include "UserInput.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <vector>

using namespace irr;
using namespace irr::gui;

namespace {

// The pointers are for comparison only: the box has usually closed by the time a test looks, so
// they must not be followed.
struct Answer {
  IGUIElement* caller;
  IGUIElement* element;
  EGUI_EVENT_TYPE type;
};

// The application's receiver: records answers and, when asked, consumes button clicks.
struct Receiver : public IEventReceiver {
  std::vector<Answer> answers;
  int clicks = 0;
  bool consumeClicks = false;
  // Answers are recorded but not consumed. Only a button click can return true, and that keeps it
  // from the box.
  bool OnEvent(const SEvent& e) override {
    if (e.EventType != EET_GUI_EVENT) return false;
    if (e.GUIEvent.EventType == EGET_MESSAGEBOX_YES || e.GUIEvent.EventType == EGET_MESSAGEBOX_NO) {
      answers.push_back({e.GUIEvent.Caller, e.GUIEvent.Element, e.GUIEvent.EventType});
    }
    if (e.GUIEvent.EventType == EGET_BUTTON_CLICKED) {
      clicks++;
      return consumeClicks;
    }
    return false;
  }
};

struct Screen : NullScreen {
  explicit Screen(u32 w = 1280, u32 h = 800) : NullScreen(w, h) { device->setEventReceiver(&receiver); }
  // Detaches the receiver before this member is destroyed, since the device in the base class
  // outlives it.
  ~Screen() { device->setEventReceiver(nullptr); }
  // Compares addresses without following them, so it also works for a box that has already been
  // removed. It looks at the root's direct children only and would not find a box placed inside
  // another element.
  bool isOpen(CMBox* box) {
    for (IGUIElement* c : env->getRootGUIElement()->getChildren()) {
      if (c == box) return true;
    }
    return false;
  }
  void frame() {
    device->getVideoDriver()->beginScene(true, true, video::SColor(0));
    env->drawAll();
    device->getVideoDriver()->endScene();
  }
  void key(EKEY_CODE k, bool down) { device->postEventFromUser(keyEvent(k, down)); }
  void back() {
    key(compat::KEY_BROWSER_BACK, true);
    key(compat::KEY_BROWSER_BACK, false);
  }
  // The leading :: picks the free function; without it the name would resolve to this member.
  void click(IGUIElement* el) { ::click(device, el); }
  Receiver receiver;
};

// The spaces between the words give the wrapping places to break; 1500 repeats make 40500
// characters, far more than fit on the screen.
std::wstring words(int n) {
  std::wstring t;
  for (int i = 0; i < n; i++) t += L"Altimeter setting changed. ";
  return t;
}

}  // namespace

TEST(CMBox, ShortMessageWithTwoButtonsKeepsStandardButtonWidths) {
  Screen s;  // 1280 x 800: base button height 50, margin 10, standard button 128 wide
  CMBox* box = new CMBox(s.device, L"Delete?", 0.75f, 0.75f, L"Yes", L"No");
  ASSERT_TRUE(s.isOpen(box));
  EXPECT_EQ(box->getRelativePosition(), core::rect<s32>(0, 0, 1280, 800));
  IGUIButton* yes = box->getPositiveButton();
  IGUIButton* no = box->getNegativeButton();
  ASSERT_NE(yes, nullptr);
  ASSERT_NE(no, nullptr);
  EXPECT_EQ(no->getRelativePosition().getWidth(), 128);
  EXPECT_EQ(yes->getRelativePosition().getWidth(), 128);
  EXPECT_EQ(no->getRelativePosition().getHeight(), 50);
  // Negative left, positive right, not overlapping, inside the window.
  EXPECT_EQ(no->getRelativePosition().UpperLeftCorner.X, 10);
  // At least one margin of 10 must remain between the two buttons.
  EXPECT_LE(no->getRelativePosition().LowerRightCorner.X + 10,
            yes->getRelativePosition().UpperLeftCorner.X);
  const core::rect<s32> win = box->getWindow()->getAbsolutePosition();
  EXPECT_LE(yes->getAbsolutePosition().LowerRightCorner.X, win.LowerRightCorner.X);
  EXPECT_EQ(win.getCenter(), core::position2di(640, 400));
  // The positive button has the focus as soon as the box opens.
  EXPECT_EQ(s.env->getFocus(), yes);
  EXPECT_FALSE(box->getWindow()->getDrawTitlebar());
}

TEST(CMBox, LongTextIsWrappedAndLimitedToTheAllowedArea) {
  Screen s;
  CMBox* box = new CMBox(s.device, words(1500), 0.75f, 0.75f, L"Ok", nullptr);
  IGUIStaticText* text = box->getTextElement();
  const std::wstring shown = text->getText();
  EXPECT_NE(shown.find(L'\n'), std::wstring::npos);
  // 1280 * 0.75 less two margins of 10; 800 * 0.75 less three margins and the buttons.
  const core::rect<s32> area = text->getRelativePosition();
  const s32 distance = s.env->getSkin()->getSize(EGDS_TEXT_DISTANCE_X);
  // The text element is wider than its text by the skin's distance on both sides, so that is taken
  // off first: 1280 * 0.75 - 20 = 940.
  EXPECT_LE(area.getWidth() - 2 * distance, 940);
  // The lower bound catches wrapping that breaks lines far too early.
  EXPECT_GT(area.getWidth() - 2 * distance, 800);
  EXPECT_EQ(area.getHeight(), 600 - 30 - 50);
  EXPECT_EQ(box->getWindow()->getRelativePosition().getHeight(), 600);
  // Half the text less 5, at most 30 % of the screen.
  EXPECT_EQ(box->getPositiveButton()->getRelativePosition().getWidth(), 384);
}

TEST(CMBox, LongLabelsWrapAndMakeBothButtonsTaller) {
  Screen s(800, 480);
  CMBox* box = new CMBox(s.device, L"Leave?", 0.75f, 0.75f, L"Leave the approach and return to the holding pattern now",
                         L"Stay on the approach and continue to the runway");
  const s32 yesHeight = box->getPositiveButton()->getRelativePosition().getHeight();
  // 30 is to a height of 480 what 50 is to 800, so a taller button means its label took more than
  // one line.
  EXPECT_GT(yesHeight, 30);
  // Both buttons share one height although their labels differ in length.
  EXPECT_EQ(box->getNegativeButton()->getRelativePosition().getHeight(), yesHeight);
  EXPECT_NE(std::wstring(box->getPositiveButton()->getText()).find(L'\n'), std::wstring::npos);
}

TEST(CMBox, ButtonsAnswerThroughTheParent) {
  Screen s;
  CMBox* box = new CMBox(s.device, L"Activate the flight plan?", 0.75f, 0.75f, L"Yes", L"No", 7, 8);
  IGUIButton* yes = box->getPositiveButton();
  EXPECT_EQ(yes->getID(), 7);
  EXPECT_EQ(box->getNegativeButton()->getID(), 8);
  s.frame();
  s.click(yes);
  EXPECT_EQ(s.receiver.clicks, 1);  // the application saw the raw click first
  // Stops the test here if no answer came, so the lines below never index an empty list.
  ASSERT_EQ(s.receiver.answers.size(), 1u);
  EXPECT_EQ(s.receiver.answers[0].caller, box);
  EXPECT_EQ(s.receiver.answers[0].element, yes);
  EXPECT_EQ(s.receiver.answers[0].type, EGET_MESSAGEBOX_YES);
  EXPECT_FALSE(s.isOpen(box));

  CMBox* other = new CMBox(s.device, L"Again?", 0.75f, 0.75f, L"Yes", L"No");
  s.frame();
  s.click(other->getNegativeButton());
  // The receiver keeps its list across both boxes, so the second answer is at index 1.
  ASSERT_EQ(s.receiver.answers.size(), 2u);
  EXPECT_EQ(s.receiver.answers[1].caller, other);
  EXPECT_EQ(s.receiver.answers[1].type, EGET_MESSAGEBOX_NO);
}

TEST(CMBox, AConsumedClickLeavesTheBoxOpen) {
  Screen s;
  // The receiver sees the click before the box does, so consuming it means no answer is sent and
  // nothing closes.
  s.receiver.consumeClicks = true;
  CMBox* box = new CMBox(s.device, L"Text", 0.75f, 0.75f, L"Ok", nullptr);
  s.frame();
  s.click(box->getPositiveButton());
  EXPECT_EQ(s.receiver.clicks, 1);
  EXPECT_TRUE(s.receiver.answers.empty());
  EXPECT_TRUE(s.isOpen(box));
}

// With two buttons the back key answers no; with a single positive button it answers yes. Without
// a positive label the box closes silently, even when a negative label was given.
TEST(CMBox, BackKeyGivesTheDefaultAnswer) {
  struct Case {
    const wchar_t* positive;
    const wchar_t* negative;
    bool answers;
    EGUI_EVENT_TYPE type;
  } cases[] = {{L"Ok", nullptr, true, EGET_MESSAGEBOX_YES},
               {L"Yes", L"No", true, EGET_MESSAGEBOX_NO},
               {nullptr, nullptr, false, EGET_MESSAGEBOX_NO},
               {nullptr, L"No", false, EGET_MESSAGEBOX_NO}};
  for (const Case& c : cases) {
    // A fresh screen for each case, so the number of answers starts at zero.
    Screen s;
    CMBox* box = new CMBox(s.device, L"Notice", 0.75f, 0.75f, c.positive, c.negative);
    // A negative label on its own creates no button; it needs a positive one beside it.
    EXPECT_EQ(box->getNegativeButton() != nullptr, c.negative && c.positive);
    s.key(compat::KEY_BROWSER_BACK, true);  // pressing alone closes nothing
    EXPECT_TRUE(s.isOpen(box));
    s.key(compat::KEY_BROWSER_BACK, false);
    EXPECT_FALSE(s.isOpen(box));
    ASSERT_EQ(s.receiver.answers.size(), c.answers ? 1u : 0u);
    if (c.answers) {
      EXPECT_EQ(s.receiver.answers[0].type, c.type);
    }
  }
}

TEST(CMBox, ScreenChangeClosesAtTheNextEvent) {
  Screen s;
  CMBox* box = new CMBox(s.device, L"Continue?", 0.75f, 0.75f, L"Yes", L"No");
  s.frame();
  s.key(KEY_KEY_A, true);
  EXPECT_TRUE(s.isOpen(box));
  s.device->getVideoDriver()->OnResize(core::dimension2du(800, 1280));
  s.frame();
  // Neither the resize nor the drawn frame closes the box; it waits for the next event.
  EXPECT_TRUE(s.isOpen(box));
  // The same key left the box open before the resize. Now it closes the box, which gives the same
  // answer, no, as the back key would.
  s.key(KEY_KEY_A, true);
  EXPECT_FALSE(s.isOpen(box));
  ASSERT_EQ(s.receiver.answers.size(), 1u);
  EXPECT_EQ(s.receiver.answers[0].type, EGET_MESSAGEBOX_NO);

  // The final false makes the box non-modal, so it does not cover the screen as the modal one in
  // the first test does.
  CMBox* kept = new CMBox(s.device, L"Stays", 0.75f, 0.75f, L"Ok", nullptr, -1, -1, false);
  kept->setCloseOnScreenResize(false);
  // Not modal: the box itself takes no room (the engine's minimum is one pixel).
  EXPECT_LE(kept->getRelativePosition().getWidth(), 1);
  s.device->getVideoDriver()->OnResize(core::dimension2du(1280, 800));
  s.frame();
  s.key(KEY_KEY_A, true);
  // With closing on resize switched off, the same resize, frame and key leave this box open.
  EXPECT_TRUE(s.isOpen(kept));
}

TEST(CMBox, AWindowMovedOffTheScreenIsPulledBack) {
  Screen s(800, 480);
  CMBox* box = new CMBox(s.device, L"Moved", 0.75f, 0.75f, L"Ok", nullptr);
  IGUIWindow* win = box->getWindow();
  const core::dimension2di size = win->getRelativePosition().getSize();
  // Puts the window past the right edge and above the top at once, so both directions are
  // corrected by a single draw.
  win->setRelativePosition(core::rect<s32>(core::position2di(760, -50), size));
  s.frame();
  const core::rect<s32> r = win->getRelativePosition();
  // The window is moved, not shrunk: its right edge lands on 800 and its top on 0, with the size
  // unchanged.
  EXPECT_EQ(r.getSize(), size);
  EXPECT_EQ(r.LowerRightCorner.X, 800);
  EXPECT_EQ(r.UpperLeftCorner.Y, 0);
}

TEST(CMBox, ACallersOwnParentReceivesTheAnswer) {
  Screen s;
  struct Recorder : public IGUIElement {
    explicit Recorder(IGUIEnvironment* env)
        : IGUIElement(EGUIET_ELEMENT, env, env->getRootGUIElement(), -1,
                      core::rect<s32>(0, 0, 1280, 800)) {}
    bool OnEvent(const SEvent& e) override {
      if (e.EventType == EET_GUI_EVENT && e.GUIEvent.EventType == EGET_MESSAGEBOX_YES) yes++;
      // Passing the event on to the base class is what carries it up to the root and the
      // application's receiver; returning true here would end it at the dialog.
      return IGUIElement::OnEvent(e);
    }
    int yes = 0;
  };
  Recorder* dialog = new Recorder(s.env);
  CMBox* box = new CMBox(s.device, L"Overwrite?", 0.75f, 0.75f, L"Yes", L"No");
  // Moves the box from the root into the dialog, which makes the dialog the first to receive its
  // answer.
  dialog->addChild(box);
  s.frame();
  s.click(box->getPositiveButton());
  EXPECT_EQ(dialog->yes, 1);
  EXPECT_EQ(s.receiver.answers.size(), 1u);  // handed on up to the root
  dialog->remove();
  // remove() gives up the tree's reference and this call the one from new, which this test still
  // holds.
  dialog->drop();
}

TEST(CMBox, BringToFrontRecursiveRaisesEveryAncestor) {
  Screen s;
  IGUIElement* root = s.env->getRootGUIElement();
  IGUIWindow* a = s.env->addWindow(core::rect<s32>(0, 0, 100, 100));
  IGUIButton* inA = s.env->addButton(core::rect<s32>(0, 0, 10, 10), a);
  // Added after inA, and the second window after a, so neither starts out last in its parent's
  // list and the checks below cannot pass by chance.
  s.env->addButton(core::rect<s32>(0, 0, 10, 10), a);
  s.env->addWindow(core::rect<s32>(0, 0, 100, 100));
  bringToFrontRecursive(inA);
  // Children are drawn in list order, so the last one lies on top.
  EXPECT_EQ(*root->getChildren().getLast(), a);
  EXPECT_EQ(*a->getChildren().getLast(), inA);
  // A null element must be accepted and simply do nothing.
  bringToFrontRecursive(nullptr);
}
