/*
 * Guards a modal step against a screen change and gives menu windows their default open-or-close
 * press.
 */
#include "MenuWindow.h"

#include "Context.h"

bool screenChangedDuring(Context& context, const std::function<void()>& step) {
  bool changed = false;
  const int id = context.addResizeCallback([&changed] { changed = true; });
  struct Remove {
    Context& context;
    int id;
    ~Remove() { context.removeResizeCallback(id); }
  } remove{context, id};
  step();
  return changed;
}

void MenuWindow::toggle() {
  irr::gui::IGUIWindow* window = getWindow();
  if (!window) return;
  // Read before hideMenuWindows, which can hide this window too; afterwards every press would look
  // like an opening.
  const bool wasVisible = window->isVisible();
  host.hideMenuWindows();
  if (wasVisible) return;
  host.hideGUIWindowsExcept(window, getRect());
  onOpened();
}
