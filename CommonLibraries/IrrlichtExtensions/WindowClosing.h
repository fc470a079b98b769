#ifndef WINDOWCLOSING_H_INCLUDED
#define WINDOWCLOSING_H_INCLUDED

#include <IGUIElement.h>

#include <functional>

namespace irr {
namespace gui {
class IGUIButton;
}
}  // namespace irr

// How the back key and Escape close a window, a child of the GUI root, while it is in front.
// A window says it by implementing this (message boxes, choosers, the text entry) or by carrying
// a closer (setKeyCloseButton, setKeyCloseAction). The event receiver asks the window in front
// and nothing else; a window that answers counts as a window in front (findFrontWindow).
class IKeyClosable {
 public:
  virtual ~IKeyClosable() = default;
  // False while the keys leave the window as it is (a text entry ends only by its own buttons);
  // the keys then close nothing while it is in front (the back key still leaves a text field).
  virtual bool closesByKey() const { return true; }
  // Closes the window as its own way out does (Cancel, Close, Ok).
  virtual void closeByKey() = 0;
};

// The back key and Escape click `button` (as a finger's tap would) while `window` is in front.
// Replaces the window's earlier closer; a null button removes it. The closer goes with the
// window; while the button is gone or hidden the keys leave the window as it is.
void setKeyCloseButton(irr::gui::IGUIElement* window, irr::gui::IGUIButton* button);
// The keys run `close` while `window` is in front (an empty function removes the closer).
void setKeyCloseAction(irr::gui::IGUIElement* window, std::function<void()> close);

// The same for the child of the GUI root that holds the button (for dialogs that know only
// their buttons). The button is never touched: a null one, or one no longer in the GUI tree
// (a button kept from a dialog that went), changes nothing.
void setKeyCloseButtonOfItsWindow(irr::gui::IGUIEnvironment* environment,
                                  irr::gui::IGUIButton* button);
// The button the keys click now (the closer's of the window in front); null for none.
irr::gui::IGUIButton* keyCloseButtonInFront(irr::gui::IGUIEnvironment* environment);

// How the element closes by key: the element itself or the closer it carries; null for none.
IKeyClosable* keyClosableOf(irr::gui::IGUIElement* element);

// Posts a click on the button as a finger's tap reaches it: to its parent and up to the GUI
// root, which hands what no element took on to the application's receiver.
void clickAsTapped(irr::gui::IGUIButton* button);

// A view that is no window of the engine (elements of the GUI root of their own) but is in
// front while it runs: for its life a child of the GUI root that draws nothing and takes no
// pointer event stands for it, closing by `close`. Windows opened over the view later stand
// before it.
class KeyClosableView {
 public:
  KeyClosableView(irr::gui::IGUIEnvironment* environment, std::function<void()> close);
  ~KeyClosableView();
  KeyClosableView(const KeyClosableView&) = delete;
  KeyClosableView& operator=(const KeyClosableView&) = delete;

  irr::gui::IGUIElement* element() const { return stand; }

 private:
  irr::gui::IGUIElement* stand;
};

#endif
