#ifndef NAVAIDRULES_H_INCLUDED
#define NAVAIDRULES_H_INCLUDED

#include "ChartPosition.h"

#include <irrlicht.h>

#include <string>

class Map2D;
struct Map3DLayers;

// The visibility rules of VORs, NDBs and waypoints, shared by their renderers. Each rule is a
// pure function of the zoom (the map's view-area ratio), the usage flags and the map's switches,
// so the pre-filters (flags from static byte 1) and the loaded elements (flags from the
// element) decide through the same code and tests can call them without a map.
class NavaidRules {
 public:
  // The usage flags as an element and its static byte 1 carry them.
  struct Usage {
    bool highAlt = false;
    bool lowAlt = false;
    bool airways = false;
    bool isPublic = true;         // waypoints only
    bool reportingPoint = false;  // waypoints only
  };
  // Byte 1: bit 0 high-altitude usage, 1 low-altitude usage, 2 used by airways, 3 public,
  // 4 reporting point (the last two mean something for waypoints only). Read as unsigned.
  // Inline, as the pre-filters run them for every element of a map's pass.
  static Usage usageOfStaticByte(unsigned char byte1) {
    Usage usage;
    usage.highAlt = (byte1 & 0x01) != 0;
    usage.lowAlt = (byte1 & 0x02) != 0;
    usage.airways = (byte1 & 0x04) != 0;
    usage.isPublic = (byte1 & 0x08) != 0;
    usage.reportingPoint = (byte1 & 0x10) != 0;
    return usage;
  }
  // The same from the pointer the maps hand over; a null pointer gives no flags.
  static Usage usageOfStaticBytes(const char* staticBytes) {
    return staticBytes ? usageOfStaticByte(static_cast<unsigned char>(staticBytes[1])) : Usage();
  }

  // Zoom thresholds of the navaids: shown unconditionally up to this ratio.
  static constexpr double kVORZoom = 13.5;
  static constexpr double kNDBZoom = 2.5;
  // Beyond this ratio only a flight-plan target navaid shows.
  static constexpr double kNavaidFarZoom = 30.0;
  // Beyond this ratio only custom waypoints show.
  static constexpr double kWaypointFarZoom = 15.0;
  // Up to this ratio every public waypoint shows; reporting points below kReportingZoom.
  static constexpr double kWaypointNearZoom = 0.3;
  static constexpr double kReportingZoom = 1.0;
  // Up to this ratio plain waypoints are labelled too.
  static constexpr double kWaypointLabelZoom = 0.075;

  // An airway navaid the map's IFR switches ask for.
  static bool matchesIFR(const Usage& usage, bool lowIFR, bool highIFR) {
    return usage.airways && ((usage.lowAlt && lowIFR) || (usage.highAlt && highIFR));
  }
  // The 2D rule of a VOR or NDB at ratio A with its zoom threshold.
  static bool isNavaidShown2D(double ratio, double threshold, bool isTarget, const Usage& usage,
                              bool lowIFR, bool highIFR);
  // The 3D rule of a VOR or NDB (no zoom term).
  static bool isNavaidShown3D(bool isTarget, const Usage& usage, const Map3DLayers& layers);
  // The 2D rule of a waypoint; custom: a user element (negative chart index).
  static bool isWaypointShown2D(double ratio, bool custom, bool isTarget, const Usage& usage,
                                bool lowIFR, bool highIFR);
  // Whether a shown public waypoint also gets its label.
  static bool isWaypointLabelled(double ratio, bool isTarget, const Usage& usage);
  // The 3D rule of a waypoint.
  static bool isWaypointShown3D(bool isTarget, const Usage& usage, const Map3DLayers& layers);

  // The point symbols' hit test: the tap (screen pixels) lies strictly inside the panel and
  // within half the symbol size of the symbol's centre, borders included.
  static bool isTapOnSymbol(const Map2D& map, const ChartPosition& position,
                            const irr::core::vector2d<irr::s32>& mouse);
};

#endif
