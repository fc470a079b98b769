#ifndef DIALLAYER_H_INCLUDED
#define DIALLAYER_H_INCLUDED

#include <irrlicht.h>

#include <cstdint>
#include <functional>

class Drawer2D;
class PanelManager;

// A part of a dial that stays the same from frame to frame (a face, a bezel, a tinted plate):
// painted once into a render target of the panel manager's pool at the size it takes on the
// screen, then drawn from there in one quad that samples it one to one. It is painted again
// when that size or its look changes, and its render target goes back to the pool with it.
// Painting ends with the frame buffer as the target again: layers are drawn on the screen, not
// inside another render target. Must be destroyed before the pool. Main thread only.
class DialLayer {
 public:
  // Paints the layer's content as Drawer2D::draw would place a texture: a quad of `size` whose
  // origin point (in units of the size) lies at `position`, turned by `rotation` degrees. Into
  // the render target it is called unturned at the origin; it leaves the drawer's colour white.
  using Painter =
      std::function<void(const irr::core::vector2df& position, const irr::core::vector2df& size,
                         irr::f32 rotation, const irr::core::vector2df& origin)>;

  // Without a pool (or on a driver without render targets) every draw paints straight away.
  DialLayer(irr::video::IVideoDriver* driver, Drawer2D* drawer, PanelManager* pool);
  ~DialLayer();
  DialLayer(const DialLayer&) = delete;
  DialLayer& operator=(const DialLayer&) = delete;

  // Draws the layer like Drawer2D::draw. It leaves the drawer's colour white and its texture
  // coordinates at their default. `look`
  // stands for whatever else the content depends on (a tint, a unit): another value paints it
  // again. `solid`: the content covers its whole square, so it is drawn without blending.
  void draw(const irr::core::vector2di& position, const irr::core::vector2di& size,
            irr::f32 rotation, const irr::core::vector2df& origin, std::uint64_t look,
            const Painter& paint, bool solid = false);
  // The same for one texture (a missing one paints a quad in the drawer's colour, as
  // Drawer2D::draw does); only the part of the square that the texture does not leave fully
  // transparent is drawn (a needle is a narrow strip).
  void draw(irr::video::ITexture* texture, const irr::core::vector2di& position,
            const irr::core::vector2di& size, irr::f32 rotation = 0.f,
            const irr::core::vector2df& origin = irr::core::vector2df(0.f, 0.f));

  // The render target holding the layer; null before the first draw or without one.
  irr::video::ITexture* getTexture() const { return texture; }
  // How often the content was painted (into the render target or straight to the screen).
  unsigned getPaintCount() const { return paints; }

 private:
  void drawLayer(const irr::core::vector2di& position, const irr::core::vector2di& size,
                 irr::f32 rotation, const irr::core::vector2df& origin, std::uint64_t look,
                 const Painter& paint, bool solid, const irr::core::rectf& covered);
  bool paintIntoTexture(int edge, const irr::core::vector2di& size, const Painter& paint);
  void release();

  irr::video::IVideoDriver* driver;
  Drawer2D* drawer;
  PanelManager* pool;
  irr::video::ITexture* texture = nullptr;
  int edge = 0;
  irr::core::vector2di painted;
  std::uint64_t look = 0;
  unsigned paints = 0;
  // The part of the square that the texture of a one-texture layer covers, in units.
  irr::video::ITexture* boxOf = nullptr;
  bool boxKnown = false;
  irr::core::rectf box{0.f, 0.f, 1.f, 1.f};
};

#endif
