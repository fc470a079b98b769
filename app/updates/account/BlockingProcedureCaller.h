#ifndef BLOCKINGPROCEDURECALLER_H_INCLUDED
#define BLOCKINGPROCEDURECALLER_H_INCLUDED

#include "IRPC.h"

#include <irrlicht.h>

#include <cstdint>
#include <functional>
#include <string>

class Drawer2D;

// Waits on the main thread for the answer to one remote call: a black screen with a turning busy
// icon, no user input, the client's answers delivered, until the awaited answer has been handled.
// Queue the call with this object as caller, then call blockForResult with the same id.
class BlockingProcedureCaller : public IRemoteProcedureCaller {
 public:
  using ResultHandler = std::function<bool(IRPCValue* result, uint32_t id)>;
  using ErrorHandler = std::function<bool(int32_t code, const std::string& message, IRPCValue* data, uint32_t id)>;

  // None of the arguments is owned; busyTexture may be null (the screen is only cleared).
  BlockingProcedureCaller(IRPC* rpc, irr::IrrlichtDevice* device, Drawer2D* drawer, irr::video::ITexture* busyTexture);
  // Answers still on their way reach nobody.
  ~BlockingProcedureCaller() override;
  BlockingProcedureCaller(const BlockingProcedureCaller&) = delete;
  BlockingProcedureCaller& operator=(const BlockingProcedureCaller&) = delete;

  // Returns what the handler of the awaited answer returned; false when the window closed first.
  // The handlers own the result and the data. The frame callback draws over the busy screen.
  bool blockForResult(uint32_t id, const ResultHandler& onResult, const ErrorHandler& onError,
                      const std::function<void()>& frame = [] {});
  // The same with the default error handler: a message box with the message and "OK".
  bool blockForResult(uint32_t id, const ResultHandler& onResult, const std::function<void()>& frame = [] {});

  void OnProcedureResult(IRPCValue* result, uint32_t id) override;
  void OnProcedureError(int32_t code, const std::string& message, IRPCValue* data, uint32_t id) override;

  // The busy icon's side for a screen: 0.049410625 of the screen's geometric mean side.
  static irr::s32 iconSize(irr::core::dimension2du screen);
  // The icon's turn in degrees (counter-clockwise) at a time: one turn in 5 s, clockwise.
  static irr::f32 iconRotation(double secs);

 private:
  // Takes every event while waiting: without a receiver the engine would hand input to the GUI.
  // Only key releases go on to the program's receiver (never to the GUI): a key let go while
  // waiting, such as the Return that confirmed a dialog, would otherwise count as held, and no
  // key combination would match after the wait.
  struct InputBlocker : public irr::IEventReceiver {
    irr::IEventReceiver* previous = nullptr;
    bool OnEvent(const irr::SEvent& event) override {
      if (previous && event.EventType == irr::EET_KEY_INPUT_EVENT && !event.KeyInput.PressedDown)
        previous->OnEvent(event);
      return event.EventType != irr::EET_LOG_TEXT_EVENT;
    }
  };

  IRPC* rpc;
  irr::IrrlichtDevice* device;
  irr::video::IVideoDriver* driver;
  Drawer2D* drawer;
  irr::video::ITexture* busyTexture;
  ErrorHandler defaultErrorHandler;
  ResultHandler resultHandler;
  ErrorHandler errorHandler;
  uint32_t waitId = 0;
  bool waiting = false;
  bool result = false;
  InputBlocker blocker;
};

#endif
