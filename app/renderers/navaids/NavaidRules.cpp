/*
 * Decides from the passed values whether a navaid or waypoint shows, gets a label or is hit by a
 * tap. The visibility rules return at the first check that settles the answer, so the order of the
 * checks is part of each rule.
 */
#include "NavaidRules.h"

#include "Map2D.h"
#include "Map3DSettings.h"

#include <cstdlib>

bool NavaidRules::isNavaidShown2D(double ratio, double threshold, bool isTarget,
                                  const Usage& usage, bool lowIFR, bool highIFR) {
  // Has to precede the far limit, so that a target still shows at a ratio of 40.
  if (isTarget) return true;
  if (ratio > kNavaidFarZoom) return false;
  if (ratio <= threshold) return true;
  return matchesIFR(usage, lowIFR, highIFR);
}

bool NavaidRules::isNavaidShown3D(bool isTarget, const Usage& usage, const Map3DLayers& layers) {
  return isTarget || layers.standAlone || matchesIFR(usage, layers.lowIFR, layers.highIFR);
}

bool NavaidRules::isWaypointShown2D(double ratio, bool custom, bool isTarget, const Usage& usage,
                                    bool lowIFR, bool highIFR) {
  if (custom) return true;
  if (ratio > kWaypointFarZoom) return false;
  // The reporting limit is exclusive: a reporting point counts as near at 0.5 but no longer at
  // exactly 1.0.
  const bool near =
      ratio <= kWaypointNearZoom || (usage.reportingPoint && ratio < kReportingZoom);
  if (near) return usage.isPublic || usage.airways || isTarget;
  return isTarget || matchesIFR(usage, lowIFR, highIFR);
}

bool NavaidRules::isWaypointLabelled(double ratio, bool isTarget, const Usage& usage) {
  return usage.reportingPoint || isTarget || usage.airways || ratio <= kWaypointLabelZoom;
}

bool NavaidRules::isWaypointShown3D(bool isTarget, const Usage& usage, const Map3DLayers& layers) {
  // Comes before the layer test, so standAlone cannot bring up a waypoint that is neither public
  // nor a target.
  if (!usage.isPublic && !isTarget) return false;
  return isTarget || layers.standAlone || matchesIFR(usage, layers.lowIFR, layers.highIFR);
}

bool NavaidRules::isTapOnSymbol(const Map2D& map, const ChartPosition& position,
                                const irr::core::vector2d<irr::s32>& mouse) {
  irr::core::vector2d<irr::s32> at;
  if (!map.tapInPanel(mouse, at)) return false;
  const irr::core::vector2d<irr::s32> centre = map.calcScreenCoordinates(position, false);
  const long h = map.symbolSize() / 2;
  return std::labs(long(at.X) - centre.X) <= h && std::labs(long(at.Y) - centre.Y) <= h;
}
