#ifndef MAP3DVIEWAREA_H_INCLUDED
#define MAP3DVIEWAREA_H_INCLUDED

#include "ChartPosition.h"

#include <irrlicht.h>

// The area of chart elements the 3D view considers: a box of twice the view range on each
// side around the aircraft, in degrees. West and east are folded into -180..180, so a box
// across the 180° meridian has its west edge east of its east edge.
struct Map3DViewArea {
  double west = 0.0, north = 0.0, east = 0.0, south = 0.0;
  // Extents of the box in degrees.
  double longitudeExtent = 0.0, latitudeExtent = 0.0;

  // range: the view range in metres. Beyond 89.9° of latitude the longitude extent is that
  // of 89.9°.
  static Map3DViewArea around(const ChartPosition& aircraft, double range);

  // The corners as the chart's leaf query and the element walk take them: longitudes in
  // 0..360, latitudes folded over the poles.
  ChartPosition northWest() const;
  ChartPosition southEast() const;

  // Whether a position lies in the box. A longitude on the west edge counts as outside,
  // unless west and east coincide (a full circle); latitudes include both edges.
  bool isInside(const ChartPosition& position) const;
};

// Fits a vertical tape rectangle (x0, y0, x1, y1) into the panel height less a margin on top
// and bottom: each correction shrinks it symmetrically about its centre, its width following
// its height by pfdVertRatio.
void correctPFDRect(irr::core::rect<int>& rect, int margin, int panelY, int panelHeight,
                    double pfdVertRatio);

#endif
