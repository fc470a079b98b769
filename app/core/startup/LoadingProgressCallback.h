#ifndef LOADINGPROGRESSCALLBACK_H_INCLUDED
#define LOADINGPROGRESSCALLBACK_H_INCLUDED

#include "IProgressCallback.h"

#include <irrlicht.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The loading screen shown while the application builds its managers and loads its
// settings: a background photo, the splash image in the middle, two hints and a progress
// bar. Every step draws one complete frame at once, outside any frame loop.
class LoadingProgressCallback : public IProgressCallback {
 public:
  static constexpr int TIP_COUNT = 12;
  // The hints, one of which is chosen per start (UTF-8).
  static const char* const tips[TIP_COUNT];
  // The second hint, shown on every start.
  static const wchar_t* const rotateHint;
  // The step the context takes: twelve steps fill the bar.
  static constexpr float CONTEXT_STEP = 1.f / 12.f;

  // foregroundImage: the splash image; backgroundImage: the photo. Either may be null;
  // neither is owned. The hint is chosen from the millisecond clock.
  LoadingProgressCallback(irr::IrrlichtDevice* device, irr::video::ITexture* foregroundImage,
                          irr::video::ITexture* backgroundImage, float stepFraction);
  ~LoadingProgressCallback() override = default;

  LoadingProgressCallback(const LoadingProgressCallback&) = delete;
  LoadingProgressCallback& operator=(const LoadingProgressCallback&) = delete;

  // Advances the bar by one step (never clamped) and draws the screen.
  void nextStep() override;
  // One complete frame, ended and presented. Nothing is drawn without a splash image or
  // while the window is not active.
  void drawLoadingScreen();

  float getProgress() const { return progress; }
  const std::wstring& getTipText() const { return tipText; }

  // --- The geometry of the screen, for the drawing and its tests

  struct Layout {
    irr::core::recti splash;  // twice as wide as high, centred
    irr::core::recti bar;
    irr::s32 textTop;     // the hints are centred vertically between these two
    irr::s32 textBottom;
  };
  static Layout computeLayout(irr::s32 w, irr::s32 h);

  // The rectangle that covers the screen with an image of tw x th pixels, centred; its
  // overflow lies outside the screen. Empty for an image without pixels.
  static irr::core::recti coverRect(irr::s32 w, irr::s32 h, irr::u32 tw, irr::u32 th);

  // The lines, each one wider than maxWidth split at the blank (space or tab) nearest its
  // middle, the pieces split again the same way; the second piece keeps the blank. A line
  // without a blank near enough stays whole.
  static std::vector<std::wstring> wrapLines(
      const std::vector<std::wstring>& lines, irr::u32 maxWidth,
      const std::function<irr::u32(const std::wstring&)>& measureWidth);

  // "Hint: " and the tip chosen for the millisecond clock value.
  static std::wstring tipTextFor(std::uint64_t milliSecs);

  // The background photo for a start at this wall-clock second: "media/photos/<0..7>.jpg".
  static std::string photoNameFor(std::int64_t epochSecs);

 private:
  float stepFraction;
  float progress = 0.f;
  std::uint64_t steps = 0;
  irr::video::ITexture* foregroundImage;
  irr::video::ITexture* backgroundImage;
  irr::IrrlichtDevice* device;
  std::wstring tipText;
};

#endif
