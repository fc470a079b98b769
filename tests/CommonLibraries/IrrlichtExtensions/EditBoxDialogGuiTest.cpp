/*
 * Opens a text entry dialog on a null device, feeds it key and mouse events as a user would, and
 * checks what it answers. Input goes through the device to the GUI; a button click is shown to the
 * application's receiver before the dialog acts on it, and an answering dialog calls its callback
 * and leaves the GUI root. Screen ties device, receiver and recorder together for one test. The
 * last two tests call startEditBoxDialog, which blocks until it has an end, so they act from
 * inside the function it runs per frame.
 */
#include "EditBoxDialog.h"
#include "NullDevice.h"
#include "UserInput.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <vector>

using namespace irr;
using namespace irr::gui;

namespace {

// The text is copied, because the pointer handed to a callback need not outlive the call. The
// dialog pointer is only compared: when a test looks at it, the dialog has already left the GUI
// root.
struct Result {
  EditBoxDialog* dialog;
  std::wstring text;
  bool ok;
};

// Keeps each answer rather than the last one, so that a second answer shows as a size of 2.
struct Recorder : IEditBoxDialogCallback {
  std::vector<Result> results;
  void OnResult(EditBoxDialog* dialog, const wchar_t* text, bool ok) override {
    results.push_back({dialog, text, ok});
  }
};

// The application's receiver: sees what the GUI root hands up and, when asked, consumes
// button clicks.
struct AppReceiver : IEventReceiver {
  int clicks = 0;
  bool consumeClicks = false;
  bool OnEvent(const SEvent& e) override {
    // Returning false for raw key and mouse input matters: true would consume it before the GUI
    // got it, and no click would ever arise.
    if (e.EventType != EET_GUI_EVENT || e.GUIEvent.EventType != EGET_BUTTON_CLICKED) return false;
    ++clicks;
    return consumeClicks;
  }
};

struct Screen : NullScreen {
  Screen() { device->setEventReceiver(&app); }
  // The members of Screen are destroyed before its NullScreen base, so the device has to let go of
  // app's address here.
  ~Screen() { device->setEventReceiver(nullptr); }

  bool isOpen(IGUIElement* e) const {
    // Compares addresses without reading through e, so it may also be asked about a dialog that
    // has removed itself.
    for (IGUIElement* c : env->getRootGUIElement()->getChildren()) {
      if (c == e) return true;
    }
    return false;
  }
  // The dialog a modal loop opened: the GUI root's only child.
  EditBoxDialog* openDialog() const {
    const auto& children = env->getRootGUIElement()->getChildren();
    // The cast is unchecked, so it holds only while nothing but the dialog is put under the root.
    // With no child or several the result is null.
    return children.size() == 1 ? static_cast<EditBoxDialog*>(*children.begin()) : nullptr;
  }
  void press(EKEY_CODE key, wchar_t ch = 0) {
    device->postEventFromUser(keyEvent(key, true, ch));
    device->postEventFromUser(keyEvent(key, false, ch));
  }
  void type(const std::wstring& text) {
    // One key code does for all characters: an Irrlicht edit box inserts the event's character for
    // keys it has no special use for.
    for (wchar_t ch : text) press(KEY_KEY_A, ch);
  }
  EditBoxDialog* open(const wchar_t* defaultText, bool password = false) {
    // The pointer is not dropped by the tests, since the dialog takes itself off the root when it
    // answers.
    return new EditBoxDialog(&recorder, device, L"Name of the flight", L"OK", L"Cancel",
                             defaultText, true, password, L'\u00B7');
  }

  AppReceiver app;
  Recorder recorder;
};

}  // namespace

TEST(EditBoxDialog, ShowsTheCallersTextsWithTheCursorAfterTheDefaultText) {
  Screen s;
  EditBoxDialog* d = s.open(L"EDDF");
  ASSERT_TRUE(s.isOpen(d));
  // The dialog element spans 1280 by 800, while the window inside it is 640 by 360, with 320
  // pixels free on either side.
  EXPECT_EQ(d->getRelativePosition(), core::rect<s32>(0, 0, 1280, 800));
  EXPECT_STREQ(d->getTitle()->getText(), L"Name of the flight");
  EXPECT_STREQ(d->getPositiveButton()->getText(), L"OK");
  EXPECT_STREQ(d->getNegativeButton()->getText(), L"Cancel");
  EXPECT_EQ(d->getEditBox()->getID(), -3);  // free text
  EXPECT_EQ(s.env->getFocus(), d->getEditBox());
  EXPECT_FALSE(d->getWindow()->getCloseButton()->isVisible());
  EXPECT_FALSE(d->getWindow()->isDraggable());
  // The window: the largest 16:9 rectangle in the upper middle of the screen.
  EXPECT_EQ(d->getWindow()->getAbsolutePosition(), core::rect<s32>(320, 40, 960, 400));

  s.type(L"-EDDM");
  EXPECT_STREQ(d->getEditBox()->getText(), L"EDDF-EDDM");
  EXPECT_TRUE(s.recorder.results.empty());
}

