#ifndef BEAUTIFULGUIIMAGE_H_INCLUDED
#define BEAUTIFULGUIIMAGE_H_INCLUDED

#include "IAggregatableGUIElement.h"

class Drawer2D;

// A texture drawn through the 2D drawer over the element (or, keeping the texture's
// width-to-height ratio, over the largest centred rectangle of that ratio), multiplied
// with four corner colours. The texture is not owned: it must outlive the element or be
// replaced. Without a texture nothing at all is drawn, not even a highlight.
class BeautifulGUIImage : public IAggregatableGUIElement {
 public:
  BeautifulGUIImage(Drawer2D* drawer, irr::video::ITexture* tex,
                    irr::gui::IGUIEnvironment* environment, irr::f32 recommendedSpace,
                    bool maintainAspectRatio, irr::s32 id = -1,
                    irr::video::SColor color = irr::video::SColor(255, 255, 255, 255),
                    void* data = nullptr, irr::gui::IGUIElement* parent = nullptr,
                    const irr::core::rect<irr::s32>& rectangle = irr::core::rect<irr::s32>(0, 0, 0, 0));

  void draw() override;

  // Corner i (0 upper left, 1 upper right, 2 lower left, 3 lower right); another index
  // changes nothing.
  void setColor(irr::u32 i, irr::video::SColor color);
  void setColor(irr::video::SColor color);
  irr::video::SColor getColor(irr::u32 i) const { return colors[i < 4 ? i : 0]; }
  // Takes the new texture's ratio and lets the parent lay its children out again.
  void setTexture(irr::video::ITexture* tex);
  irr::video::ITexture* getTexture() const { return tex; }

  // Width per height of the texture's original image; 1 without a texture or height.
  static irr::f32 calcTexAspectRatio(irr::video::ITexture* tex);

  // Where the texture goes in an element of absolute rectangle r.
  irr::core::rect<irr::s32> targetRect(const irr::core::rect<irr::s32>& r);

 protected:
  // Draws the texture over target (in pixels of the viewport, which is the clipping
  // rectangle). The drawer's colours and wrap are set.
  virtual void drawTexture(const irr::core::rect<irr::s32>& target);

  irr::video::ITexture* tex;
  Drawer2D* drawer;
  irr::video::SColor colors[4];
};

#endif
