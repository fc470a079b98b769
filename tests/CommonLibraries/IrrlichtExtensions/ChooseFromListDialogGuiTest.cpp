/*
 * Builds list dialogs on a device from NullDevice.h and checks their layout, their events and the
 * loop that waits for an answer. createChooseFromListDialog() returns a window and fills a vector
 * of buttons, which the tests measure after drawAll() and then click. What the dialog hands up
 * ends in the AppReceiver of Screen, so a test can count cancels and clicks.
 * startChooseFromListDialog() runs its own loop with its own receiver; the tests act from the
 * callback it makes in each frame, then check that the window is gone and the application's
 * receiver is back.
 */
#include "AggregateGUIElement.h"
#include "ChooseFromListDialog.h"
#include "NullDevice.h"
#include "Timing.h"
#include "UserInput.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <vector>

using namespace irr;
using namespace irr::gui;

namespace {

// The application's receiver: records the GUI events handed up to it.
struct AppReceiver : IEventReceiver {
  // Copies of the events, but Caller and Element stay raw pointers: compare them, and do not
  // dereference one whose element may have been removed.
  std::vector<SEvent::SGUIEvent> events;
  bool OnEvent(const SEvent& e) override {
    if (e.EventType == EET_GUI_EVENT) events.push_back(e.GUIEvent);
    return false;
  }
  int count(EGUI_EVENT_TYPE type) const {
    int n = 0;
    for (const auto& e : events) n += e.EventType == type;
    return n;
  }
};

// The constructor body runs when app already exists; the destructor takes app off the device again
// because app dies before the NullScreen base that provides the device.
struct Screen : NullScreen {
  Screen(u32 w, u32 h) : NullScreen(w, h) {
    // A font whose widths are known: the engine's built-in one.
    env->getSkin()->setFont(env->getBuiltInFont());
    device->setEventReceiver(&app);
  }
  ~Screen() { device->setEventReceiver(nullptr); }
  s32 width(const wchar_t* text) const {
    return s32(env->getBuiltInFont()->getDimension(text).Width);
  }
  size_t rootChildren() const { return env->getRootGUIElement()->getChildren().size(); }

  AppReceiver app;
};

std::vector<std::wstring> labels(int n) {
  std::vector<std::wstring> out;
  for (int i = 0; i < n; ++i) out.push_back(L"Choice " + std::to_wstring(i + 1));
  return out;
}

// The first direct child of the window that is an AggregateGUIElement, or null if there is none;
// callers assert on the result before using it.
AggregateGUIElement* columnOf(IGUIWindow* win) {
  for (IGUIElement* e : win->getChildren()) {
    if (auto* c = dynamic_cast<AggregateGUIElement*>(e)) return c;
  }
  return nullptr;
}

}  // namespace

