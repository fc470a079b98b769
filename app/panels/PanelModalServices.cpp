/*
 * Passes on the setup loop that the panel manager supplies.
 */
#include "PanelModalServices.h"

PanelSetupLoop panelSetupLoopOf(PanelManager& panels) {
  return panels.getSetupLoop();
}
