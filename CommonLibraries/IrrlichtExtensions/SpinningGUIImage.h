#ifndef SPINNINGGUIIMAGE_H_INCLUDED
#define SPINNINGGUIIMAGE_H_INCLUDED

#include "BeautifulGUIImage.h"

// An image turning about its middle at a fixed speed, the busy indicator. The angle
// follows the clock alone, so the turn is smooth whatever the frame rate.
class SpinningGUIImage : public BeautifulGUIImage {
 public:
  // f: turns per second.
  SpinningGUIImage(irr::f32 f, Drawer2D* drawer, irr::video::ITexture* tex,
                   irr::gui::IGUIEnvironment* environment, irr::f32 recommendedSpace,
                   bool maintainAspectRatio, irr::s32 id = -1,
                   irr::video::SColor color = irr::video::SColor(255, 255, 255, 255),
                   void* data = nullptr, irr::gui::IGUIElement* parent = nullptr,
                   const irr::core::rect<irr::s32>& rectangle = irr::core::rect<irr::s32>(0, 0, 0, 0));

  // Turns per second.
  void setFrequency(irr::f32 f);
  // Degrees per second.
  double getOmega() const { return omega; }
  // The angle in degrees at time secs (getSecs), kept within one turn.
  irr::f32 angleAt(double secs) const;

 protected:
  void drawTexture(const irr::core::rect<irr::s32>& target) override;

  double omega;
};

#endif
