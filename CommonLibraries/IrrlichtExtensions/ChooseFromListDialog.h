#ifndef CHOOSEFROMLISTDIALOG_H_INCLUDED
#define CHOOSEFROMLISTDIALOG_H_INCLUDED

#include "WindowClosing.h"

#include <IEventReceiver.h>
#include <IGUIWindow.h>
#include <IrrlichtDevice.h>
#include <SColor.h>

#include <functional>
#include <string>
#include <vector>

namespace irr::gui {
class IGUIButton;
}

// A screen-wide, invisible wrapper around a dialog window: a left-button release outside
// the window cancels the dialog. The cancel goes to the wrapper's parent as a GUI event of
// type EGET_MESSAGEBOX_NO with the wrapper as Caller and no Element; the wrapper then
// removes itself and the window with it. The window operations reach the wrapped window.
class OutsideCancelWindow : public irr::gui::IGUIWindow, public IKeyClosable {
 public:
  // Becomes a child of the GUI root with the id; the GUI tree owns it (the creator never
  // drops it). win becomes its only child.
  OutsideCancelWindow(irr::gui::IGUIEnvironment* environment, irr::gui::IGUIWindow* win,
                      irr::s32 id);
  ~OutsideCancelWindow() override;

  bool OnEvent(const irr::SEvent& event) override;

  irr::gui::IGUIButton* getCloseButton() const override;
  irr::gui::IGUIButton* getMinimizeButton() const override;
  irr::gui::IGUIButton* getMaximizeButton() const override;
  bool isDraggable() const override;
  void setDraggable(bool draggable) override;
  void setDrawBackground(bool draw) override;
  bool getDrawBackground() const override;
  void setDrawTitlebar(bool draw) override;
  bool getDrawTitlebar() const override;
  irr::core::rect<irr::s32> getClientRect() const override;

  irr::gui::IGUIWindow* getWrappedWindow() const { return win; }

  // Cancels the dialog as a release outside it does; the wrapper is gone afterwards.
  void cancel();
  void closeByKey() override { cancel(); }

 private:
  irr::gui::IGUIWindow* win;
};

// A centred window without title bar: the headline and one button per label, stacked in a
// scrolling column (id aggregationId; its entries have id aggregatableId), every button the
// screen's standard button height with a fifth of it between them. The window is as wide as
// the widest of headline and labels plus four paddings, and at most as tall as the screen
// less two paddings (the column scrolls beyond). Button i gets buttonIds[i] (-1 where the
// list is shorter) and goes into buttonsOut. It does not block: the choice arrives as the
// buttons' click events. Returns the window to keep: with cancelByClickOutside the
// OutsideCancelWindow around it.
irr::gui::IGUIWindow* createChooseFromListDialog(irr::IrrlichtDevice* device,
                                                 std::vector<irr::gui::IGUIButton*>& buttonsOut,
                                                 const std::vector<irr::s32>& buttonIds,
                                                 const std::vector<std::wstring>& buttonLabels,
                                                 const std::wstring& headline,
                                                 irr::s32 aggregationId, irr::s32 aggregatableId,
                                                 bool modal, bool cancelByClickOutside);

// While the modal choice runs it is the device's event receiver: it learns which button
// was pressed and lets every event through to the GUI.
class ChooseFromListEventReceiver : public irr::IEventReceiver {
 public:
  bool OnEvent(const irr::SEvent& event) override;

  // The index of the pressed button; -1 while none was pressed.
  irr::s32 res = -1;
  bool running = true;
  std::vector<irr::gui::IGUIButton*> buttons;
};

// Shows the dialog (without cancel by click outside) and runs frames, each cleared with
// bgColor, until a button is pressed: its index into buttonLabels is returned. -1 when the
// device stopped first; callers take it as Cancel. The application's event receiver gets
// nothing meanwhile. updateFunc (when set) runs once a frame after the GUI is drawn. A
// screen-size change rebuilds the dialog once the size has been stable for 0.33 s.
irr::s32 startChooseFromListDialog(irr::IrrlichtDevice* device,
                                   const std::vector<irr::s32>& buttonIds,
                                   const std::vector<std::wstring>& buttonLabels,
                                   const std::wstring& headline, irr::s32 aggregationId,
                                   irr::s32 aggregatableId, irr::video::SColor bgColor, bool modal,
                                   const std::function<void()>& updateFunc = {});

#endif
