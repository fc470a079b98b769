/*
 * Draws symbols, lines, texts and diagnostic marks of the 2D map, on the panel or on a
 * render-to-texture tile. Chart positions first become pixels through the view, are dropped if not
 * finite or far out of range, and only then are rounded to integers. Textured drawings go through
 * the drawer; plain lines, outlines and texts go to the driver or font inside onScreenViewport(),
 * which switches the viewport and puts it back. The drawer's colour is shared state, so a method
 * that tints it resets it to white before returning.
 */
#include "Map2DDrawing.h"

#include "ButtonTexture.h"
#include "Drawer2D.h"
#include "IArea.h"
#include "IChartElement.h"
#include "IChartElementRenderer.h"
#include "ICommonAppContext.h"
#include "Instrument.h"
#include "MathUtils.h"
#include "StringUtils.h"
#include "Timing.h"

#include <algorithm>
#include <cmath>

using irr::f32;
using irr::s32;
using irr::core::vector2d;
using irr::core::vector2df;
using irr::video::SColor;

namespace {

// Beyond this a pixel position is far off any panel or tile; it also keeps the rounding within
// an int.
constexpr double kPixelLimit = 1e8;

// Rejects NaN and infinity too. Converting such a value, or one beyond the int range, to an
// integer is undefined, so this test has to come before the rounding.
bool usablePixel(double v) {
  return std::isfinite(v) && std::fabs(v) < kPixelLimit;
}

bool usablePoint(const vector2df& p) {
  return usablePixel(p.X) && usablePixel(p.Y);
}

vector2d<s32> roundedPoint(const vector2df& p) {
  return {roundHalfAwayFromZero<s32>(p.X), roundHalfAwayFromZero<s32>(p.Y)};
}

const SColor kOpaqueWhite(255, 255, 255, 255);

}  // namespace

Map2DDrawing::Map2DDrawing(MapView& view, const Map2DOptions& options, const Services& services)
    : view(view), options(options), services(services) {}

// Calls draw exactly once, before returning, so callers may capture locals by reference. On the
// panel, coordinates passed to the driver count from the screen's corner, hence the origin: with
// the panel at (200, 100), its pixel (10, 20) is drawn at (210, 120). The clip pointer is valid
// only during the call and null on a tile, where the viewport is left alone.
void Map2DDrawing::onScreenViewport(
    bool rtt,
    const std::function<void(const vector2d<s32>& origin, const irr::core::recti* clip)>& draw) {
  if (rtt) {
    draw(vector2d<s32>(0, 0), nullptr);
    return;
  }
  irr::video::IVideoDriver* driver = services.driver;
  const irr::core::recti panelViewport = driver->getViewPort();
  const irr::core::dimension2du screen = driver->getScreenSize();
  driver->setViewPort(irr::core::recti(0, 0, s32(screen.Width), s32(screen.Height)));
  draw(panelViewport.UpperLeftCorner, &panelViewport);
  driver->setViewPort(panelViewport);
}

void Map2DDrawing::drawSingleMapElement(int index, irr::video::ITexture* texture,
                                        const ChartPosition& position, bool rtt,
                                        const irr::core::dimension2d<s32>* size, float factor,
                                        bool flag) {
  (void)index;
  (void)flag;
  if (!texture || !services.drawer) return;
  double w, h;
  if (size) {
    w = size->Width;
    h = size->Height;
  } else {
    // The original size is the image's own; the driver may have resized the texture, which could
    // change the aspect.
    const irr::core::dimension2du original = texture->getOriginalSize();
    w = original.Width;
    h = original.Height;
  }
  const double longer = double(factor) * view.symbolSize;
  // Zero sides are refused because the aspect calculation below divides by the longer side.
  if (!(w > 0.0) || !(h > 0.0) || !usablePixel(longer)) return;
  const s32 L = roundHalfAwayFromZero<s32>(longer);
  // The longer side becomes L and the other follows the aspect, cut to a whole pixel: with L = 32,
  // a 64 x 16 image is drawn 32 x 8 and a 16 x 64 image 8 x 32.
  const vector2d<s32> drawn =
      h < w ? vector2d<s32>(L, s32(L / w * h)) : vector2d<s32>(s32(L / h * w), L);
  const vector2df p = view.calcScreenCoordinatesf32(position, rtt);
  if (!usablePoint(p)) return;
  services.drawer->draw(texture, roundedPoint(p), drawn, 0.f, vector2df(0.5f, 0.5f));
}

