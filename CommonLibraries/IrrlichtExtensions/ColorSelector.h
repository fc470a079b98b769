#ifndef COLORSELECTOR_H_INCLUDED
#define COLORSELECTOR_H_INCLUDED

#include <irrlicht.h>

#include <list>

class ICommonAppContext;

// A small window in which the user picks a colour: red, green, blue and (when asked for)
// alpha, each as a number box and a slider, a preview over a background that shows
// transparency, Ok and Cancel. It has no loop: its owner passes it the events, calls render
// after the GUI is drawn each frame, and polls isVisible and lastSuccess.
class ColorSelector {
 public:
  // alphaBack: drawn behind the preview; may be null; not owned.
  ColorSelector(ICommonAppContext* context, irr::video::ITexture* alphaBack,
                irr::video::SColor color);
  ~ColorSelector();

  ColorSelector(const ColorSelector&) = delete;
  ColorSelector& operator=(const ColorSelector&) = delete;

  // Opens the window for the current colour; without alpha the colour becomes opaque.
  void select(bool selectAlpha);
  void processEvent(irr::SEvent event);
  // The preview, and the focus kept inside the window, while it is open.
  void render();

  bool isVisible() const;
  bool lastSuccess() const { return lastSucc; }
  irr::video::SColor getColor() const { return color; }
  // Takes effect in the widgets at the next select.
  void setColor(irr::video::SColor c) { color = c; }

  void addRecursiveAllowedFocus(irr::gui::IGUIElement* ele);

  irr::gui::IGUIWindow* getWindow() const { return win; }
  // The number box and slider of component 0 red, 1 green, 2 blue, 3 alpha.
  irr::gui::IGUIEditBox* getEditBox(int component) const { return edits[component]; }
  irr::gui::IGUIScrollBar* getSlider(int component) const { return sliders[component]; }
  irr::gui::IGUIButton* getOkButton() const { return bok; }
  irr::gui::IGUIButton* getCancelButton() const { return bcancel; }
  // The preview square for the window's current place.
  irr::core::recti previewRect() const;

 private:
  void setComponent(int component, irr::u32 value);

  ICommonAppContext* c;
  irr::video::SColor color;
  bool lastSucc = false;
  bool selectAlpha = true;
  irr::IrrlichtDevice* device;
  irr::video::IVideoDriver* driver;
  irr::gui::IGUIEnvironment* env;
  irr::s32 w, h;
  irr::core::recti wrect;
  irr::gui::IGUIWindow* win;
  irr::gui::IGUIStaticText* labels[4];
  irr::gui::IGUIEditBox* edits[4];
  irr::gui::IGUIScrollBar* sliders[4];
  irr::gui::IGUIButton* bok;
  irr::gui::IGUIButton* bcancel;
  std::list<irr::gui::IGUIElement*> allowedFocus;
  irr::video::ITexture* alpha_back;
};

#endif
