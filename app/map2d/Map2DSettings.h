#ifndef MAP2DSETTINGS_H_INCLUDED
#define MAP2DSETTINGS_H_INCLUDED

#include "IArea.h"

#include <irrlicht.h>

// The 24 content switches of a 2D map panel, one byte each in the order the renderers index
// them; the members carry their ini keys' names. Constructor and factory arguments come in
// another order, so they are always assigned by name.
struct DisplaySettings {
  bool terrainEnable = true;
  bool lowObstacles = false;
  bool chartElements = true;
  bool descriptions = true;
  bool privateAirports = false;
  bool heliports = false;
  bool glider = false;
  bool closed = false;
  bool succeedingProcedures = true;
  bool lowIFR = true;
  bool highIFR = false;
  bool airspaces = true;
  bool irrelevant = false;
  bool marks = false;
  bool airways = false;
  bool taxiways = true;
  bool highways = true;
  bool railways = true;
  bool water = true;
  bool coastlines = false;
  bool countryborders = true;
  bool pois = true;
  bool cities = true;
  bool peaks = true;

  bool operator==(const DisplaySettings& o) const;
  bool operator!=(const DisplaySettings& o) const { return !(*this == o); }
};
static_assert(sizeof(DisplaySettings) == 24, "the switches form one block of 24 bytes");

// The other settings of a 2D map panel (ini key names), with the settings editor's defaults.
struct Map2DOptions {
  bool drawNose = true;
  int noseLength = 10;        // 0..100
  float textSize = 1.0f;      // label scale, 1 = 100 %
  int airspacesBelow = 9999;  // feet
  int trafficFilterAlt = 0;   // feet, 0 = no filter
  IArea::BgType bgType = IArea::NONE;
};

// One row of the map's look per 2D chart style (0 dark, 1 light ICAO, 2 light ICAO over map
// tiles). Colours are ARGB.
struct Map2DStyle {
  irr::video::SColor background;
  irr::video::SColor waterColor;
  irr::video::SColor lowestColor;
  float ambientLight1;
  float ambientLight2;
  double trafficRed;
  double trafficGreen;
  irr::video::SColor trafficTextColor;
  float trafficTextBorder;
  irr::video::SColor zoomWidgetTint;
  irr::video::SColor zoomWidgetPressedTint;
  irr::video::SColor scaleColor;
  irr::video::SColor dragHandleTint;
  bool tiles;
};

// The row of a style; styles outside 0..2 read row 0.
const Map2DStyle& map2dStyle(int style2D);

// Backgrounds of the on-map selection list's entries and of its selected entry, and the title
// bar of the drag overlay.
constexpr irr::u32 kTextBgColor = 0xc4ffffff;
constexpr irr::u32 kSelectedColor = 0xdcff8a14;
constexpr irr::u32 kDragBgColor = 0xf5ffb366;

#endif
