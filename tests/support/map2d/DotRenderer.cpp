/*
 * Draws chart elements as filled polygons on the 2D map and tests the mouse against the circle
 * around the same corners. Both take the centre from dotCentre and half the map's symbol size as
 * the radius, so what is drawn and what is hit stay in step. The corners member is scratch space
 * that the next dot overwrites.
 */
#include "DotRenderer.h"

#include "Drawer2D.h"
#include "Map2D.h"

#include <array>
#include <cmath>

namespace {
// Opaque and far from the map's background and relief colours, one per type.
const irr::u32 kDotColors[IChartElement::INVALID] = {
    0xffff00ff, 0xff8000ff, 0xffff0000, 0xff00c0ff, 0xffffff00,
    0xffff8000, 0xff0000ff, 0xffff0080, 0xff00ffff, 0xffc000c0};

constexpr int kDotCorners = 16;

// The dot's corners on a circle of radius 1 about the origin, computed once.
const std::array<irr::core::vector2df, kDotCorners>& unitCircle() {
  static const std::array<irr::core::vector2df, kDotCorners> corners = [] {
    std::array<irr::core::vector2df, kDotCorners> c;
    for (int i = 0; i < kDotCorners; ++i) {
      // Corners lie 22.5 degrees apart: corner 0 is (1, 0) and corner 4 about (0, 1).
      const float a = float(i) * 6.2831853f / kDotCorners;
      c[size_t(i)] = irr::core::vector2df(std::cos(a), std::sin(a));
    }
    return c;
  }();
  return corners;
}

// The element's point on the map (panel or tile pixels); false when it is no number.
bool dotCentre(Map2D* map, IChartElement* element, bool rtt, irr::core::vector2df& at) {
  const ChartPosition position = element->getPosition();
  at = map->calcScreenCoordinatesf32(position, rtt);
  // Finite points a million pixels or more from the origin on either axis are refused as well.
  return std::isfinite(at.X) && std::isfinite(at.Y) && std::fabs(at.X) < 1e6f &&
         std::fabs(at.Y) < 1e6f;
}
}  // namespace

irr::video::SColor DotRenderer::dotColor(int type) {
  // A type outside the table, such as -1 or INVALID, gets opaque white instead of an index past
  // the array.
  return irr::video::SColor(type >= 0 && type < IChartElement::INVALID ? kDotColors[type]
                                                                       : 0xffffffff);
}

void DotRenderer::render3D(IChartElement* element, Map3D* map3D, int index) {
  (void)element, (void)map3D, (void)index;
}

void DotRenderer::render2D(IChartElement* element, Map2D* map, int index,
                                           bool rtt, bool selected) {
  (void)index, (void)selected;
  Drawer2D* drawer = map ? map->getDrawer() : nullptr;
  irr::core::vector2df centre;
  // The order counts: a null map leaves drawer null, so dotCentre is not reached with a null map
  // or element.
  if (!drawer || !element || !dotCentre(map, element, rtt, centre)) return;
  const float radius = 0.5f * float(map->symbolSize());
  if (radius <= 0.f) return;
  const std::array<irr::core::vector2df, kDotCorners>& unit = unitCircle();
  // The array needs its size before the indexed writes; from the second dot on its memory is
  // reused.
  corners.set_used(kDotCorners);
  for (int i = 0; i < kDotCorners; ++i) corners[i] = centre + unit[size_t(i)] * radius;
  // The two points after the colour span the square around the dot: centre (50, 40) and radius 8
  // give (42, 32) and (58, 48).
  drawer->drawFilledPolygon(corners, dotColor(element->getType()),
                            centre - irr::core::vector2df(radius, radius),
                            centre + irr::core::vector2df(radius, radius));
}

bool DotRenderer::isMouseOver2D(Map2D* map, IChartElement* element, int index,
                                                const irr::core::vector2d<irr::s32>& mouse) {
  (void)index;
  irr::core::vector2df centre;
  if (!map || !element || !dotCentre(map, element, false, centre)) return false;
  const irr::core::vector2d<int> origin = map->panelOrigin();
  // The centre is in panel pixels, so the panel's origin is taken off the mouse first: mouse (130,
  // 90) with origin (100, 50) is compared as (30, 40).
  const float dx = float(mouse.X - origin.X) - centre.X, dy = float(mouse.Y - origin.Y) - centre.Y;
  const float radius = 0.5f * float(map->symbolSize());
  return dx * dx + dy * dy <= radius * radius;
}

bool DotRenderer::isPotentiallyRenderable(int index, Map2D* map,
                                                          char* staticBytes) {
  (void)index, (void)map;
  // The type is taken from the low six bits of the first byte, so 0x43 counts as type 3; values
  // from INVALID up are refused.
  return staticBytes && (staticBytes[0] & 0x3f) < IChartElement::INVALID;
}

bool DotRenderer::isPotentiallyRenderable3D(int index, Map3D* map3D,
                                                            char* staticBytes) {
  (void)index, (void)map3D, (void)staticBytes;
  return false;
}
