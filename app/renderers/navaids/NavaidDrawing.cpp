/*
 * Turns a chart position or a rectangle into one draw call on the drawer or one label request on
 * the 3D map, and keeps no state between calls. In sketches the side from sketchSide goes on to
 * drawCentred, which ignores sizes of zero or less, so an empty rectangle draws nothing.
 */
#include "NavaidDrawing.h"

#include "Drawer2D.h"
#include "Geodesy.h"
#include "IChartElement.h"
#include "Map2D.h"
#include "Map3D.h"
#include "StringUtils.h"

#include <algorithm>
#include <cmath>

void NavaidDrawing::drawSelectionRing(Map2D& map, irr::video::ITexture* ring,
                                      const ChartPosition& position, bool rtt) {
  Drawer2D* drawer = map.getDrawer();
  if (!ring || !drawer) return;
  const irr::s32 side = irr::s32(2.0 * map.symbolSize());
  if (side <= 0) return;
  const irr::core::vector2d<irr::s32> centre = map.calcScreenCoordinates(position, rtt);
  drawer->draw(ring, centre, irr::core::vector2di(side, side), 0.f,
               irr::core::vector2df(0.5f, 0.5f));
}

void NavaidDrawing::queueLabel3D(Map3D& map3D, IChartElement& element,
                                 units::UnitConverter* units, irr::video::SColor background) {
  const ChartPosition position = element.getPosition();
  const double distance = calcDistance2(map3D.getPosition(), position);
  // Also false for a distance that is no number.
  if (!(distance < map3D.getSettings().viewRange)) return;
  const double altitude = map3D.getAltitude();
  irr::video::SColor black(0xff000000);
  map3D.renderLabel(element.getIndicatedLabel(false, units), position, altitude, altitude + 1.0,
                    0, false, &black, true, &background, distance);
}

int NavaidDrawing::sketchSide(const irr::core::rect<irr::s32>& rect,
                              irr::core::dimension2du screen) {
  // On a 1920 x 1080 screen the cap is 108, so a 200 x 150 rectangle gives 108 and an 80 x 60 one
  // gives 60.
  const int tenth = int(std::min(0.1 * screen.Height, 0.1 * screen.Width));
  return std::min({rect.getWidth(), rect.getHeight(), tenth});
}

void NavaidDrawing::drawCentred(Drawer2D* drawer, irr::video::ITexture* texture,
                                const irr::core::rect<irr::s32>& rect, int width, int height) {
  if (!drawer || !texture || width <= 0 || height <= 0) return;
  const irr::core::vector2d<irr::s32> centre = rect.getCenter();
  // Right and bottom are built from left and top, which keeps odd sizes exact: a width of 37
  // around x = 100 runs from 82 to 119.
  const irr::s32 left = centre.X - width / 2, top = centre.Y - height / 2;
  drawer->draw(texture, irr::core::rect<irr::s32>(left, top, left + width, top + height));
}

std::wstring NavaidDrawing::wide(const std::string& utf8) { return convertUtf8ToWString(utf8); }
