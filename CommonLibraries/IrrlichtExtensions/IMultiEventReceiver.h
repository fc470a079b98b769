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
};

#endif
