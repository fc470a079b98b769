#ifndef PANELSETUPLOOP_H_INCLUDED
#define PANELSETUPLOOP_H_INCLUDED

// The one modal loop of the settings dialogs: the panels' and aircraft profiles' editors and
// the chart element editors all run their forms in it, on the grey frame.

#include <irrlicht.h>

#include <cstddef>
#include <functional>
#include <vector>

class CommonIniEditor;
class ICommonAppContext;
class IniFile;

// What the loop takes of the application each frame. Every member may be empty.
struct PanelSetupLoop {
  // The sensors and what follows them each frame (the flight plan's guidance).
  std::function<void()> updateSensorsAndGuidance;
  // The context's per-frame service: non-zero (a size change waits or ran) cancels the edit.
  std::function<int()> yieldAndUpdate;
  std::function<void()> renderAfterGUI;
  std::function<void()> renderInputSystem;
  // Sees every event before the forms (the profile editor lets the panels have them first).
  std::function<void(const irr::SEvent&)> processEvent;
};

// How a chain of forms ended.
enum class PanelSetupEnd {
  Finished,       // the last form was confirmed
  Cancelled,      // the user closed a form without confirming it
  ScreenChanged,  // the frame service answered non-zero: every form was cancelled
  WindowClosed    // the device stopped running; no frame was drawn after
};

// Runs forms (not owned) that edit one ini image until the chain ends. The caller has opened
// the first form. Each event goes to the first visible form in the given order; when that form
// reports that it was confirmed (it has written its fields and hidden itself), `confirmed` is
// called with the form's position: it opens the next form and returns false, or returns true
// when the chain is complete (an empty `confirmed` completes it at the first confirmation).
// The events still queued in that frame are drained.
PanelSetupEnd runPanelSetupForms(ICommonAppContext* context,
                                 const std::vector<CommonIniEditor*>& forms,
                                 const PanelSetupLoop& loop,
                                 const std::function<bool(std::size_t form)>& confirmed);

// The same loop over one editor on a section of ini, until it closes. True when the edit ended
// with OK and the values were written. The editor is deleted.
bool runPanelSetupEditor(ICommonAppContext* context, CommonIniEditor* editor, IniFile* ini,
                         const PanelSetupLoop& loop);

// One frame of such a loop on the grey screen: the GUI, the editor (may be null), the
// after-GUI layer and the on-screen keyboard.
void drawPanelSetupFrame(irr::IrrlichtDevice* device, const PanelSetupLoop& loop,
                         CommonIniEditor* editor);
// The same frame with the caller's drawing (may be empty) in the editor's place.
void drawPanelSetupFrame(irr::IrrlichtDevice* device, const PanelSetupLoop& loop,
                         const std::function<void()>& overGUI);

#endif
