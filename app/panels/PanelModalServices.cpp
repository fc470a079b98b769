#include "PanelModalServices.h"

#include "CHyperTextElement.h"
#include "ICommonAppContext.h"

PanelSetupLoop panelSetupLoopOf(PanelManager& panels) {
  const PanelManager::Environment& env = panels.getEnvironment();
  PanelSetupLoop loop;
  loop.updateSensors = env.updateSensors;
  loop.yieldAndUpdate = env.yieldAndUpdate;
  loop.renderAfterGUI = [&panels] { panels.RenderAfterGUI(); };
  loop.renderInputSystem = env.renderInputSystem;
  return loop;
}

void showManualPage(PanelManager& panels, const std::string& page) {
  ICommonAppContext* context = panels.getEnvironment().context;
  if (CHyperTextElement* view = panels.getManualView())
    view->gotoFile(page, context ? context->getPath("media/doc/").c_str() : "");
  panels.setManualVisible();
  panels.blockForManualExit();
}
