#ifndef IMULTIEVENTRECEIVER_H_INCLUDED
#define IMULTIEVENTRECEIVER_H_INCLUDED

#include <IEventReceiver.h>

namespace irr {
namespace gui {
class IGUIElement;
}
}  // namespace irr

// The engine's event receiver that also hands events to sub-receivers (the soft input,
// the shortcut manager) before anyone else sees them.
class IMultiEventReceiver : public irr::IEventReceiver {
 public:
  virtual ~IMultiEventReceiver() {}
  // True when the event is handled.
  bool OnEvent(const irr::SEvent& event) override = 0;
  virtual void addSubEventReceiver(irr::IEventReceiver* receiver) = 0;
  virtual void removeSubEventReceiver(irr::IEventReceiver* receiver) = 0;
  // The queue of input events that the loops (and dialogs pumping the device) drain. A
  // receiver without a queue has no event waiting.
  virtual bool isEventAvailable() const { return false; }
  // Removes and returns the oldest event. An empty queue gives a zeroed user event.
  virtual irr::SEvent popEvent() {
    irr::SEvent event{};
    event.EventType = irr::EET_USER_EVENT;
    return event;
  }
  // The window whose own loop runs now (null: none). While one runs, a button behind it (the
  // menu's, clicked by a key's shortcut) clicks nothing; the window and what opens over it
  // keep their buttons. A receiver without scopes ignores it.
  virtual void setModalWindow(irr::gui::IGUIElement* window) { (void)window; }
  virtual irr::gui::IGUIElement* getModalWindow() const { return nullptr; }
};

// Makes `window` the receiver's modal window for the life of the object and then restores the
// one before (modal loops nest).
class ModalWindowScope {
 public:
  ModalWindowScope(IMultiEventReceiver* receiver, irr::gui::IGUIElement* window)
      : receiver(receiver), before(receiver ? receiver->getModalWindow() : nullptr) {
    if (receiver) receiver->setModalWindow(window);
  }
  ~ModalWindowScope() {
    if (receiver) receiver->setModalWindow(before);
  }
  ModalWindowScope(const ModalWindowScope&) = delete;
  ModalWindowScope& operator=(const ModalWindowScope&) = delete;

 private:
  IMultiEventReceiver* receiver;
  irr::gui::IGUIElement* before;
};

#endif
