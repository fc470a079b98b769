#ifndef AGGREGATESKINEXTENSION_H_INCLUDED
#define AGGREGATESKINEXTENSION_H_INCLUDED

#include "IAggregatableSkinExtension.h"

// The pane behind a row or column container: an optional background colour and a sunken
// pane, drawn by the skin or as a nine-patch of a texture.
class AggregateSkinExtension : public IAggregatableSkinExtension {
 public:
  // bgColor may be null (no background fill); the colour is copied. The texture is not owned.
  AggregateSkinExtension(IExtendableSkin* skin, bool highlightIfActive, bool shallDrawSunkenPane,
                         irr::video::ITexture* sunkenPaneBgAlpha, const irr::video::SColor* bgColor,
                         bool highlightIfPressed = false);

  virtual void drawSunkenPane(irr::gui::IGUIElement* ele, const irr::core::rect<irr::s32>& rect,
                              const irr::core::rect<irr::s32>* clip);

  // The nine-patch corner size in pixels, from the screen size at construction.
  float getRealCornerSize() const { return realCornerSize; }

 protected:
  bool shallDrawSunkenPane;
  float realCornerSize;
  irr::video::ITexture* sunkenPaneBgAlpha;
  irr::video::SColor bgColor;
  bool useBgColor;
};

#endif