TEST(ChooseFromListDialog, SizesFollowTheScreenAndTheWidestText) {
  // 1024 x 600: sqrt(area) 783.8, button height 39, padding 8; height 3*8 + 1.2*39 + 39*3.6.
  Screen s(1024, 600);
  std::vector<IGUIButton*> buttons;
  const std::wstring headline = L"Data source";
  const std::vector<std::wstring> choices = {L"GDL90", L"A rather long simulator name", L"None"};
  IGUIWindow* win = createChooseFromListDialog(s.device, buttons, {10, 11, 12}, choices, headline,
                                               4, 0, true, false);
  const s32 sizeW = 4 * 8 + s.width(L"A rather long simulator name");
  const s32 sizeH = 211;
  // Both sizes are halved as integers around the centre (512, 300): 211 / 2 is 105, so the window
  // reaches from 195 to 405 and is 210 high.
  EXPECT_EQ(win->getAbsolutePosition(),
            core::rect<s32>(512 - sizeW / 2, 300 - sizeH / 2, 512 + sizeW / 2, 300 + sizeH / 2));
  EXPECT_FALSE(win->getCloseButton()->isVisible());
  EXPECT_FALSE(win->isDraggable());
  EXPECT_FALSE(win->getDrawTitlebar());

  ASSERT_EQ(buttons.size(), 3u);
  AggregateGUIElement* column = columnOf(win);
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->getID(), 4);
  // Top 55 is padding 8, headline 39 and padding 8; bottom 203 is 211 - 8, taken from the height
  // before halving.
  EXPECT_EQ(column->getRelativePosition(), core::rect<s32>(8, 55, sizeW / 2 * 2 - 8, 203));
  win->updateAbsolutePosition();
  s.env->drawAll();  // lays out the column
  for (size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(buttons[i]->getID(), s32(10 + i));
    EXPECT_EQ(std::wstring(buttons[i]->getText()), choices[i]);
    // Every button the standard height, a fifth of it between them.
    const core::rect<s32> r = buttons[i]->getAbsolutePosition();
    EXPECT_NEAR(r.getHeight(), 39, 1) << i;
    // The first gap is 39 / 5 = 7.8 and each further button lies 39 + 7.8 = 46.8 lower; a pixel of
    // rounding is allowed.
    EXPECT_NEAR(r.UpperLeftCorner.Y - column->getAbsolutePosition().UpperLeftCorner.Y,
                7.8 + 46.8 * double(i), 1.0)
        << i;
  }
  // Three buttons with their gaps take 3 * 46.8 = 140.4 of the column's 148 pixels, so there is
  // nothing to scroll.
  EXPECT_EQ(column->getMaxScrollPosition(), 0);

  // On a screen twice as wide only the padding (10) changes the width.
  Screen wide(2048, 600);
  std::vector<IGUIButton*> more;
  IGUIWindow* w2 =
      createChooseFromListDialog(wide.device, more, {}, choices, headline, 4, 0, false, false);
  // A hundredth of sqrt(2048 * 600), about 1108.5, rounds to 11, and the halving drops an odd
  // pixel.
  EXPECT_EQ(w2->getRelativePosition().getWidth(),
            (4 * 11 + s.width(L"A rather long simulator name")) / 2 * 2);
  EXPECT_EQ(more[0]->getID(), -1);  // no id given
}

TEST(ChooseFromListDialog, ButtonHeightAndPaddingFollowTheScreensArea) {
  // Button height 0.0494 and padding 0.01 of sqrt(w * h); the window is centred in whole
  // halves. On the large screen a factor of 0.05 would give 72 and a window of 386.
  const struct {
    u32 w, h;
    s32 buttonHeight, padding, windowHeight;
  } cases[] = {{1024, 600, 39, 8, 210}, {1920, 1080, 71, 14, 382}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Screen s(c.w, c.h);
    std::vector<IGUIButton*> buttons;
    IGUIWindow* win = createChooseFromListDialog(s.device, buttons, {}, labels(3), L"Source", 4,
                                                 0, true, false);
    EXPECT_EQ(win->getRelativePosition().getHeight(), c.windowHeight);
    IGUIElement* headline = nullptr;
    for (IGUIElement* e : win->getChildren()) {
      if (e->getType() == EGUIET_STATIC_TEXT) headline = e;
    }
    ASSERT_NE(headline, nullptr);
    const core::rect<s32> r = headline->getRelativePosition();
    EXPECT_EQ(r.UpperLeftCorner, core::vector2di(c.padding, c.padding));
    EXPECT_EQ(r.getHeight(), c.buttonHeight);
    s.env->drawAll();
    for (IGUIButton* b : buttons) EXPECT_NEAR(b->getAbsolutePosition().getHeight(), c.buttonHeight, 1);
  }
}

