#ifndef PROCEDUREDIALOGLOOP_H_INCLUDED
#define PROCEDUREDIALOGLOOP_H_INCLUDED

#include <irrlicht.h>

#include <functional>

class ICommonAppContext;

// What a dialog of the flight plan makes of one event.
enum class DialogStep {
  Continue,
  // Ends the dialog once the queue is empty and this frame is drawn (a "Back").
  EndAfterFrame,
  // Ends the dialog at once: no more events, no more frames (a "Finish").
  EndNow,
};

// How such a dialog ended.
enum class DialogEnd {
  ByDialog,
  // A screen-size change is pending or was processed: screen-bound windows are stale.
  ScreenChanged,
  // The window is closing.
  DeviceStopped,
  // There is no device or no panel manager to run a dialog with.
  Unavailable,
};

// The callbacks of one modal dialog of the flight plan (new leg, general values, the setups).
struct ProcedureDialog {
  // Each queued event, after the panel manager has seen it (also those it consumed).
  std::function<DialogStep(const irr::SEvent&)> onEvent;
  // Before each frame, after the events (place the window again, refresh texts); optional.
  std::function<DialogStep()> beforeFrame;
  // Drawn over the GUI and under the panel manager's after-GUI layer (previews); optional.
  std::function<void()> renderOverGUI;
  // The dialog follows a screen change itself (its owner rebuilds and rebinds its window when
  // the context processes the change): the loop holds no resize lock and goes on after it.
  bool survivesScreenChange = false;
  // The dialog's window as it is now (a screen change may build it anew): the modal window of
  // the event receiver while the dialog runs, so that the menu's shortcuts stay behind it.
  std::function<irr::gui::IGUIElement*()> window;
};

// Runs the dialog in the panel manager's setup loop, so that it behaves as every other modal
// window: the sensors update, every event reaches the panel manager first, the context's frame
// service keeps pacing (a non-zero answer ends the dialog after that frame), and each frame is
// the grey screen with the GUI, the dialog's own drawing, the after-GUI layer (overlays, banners)
// and the on-screen keyboard. Unless the dialog survives screen changes, the resize lock is held
// throughout (nested dialogs are fine) and a pending change ends the dialog. Main thread only.
DialogEnd runProcedureDialog(ICommonAppContext* context, const ProcedureDialog& dialog);

#endif
