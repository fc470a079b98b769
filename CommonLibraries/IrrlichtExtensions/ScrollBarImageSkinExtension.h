#ifndef SCROLLBARIMAGESKINEXTENSION_H_INCLUDED
#define SCROLLBARIMAGESKINEXTENSION_H_INCLUDED

#include "ScrollBarSkinExtension.h"

class Drawer2D;

// A scroll bar drawn from two nine-patch images, tinted with the bar's two colours. The
// handle may be wider than the track (handleOverSize: the fraction of its width added on
// each side).
class ScrollBarImageSkinExtension : public ScrollBarSkinExtension {
 public:
  // The textures and the drawer are not owned.
  ScrollBarImageSkinExtension(IExtendableSkin* skin, std::initializer_list<irr::video::SColor> colors,
                              float recommendedHandleSize, float maxHandleSize, Drawer2D* drawer,
                              float uvCornerSize, float realCornerSize, float handleOverSize,
                              irr::video::ITexture* handleImg, irr::video::ITexture* scrollImg);

  void drawScrollbar(irr::gui::IGUIElement* ele, const irr::core::rect<irr::s32>& handleRect,
                     const irr::core::rect<irr::s32>& scrollRect,
                     const irr::core::rect<irr::s32>* clip) override;

 protected:
  Drawer2D* drawer;
  irr::video::ITexture* handleImg;
  irr::video::ITexture* scrollImg;
  float uvCornerSize;
  float realCornerSize;
  float handleOverSize;
};

#endif
