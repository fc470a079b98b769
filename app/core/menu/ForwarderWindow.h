#ifndef FORWARDERWINDOW_H_INCLUDED
#define FORWARDERWINDOW_H_INCLUDED

#include "MenuWindow.h"

#include <memory>

class CMBox;

// The forwarder window: the forwarding methods (the registered forwarder kinds) and the active
// forwarders; adds a forwarder of the selected kind after its set-up dialog and removes the
// selected one after a question. Opened by "Forwarding" of the Setup chooser.
class ForwarderWindow : public MenuWindow {
 public:
  static std::unique_ptr<ForwarderWindow> create(MenuHost& host);
  ~ForwarderWindow() override;

  irr::gui::IGUIWindow* getWindow() const override { return window; }
  irr::core::rect<irr::s32> getRect() const override { return rect; }
  // Gives the window the focus and fills both lists.
  void onOpened() override;
  bool processEvent(const irr::SEvent& event) override;
  // "Remove" is shown exactly while a forwarder is selected.
  void render() override;

  // One row per active forwarder, in the sensor manager's order.
  void updateForwarderListBox();

  irr::gui::IGUIListBox* getMethodsList() const { return forwardingMethodsList; }
  irr::gui::IGUIListBox* getForwardersList() const { return forwardersList; }
  irr::gui::IGUIButton* getAddButton() const { return addForwarderButton; }
  irr::gui::IGUIButton* getRemoveButton() const { return removeForwarderButton; }
  const CMBox* getRemoveBox() const { return removeForwarderBox; }

 private:
  explicit ForwarderWindow(MenuHost& host);
  // False when the screen changed during the kind's set-up (the menu was rebuilt).
  bool addForwarder(int kind);

  Context* ctx;
  irr::gui::IGUIWindow* window = nullptr;
  irr::core::rect<irr::s32> rect;
  irr::gui::IGUIListBox* forwardingMethodsList = nullptr;
  irr::gui::IGUIButton* addForwarderButton = nullptr;
  irr::gui::IGUIListBox* forwardersList = nullptr;
  irr::gui::IGUIButton* removeForwarderButton = nullptr;
  irr::gui::IGUIButton* forwarderHelpButton = nullptr;
  // Only compared with the caller of an answer, never used otherwise.
  CMBox* removeForwarderBox = nullptr;
};

#endif
