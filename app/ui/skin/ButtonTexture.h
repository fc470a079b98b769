#ifndef BUTTONTEXTURE_H_INCLUDED
#define BUTTONTEXTURE_H_INCLUDED

#include <SColor.h>
#include <dimension2d.h>
#include <rect.h>

#include <string>

class Drawer2D;
namespace irr {
namespace video {
class ITexture;
class IVideoDriver;
}  // namespace video
}  // namespace irr

// An image drawn as a nine-part rectangle: fixed corners, stretched edges and middle. The
// corner is the smaller of a share of the screen and a share of the drawn rectangle, so
// small buttons keep their shape.
class ButtonTexture {
 public:
  // uvCornerSize: the corner's share of the texture, and the largest share of the drawn
  // rectangle's smaller side a corner may take. screenCornerSize: the corner in pixels as
  // a share of the screen's smaller side. The texture stays in the driver's cache.
  ButtonTexture(irr::video::IVideoDriver* driver, Drawer2D* drawer, const std::string& fileName,
                irr::f32 uvCornerSize, irr::f32 screenCornerSize);

  ButtonTexture(const ButtonTexture&) = delete;
  ButtonTexture& operator=(const ButtonTexture&) = delete;

  // clip and color may be null (no clipping, opaque white). keepRect false fits the whole
  // drawing into rect; true takes rect as the inner rectangle, the corners outside it.
  // Draws nothing when the texture did not load or rect is inverted. A hole leaves out what
  // of the stretched centre lies inside it (see opaqueCentre).
  void drawButton(const irr::core::recti& rect, const irr::core::recti* clip,
                  const irr::video::SColor* color, bool keepRect,
                  const irr::core::recti* hole = nullptr);

  // Where a drawing of rect (keepRect false) is surely opaque when drawn in an opaque colour:
  // its stretched centre, when the texture's centre is opaque throughout, within clip when
  // one is given. False when no part is.
  bool opaqueCentre(const irr::core::recti& rect, const irr::core::recti* clip,
                    irr::core::recti& out);

  // The corner in pixels for a rectangle on a screen.
  static irr::s32 cornerSize(const irr::core::dimension2d<irr::u32>& screen,
                             const irr::core::recti& rect, irr::f32 uvCornerSize,
                             irr::f32 screenCornerSize);

  irr::video::ITexture* getTexture() const { return texture; }
  irr::f32 getUVCornerSize() const { return uvCornerSize; }
  irr::f32 getScreenCornerSize() const { return screenCornerSize; }

 private:
  irr::video::IVideoDriver* driver;
  Drawer2D* drawer;
  irr::video::ITexture* texture;
  irr::f32 uvCornerSize;
  irr::f32 screenCornerSize;
  // Whether every texel the centre samples is opaque: -1 until the texture was looked at.
  int centreOpaque = -1;
};

#endif
