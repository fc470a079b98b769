#include "startup/LoadingProgressCallback.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

using namespace irr;

TEST(LoadingScreenLayout, SplashBarAndTextAreaFollowTheScreen) {
  struct Case {
    s32 w, h;
    core::recti splash, bar;
    s32 textTop, textBottom;
  } cases[] = {
      {1280, 800, {0, 80, 1280, 720}, {320, 700, 960, 725}, 515, 700},
      {600, 1024, {0, 362, 600, 662}, {150, 896, 450, 928}, 566, 896},
      // Very wide: the splash box is limited by the height (twice as wide as high).
      {2000, 400, {600, 0, 1400, 400}, {500, 350, 1500, 362}, 272, 350},
  };
  for (const Case& c : cases) {
    const LoadingProgressCallback::Layout l = LoadingProgressCallback::computeLayout(c.w, c.h);
    EXPECT_EQ(l.splash, c.splash) << c.w << "x" << c.h;
    EXPECT_EQ(l.bar, c.bar) << c.w << "x" << c.h;
    EXPECT_EQ(l.textTop, c.textTop) << c.w << "x" << c.h;
    EXPECT_EQ(l.textBottom, c.textBottom) << c.w << "x" << c.h;
  }
}

TEST(LoadingScreenLayout, PhotoCoversTheScreenCentred) {
  // Same aspect: exactly the screen.
  EXPECT_EQ(LoadingProgressCallback::coverRect(1280, 800, 640, 400), core::recti(0, 0, 1280, 800));
  // Wider photo: full height, the sides overflow equally.
  EXPECT_EQ(LoadingProgressCallback::coverRect(1280, 800, 1024, 512),
            core::recti(-160, 0, 1440, 800));
  // Portrait screen, landscape photo: full height again.
  EXPECT_EQ(LoadingProgressCallback::coverRect(600, 1024, 1280, 800),
            core::recti(-519, 0, 1119, 1024));
  // A photo without pixels (a failed load) covers nothing: the gradient is drawn instead.
  EXPECT_EQ(LoadingProgressCallback::coverRect(1280, 800, 0, 512).getArea(), 0);
}

TEST(LoadingScreenHints, LongLinesAreSplitAtTheBlankNearestTheMiddle) {
  // Ten pixels a character.
  const auto width = [](const std::wstring& s) { return u32(s.size() * 10); };
  using Lines = std::vector<std::wstring>;

  // Fits: unchanged, empty lines stay.
  EXPECT_EQ(LoadingProgressCallback::wrapLines({L"short hint", L""}, 200, width),
            (Lines{L"short hint", L""}));
  // 22 characters, 220 px in 200: split at the blank nearest the middle (position 11); the
  // second piece keeps the blank.
  EXPECT_EQ(LoadingProgressCallback::wrapLines({L"aaaaaaaa bb cccccccccc"}, 200, width),
            (Lines{L"aaaaaaaa bb", L" cccccccccc"}));
  // Looking outwards from the middle, after it first, then before it.
  EXPECT_EQ(LoadingProgressCallback::wrapLines({L"aaaaaaaaa\tbbbbbbbbbbbb"}, 200, width),
            (Lines{L"aaaaaaaaa", L"\tbbbbbbbbbbbb"}));
  // A line without a blank overflows in one piece.
  EXPECT_EQ(LoadingProgressCallback::wrapLines({L"abcdefghijklmnopqrstuvwxyz"}, 100, width),
            (Lines{L"abcdefghijklmnopqrstuvwxyz"}));
  // Pieces still too wide are split again, the first piece first.
  EXPECT_EQ(LoadingProgressCallback::wrapLines({L"aa bb cc dd ee ff"}, 60, width),
            (Lines{L"aa bb", L" cc", L" dd", L" ee ff"}));
}

TEST(LoadingScreenHints, TheTipFollowsTheClockAndThePhotoTheWallClock) {
  EXPECT_EQ(LoadingProgressCallback::tipTextFor(0),
            L"Hint: Light and dark user interface modes can be selected in the General Setup");
  EXPECT_EQ(LoadingProgressCallback::tipTextFor(12 * 1000 + 1),
            L"Hint: Download \"Terrain\" packages to get terrain visualizations (mountains, "
            L"etc..).");
  EXPECT_EQ(LoadingProgressCallback::tipTextFor(11),
            L"Hint: Download \"POI\" packages to get Points of Interest (e.g. Cities, Peaks, "
            L"Villages, ...).");
  EXPECT_EQ(LoadingProgressCallback::photoNameFor(1700000000), "media/photos/0.jpg");
  EXPECT_EQ(LoadingProgressCallback::photoNameFor(1700000007), "media/photos/7.jpg");
  EXPECT_EQ(LoadingProgressCallback::photoNameFor(-1), "media/photos/7.jpg");
}

TEST(LoadingScreenProgress, TwelveContextStepsFillTheBarExactly) {
  IrrlichtDevice* device = createDevice(video::EDT_NULL, core::dimension2du(1280, 800));
  ASSERT_NE(device, nullptr);
  {
    // Without a splash image every step draws nothing, but the progress still counts.
    LoadingProgressCallback screen(device, nullptr, nullptr, LoadingProgressCallback::CONTEXT_STEP);
    EXPECT_EQ(screen.getProgress(), 0.f);
    EXPECT_EQ(screen.getTipText().compare(0, 6, L"Hint: "), 0);
    for (int i = 1; i <= 12; ++i) {
      screen.nextStep();
      EXPECT_NEAR(screen.getProgress(), i / 12.0, 1e-6) << i;
    }
    EXPECT_GE(screen.getProgress(), 1.f);
    // Not clamped: further steps go on past full.
    screen.nextStep();
    EXPECT_GT(screen.getProgress(), 1.08f);
  }
  device->drop();
}
