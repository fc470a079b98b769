#include "WindowClosing.h"

#include "FindGUIElement.h"
#include "IrrCompat.h"

#include <irrlicht.h>

#include <cstring>
#include <utility>

namespace {

// The engine's GUI root is its environment; an element not under a root has none.
irr::gui::IGUIEnvironment* environmentOf(irr::gui::IGUIElement* element) {
  while (element && element->getParent()) element = element->getParent();
  return dynamic_cast<irr::gui::IGUIEnvironment*>(element);
}

// A closer: as a hidden child of a window it says how that window closes by key; as a shown
// child of the GUI root it stands for a view. It draws nothing and no pointer event finds it.
class KeyCloser : public irr::gui::IGUIElement, public IKeyClosable {
 public:
  KeyCloser(irr::gui::IGUIEnvironment* environment, irr::gui::IGUIElement* parent,
            irr::gui::IGUIButton* button, std::function<void()> close)
      : irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, environment, parent, -1,
                              irr::core::rect<irr::s32>()),
        button(button),
        close(std::move(close)) {
    setName("KeyCloser");
    setTabStop(false);
  }
  // Pointers are compared before the button is touched: one that went is never used.
  bool closesByKey() const override {
    return !button || (findGUIElement(Parent, button) && compat::isTrulyVisible(button));
  }
  void closeByKey() override {
    if (!closesByKey()) return;
    if (button) return clickAsTapped(button);
    // The action may remove the window and this closer with it.
    const std::function<void()> action = close;
    if (action) action();
  }
  bool isPointInside(const irr::core::position2d<irr::s32>&) const override { return false; }

  irr::gui::IGUIButton* const button;

 private:
  std::function<void()> close;
};

KeyCloser* closerChild(irr::gui::IGUIElement* window) {
  if (!window) return nullptr;
  for (irr::gui::IGUIElement* child : window->getChildren())
    if (auto* closer = dynamic_cast<KeyCloser*>(child)) return closer;
  return nullptr;
}

void setCloser(irr::gui::IGUIElement* window, irr::gui::IGUIButton* button,
               std::function<void()> close) {
  if (!window) return;
  if (KeyCloser* old = closerChild(window)) old->remove();
  irr::gui::IGUIEnvironment* environment = environmentOf(window);
  if ((!button && !close) || !environment) return;
  auto* closer = new KeyCloser(environment, window, button, std::move(close));
  closer->setVisible(false);
  closer->drop();  // the window holds it
}

}  // namespace

void setKeyCloseButton(irr::gui::IGUIElement* window, irr::gui::IGUIButton* button) {
  setCloser(window, button, nullptr);
}

void setKeyCloseAction(irr::gui::IGUIElement* window, std::function<void()> close) {
  setCloser(window, nullptr, std::move(close));
}

void setKeyCloseButtonOfItsWindow(irr::gui::IGUIEnvironment* environment,
                                  irr::gui::IGUIButton* button) {
  if (!button || !environment) return;
  // Pointers are compared only: a button that went is found in no window.
  setKeyCloseButton(topLevelAncestor(environment->getRootGUIElement(), button), button);
}

irr::gui::IGUIButton* keyCloseButtonInFront(irr::gui::IGUIEnvironment* environment) {
  IKeyClosable* front =
      environment ? keyClosableOf(findFrontWindow(environment->getRootGUIElement())) : nullptr;
  auto* closer = dynamic_cast<KeyCloser*>(front);
  return closer ? closer->button : nullptr;
}

IKeyClosable* keyClosableOf(irr::gui::IGUIElement* element) {
  if (!element) return nullptr;
  if (auto* closable = dynamic_cast<IKeyClosable*>(element)) return closable;
  if (KeyCloser* closer = closerChild(element)) return closer;
  // A modal window stands in a screen of the engine's that takes the taps around it.
  if (element->getType() == irr::gui::EGUIET_MODAL_SCREEN) {
    for (irr::gui::IGUIElement* child : element->getChildren())
      if (child->isVisible())
        if (IKeyClosable* closable = keyClosableOf(child)) return closable;
  }
  return nullptr;
}

void clickAsTapped(irr::gui::IGUIButton* button) {
  irr::SEvent click;
  std::memset(&click, 0, sizeof(click));
  click.EventType = irr::EET_GUI_EVENT;
  click.GUIEvent.Caller = button;
  click.GUIEvent.Element = nullptr;
  click.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
  // A dialog that handles its own buttons (and may remove itself and the button) sees it; the
  // engine gives a click posted from outside to no element.
  button->grab();
  if (irr::gui::IGUIElement* parent = button->getParent()) parent->OnEvent(click);
  button->drop();
}

KeyClosableView::KeyClosableView(irr::gui::IGUIEnvironment* environment,
                                 std::function<void()> close)
    : stand(new KeyCloser(environment, environment->getRootGUIElement(), nullptr,
                          std::move(close))) {}

KeyClosableView::~KeyClosableView() {
  // The GUI root held it since its making; the extra reference is ours.
  stand->remove();
  stand->drop();
}
