/*
 * Keeps a painted part of a dial in a render target and draws it from there as one textured quad.
 * Both public draw calls end in drawLayer, which has paintIntoTexture refresh the target when it
 * is missing or out of date, and then draws the covered part of it. Where no target can be had,
 * the painter runs straight on the screen instead. The target belongs to the pool and is requested
 * and returned under this layer's address, which is why layers cannot be copied.
 */
#include "DialLayer.h"

#include "Drawer2D.h"
#include "IrrCompat.h"
#include "PanelManager.h"

#include <algorithm>
#include <cmath>

DialLayer::DialLayer(irr::video::IVideoDriver* driver, Drawer2D* drawer, PanelManager* pool)
    : driver(driver), drawer(drawer), pool(pool) {}

DialLayer::~DialLayer() {
  release();
}

// The painted size and look keep their old values: a null texture alone forces the next draw to
// paint again.
void DialLayer::release() {
  if (texture) pool->removeRequest(texture, this, PanelManager::OWN_RTT_KEY);
  texture = nullptr;
  edge = 0;
}

namespace {

const irr::core::rectf WHOLE(0.f, 0.f, 1.f, 1.f);

// The smallest box (in units of the texture) outside which it is fully transparent, a texel
// wider on each side for the filter; the whole texture where its pixels cannot be read.
irr::core::rectf coveredBox(irr::video::ITexture* texture) {
  // The scan below reads 32-bit texels with alpha in the top byte, so other formats count as fully
  // covered.
  if (!texture || texture->getColorFormat() != irr::video::ECF_A8R8G8B8) return WHOLE;
  const irr::core::dimension2du size = texture->getSize();
  if (size.Width == 0 || size.Height == 0) return WHOLE;
  const auto* pixels = static_cast<const irr::u8*>(texture->lock(irr::video::ETLM_READ_ONLY));
  if (!pixels) return WHOLE;
  const irr::u32 pitch = texture->getPitch();
  const int w = int(size.Width), h = int(size.Height);
  // The box starts inside out, so the first visible texel sets all four sides. If none is found x1
  // stays -1.
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    // Rows are stepped by the pitch in bytes, which may be larger than the width times four.
    const auto* row = reinterpret_cast<const irr::u32*>(pixels + std::size_t(y) * pitch);
    for (int x = 0; x < w; ++x) {
      if ((row[x] >> 24) == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  texture->unlock();
  if (x1 < 0) return WHOLE;
  // x1 is the last visible texel, so its right edge is x1 + 1 and the filter margin makes it x1 +
  // 2. Visible columns 40 to 59 of 100 give 0.39 to 0.61.
  return irr::core::rectf(
      irr::f32(std::max(0, x0 - 1)) / irr::f32(w), irr::f32(std::max(0, y0 - 1)) / irr::f32(h),
      irr::f32(std::min(w, x1 + 2)) / irr::f32(w), irr::f32(std::min(h, y1 + 2)) / irr::f32(h));
}

}  // namespace

void DialLayer::draw(irr::video::ITexture* layerTexture, const irr::core::vector2di& position,
                     const irr::core::vector2di& size, irr::f32 rotation,
                     const irr::core::vector2df& origin) {
  // Scanning locks the texture and visits all its texels, so the box is kept until another texture
  // comes. A separate flag is needed because null is a valid texture here and also the initial
  // boxOf.
  if (!boxKnown || boxOf != layerTexture) {
    box = coveredBox(layerTexture);
    boxOf = layerTexture;
    boxKnown = true;
  }
  // The texture's address is the look: another texture repaints the layer, new pixels in the same
  // one do not.
  drawLayer(
      position, size, rotation, origin,
      std::uint64_t(reinterpret_cast<std::uintptr_t>(layerTexture)),
      [&](const irr::core::vector2df& p, const irr::core::vector2df& s, irr::f32 r,
          const irr::core::vector2df& o) { drawer->draw(layerTexture, p, s, r, o); },
      false, box);
}

void DialLayer::draw(const irr::core::vector2di& position, const irr::core::vector2di& size,
                     irr::f32 rotation, const irr::core::vector2df& origin, std::uint64_t newLook,
                     const Painter& paint, bool solid) {
  // A painter's coverage is unknown, so the whole square is drawn.
  drawLayer(position, size, rotation, origin, newLook, paint, solid, WHOLE);
}

void DialLayer::drawLayer(const irr::core::vector2di& position, const irr::core::vector2di& size,
                          irr::f32 rotation, const irr::core::vector2df& origin,
                          std::uint64_t newLook, const Painter& paint, bool solid,
                          const irr::core::rectf& covered) {
  const irr::core::vector2df p(irr::f32(position.X), irr::f32(position.Y));
  const irr::core::vector2df s(irr::f32(size.X), irr::f32(size.Y));
  const bool targets = pool && driver->queryFeature(irr::video::EVDF_RENDER_TO_TARGET);
  if (size.X <= 0 || size.Y <= 0 || !targets) {
    ++paints;
    paint(p, s, rotation, origin);
    return;
  }
  // A dial's square may be a pixel wider than high: the texture is a square of the larger
  // side, painted at the layer's own size from its upper-left corner.
  const int newEdge = std::max(size.X, size.Y);
  // Position and rotation are left out on purpose of this test: a turning needle reuses its
  // painted texture.
  if (!texture || edge != newEdge || painted != size || look != newLook) {
    // On failure no texture is held, so this frame is painted directly and the next draw asks the
    // pool again.
    if (!paintIntoTexture(newEdge, size, paint)) {
      ++paints;
      paint(p, s, rotation, origin);
      return;
    }
    look = newLook;
    painted = size;
  }
  // Only the covered part is drawn, on whole pixels of the texture, two more on each side for
  // the filter.
  const auto clamp = [](irr::f32 v, int most) { return std::max(0, std::min(most, int(v))); };
  // Widened outwards and cut to the layer: 0.25 to 0.5 of 200 pixels becomes columns 48 to 102.
  const int x0 = clamp(std::floor(covered.UpperLeftCorner.X * s.X) - 2.f, size.X);
  const int y0 = clamp(std::floor(covered.UpperLeftCorner.Y * s.Y) - 2.f, size.Y);
  const int x1 = clamp(std::ceil(covered.LowerRightCorner.X * s.X) + 2.f, size.X);
  const int y1 = clamp(std::ceil(covered.LowerRightCorner.Y * s.Y) + 2.f, size.Y);
  if (x1 <= x0 || y1 <= y0) return;
  // Texture coordinates are divided by the target's edge, not by the layer's size, because the
  // shorter side does not fill the target.
  const irr::f32 e = irr::f32(edge);
  const irr::f32 u0 = irr::f32(x0) / e, v0 = irr::f32(y0) / e, u1 = irr::f32(x1) / e,
                 v1 = irr::f32(y1) / e;
  const irr::core::vector2df part(irr::f32(x1 - x0), irr::f32(y1 - y0));
  // Unturned, the quad lies on whole pixels so that the texture is copied one to one.
  irr::core::vector2df at = p;
  // The turning point is restated in units of the cut-out part. For columns 48 to 102 of 200, an
  // origin of 0.5 lies at pixel 100, so the pivot is 52 / 54. It can fall outside 0 .. 1 when the
  // part does not contain the origin.
  irr::core::vector2df pivot((origin.X * s.X - irr::f32(x0)) / part.X,
                             (origin.Y * s.Y - irr::f32(y0)) / part.Y);
  if (rotation == 0.f) {
    // A centred layer of odd size would start on a half pixel: 100 - 0.5 * 201 = -0.5 is rounded
    // to -1.
    at = irr::core::vector2df(std::round(p.X - origin.X * s.X) + irr::f32(x0),
                              std::round(p.Y - origin.Y * s.Y) + irr::f32(y0));
    pivot = irr::core::vector2df(0.f, 0.f);
  }
  const irr::core::vector2df coords[4] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
  const Drawer2D::Blend blend = drawer->getBlend();
  drawer->setBlend(solid ? Drawer2D::Blend::SOLID : Drawer2D::Blend::LAYER);
  drawer->setColor(irr::video::SColor(0xffffffff));
  drawer->setTextureCoordinates(coords);
  // Where the pool reports render targets as upside down, the quad is flipped to make up for it.
  if (pool->shallMirrorRTTsVertically()) drawer->setMirroring(false, true);
  drawer->draw(texture, at, part, rotation, pivot);
  drawer->setTextureCoordinates();
  drawer->setBlend(blend);
}

bool DialLayer::paintIntoTexture(int newEdge, const irr::core::vector2di& size,
                                 const Painter& paint) {
  // A target is exchanged only when the edge changes; a new look or a change of the shorter side
  // repaints the one already held. Returning false means that no texture is held.
  if (!texture || edge != newEdge) {
    release();
    texture = pool->requestOwnRTT(this, newEdge);
    if (!texture) return false;
    edge = newEdge;
  }
  // Callers draw layers inside a viewport set to the dial's square, so it must be put back after
  // painting.
  const irr::core::rect<int> viewPort = driver->getViewPort();
  // Cleared to transparent, so whatever the painter leaves out stays see-through when the layer is
  // drawn.
  if (!compat::setRenderTarget(driver, texture, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                               irr::video::SColor(0, 0, 0, 0))) {
    release();
    return false;
  }
  driver->setViewPort(irr::core::rect<int>(0, 0, edge, edge));
  const Drawer2D::Blend blend = drawer->getBlend();
  drawer->setBlend(Drawer2D::Blend::INTO_LAYER);
  ++paints;
  paint(irr::core::vector2df(0.f, 0.f), irr::core::vector2df(irr::f32(size.X), irr::f32(size.Y)),
        0.f, irr::core::vector2df(0.f, 0.f));
  drawer->setBlend(blend);
  // Nothing is cleared on the way back, which keeps what the frame already shows. The viewport is
  // restored after the switch so that it applies to the frame buffer.
  compat::setRenderTarget(driver, nullptr, compat::ECBF_NONE);
  driver->setViewPort(viewPort);
  return true;
}
