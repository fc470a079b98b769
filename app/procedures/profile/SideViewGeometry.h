#ifndef SIDEVIEWGEOMETRY_H_INCLUDED
#define SIDEVIEWGEOMETRY_H_INCLUDED

// The numbers of the vertical profile panel that need no engine: the altitude axis (range,
// grid, labels), the snapping of a dragged altitude, the aircraft's shade and the boxes of the
// labels and the busy indicator. Altitudes in metres unless a name says feet.

#include <irrlicht.h>

#include <cstdint>
#include <string>

namespace sideview {

// The upper edge never lies above this (400,000 ft) ...
constexpr double kHighestTop = 121920.0;
// ... and the axis always spans at least this much.
constexpr double kLeastRange = 100.0;
// The aircraft fades to black this far off the route (5 NM).
constexpr double kFadeDistance = 9260.0;

// Rounds half away from zero; values beyond the int range are clamped to it, and a value that is
// not a number gives 0, so that nothing undefined becomes a pixel.
int rnd(double x);
// The integer part, clamped the same way.
int truncated(double x);

// The automatic upper edge: never lower than `top`, than half the terrain's span above its
// highest point, and, with an altitude, than 300 m above the aircraft.
double automaticTop(double top, float lowest, float highest, bool hasAltitude, double altitude);
// Without the automatic range: halves the zoom beyond the highest top and widens it below the
// lowest terrain plus 20 m (one step per frame).
double manualTop(double top, float lowest);
// The upper edge kept between the lowest terrain + kLeastRange and kHighestTop; not a number
// gives the lower bound.
double boundedTop(double top, float lowest);

// Grid step in feet for the altitude range R: 1000 ft, or a multiple of 1000 giving about five
// lines.
long gridStepFeet(double range);
// The first grid altitude in feet: the thousand above the lowest terrain.
long firstGridFeet(double lowest);
// The label of the grid line at `feet`: thousands of feet ("5") when the altitude unit is feet,
// else the altitude in that unit rounded ("305" in metres).
std::wstring gridLabel(long feet, uint32_t altitudeUnit);
// The label of a handle: "Auto", or the altitude in the altitude unit rounded.
std::wstring handleLabel(double metres, uint32_t altitudeUnit);
// A dragged altitude snapped to the altitude unit: 250 ft or 100 m steps; other units unsnapped.
double snapAltitude(double metres, uint32_t altitudeUnit);

// The grey of the aircraft at distance d (metres) from the route: white on it, black from
// kFadeDistance on.
irr::video::SColor aircraftShade(double distance);

// The box of a handle's label of size (w, h) at panel pixel (x, y): above the handle in the
// lower half, below it in the upper half, pushed inside the panel's width. Screen pixels.
irr::core::recti handleLabelBox(const irr::core::recti& panel, int x, int y, int handleSize,
                                irr::core::dimension2du size);
// The busy indicator's box in the middle of the panel for the recommended button width.
irr::core::recti busyBox(const irr::core::recti& panel, int buttonWidth);
// The panel's rectangle when widened: the whole screen width, or, when it spans that already, a
// fifth of the screen height more upwards and downwards within the bars.
irr::core::recti widenedRect(const irr::core::recti& rect, unsigned screenWidth,
                             unsigned screenHeight, int topLimit, int bottomLimit);

}  // namespace sideview

#endif