TEST(ChooseFromListDialog, FortyChoicesStayOnTheScreenAndScroll) {
  // On 800 x 480 a button is 31 high, so forty with their gaps need 40 * 1.2 * 31 = 1488 pixels
  // and the window has to be cut to the screen less a padding at top and bottom.
  const struct { u32 w, h; } screens[] = {{800, 480}, {1280, 800}, {480, 800}};
  for (const auto& sc : screens) {
    Screen s(sc.w, sc.h);
    std::vector<IGUIButton*> buttons;
    IGUIWindow* win = createChooseFromListDialog(s.device, buttons, {}, labels(40), L"Waypoint", 4,
                                                 0, true, false);
    const core::rect<s32> r = win->getAbsolutePosition();
    const s32 padding = s32(std::sqrt(double(sc.w * sc.h)) * 0.01 + 0.5);
    EXPECT_EQ(r.UpperLeftCorner.Y, padding) << sc.w << "x" << sc.h;
    EXPECT_LE(r.LowerRightCorner.Y, s32(sc.h) - padding + 1);
    s.env->drawAll();
    AggregateGUIElement* column = columnOf(win);
    ASSERT_NE(column, nullptr);
    EXPECT_GT(column->getMaxScrollPosition(), 0);
    const s32 buttonHeight = s32(std::sqrt(double(sc.w * sc.h)) * 0.049410625 + 0.5);
    EXPECT_NEAR(buttons[0]->getAbsolutePosition().getHeight(), buttonHeight, 1);
    // The last choice can be scrolled into the window.
    column->setScrollPosition(1.f);
    s.env->drawAll();
    EXPECT_LE(buttons[39]->getAbsolutePosition().LowerRightCorner.Y,
              column->getAbsolutePosition().LowerRightCorner.Y);
    EXPECT_GE(buttons[39]->getAbsolutePosition().UpperLeftCorner.Y,
              column->getAbsolutePosition().UpperLeftCorner.Y);
  }
}

TEST(ChooseFromListDialog, AReleaseOutsideCancelsOnceAndOneInsideDoesNot) {
  Screen s(1024, 600);
  std::vector<IGUIButton*> buttons;
  IGUIWindow* kept =
      createChooseFromListDialog(s.device, buttons, {1, 2}, labels(2), L"Menu", 4, 0, true, true);
  // The last argument, true, puts the dialog into an OutsideCancelWindow covering the whole
  // screen, which is what the call then returns.
  auto* wrapper = dynamic_cast<OutsideCancelWindow*>(kept);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->getParent(), s.env->getRootGUIElement());
  EXPECT_EQ(wrapper->getRelativePosition(), core::rect<s32>(0, 0, 1024, 600));
  IGUIWindow* win = wrapper->getWrappedWindow();
  EXPECT_EQ(win->getParent(), wrapper);
  EXPECT_EQ(wrapper->getClientRect(), win->getClientRect());
  EXPECT_FALSE(wrapper->isDraggable());

  clickAt(s.device, win->getAbsolutePosition().getCenter());
  // Two pixels in from the corner lies within the padding of 8, so this release meets the window's
  // bare edge and no button.
  clickAt(s.device, win->getAbsolutePosition().UpperLeftCorner + core::vector2di(2, 2));
  EXPECT_EQ(s.app.count(EGET_MESSAGEBOX_NO), 0);
  EXPECT_EQ(s.rootChildren(), 1u);

  clickAt(s.device, core::position2di(5, 5));
  ASSERT_EQ(s.app.count(EGET_MESSAGEBOX_NO), 1);
  // The wrapper has left the root by now, so its address is only compared.
  EXPECT_EQ(s.app.events.back().Caller, wrapper);
  EXPECT_EQ(s.app.events.back().Element, nullptr);
  EXPECT_EQ(s.rootChildren(), 0u);
  clickAt(s.device, core::position2di(5, 5));
  EXPECT_EQ(s.app.count(EGET_MESSAGEBOX_NO), 1);
}