void Map2DDrawing::drawLine(const irr::core::line2d<irr::f32>& line, irr::video::ITexture* texture,
                            SColor colour, float offset, bool rtt, int thickness, bool arrow) {
  if (!usablePoint(line.start) || !usablePoint(line.end)) return;
  if (thickness < 1 && texture) thickness = s32(texture->getOriginalSize().Height);
  if (texture && thickness >= 1 && services.drawer) {
    // The colour stays set in the drawer, so it must go back to white after the line;
    // drawSingleMapElement() sets none and would otherwise draw its symbols tinted.
    services.drawer->setColor(colour);
    const vector2d<s32> start(s32(line.start.X + 0.5f), s32(line.start.Y + 0.5f));
    const vector2d<s32> end(s32(line.end.X + 0.5f), s32(line.end.Y + 0.5f));
    services.drawer->drawLine(texture, start, end, thickness, offset);
    services.drawer->setColor(kOpaqueWhite);
  } else if (services.driver) {
    // Without a texture or drawer the driver draws the line, and its coordinates need the panel's
    // origin added.
    onScreenViewport(rtt, [&](const vector2d<s32>& origin, const irr::core::recti*) {
      services.driver->draw2DLine(vector2d<s32>(s32(line.start.X), s32(line.start.Y)) + origin,
                                  vector2d<s32>(s32(line.end.X), s32(line.end.Y)) + origin, colour);
    });
  }
  if (arrow && services.arrow && services.drawer) {
    const vector2df d = line.end - line.start;
    const vector2df middle(f32(s32((line.start.X + line.end.X) / 2)),
                           f32(s32((line.start.Y + line.end.Y) / 2)));
    // Screen Y grows downwards, so the sign is turned: a line running straight down has d = (0,
    // 10) and gives -90 degrees.
    const float angle = float(-std::atan2(d.Y, d.X) * 180.0 / M_PI);
    // In the line's own colour: a white arrow vanishes on the light styles' backgrounds.
    services.drawer->setColor(colour);
    // The arrow grows with the line: thickness 3 makes it 36 x 30 pixels.
    services.drawer->draw(services.arrow, middle,
                          vector2df(12.f * float(thickness), 10.f * float(thickness)), angle,
                          vector2df(0.5f, 0.5f));
    services.drawer->setColor(kOpaqueWhite);
  }
}

bool Map2DDrawing::isMouseOverLine(const irr::core::line2d<irr::f32>& line,
                                   const vector2d<s32>& point) const {
  if (point.X < 0 || point.X >= view.panelWidth || point.Y < 0 || point.Y >= view.panelHeight)
    return false;
  const double px = point.X, py = point.Y;
  const double ax = line.start.X, ay = line.start.Y;
  const double dx = line.end.X - ax, dy = line.end.Y - ay;
  const double length2 = dx * dx + dy * dy;
  // t is the foot of the perpendicular from the point, as a fraction of the segment. For a line
  // from (0, 0) to (100, 0), the point (50, 5) gives t = 0.5 and distance 5; (120, 5) gives 1.2,
  // clamped to 1, so the distance is measured to the end, about 20.6. A segment of zero length
  // uses its start.
  double t = length2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0.0;
  t = std::min(1.0, std::max(0.0, t));
  const double ex = ax + t * dx - px, ey = ay + t * dy - py;
  return std::sqrt(ex * ex + ey * ey) <= double(view.symbolSize / 2);
}

// The background's alpha is ignored and the result is fully opaque. With a bgType other than NONE,
// (200, 100, 40) becomes (50, 25, 10).
SColor Map2DDrawing::labelBoxColour(SColor background, IArea::BgType bgType) {
  if (bgType == IArea::NONE)
    return SColor(255, background.getRed(), background.getGreen(), background.getBlue());
  return SColor(255, irr::u32(background.getRed() * 0.25), irr::u32(background.getGreen() * 0.25),
                irr::u32(background.getBlue() * 0.25));
}

namespace {

// Whether a span from a of length w touches 0..limit.
bool spanTouches(int a, int w, int limit) {
  // Three cases count: the start lies inside, the end lies inside, or the span covers the whole
  // range. With limit 800, a = -50 and w = 900 has both ends outside and is caught by the last
  // one.
  const int b = a + w;
  return (a >= 0 && a <= limit) || (b >= 0 && b <= limit) || (a < 1 && b >= limit);
}

}  // namespace

void Map2DDrawing::drawText(const std::string& text, int x, int y, SColor colour, bool rtt,
                            const vector2d<irr::f32>& align, const SColor* background) {
  irr::gui::IGUIFont* font = services.font;
  if (!font || !services.driver) return;
  const std::wstring wide = convertUtf8ToWString(text);
  const irr::core::dimension2du dim = font->getDimension(wide.c_str());
  const int w = int(dim.Width), h = int(dim.Height);
  // align is the share of the text's size lying left of and above (x, y): a 100 x 20 text at (300,
  // 200) with (0.5, 0.5) starts at (250, 190).
  const double left = x - w * double(align.X), top = y - h * double(align.Y);
  if (!usablePixel(left) || !usablePixel(top)) return;
  irr::core::recti rect(s32(left), s32(top), s32(left + w), s32(top + h));
  if (!rtt && !(spanTouches(x, w, view.panelWidth) && spanTouches(y, h, view.panelHeight))) return;

  onScreenViewport(rtt, [&](const vector2d<s32>& origin, const irr::core::recti* clip) {
    // Shifts the rectangle in place, which relies on this function running once per text. Box and
    // text below both use the shifted one.
    rect += origin;
    if (background) {
      // The margin is 17.5 % of the shorter side: a 100 x 24 text gets 4 pixels all round, a box
      // of 108 x 32.
      const s32 m = roundHalfAwayFromZero<s32>(std::min(rect.getWidth(), rect.getHeight()) * 0.175);
      const irr::core::recti box(rect.UpperLeftCorner.X - m, rect.UpperLeftCorner.Y - m,
                                 rect.LowerRightCorner.X + m, rect.LowerRightCorner.Y + m);
      ButtonTexture* boxTexture =
          options.bgType == IArea::NONE ? services.labelBg : services.label3DBg;
      const SColor boxColour = labelBoxColour(*background, options.bgType);
      if (boxTexture) boxTexture->drawButton(box, clip, &boxColour, false);
    }
    font->draw(irr::core::stringw(wide.c_str()), rect, colour, false, false, clip);
  });
}

