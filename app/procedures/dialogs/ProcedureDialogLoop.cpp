/*
 * Drives a modal dialog frame by frame until a callback, a screen change or the stopping device
 * ends it. Each pass updates the sensors, drains the event queue, asks beforeFrame, yields to the
 * frame service and draws. The resize hold and the modal scope are locals, so every return from
 * the loop releases them.
 */
#include "ProcedureDialogLoop.h"

#include "ICommonAppContext.h"
#include "IMultiEventReceiver.h"
#include "IPanelFactory.h"
#include "PanelManager.h"
#include "PanelModalServices.h"
#include "PanelServices.h"

#include <optional>

DialogEnd runProcedureDialog(ICommonAppContext* context, const ProcedureDialog& dialog) {
  PanelServices* services = context ? panelServices(context) : nullptr;
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  irr::IrrlichtDevice* device = context ? context->getIrrlichtDevice() : nullptr;
  if (!panels || !device) return DialogEnd::Unavailable;
  IMultiEventReceiver* receiver = context->getEventReceiver();
  std::optional<ResizeHold> hold;
  if (!dialog.survivesScreenChange) hold.emplace(panels->getEnvironment());
  PanelSetupLoop loop = panels->getSetupLoop();
  loop.processEvent = [panels](const irr::SEvent& event) { panels->processEvent(event); };
  const ModalWindowScope modal(receiver, dialog.window ? dialog.window() : nullptr);

  while (device->run()) {
    // Fetched again on each pass, because a rebuilt window would leave the receiver with the old
    // pointer.
    if (receiver && dialog.window) receiver->setModalWindow(dialog.window());
    bool endAfterFrame = false;
    if (loop.updateSensorsAndGuidance) loop.updateSensorsAndGuidance();
    while (receiver && receiver->isEventAvailable()) {
      const irr::SEvent event = receiver->popEvent();
      loop.processEvent(event);
      const DialogStep step = dialog.onEvent ? dialog.onEvent(event) : DialogStep::Continue;
      if (step == DialogStep::EndNow) return DialogEnd::ByDialog;
      // Only noted: later events are still handled, and a later Continue does not clear it.
      if (step == DialogStep::EndAfterFrame) endAfterFrame = true;
    }
    if (dialog.beforeFrame) {
      const DialogStep step = dialog.beforeFrame();
      if (step == DialogStep::EndNow) return DialogEnd::ByDialog;
      if (step == DialogStep::EndAfterFrame) endAfterFrame = true;
    }
    const bool screenChanged = loop.yieldAndUpdate && loop.yieldAndUpdate() != 0;
    drawPanelSetupFrame(device, loop, dialog.renderOverGUI);
    // Tested before endAfterFrame, so a screen change in the same frame is reported as
    // ScreenChanged, not ByDialog.
    if (screenChanged && !dialog.survivesScreenChange) return DialogEnd::ScreenChanged;
    if (endAfterFrame) return DialogEnd::ByDialog;
  }
  return DialogEnd::DeviceStopped;
}
