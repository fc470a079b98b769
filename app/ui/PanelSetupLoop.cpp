/*
 * Runs setup forms in a modal loop over the live panel until they are confirmed, cancelled or
 * interrupted. Each pass names the modal window, pumps the device, updates the sensors, feeds
 * queued events to the first visible form and draws a frame. Form visibility is the shared state,
 * so it is looked up again after every step that may change it.
 */
#include "PanelSetupLoop.h"

#include "CommonIniEditor.h"
#include "ICommonAppContext.h"
#include "IMultiEventReceiver.h"
#include "IrrCompat.h"

namespace {

// The position of the first visible form; forms.size() when none is visible.
std::size_t firstVisible(const std::vector<CommonIniEditor*>& forms) {
  for (std::size_t i = 0; i < forms.size(); ++i) {
    if (forms[i] && forms[i]->isVisible()) return i;
  }
  return forms.size();
}

}  // namespace

PanelSetupEnd runPanelSetupForms(ICommonAppContext* context,
                                 const std::vector<CommonIniEditor*>& forms,
                                 const PanelSetupLoop& loop,
                                 const std::function<bool(std::size_t form)>& confirmed) {
  irr::IrrlichtDevice* device = context->getIrrlichtDevice();
  IMultiEventReceiver* receiver = context->getEventReceiver();
  bool finished = false;
  const ModalWindowScope modal(receiver, nullptr);
  for (;;) {
    if (receiver) {
      const std::size_t shown = firstVisible(forms);
      // Repeated in each pass, as closing one form can reveal another, and done before
      // device->run() brings in new input.
      receiver->setModalWindow(shown < forms.size() ? forms[shown]->getWindow() : nullptr);
    }
    if (!device->run()) return PanelSetupEnd::WindowClosed;
    if (loop.updateSensorsAndGuidance) loop.updateSensorsAndGuidance();
    while (receiver && receiver->isEventAvailable()) {
      const irr::SEvent event = receiver->popEvent();
      if (loop.processEvent) loop.processEvent(event);
      const std::size_t at = firstVisible(forms);
      // The remaining events still go to loop.processEvent, but no longer to a form.
      if (finished || at == forms.size()) continue;
      CommonIniEditor* form = forms[at];
      form->processEvent(event);
      // A form hidden without success was cancelled; the loop goes on only if another form is
      // visible.
      if (form->isVisible() || !form->lastSuccess()) continue;
      // Without a callback the first confirmed form finishes the run. A callback returning false
      // keeps it going if it leaves a form visible, otherwise the run ends as Cancelled.
      finished = !confirmed || confirmed(at);
    }
    // Taken before yieldAndUpdate, because the cancelling below would hide whether a form was
    // still open.
    const bool open = !finished && firstVisible(forms) < forms.size();
    if (loop.yieldAndUpdate && loop.yieldAndUpdate() != 0) {
      for (CommonIniEditor* form : forms) {
        if (form && form->isVisible()) form->cancelEdit();
      }
      // Only an interrupted form reports the screen change; a run that was already over keeps its
      // own outcome.
      if (open) return PanelSetupEnd::ScreenChanged;
      return finished ? PanelSetupEnd::Finished : PanelSetupEnd::Cancelled;
    }
    // Looked up anew because yieldAndUpdate may have changed the forms. A run that has just ended
    // still draws this last frame.
    const std::size_t shown = firstVisible(forms);
    drawPanelSetupFrame(device, loop, [&forms, shown] {
      if (shown < forms.size()) forms[shown]->render();
    });
    if (!open) return finished ? PanelSetupEnd::Finished : PanelSetupEnd::Cancelled;
  }
}

// Takes ownership of editor, which must come from new and must not be used afterwards. edit comes
// first because the loop ends at once without a visible form, and the result is read before the
// delete.
bool runPanelSetupEditor(ICommonAppContext* context, CommonIniEditor* editor, IniFile* ini,
                         const PanelSetupLoop& loop) {
  editor->edit(ini);
  runPanelSetupForms(context, {editor}, loop, nullptr);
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

// Later layers cover earlier ones: the GUI, then the form, then the loop's two optional hooks.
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