TEST(EditBoxDialog, AnswersOnceWithTheCurrentTextAndRemovesItself) {
  // Enter in a one-line field answers as the positive button does.
  enum Action { POSITIVE, NEGATIVE, ENTER };
  const struct {
    Action action;
    bool ok;
  } cases[] = {{POSITIVE, true}, {NEGATIVE, false}, {ENTER, true}};
  // Each case gets a fresh Screen, because an answer ends the dialog and the recorder must start
  // empty.
  for (const auto& c : cases) {
    Screen s;
    EditBoxDialog* d = s.open(L"");
    s.type(L"Lake");
    if (c.action == POSITIVE) click(s.device, d->getPositiveButton());
    if (c.action == NEGATIVE) click(s.device, d->getNegativeButton());
    if (c.action == ENTER) s.press(KEY_RETURN, L'\r');
    ASSERT_EQ(s.recorder.results.size(), 1u) << c.action;
    EXPECT_EQ(s.recorder.results[0].dialog, d);
    EXPECT_EQ(s.recorder.results[0].text, L"Lake");
    EXPECT_EQ(s.recorder.results[0].ok, c.ok);
    EXPECT_EQ(s.env->getRootGUIElement()->getChildren().size(), 0u) << c.action;
    // With the dialog gone this second Enter must find no one to answer it; the count stays at 1.
    s.press(KEY_RETURN, L'\r');
    EXPECT_EQ(s.recorder.results.size(), 1u);
  }
}

TEST(EditBoxDialog, TheApplicationSeesTheClickFirstAndMayKeepTheDialogOpen) {
  Screen s;
  s.app.consumeClicks = true;
  EditBoxDialog* d = s.open(L"x");
  click(s.device, d->getPositiveButton());
  EXPECT_EQ(s.app.clicks, 1);
  EXPECT_TRUE(s.isOpen(d));
  EXPECT_TRUE(s.recorder.results.empty());

  // The consumed click left the dialog usable, so the same button now gives the one result.
  s.app.consumeClicks = false;
  click(s.device, d->getPositiveButton());
  EXPECT_EQ(s.app.clicks, 2);
  ASSERT_EQ(s.recorder.results.size(), 1u);
  EXPECT_FALSE(s.isOpen(d));
}

TEST(EditBoxDialog, APasswordBoxMasksButDeliversTheTypedText) {
  Screen s;
  EditBoxDialog* d = s.open(L"", true);
  EXPECT_TRUE(d->getEditBox()->isPasswordBox());
  s.type(L"s3cr\u00E9t");
  s.press(KEY_RETURN, L'\r');
  ASSERT_EQ(s.recorder.results.size(), 1u);
  EXPECT_EQ(s.recorder.results[0].text, L"s3cr\u00E9t");
}

TEST(EditBoxDialog, MultiLineEditingGrowsFieldWindowAndButtonsAndEnterBreaksTheLine) {
  Screen s;
  EditBoxDialog* d = s.open(L"Remarks");
  const core::rect<s32> field = d->getEditBox()->getRelativePosition();
  const core::rect<s32> window = d->getWindow()->getRelativePosition();
  const core::rect<s32> ok = d->getPositiveButton()->getRelativePosition();
  const core::rect<s32> cancel = d->getNegativeButton()->getRelativePosition();
  const s32 h = field.getHeight();
  // With a height of 0 the growth of 2 * h below would be 0, and the comparisons would pass
  // without any growth.
  ASSERT_GT(h, 0);

  // The factor applies to the field's height: h becomes 3 * h, so the lower edges of field and
  // window and both whole buttons move down by the added 2 * h.
  d->enableMultLineEditing(3.f);
  EXPECT_EQ(
      d->getEditBox()->getRelativePosition(),
      core::rect<s32>(field.UpperLeftCorner, field.LowerRightCorner + core::vector2di(0, 2 * h)));
  EXPECT_EQ(d->getEditBox()->getRelativePosition().getHeight(), 3 * h);
  EXPECT_EQ(
      d->getWindow()->getRelativePosition(),
      core::rect<s32>(window.UpperLeftCorner, window.LowerRightCorner + core::vector2di(0, 2 * h)));
  EXPECT_EQ(d->getPositiveButton()->getRelativePosition(), ok + core::vector2di(0, 2 * h));
  EXPECT_EQ(d->getNegativeButton()->getRelativePosition(), cancel + core::vector2di(0, 2 * h));
  EXPECT_TRUE(d->getEditBox()->isMultiLineEnabled());
  EXPECT_EQ(d->getEditBox()->getID(), -3);

  // The cursor stands after the default text, so the break and the word are appended to "Remarks".
  s.press(KEY_RETURN, L'\r');
  s.type(L"grass");
  EXPECT_TRUE(s.isOpen(d));
  EXPECT_TRUE(s.recorder.results.empty());
  EXPECT_EQ(std::wstring(d->getEditBox()->getText()), L"Remarks\ngrass");
}

