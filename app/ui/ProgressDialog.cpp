/*
 * Draws progress frames from inside long work on the main thread. renderAll feeds the time
 * estimate, holds back calls that come too soon, then pumps the device, searches the event queue
 * for Cancel and draws. putOutProgress runs the same path with the button hidden, and a closed
 * window is remembered across both.
 */
#include "ProgressDialog.h"

#include "Drawer2D.h"
#include "GUIUtils.h"
#include "ICommonAppContext.h"
#include "IMultiEventReceiver.h"
#include "ScreenGeometry.h"
#include "Timing.h"

#include <cmath>
#include <cstdio>
#include <iostream>

using namespace irr;

namespace {

// Above this an estimate means nothing to a pilot and would not fit the clock format's cast.
constexpr double MAX_SHOWN_SECS = 99.0 * 86400.0;

std::wstring twoDigits(uint64_t value) {
  std::wstring text = std::to_wstring(value);
  return text.size() < 2 ? L"0" + text : text;
}

}  // namespace

// The members are initialised in declaration order, so lastRenderTime is set before timeCalculator
// reads it. The button's 10 by 10 rectangle is only a start value; renderAll places it before each
// frame.
ProgressDialog::ProgressDialog(ICommonAppContext* context)
    : lastRenderTime(getSecs()),
      context(context),
      driver(context->getIrrlichtDevice()->getVideoDriver()),
      env(context->getIrrlichtDevice()->getGUIEnvironment()),
      cancelButton(env->addButton(core::rect<s32>(0, 0, 10, 10), env->getRootGUIElement(), -1,
                                  L"Cancel")),
      waitingTexture(driver->getTexture(context->getPath("media/waiting.png").c_str())),
      timeCalculator(0.0, lastRenderTime, 0.5) {
  cancelButton->setVisible(false);
}

ProgressDialog::~ProgressDialog() {
  cancelButton->remove();
}

void ProgressDialog::setGUIVisible(bool visible) {
  cancelButton->setVisible(visible);
}

float ProgressDialog::iconAngle(double secs) {
  // The angle is reduced in whole degrees before the cast to float, so a large clock value loses
  // no precision. The second modulo handles negative times: 2.5 s gives -180, and -1 s gives -72 +
  // 360 = 288, so -288.
  const long long steps = std::llround(72.0 * secs);
  return -float(((steps % 360) + 360) % 360);
}

std::wstring ProgressDialog::shownText(const std::wstring& status, bool hasEstimate,
                                       double seconds) {
  // Besides hiding useless estimates, this keeps NaN, infinite and negative values away from the
  // cast to uint64_t below.
  if (!hasEstimate || !std::isfinite(seconds) || seconds < 0.0 || seconds > MAX_SHOWN_SECS) {
    return status;
  }
  return status + L"\n\nRemaining time (rough estimate):\n" +
         getHumanReadableTime(uint64_t(std::floor(seconds + 0.5)), true);
}

bool ProgressDialog::renderAll(const wchar_t* text, double fraction, bool flag) {
  (void)flag;
  if (windowClosed) return true;
  const double now = getSecs();
  // Updated before the frame limit, so calls that draw nothing still feed the estimate.
  timeCalculator.update(fraction, now);
  if (!(now - lastRenderTime > MIN_FRAME_SECS)) return false;

  const core::dimension2d<u32> screen = driver->getScreenSize();
  const u32 w = screen.Width;
  const u32 h = screen.Height;
  const s32 wide = recommendedDialogWidth(w, h);
  const s32 bh = context->getRecommendedButtonHeight();
  cancelButton->setRelativePosition(core::rect<s32>(
      s32((double(w) - wide) * 0.5), s32(h * 0.75), s32((double(w) + wide) * 0.5),
      s32(bh + h * 0.75)));
  // Set before the input is looked at, so a call that ends with Cancel also starts a new interval.
  lastRenderTime = now;

  IrrlichtDevice* device = context->getIrrlichtDevice();
  if (!device->run()) {
    // Drawing on would only keep a pilot who closed the window waiting for the work.
    windowClosed = true;
    return true;
  }
  IMultiEventReceiver* events = context->getEventReceiver();
  // Events other than the Cancel click are taken out and dropped. A press returns at once and
  // leaves the events behind it in the queue.
  while (events != nullptr && events->isEventAvailable()) {
    const SEvent event = events->popEvent();
    if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED &&
        event.GUIEvent.Caller == cancelButton) {
      std::cout << "Cancel pressed\n";
      showState(device, L"Please wait...");
      return true;
    }
  }

  gui::IGUIFont* font = env->getSkin()->getFont(gui::EGDF_DEFAULT);
  // Only the status is wrapped; shownText adds the time lines afterwards with their own line
  // breaks.
  const core::stringw wrapped = makeWordWrappedText(text, w, font, true, true);
  const std::wstring shown =
      shownText(wrapped.c_str(), timeCalculator.hasRemainingTime(),
                timeCalculator.getRemainingTime());

  driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
  if (font != nullptr) {
    font->draw(shown.c_str(), core::rect<s32>(0, 0, s32(w), s32(h / 2)),
               video::SColor(255, 255, 255, 255), true, true, nullptr);
  }
  env->drawAll();
  Drawer2D* drawer = context->getDrawer();
  if (drawer != nullptr) drawer->setColor(video::SColor(255, 196, 196, 196));
  // On an 800 by 600 screen with a button height of 40 the bar spans x 200 to 600 and y 340 to
  // 360.
  drawLoadingBar(device, video::SColor(0xC8FFFFFF),
                 core::recti(s32(w / 4), s32(h / 2) + bh, s32((3 * w) / 4), s32(1.5 * bh + h / 2)),
                 f32(fraction));
  if (drawer != nullptr) {
    drawer->draw(waitingTexture, core::vector2di(s32(w / 2), s32(h / 2)), core::vector2di(bh, bh),
                 iconAngle(now), core::vector2df(0.5f, 0.5f));
    // The drawer belongs to the context and is used elsewhere, so its colour is set back to opaque
    // white.
    drawer->setColor(video::SColor(255, 255, 255, 255));
  }
  driver->endScene();
  return false;
}

void ProgressDialog::putOutProgress(const wchar_t* text, double fraction) {
  // The caller's setGUIVisible choice is put back afterwards. The result of renderAll is dropped,
  // but a closed window stays recorded in windowClosed.
  const bool wasVisible = cancelButton->isVisible();
  cancelButton->setVisible(false);
  renderAll(text, fraction, true);
  cancelButton->setVisible(wasVisible);
}

std::wstring getHumanReadableTime(uint64_t seconds, bool showDays) {
  const uint64_t days = seconds / 86400;
  uint64_t hours = (seconds % 86400) / 3600;
  const uint64_t minutes = (seconds % 3600) / 60;
  const uint64_t secs = seconds % 60;
  std::wstring text;
  // 90061 s gives "1d 01:01:01" with showDays; without it the day is added to the hours, giving
  // "25:01:01".
  if (showDays && seconds >= 86400) {
    text = std::to_wstring(days) + L"d ";
  } else {
    hours += 24 * days;
  }
  return text + twoDigits(hours) + L":" + twoDigits(minutes) + L":" + twoDigits(secs);
}