bool Map2DDrawing::handleOneTimeRenderLock(int index, bool force) {
  if (force) return true;
  // insert() reports true for a new index, hence the negation: index 7 gives false, then true
  // until the locks are cleared.
  return !oneTimeRenderLocks.insert(index).second;
}

void Map2DDrawing::drawChartElement(Map2D* map, IChartElement* element, int index, bool rtt) {
  if (!element) return;
  if (IChartElementRenderer* renderer = rendererOfType(services.renderers, element->getType()))
    renderer->render2D(element, map, index, rtt, false);
}

void Map2DDrawing::drawAreaBorder(IArea* area, bool rtt) {
  if (!area || !services.driver) return;
  const vector2df nw = view.calcScreenCoordinatesf32(area->getNWEdge(), rtt);
  const vector2df se = view.calcScreenCoordinatesf32(area->getSEEdge(), rtt);
  if (!usablePoint(nw) || !usablePoint(se)) return;
  // Both corners are moved by the same origin, so the outline keeps its size on panel and tile.
  onScreenViewport(rtt, [&](const vector2d<s32>& origin, const irr::core::recti*) {
    services.driver->draw2DRectangleOutline(
        irr::core::recti(roundedPoint(nw) + origin, roundedPoint(se) + origin), kOpaqueWhite);
  });
}

void Map2DDrawing::drawDebugPoint(const ChartPosition& position, double direction) {
  if (!services.driver) return;
  const vector2df f = view.calcScreenCoordinatesf32(position, false);
  if (!usablePoint(f)) return;
  // The point is placed on the screen by the panel's origin itself.
  const vector2d<s32> p = roundedPoint(f) + vector2d<s32>(view.panelOrigin[0], view.panelOrigin[1]);
  const s32 d = view.recommendedButtonHeight / 2;
  // Clamped before the conversion to unsigned, so the grey stays within 0 to 255.
  const irr::u32 grey = irr::u32(std::min(1.0, std::max(0.0, blink())) * 255);
  const SColor colour(255, grey, grey, grey);
  // The origin argument is left unused because p already contains the panel's origin; adding it
  // again would shift the cross twice.
  onScreenViewport(false, [&](const vector2d<s32>&, const irr::core::recti*) {
    irr::video::IVideoDriver* driver = services.driver;
    driver->draw2DLine(p - vector2d<s32>(d, d), p + vector2d<s32>(d, d), colour);
    driver->draw2DLine(vector2d<s32>(p.X - d, p.Y + d), vector2d<s32>(p.X + d, p.Y - d), colour);
    if (direction != -9999.0 && std::isfinite(direction)) {
      const double rad = direction * M_PI / 180.0;
      // Degrees run clockwise from the top of the screen: 0 gives (0, -2d) and 90 gives (2d, 0).
      // The stroke is twice as long as the cross's reach along each axis, so it shows beyond the
      // arms.
      driver->draw2DLine(
          p, p + vector2d<s32>(s32(std::sin(rad) * 2 * d), s32(-std::cos(rad) * 2 * d)), colour);
    }
  });
}

irr::video::ITexture* loadMapTexture(ICommonAppContext* context, const std::string& relPath,
                                     const std::function<void(const std::string&)>& log,
                                     bool mipMaps) {
  irr::video::IVideoDriver* driver = context && context->getIrrlichtDevice()
                                         ? context->getIrrlichtDevice()->getVideoDriver()
                                         : nullptr;
  irr::video::ITexture* texture = nullptr;
  if (driver) {
    // The flag belongs to the driver and affects every texture created later, so it is saved here
    // and restored even when loading fails. With mipMaps true the current setting is kept, not
    // switched on.
    const bool mipMapsBefore = driver->getTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS);
    if (!mipMaps) driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
    texture = loadMediaTexture(context, relPath);
    driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, mipMapsBefore);
  }
  // A missing driver ends here as well. The null result is accepted by the drawing methods:
  // drawSingleMapElement() returns at once and drawLine() falls back to a plain line.
  if (!texture && log) log("2D map: texture \"" + relPath + "\" could not be loaded; not drawn\n");
  return texture;
}
