/*
 * Runs a nested main loop until the answer to one remote call has been handled. blockForResult
 * stores the awaited id and the handlers, then draws frames and updates the client;
 * OnProcedureResult or OnProcedureError runs the matching handler, keeps its return value in
 * `result` and clears `waiting`, which ends the loop. These members hold a single wait, so one
 * object serves one call at a time.
 */
#include "BlockingProcedureCaller.h"

#include "CMBox.h"
#include "Drawer2D.h"
#include "IrrCompat.h"
#include "StringUtils.h"
#include "Timing.h"

#include <cmath>

BlockingProcedureCaller::BlockingProcedureCaller(IRPC* rpc, irr::IrrlichtDevice* device, Drawer2D* drawer,
                                                 irr::video::ITexture* busyTexture)
    : rpc(rpc), device(device), driver(device->getVideoDriver()), drawer(drawer), busyTexture(busyTexture) {
  // Capturing `this` is sound because the class cannot be copied. The handler owns `data` and
  // deletes it; its false becomes the return value of blockForResult.
  defaultErrorHandler = [this](int32_t, const std::string& message, IRPCValue* data, uint32_t) {
    // The box does not block: it stays after the wait and closes with "OK".
    new CMBox(this->device, convertUtf8ToWString(message), 0.75f, 0.75f, L"OK", nullptr, -1, -1, true,
              irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT);
    delete data;
    return false;
  };
}

BlockingProcedureCaller::~BlockingProcedureCaller() {
  // Unregisters the object, so that the client does not keep a pointer to a destroyed caller.
  if (rpc) rpc->removeProcedureCaller(this);
}

irr::s32 BlockingProcedureCaller::iconSize(irr::core::dimension2du screen) {
  // Adding 0.5 rounds to the nearest pixel: 1920 x 1080 has a mean side of 1440, which gives 71.15
  // and so 71.
  return irr::s32(std::sqrt(double(screen.Width) * double(screen.Height)) * 0.049410625 + 0.5);
}

irr::f32 BlockingProcedureCaller::iconRotation(double secs) {
  // 72 degrees a second, in whole degrees: 1.25 s gives -90, and 5 s gives 0 again.
  return -irr::f32(std::llround(secs * 72.0) % 360);
}

bool BlockingProcedureCaller::blockForResult(uint32_t id, const ResultHandler& onResult, const ErrorHandler& onError,
                                             const std::function<void()>& frame) {
  // No key, mouse or touch event reaches the GUI or the panels while waiting.
  irr::IEventReceiver* previous = device->getEventReceiver();
  blocker.previous = previous;
  device->setEventReceiver(&blocker);

  // Answers that arrive before `waiting` is set are deleted, so the client must not be updated
  // between queueing the call and this point.
  waitId = id;
  waiting = true;
  // Stays false if the loop ends because the window was closed.
  result = false;
  resultHandler = onResult;
  errorHandler = onError;

  const irr::s32 size = iconSize(driver->getScreenSize());
  while (waiting && device->run()) {
    if (device->isWindowActive()) {
      compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, irr::video::SColor(0xFF000000), 1.f, 0);
      if (busyTexture) {
        const irr::core::dimension2du screen = driver->getScreenSize();
        drawer->draw(busyTexture, irr::core::vector2di(irr::s32(screen.Width / 2), irr::s32(screen.Height / 2)),
                     irr::core::vector2di(size, size), iconRotation(getSecs()), irr::core::vector2df(0.5f, 0.5f));
      }
      if (frame) frame();
      driver->endScene();
    }
    // Called for an inactive window too; only the drawing is skipped then.
    rpc->update();
    // The pause limits the frame rate and is left out once the answer is here.
    if (waiting) delay(40);
  }
  // An answer that comes after the wait (the window closed) must not run the handlers against
  // a caller that has returned.
  waiting = false;
  device->setEventReceiver(previous);
  return result;
}

bool BlockingProcedureCaller::blockForResult(uint32_t id, const ResultHandler& onResult,
                                             const std::function<void()>& frame) {
  return blockForResult(id, onResult, defaultErrorHandler, frame);
}

void BlockingProcedureCaller::OnProcedureResult(IRPCValue* value, uint32_t id) {
  if (!waiting || id != waitId || !resultHandler) {
    delete value;  // an answer of an earlier wait
    return;
  }
  // The handler takes over `value`, so it is not deleted here as it is above.
  result = resultHandler(value, id);
  waiting = false;
}

void BlockingProcedureCaller::OnProcedureError(int32_t code, const std::string& message, IRPCValue* data, uint32_t id) {
  if (!waiting || id != waitId || !errorHandler) {
    delete data;
    return;
  }
  result = errorHandler(code, message, data, id);
  waiting = false;
}
