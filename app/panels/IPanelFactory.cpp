#include "IPanelFactory.h"

#include "CommonIniEditor.h"
#include "Drawer2D.h"
#include "ICommonAppContext.h"
#include "IMultiEventReceiver.h"
#include "Instrument.h"
#include "IrrCompat.h"
#include "ScreenGeometry.h"

IPanelFactory::IPanelFactory(ICommonAppContext* context, const std::string& previewPath)
    : context(context), preview(loadMediaTexture(context, previewPath)) {}

void IPanelFactory::renderPreview(irr::core::rect<int> rect) {
  if (!preview || !context || !context->getDrawer()) return;
  const irr::core::rect<int> square = makeQuadratic(rect);
  context->getDrawer()->draw(preview, square.UpperLeftCorner,
                             irr::core::vector2di(square.getWidth(), square.getHeight()));
}

bool runPanelSetupEditor(ICommonAppContext* context, CommonIniEditor* editor, IniFile* ini,
                         const PanelSetupLoop& loop) {
  irr::IrrlichtDevice* device = context->getIrrlichtDevice();
  IMultiEventReceiver* receiver = context->getEventReceiver();
  editor->edit(ini);
  while (device->run() && editor->isVisible()) {
    if (loop.updateSensors) loop.updateSensors();
    while (receiver && receiver->isEventAvailable()) {
      const irr::SEvent event = receiver->popEvent();
      if (loop.processEvent) loop.processEvent(event);
      editor->processEvent(event);
    }
    if (loop.yieldAndUpdate && loop.yieldAndUpdate() != 0) {
      editor->cancelEdit();
      break;
    }
    drawPanelSetupFrame(device, loop, editor);
  }
  const bool success = editor->lastSuccess();
  delete editor;
  return success;
}

void drawPanelSetupFrame(irr::IrrlichtDevice* device, const PanelSetupLoop& loop,
                         CommonIniEditor* editor) {
  drawPanelSetupFrame(device, loop, [editor] {
    if (editor) editor->render();
  });
}

void drawPanelSetupFrame(irr::IrrlichtDevice* device, const PanelSetupLoop& loop,
                         const std::function<void()>& overGUI) {
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                     irr::video::SColor(0xFF808080), 1.f, 0);
  device->getGUIEnvironment()->drawAll();
  if (overGUI) overGUI();
  if (loop.renderAfterGUI) loop.renderAfterGUI();
  if (loop.renderInputSystem) loop.renderInputSystem();
  driver->endScene();
}