TEST(ChooseFromListDialog, AChoiceArrivesAsTheButtonsClick) {
  Screen s(1024, 600);
  std::vector<IGUIButton*> buttons;
  createChooseFromListDialog(s.device, buttons, {21, 22}, labels(2), L"Menu", 4, 0, true, true);
  // The column places its buttons while drawing, so without this pass the click would have no
  // settled position to aim at.
  s.env->drawAll();
  click(s.device, buttons[1]);
  ASSERT_EQ(s.app.count(EGET_BUTTON_CLICKED), 1);
  EXPECT_EQ(s.app.events.back().Caller, buttons[1]);
  EXPECT_EQ(s.app.count(EGET_MESSAGEBOX_NO), 0);
}

TEST(StartChooseFromListDialog, ReturnsThePressedIndexAndGivesTheReceiverBack) {
  Screen s(1024, 600);
  int frames = 0;
  std::vector<IGUIButton*> shown;
  // Two choices share the id -1, so the result 1 can only come from the button's index, not from
  // its id.
  const s32 chosen = startChooseFromListDialog(
      s.device, {-1, -1, 5}, labels(3), L"Profile", 4, 0, video::SColor(255, 40, 40, 40), true,
      [&] {
        if (++frames == 20) s.device->closeDevice();  // it did not answer
        if (frames != 3) return;
        // The application's receiver hears nothing while the dialog runs.
        EXPECT_NE(s.device->getEventReceiver(), &s.app);
        auto* receiver = static_cast<ChooseFromListEventReceiver*>(s.device->getEventReceiver());
        click(s.device, receiver->buttons[1]);
      });
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(s.device->getEventReceiver(), &s.app);
  EXPECT_TRUE(s.app.events.empty());
  EXPECT_EQ(s.rootChildren(), 0u);
}

// The device is closed in the first frame, before any choice; the loop must still remove its
// window and hand the receiver back.
TEST(StartChooseFromListDialog, AStoppedDeviceGivesMinusOne) {
  Screen s(1024, 600);
  const s32 chosen = startChooseFromListDialog(s.device, {}, labels(2), L"Profile", 4, 0,
                                               video::SColor(255, 0, 0, 0), false,
                                               [&] { s.device->closeDevice(); });
  EXPECT_EQ(chosen, -1);
  EXPECT_EQ(s.rootChildren(), 0u);
  EXPECT_EQ(s.device->getEventReceiver(), &s.app);
}

TEST(StartChooseFromListDialog, TwoResizesWithinAThirdOfASecondRebuildOnceAfterTheLast) {
  Screen s(1024, 600);
  setTestClock(10.0);
  // When the window appeared where it is; a new one may take the old one's memory, so it is
  // told by its centre.
  std::vector<double> builds;
  core::position2di current(-1, -1);
  int frames = 0;
  startChooseFromListDialog(
      s.device, {}, labels(2), L"Profile", 4, 0, video::SColor(255, 0, 0, 0), false, [&] {
        IGUIElement* win = *s.env->getRootGUIElement()->getChildren().begin();
        if (win->getAbsolutePosition().getCenter() != current) {
          builds.push_back(getSecs());
          current = win->getAbsolutePosition().getCenter();
        }
        ++frames;
        // Frame 2 runs at 10.1 and frame 4 at 10.3, so the second resize falls within the 0.33 s
        // wait of the first and starts it anew.
        if (frames == 2) s.device->getVideoDriver()->OnResize(core::dimension2d<u32>(800, 480));
        if (frames == 4) s.device->getVideoDriver()->OnResize(core::dimension2d<u32>(1280, 800));
        if (getSecs() > 11.5) s.device->closeDevice();
        advanceTestClock(0.1);
      });
  clearTestClock();
  // Built at the start, then once: 0.33 s after the change seen after frame 4 (t = 10.4).
  ASSERT_EQ(builds.size(), 2u);
  // The wait from 10.4 ends at 10.73; in steps of 0.1 the first frame after that is at 10.8.
  // Counting from the first resize would have rebuilt at about 10.6.
  EXPECT_NEAR(builds[1], 10.4 + 0.4, 0.05);
  EXPECT_EQ(current, core::position2di(640, 400));
}
