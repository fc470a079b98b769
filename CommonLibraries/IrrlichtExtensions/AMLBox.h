#ifndef AMLBOX_H_INCLUDED
#define AMLBOX_H_INCLUDED

#include "AMLGUIElement.h"

#include <IGUIElement.h>

#include <string>

class ICommonAppContext;
namespace irr {
namespace gui {
class IGUIButton;
class IGUIWindow;
}  // namespace gui
}  // namespace irr

// An AML page viewer in a centred window with one closing button at the bottom, screen
// sized and modal or floating. Create it with new and never delete it: the GUI tree owns
// it, and it removes itself when its button is pressed or (unless switched off) at the
// first event after the screen size changed. The release of the browser-back key goes back
// in the viewer's history.
class AMLBox : public irr::gui::IGUIElement {
 public:
  // maxW, maxH: the window's share of the screen width and height. navButtonId: the id of
  // the page's link buttons (their button style). textColor may be null (the skin's).
  AMLBox(ICommonAppContext* c, irr::s32 aggregationStyleID, irr::s32 invisibleAggregationStyleId,
         irr::s32 scrollbarStyleId, const AMLGUIElement::NavButtons* navButtons,
         const std::string& language, irr::f32 maxW, irr::f32 maxH, const std::wstring& buttonText,
         irr::s32 buttonId, bool modal, irr::s32 navButtonId,
         const irr::video::SColor* textColor = nullptr);
  ~AMLBox() override;

  bool OnEvent(const irr::SEvent& event) override;
  void OnPostRender(irr::u32 timeMs) override;

  void setCloseOnScreenResize(bool close) { closeOnScreenResize = close; }
  bool setCode(const std::string& utf8Code, bool printParsingErrors = true);
  void gotoFile(const std::string& path);

  irr::gui::IGUIWindow* getWindow() const { return win; }
  AMLGUIElement* getViewer() const { return aml; }
  irr::gui::IGUIButton* getButton() const { return ok; }

 private:
  void close();

  irr::core::dimension2du screenSize;
  bool closeOnScreenResize = true;
  bool mustDelete = false;
  bool closed = false;
  irr::gui::IGUIEnvironment* env;
  irr::video::IVideoDriver* driver;
  irr::gui::IGUIWindow* win = nullptr;
  AMLGUIElement* aml = nullptr;
  irr::gui::IGUIButton* ok = nullptr;
  int w;
  int h;
};

#endif
