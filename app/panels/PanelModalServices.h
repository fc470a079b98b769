#ifndef PANELMODALSERVICES_H_INCLUDED
#define PANELMODALSERVICES_H_INCLUDED

#include "IPanelFactory.h"
#include "PanelManager.h"

// What the modal editors of panels and aircraft profiles take from the panel manager's
// services.

// Holds the context's resize lock while it lives: a size change waits until it is gone.
class ResizeHold {
 public:
  explicit ResizeHold(const PanelManager::Environment& env) : hold(env.holdResizes) {
    if (hold) hold(true);
  }
  ~ResizeHold() {
    if (hold) hold(false);
  }
  ResizeHold(const ResizeHold&) = delete;
  ResizeHold& operator=(const ResizeHold&) = delete;

 private:
  std::function<void(bool)> hold;
};

// The frame services of a modal editor: sensors, pacing, the after-GUI layer, the keyboard.
PanelSetupLoop panelSetupLoopOf(PanelManager& panels);

#endif
