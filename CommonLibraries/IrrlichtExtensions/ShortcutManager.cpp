/*
 * Tracks the held keys in a bitmap and, when it exactly equals a bound set, posts a click event
 * for each eligible element bound to that set. Every binding pairs the element with an invisible
 * child, whose destructor has the manager drop the element's bindings, so that the map does not
 * keep pointers to deleted elements. When the manager itself ends a binding, it clears the child's
 * manager pointer before detaching the child, and no callback follows.
 */
#include "ShortcutManager.h"

#include "BeautifulGUIButton.h"

#include <algorithm>
#include <cstring>

ShortcutManager::Shortcut::Shortcut(const std::vector<irr::EKEY_CODE>& keyCombination) {
  // Order and repeats in the list make no difference, as each key only sets its bit.
  for (irr::EKEY_CODE code : keyCombination) setKey(code, true);
}

void ShortcutManager::Shortcut::clear() {
  std::memset(bitmap, 0, sizeof(bitmap));
}

void ShortcutManager::Shortcut::setKey(irr::EKEY_CODE code, bool pressed) {
  // The unsigned cast also turns negative codes into large values, so one test bounds the index.
  // Code 65 lands in byte 8, bit 1.
  const unsigned c = unsigned(code);
  if (c > 255u) return;
  const irr::u8 bit = irr::u8(1u << (c % 8));
  if (pressed) {
    bitmap[c / 8] |= bit;
  } else {
    bitmap[c / 8] &= irr::u8(~bit);
  }
}

bool ShortcutManager::Shortcut::operator<(const Shortcut& other) const {
  // The byte order has no meaning of its own; it gives the map a strict ordering that agrees with
  // operator==.
  return std::memcmp(bitmap, other.bitmap, sizeof(bitmap)) < 0;
}

bool ShortcutManager::Shortcut::operator==(const Shortcut& other) const {
  return std::memcmp(bitmap, other.bitmap, sizeof(bitmap)) == 0;
}

ShortcutManager::ShortcutManager(irr::IrrlichtDevice* device) : device(device) {
  std::memset(&buttonEvent, 0, sizeof(buttonEvent));
  buttonEvent.EventType = irr::EET_GUI_EVENT;
  buttonEvent.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
  buttonEvent.GUIEvent.Element = nullptr;
  buttonEvent.GUIEvent.Caller = nullptr;
}

ShortcutManager::~ShortcutManager() {
  // The child pointers are gathered first, because clearing the map destroys the entries that hold
  // them.
  std::vector<ShortCutRemoveGUIElement*> children;
  for (auto& entry : shortcut2button) {
    for (Button& b : entry.second) children.push_back(b.child);
  }
  shortcut2button.clear();
  // Cleared before detaching: a removal element dying now must not reach this manager.
  for (ShortCutRemoveGUIElement* child : children) child->m = nullptr;
  for (ShortCutRemoveGUIElement* child : children) child->remove();
}

void ShortcutManager::addShortcut(const std::vector<irr::EKEY_CODE>& keyCombination,
                                  irr::gui::IGUIButton* button, bool executeIfInvisible,
                                  bool executeIfDisabled) {
  addShortcutGeneric(keyCombination, button, executeIfInvisible, executeIfDisabled);
}

void ShortcutManager::addShortcut(const std::vector<irr::EKEY_CODE>& keyCombination,
                                  BeautifulGUIButton* button, bool executeIfInvisible,
                                  bool executeIfDisabled) {
  addShortcutGeneric(keyCombination, button, executeIfInvisible, executeIfDisabled);
}

void ShortcutManager::addShortcutGeneric(const std::vector<irr::EKEY_CODE>& keyCombination,
                                         irr::gui::IGUIElement* element, bool executeIfInvisible,
                                         bool executeIfDisabled) {
  if (!element) return;
  ShortCutRemoveGUIElement* child =
      new ShortCutRemoveGUIElement(this, element, device->getGUIEnvironment());
  child->drop();  // the element's tree holds it
  // Elements sharing a key set are clicked in the order they were added. Adding the same element
  // twice makes two bindings and so two clicks.
  shortcut2button[Shortcut(keyCombination)].push_back(
      Button{element, child, executeIfInvisible, executeIfDisabled});
}

