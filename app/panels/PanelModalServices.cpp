#include "PanelModalServices.h"

PanelSetupLoop panelSetupLoopOf(PanelManager& panels) {
  const PanelManager::Environment& env = panels.getEnvironment();
  PanelSetupLoop loop;
  loop.updateSensors = env.updateSensors;
  loop.yieldAndUpdate = env.yieldAndUpdate;
  loop.renderAfterGUI = [&panels] { panels.RenderAfterGUI(); };
  loop.renderInputSystem = env.renderInputSystem;
  return loop;
}
