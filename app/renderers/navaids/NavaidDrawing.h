#ifndef NAVAIDDRAWING_H_INCLUDED
#define NAVAIDDRAWING_H_INCLUDED

#include "ChartPosition.h"

#include <irrlicht.h>

#include <string>

class Drawer2D;
class IChartElement;
class Map2D;
class Map3D;
namespace units {
class UnitConverter;
}

// The drawing steps the VOR, NDB and waypoint renderers share: the selection ring, the 3D
// label within the view's range and the sketch square.
class NavaidDrawing {
 public:
  // The ring of the picked element: a square of twice the symbol size centred on it.
  static void drawSelectionRing(Map2D& map, irr::video::ITexture* ring,
                                const ChartPosition& position, bool rtt);
  // Queues the element's short label at the aircraft's altitude when it lies within the 3D
  // view's range; background: the label's second colour.
  static void queueLabel3D(Map3D& map3D, IChartElement& element, units::UnitConverter* units,
                           irr::video::SColor background);
  // The side of a sketch symbol: the rectangle's smaller side, at most a tenth of the screen's.
  static int sketchSide(const irr::core::rect<irr::s32>& rect, irr::core::dimension2du screen);
  // The texture width x height pixels large, centred in the rectangle (integer halves).
  static void drawCentred(Drawer2D* drawer, irr::video::ITexture* texture,
                          const irr::core::rect<irr::s32>& rect, int width, int height);
  // A UTF-8 text as the wide text the map's labels take.
  static std::wstring wide(const std::string& utf8);
};

#endif
