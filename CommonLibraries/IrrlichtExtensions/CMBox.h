#ifndef CMBOX_H_INCLUDED
#define CMBOX_H_INCLUDED

#include "WindowClosing.h"

#include <IGUIElement.h>
#include <IrrlichtDevice.h>

#include <string>

namespace irr {
namespace gui {
class IGUIButton;
class IGUIStaticText;
class IGUIWindow;
}  // namespace gui
}  // namespace irr

// The application's standard message box: a centred window without title bar showing a
// word-wrapped text and up to two buttons, sized from the screen at construction. It never
// blocks. Create it with new and never delete it: the GUI tree owns it, and it removes
// itself when it closes. The answer goes to the box's parent (the GUI root, and so the
// application's event receiver, unless the caller moved the box under an element of its
// own) as a GUI event whose Caller is the box, whose Element is the pressed button and
// whose type is EGET_MESSAGEBOX_YES (positive) or EGET_MESSAGEBOX_NO (negative). The
// back key closes it with the negative answer when it has a negative button, else with
// the positive one; a change of the screen size does the same at the next event.
class CMBox : public irr::gui::IGUIElement, public IKeyClosable {
 public:
  // maxW, maxH: the largest share of the screen the box may take. positive, negative: the
  // button labels, each may be null; a box with only a negative label has no buttons.
  // modal: the box covers the screen and takes all input.
  CMBox(irr::IrrlichtDevice* device, std::wstring text, irr::f32 maxW, irr::f32 maxH,
        const wchar_t* positive, const wchar_t* negative, irr::s32 posId = -1,
        irr::s32 negId = -1, bool modal = true,
        irr::gui::EGUI_ALIGNMENT horizontal = irr::gui::EGUIA_UPPERLEFT,
        irr::gui::EGUI_ALIGNMENT vertical = irr::gui::EGUIA_UPPERLEFT);
  ~CMBox() override;

  void setCloseOnScreenResize(bool close) { closeOnScreenResize = close; }

  bool OnEvent(const irr::SEvent& event) override;
  void OnPostRender(irr::u32 timeMs) override;

  irr::gui::IGUIWindow* getWindow() const { return win; }
  irr::gui::IGUIStaticText* getTextElement() const { return stext; }
  irr::gui::IGUIButton* getPositiveButton() const { return pos; }
  irr::gui::IGUIButton* getNegativeButton() const { return neg; }

  // Closes the box as the back key does: with the negative answer where it has one.
  void cancel() { defaultClose(); }
  void closeByKey() override { cancel(); }

 private:
  void OnPositive();
  void OnNegative();
  void close(irr::gui::IGUIButton* button, irr::gui::EGUI_EVENT_TYPE answer);
  void defaultClose();

  irr::core::dimension2d<irr::u32> screenSize;
  bool closeOnScreenResize = false;
  bool mustDelete = false;
  bool closed = false;
  irr::gui::IGUIEnvironment* env;
  irr::video::IVideoDriver* driver;
  irr::gui::IGUIWindow* win = nullptr;
  irr::gui::IGUIStaticText* stext = nullptr;
  irr::gui::IGUIButton* pos = nullptr;
  irr::gui::IGUIButton* neg = nullptr;
  irr::s32 w = 0;
  irr::s32 h = 0;
};

// Brings the element to the front of its parent's children, then its parent to the front
// of the grandparent's, and so on up to the root.
void bringToFrontRecursive(irr::gui::IGUIElement* element);

#endif
