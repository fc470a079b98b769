/*
 * Turns selection into a request to show the soft keyboard and deselection into one to hide it,
 * through the context given at construction.
 */
#include "KeyInput.h"

#include "ICommonAppContext.h"

KeyInput::KeyInput(ICommonAppContext* c, bool preferred) : c(c), preferred(preferred) {}

bool KeyInput::processEvent(const irr::SEvent& event) {
  (void)event;
  return true;
}

void KeyInput::OnSelect() {
  c->setSoftInputVisibility(true);
}

void KeyInput::OnDeSelect() {
  c->setSoftInputVisibility(false);
}

bool KeyInput::isPreferredInput(irr::s32 editBoxId) {
  (void)editBoxId;
  return preferred;
}