std::vector<ShortCutRemoveGUIElement*> ShortcutManager::unbind(irr::gui::IGUIElement* element) {
  std::vector<ShortCutRemoveGUIElement*> children;
  for (auto it = shortcut2button.begin(); it != shortcut2button.end();) {
    std::list<Button>& list = it->second;
    for (auto b = list.begin(); b != list.end();) {
      if (b->ele == element) {
        // Without this the child's destructor would call forgetElement for a binding already taken
        // out.
        b->child->m = nullptr;
        children.push_back(b->child);
        b = list.erase(b);
      } else {
        ++b;
      }
    }
    // Empty lists are erased, so a key set found in the map has at least one binding.
    it = list.empty() ? shortcut2button.erase(it) : std::next(it);
  }
  return children;
}

void ShortcutManager::removeShortcuts(irr::gui::IGUIButton* button) {
  removeShortcutsGeneric(button);
}

void ShortcutManager::removeShortcuts(BeautifulGUIButton* button) {
  removeShortcutsGeneric(button);
}

void ShortcutManager::removeShortcutsGeneric(irr::gui::IGUIElement* element) {
  // unbind has finished with the map before the first child is detached, so destroying children
  // cannot disturb its loop.
  for (ShortCutRemoveGUIElement* child : unbind(element)) child->remove();
}

void ShortcutManager::forgetElement(irr::gui::IGUIElement* element) {
  // The returned children are left alone, since detaching them could change the child list the
  // dying element is working through. The first child destroyed clears the manager pointer of its
  // siblings, so they do not call again.
  unbind(element);
}

std::size_t ShortcutManager::bindingCount() const {
  std::size_t n = 0;
  for (const auto& entry : shortcut2button) n += entry.second.size();
  return n;
}

bool ShortcutManager::OnEvent(const irr::SEvent& event) {
  if (event.EventType != irr::EET_KEY_INPUT_EVENT) return false;
  // Releases are looked up as well: with only A bound, pressing B, then A, then releasing B leaves
  // A alone and fires it.
  currentlyPressed.setKey(event.KeyInput.Key, event.KeyInput.PressedDown);
  auto it = shortcut2button.find(currentlyPressed);
  if (it == shortcut2button.end()) return false;
  // Copied because the held set is cleared next, while the loop below still needs the key.
  const Shortcut matched = currentlyPressed;
  // The keys still held do not fire again: the next combination starts from nothing.
  currentlyPressed.clear();
  // Collected before any click is posted, as a click handler may add or remove bindings and
  // invalidate the iterator. Visibility and enabled state are therefore judged before the first
  // click.
  std::vector<irr::gui::IGUIElement*> targets;
  for (const Button& b : it->second) {
    if ((b.ele->isVisible() || b.executeIfInvisible) &&
        (b.ele->isEnabled() || b.executeIfDisabled)) {
      targets.push_back(b.ele);
    }
  }
  for (irr::gui::IGUIElement* target : targets) {
    // A click before may have deleted this button (and with it its binding).
    auto now = shortcut2button.find(matched);
    if (now == shortcut2button.end()) break;
    // Compares addresses only, so a target that has since been deleted is not dereferenced.
    const bool stillBound = std::any_of(now->second.begin(), now->second.end(),
                                        [&](const Button& b) { return b.ele == target; });
    if (!stillBound) continue;
    irr::SEvent click = buttonEvent;
    click.GUIEvent.Caller = target;
    device->postEventFromUser(click);
  }
  return false;
}

ShortCutRemoveGUIElement::ShortCutRemoveGUIElement(ShortcutManager* m,
                                                   irr::gui::IGUIElement* button,
                                                   irr::gui::IGUIEnvironment* env)
    : irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, env, button, -1,
                            irr::core::rect<irr::s32>(0, 0, 0, 0)),
      m(m),
      button(button) {
  // Never drawn and never hit by a click on the button's corner.
  setVisible(false);
}

ShortCutRemoveGUIElement::~ShortCutRemoveGUIElement() {
  // The pointer is null when the manager has already unbound the element or been destroyed.
  if (m) m->forgetElement(button);
}
