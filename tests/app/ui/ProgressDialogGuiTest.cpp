/*
 * Drives ProgressDialog on a null device of 800 by 480 with a hand-moved clock, and checks when it
 * draws, reads input, reports Cancel or notices a closed window. The fixture sets the clock to 100
 * seconds before a dialog is built; a test then queues events, advances the clock and calls
 * renderAll, whose true result means that the work should stop. Steps of 0.05 and 0.06 seconds
 * fall on either side of the frame time. The ProgressTexts tests need no device, as they check
 * plain functions for times, status text and icon angle.
 */
#include "NullDevice.h"
#include "ProgressDialog.h"
#include "TestAppContext.h"
#include "Timing.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <limits>

using namespace irr;

namespace {

struct Progress : ::testing::Test {
  // Declared before ctx, which is built from its device.
  NullScreen screen{800, 480};
  TestAppContext ctx{screen.device};

  Progress() { setTestClock(100.0); }
  ~Progress() override { clearTestClock(); }

  // Something else the user did while the work ran.
  void queueKey() {
    SEvent key{};
    key.EventType = EET_KEY_INPUT_EVENT;
    key.KeyInput.Key = KEY_KEY_A;
    key.KeyInput.PressedDown = true;
    ctx.queue.events.push_back(key);
  }
};

}  // namespace

TEST_F(Progress, WithinAFrameTimeNothingIsDrawnAndTheInputStaysQueued) {
  ProgressDialog dialog(&ctx);
  dialog.setGUIVisible(true);
  ctx.queueClick(dialog.getCancelButton());
  // The frame time counts from the dialog's construction, so even the first call can come too
  // early to draw.
  advanceTestClock(0.05);
  EXPECT_FALSE(dialog.renderAll(L"Loading", 0.1));
  EXPECT_EQ(ctx.queue.events.size(), 1u) << "not polled";
  EXPECT_EQ(dialog.getCancelButton()->getRelativePosition(), core::rect<s32>(0, 0, 10, 10))
      << "not laid out";
}

TEST_F(Progress, CancelIsFoundOnceAndLaterInputStaysQueued) {
  ProgressDialog dialog(&ctx);
  EXPECT_FALSE(dialog.getCancelButton()->isVisible()) << "hidden until the caller can cancel";
  dialog.setGUIVisible(true);
  queueKey();
  ctx.queueClick(dialog.getCancelButton());
  queueKey();
  advanceTestClock(0.06);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(dialog.renderAll(L"Loading", 0.1));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cancel pressed\n");
  EXPECT_EQ(ctx.queue.events.size(), 1u) << "the key before Cancel is dropped, the one after kept";
  // Centred, as wide as a dialog (round(0.37947 * sqrt(800 * 480)) = 235), a button high,
  // its top at three quarters of the height.
  const s32 bh = ctx.getRecommendedButtonHeight();
  // The left edge is (800 - 235) / 2 = 282.5, cut to 282, and the right edge is 282 + 235 = 517.
  // The top is 480 * 3 / 4 = 360.
  EXPECT_EQ(dialog.getCancelButton()->getRelativePosition(),
            core::rect<s32>(282, 360, 517, 360 + bh));
  advanceTestClock(0.06);
  EXPECT_FALSE(dialog.renderAll(L"Loading", 0.2)) << "a press is reported once";
  EXPECT_TRUE(ctx.queue.events.empty());
}

// A closed window stops the work (the program ends): found at the next frame time, without
// drawing or reading input, and from then on at every call.
TEST_F(Progress, AClosedWindowStopsTheWorkForGood) {
  ProgressDialog dialog(&ctx);
  advanceTestClock(0.06);
  EXPECT_FALSE(dialog.renderAll(L"Loading", 0.1));
  screen.device->closeDevice();
  queueKey();
  EXPECT_FALSE(dialog.renderAll(L"Loading", 0.2)) << "within a frame time nothing is looked at";
  advanceTestClock(0.06);
  EXPECT_TRUE(dialog.renderAll(L"Loading", 0.3));
  EXPECT_TRUE(dialog.renderAll(L"Loading", 0.4)) << "at once from then on";
  EXPECT_EQ(ctx.queue.events.size(), 1u) << "the input is left to the program";
}

TEST_F(Progress, PutOutProgressCannotCancelAndKeepsTheButtonsVisibility) {
  ProgressDialog dialog(&ctx);
  for (bool visible : {true, false}) {
    dialog.setGUIVisible(visible);
    // The click is queued in both rounds, also when the button is already hidden.
    ctx.queueClick(dialog.getCancelButton());
    advanceTestClock(0.06);
    // putOutProgress empties the queue without reporting the press, so a later renderAll has
    // nothing left to find.
    dialog.putOutProgress(L"Indexing", 0.5);
    EXPECT_TRUE(ctx.queue.events.empty());
    EXPECT_EQ(dialog.getCancelButton()->isVisible(), visible);
    advanceTestClock(0.06);
    EXPECT_FALSE(dialog.renderAll(L"Indexing", 0.6)) << "the press went with the hidden button";
  }
}

TEST_F(Progress, TheDestructorRemovesTheButton) {
  gui::IGUIElement* root = screen.env->getRootGUIElement();
  const size_t before = root->getChildren().size();
  { ProgressDialog dialog(&ctx); }
  EXPECT_EQ(root->getChildren().size(), before);
}

TEST(ProgressTexts, HumanReadableTimes) {
  const struct {
    uint64_t seconds;
    bool showDays;
    const wchar_t* text;
  } cases[] = {
      {3725, true, L"01:02:05"},      {90061, true, L"1d 01:01:01"},
      {90061, false, L"25:01:01"},    {0, true, L"00:00:00"},
      {360000, true, L"4d 04:00:00"}, {360000, false, L"100:00:00"},
      {86399, true, L"23:59:59"},     {86400, true, L"1d 00:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(getHumanReadableTime(c.seconds, c.showDays), c.text) << c.seconds;
  }
}

TEST(ProgressTexts, TheEstimateFollowsTheStatusWhenItIsOne) {
  // The fraction is dropped: 3725.4 seconds read as 3725, which is 1 hour, 2 minutes and 5
  // seconds.
  EXPECT_EQ(ProgressDialog::shownText(L"Loading", true, 3725.4),
            L"Loading\n\nRemaining time (rough estimate):\n01:02:05");
  EXPECT_EQ(ProgressDialog::shownText(L"Loading", true, 90061.0),
            L"Loading\n\nRemaining time (rough estimate):\n1d 01:01:01");
  const double inf = std::numeric_limits<double>::infinity();
  // An estimate that is not finite, is negative or reaches 100 days leaves the status text alone.
  for (double bad : {std::nan(""), inf, -inf, 100.0 * 86400.0, -1.0}) {
    EXPECT_EQ(ProgressDialog::shownText(L"Loading", true, bad), L"Loading") << bad;
  }
  EXPECT_EQ(ProgressDialog::shownText(L"Loading", false, 10.0), L"Loading");
}

TEST(ProgressTexts, TheIconTurnsAt72DegreesASecond) {
  // A full turn takes 360 / 72 = 5 seconds, so the angle is back at 0 there. Half a second later
  // it is -0.5 * 72 = -36.
  EXPECT_FLOAT_EQ(ProgressDialog::iconAngle(5.0), 0.f);
  EXPECT_FLOAT_EQ(ProgressDialog::iconAngle(5.5), -36.f);
  EXPECT_FLOAT_EQ(ProgressDialog::iconAngle(0.25), -18.f);
}
