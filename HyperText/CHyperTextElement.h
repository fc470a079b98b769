#ifndef CHYPERTEXTELEMENT_H_INCLUDED
#define CHYPERTEXTELEMENT_H_INCLUDED

#include "Document.h"
#include "Style.h"

#include <IGUIElement.h>

#include <cstddef>
#include <string>

namespace irr {
class IrrlichtDevice;
namespace gui {
class IGUIButton;
}
}  // namespace irr

class FlexibleFont;

// A GUI element that shows one hypertext page in a sunken pane: the page scrolls by
// dragging and by the mouse wheel, its links open other pages of the working directory,
// and an optional row of buttons above the pane goes back and forward through the pages
// visited ("<", ">") and zooms the text ("+", "-", "1" for the normal size).
//
// Like every engine element it lives in the GUI tree under its parent; the creator drops
// its own reference after construction.
class CHyperTextElement : public irr::gui::IGUIElement {
 public:
  // Opens the page file `file` of workingFolder (null: "./"). Without a button row when
  // buttonHeight <= 0; buttons are at most maxButtonWidth wide. sty: the base style
  // (null: no font, scale 1, the skin's button-text colour). A null parent places the
  // element under the GUI root.
  CHyperTextElement(irr::IrrlichtDevice* device, const irr::core::rect<irr::s32>& rectangle,
                    const std::string& file, irr::s32 maxButtonWidth, irr::s32 buttonHeight,
                    const char* workingFolder, irr::gui::IGUIElement* parent, const Style* sty,
                    irr::s32 id);
  // Shows a page given as bytes; workingFolder (null: "./") is where its figures and links
  // are read from.
  CHyperTextElement(irr::IrrlichtDevice* device, const irr::core::rect<irr::s32>& rectangle,
                    const char* htiBuf, size_t htiBufLen, irr::s32 maxButtonWidth,
                    irr::s32 buttonHeight, const char* workingFolder, irr::gui::IGUIElement* parent,
                    const Style* sty, irr::s32 id);

  // The font of the text (null: no text is drawn); its default scale becomes the base
  // scale. The element does not own the font: set null before the font goes away.
  void setFlexibleFont(FlexibleFont* ffont);
  void setStyleTextColor(irr::video::SColor color);
  // Opens a page file as a new target (workingFolder null: the current working directory).
  // Returns whether the page is shown.
  bool gotoFile(const std::string& file, const char* workingFolder);
  // Shows a page given as bytes; the history stays as it is.
  bool setHTI(const char* htiBuf, size_t htiBufSize);
  std::string toHTML(const std::string& title) const;

  void draw() override;
  bool OnEvent(const irr::SEvent& event) override;

  Document& getDocument() { return doc; }
  const Document& getDocument() const { return doc; }
  const Style& getStyle() const { return style; }
  // The page pane on the screen (the rectangle below the button row).
  irr::core::rect<irr::s32> getContentRect() const;
  // Null without a button row. The history's back button (to the page before), not a closer.
  irr::gui::IGUIButton* getHistoryBackButton() const { return back; }
  irr::gui::IGUIButton* getForwardButton() const { return fwd; }
  irr::gui::IGUIButton* getZoomInButton() const { return plus; }
  irr::gui::IGUIButton* getZoomOutButton() const { return minus; }
  irr::gui::IGUIButton* getZoomResetButton() const { return one; }

 private:
  void init(const irr::core::rect<irr::s32>& rectangle, irr::s32 maxButtonWidth,
            irr::s32 buttonHeight, const Style* sty);

  Style style;
  Document doc;
  irr::gui::IGUIButton* back = nullptr;
  irr::gui::IGUIButton* fwd = nullptr;
  irr::gui::IGUIButton* plus = nullptr;
  irr::gui::IGUIButton* minus = nullptr;
  irr::gui::IGUIButton* one = nullptr;
  irr::s32 buttonRowHeight = 0;  // 0 without buttons
};

#endif
