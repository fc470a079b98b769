#ifndef PROGRESSDIALOG_H_INCLUDED
#define PROGRESSDIALOG_H_INCLUDED

#include "IProgressOutput.h"
#include "RemainingTimeCalculator.h"

#include <irrlicht.h>

#include <cstdint>
#include <string>

class ICommonAppContext;

// The progress of long work on the main thread while the frame loop stands still: the
// work calls renderAll as often as it likes, and at most every 0.05 s a whole frame is
// drawn (status text, a rough remaining time, a bar, a turning icon and, when shown, a
// Cancel button) and the input is looked at for a press of Cancel. The dialog never
// sleeps and never runs a loop of its own.
class ProgressDialog : public IProgressOutput {
 public:
  explicit ProgressDialog(ICommonAppContext* context);
  ~ProgressDialog() override;

  ProgressDialog(const ProgressDialog&) = delete;
  ProgressDialog& operator=(const ProgressDialog&) = delete;

  // Shows or hides Cancel (hidden after construction).
  void setGUIVisible(bool visible);

  // True when the work is to stop: this call found a press of Cancel (reported once per
  // press), or the window has been closed (from then on every call says so and draws
  // nothing: the program ends, and work left undone is done again at its next start). A call
  // within 0.05 s of the last frame draws nothing, reads no input and returns false unless the
  // window was found closed before. flag changes nothing.
  bool renderAll(const wchar_t* text, double fraction, bool flag = true);

  // One renderAll with Cancel hidden: this path cannot cancel.
  void putOutProgress(const wchar_t* text, double fraction) override;

  // The waiting icon's rotation in degrees at `secs`: a turn at 72 degrees a second.
  static float iconAngle(double secs);
  // The text shown for a status and a remaining time in seconds; no time part when the
  // estimate is not a finite number between 0 and 99 days.
  static std::wstring shownText(const std::wstring& status, bool hasEstimate, double seconds);

  irr::gui::IGUIButton* getCancelButton() const { return cancelButton; }

  static constexpr double MIN_FRAME_SECS = 0.05;

 private:
  double lastRenderTime;
  ICommonAppContext* context;
  irr::video::IVideoDriver* driver;
  irr::gui::IGUIEnvironment* env;
  irr::gui::IGUIButton* cancelButton;
  irr::video::ITexture* waitingTexture;
  RemainingTimeCalculator timeCalculator;
  bool windowClosed = false;
};

// "hh:mm:ss", each at least two digits; with showDays and a day or more "<d>d hh:mm:ss",
// otherwise the hours run on past 24.
std::wstring getHumanReadableTime(uint64_t seconds, bool showDays);

#endif