TEST(EditBoxDialog, TheFunctionObjectGetsTheResult) {
  Screen s;
  std::vector<std::wstring> got;
  // A refusal would be stored as "-", which keeps it apart from an accepted text.
  EditBoxDialog* d = new EditBoxDialog(
      [&](EditBoxDialog*, const wchar_t* text, bool ok) { got.push_back(ok ? text : L"-"); },
      s.device, L"Title", L"OK", L"Cancel", L"abc", false, false, L'\u00B7');
  click(s.device, d->getPositiveButton());
  EXPECT_EQ(got, std::vector<std::wstring>{L"abc"});
}

TEST(StartEditBoxDialog, RunsFramesUntilAnsweredAndFillsOutOnlyOnOk) {
  const struct { bool ok; } cases[] = {{true}, {false}};
  for (const auto& c : cases) {
    Screen s;
    std::wstring out = L"unchanged";
    int frames = 0;
    const bool result = startEditBoxDialog(
        out, video::SColor(255, 0, 0, 0), s.device, L"Title", L"OK", L"Cancel", L"default", true,
        false, L'\u00B7', [&] {
          // The user types during the third frame and answers in the fifth.
          ++frames;
          // A way out of the loop: if the click in frame 5 had no effect, closing the device lets
          // the test fail instead of running forever.
          if (frames == 20) s.device->closeDevice();  // it did not answer
          if (frames == 3) s.type(L"!");
          if (frames != 5) return;
          // The dialog is created inside startEditBoxDialog, so the only way to reach it is
          // through the GUI root, while a frame runs.
          EditBoxDialog* d = s.openDialog();
          click(s.device, c.ok ? d->getPositiveButton() : d->getNegativeButton());
        });
    EXPECT_EQ(result, c.ok);
    // Answering in frame 5 must end the loop at once, without a sixth frame.
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(out, c.ok ? L"default!" : L"unchanged");
    EXPECT_EQ(s.env->getRootGUIElement()->getChildren().size(), 0u);
  }
}

TEST(StartEditBoxDialog, AStoppedDeviceEndsItWithoutAResultAndTheDialogGoesFirst) {
  Screen s;
  std::wstring out = L"unchanged";
  EditBoxDialog* dialog = nullptr;
  int frames = 0;
  const bool result = startEditBoxDialog(
      out, video::SColor(255, 0, 0, 0), s.device, L"Title", L"OK", L"Cancel", L"typed", true, false,
      L'\u00B7', [&] {
        if (++frames == 2) {
          dialog = s.openDialog();
          dialog->grab();  // kept beyond the loop, to see that it can no longer answer
          // A closed device makes run() return false, which ends the loop with the dialog still
          // unanswered.
          s.device->closeDevice();
        }
      });
  EXPECT_FALSE(result);
  EXPECT_EQ(out, L"unchanged");
  EXPECT_EQ(s.env->getRootGUIElement()->getChildren().size(), 0u);
  ASSERT_NE(dialog, nullptr);
  // An answer now reaches nobody (the function it would call has ended).
  SEvent click;
  click.EventType = EET_GUI_EVENT;
  // The click is built by hand and given straight to the dialog, since an element outside the GUI
  // root gets no input from the device.
  click.GUIEvent.Caller = dialog->getPositiveButton();
  click.GUIEvent.Element = nullptr;
  click.GUIEvent.EventType = EGET_BUTTON_CLICKED;
  dialog->OnEvent(click);
  EXPECT_EQ(out, L"unchanged");
  // Pairs with the grab in the second frame; the dialog must not be used after it.
  dialog->drop();
}
