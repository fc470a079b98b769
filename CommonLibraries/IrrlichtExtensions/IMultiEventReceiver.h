#ifndef IMULTIEVENTRECEIVER_H_INCLUDED
#define IMULTIEVENTRECEIVER_H_INCLUDED

#include <IEventReceiver.h>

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
};

#endif
