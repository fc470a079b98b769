/*
 * Turns traffic records into a list of symbols ready to draw, and supplies the scale bar's value
 * and text. Each target passes checks on its data, own-ship identity, altitude filter and map
 * bounds before it is projected to panel pixels, so a rejected one costs no projection. Everything
 * is computed from the arguments.
 */
#include "Map2DTraffic.h"

#include "AirData.h"
#include "Geodesy.h"
#include "MathUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr double kScaleUnits[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};

double clamp01(double v) {
  return std::min(1.0, std::max(0.0, v));
}

}  // namespace

int Map2DTraffic::symbolSide(double symbolSize, double degAreaRatio) {
  const double f = degAreaRatio > 15.0 ? 0.5 : 1.0;
  const double side = symbolSize * f;
  // NaN, infinite, negative and huge sizes give 0 before the conversion to int, which would be
  // undefined for them.
  return std::isfinite(side) && side > 0.0 && side < 1e5 ? int(side) : 0;
}

std::string Map2DTraffic::altitudeText(double difference, double unitFactor) {
  const long tens = roundHalfAwayFromZero<long>(difference * unitFactor / 10.0) * 10;
  // The sign comes from the unrounded difference: with factor 1, 4 m above reads "+0" and 4 m
  // below reads "0".
  return (difference > 0.0 ? "+" : "") + std::to_string(tens);
}

irr::video::SColor Map2DTraffic::altitudeColour(double difference, double redScale,
                                                double greenScale) {
  // Only the distance counts, not above or below. At 100 m red is still full and green is 255 x
  // (54 / 61 - 0.5), about 98, which gives orange.
  const double a = std::fabs(difference);
  const irr::u32 r = irr::u32(redScale * clamp01(2.0 - (a - 46.0) / 91.5) + 0.5);
  const irr::u32 g = irr::u32(greenScale * clamp01((a - 46.0) / 61.0 - 0.5) + 0.5);
  return irr::video::SColor(255, r, g, 0);
}

bool Map2DTraffic::isFilteredOut(double difference, int filterFeet) {
  // The difference is in metres and the filter in feet: with a filter of 1000, 310 m (1017 ft) is
  // hidden and 300 m (984 ft) is shown.
  return filterFeet > 0 && filterFeet <= std::fabs(difference) / kMetresPerFoot;
}

bool Map2DTraffic::isVisible(const MapView& view, double longitude, double latitude) {
  // A turned panel reaches beyond the north-up frame, so track-up tests against the larger square
  // that covers every rotation.
  const ChartPosition& nw = view.viewMode == 3 ? view.rotatedNW : view.extendedNW;
  const ChartPosition& se = view.viewMode == 3 ? view.rotatedSE : view.extendedSE;
  if (!(latitude >= se.latitude && latitude <= nw.latitude)) return false;
  if (!std::isfinite(longitude) || !std::isfinite(nw.longitude) || !std::isfinite(se.longitude)) {
    return false;
  }
  const double west = Angle0to360(nw.longitude);
  double east = Angle0to360(se.longitude);
  double lon = Angle0to360(longitude);
  // Across the antimeridian, west 179 and east -179 become 179 and 181, and a target at -179.5
  // becomes 180.5, which lies between them.
  if (east <= west) east += 360.0;
  if (lon <= west) lon += 360.0;
  return west <= lon && lon <= east;
}

std::vector<Map2DTraffic::Symbol> Map2DTraffic::plan(
    const MapView& view, const std::map<uint32_t, TrafficElement>& targets, const Input& input) {
  std::vector<Symbol> out;
  const int side = symbolSide(input.symbolSize, view.currentDegAreaOverScreenArea);
  for (const auto& entry : targets) {
    const TrafficElement& t = entry.second;
    // A damaged or positionless record draws nothing rather than a symbol in a wrong place.
    if (!t.isInRange() || !t.hasPosition() || !std::isfinite(t.longitude) ||
        !std::isfinite(t.latitude) || !std::isfinite(t.track)) {
      continue;
    }
    if (input.aircraft && isOwnAircraft(t, *input.aircraft)) continue;

    bool altitudeKnown = t.altitude != TrafficElement::invalidInt;
    double difference = 0.0;
    if (altitudeKnown) {
      difference =
          convertPressureAltitude2MSL(t.altitude * kMetresPerFoot, input.seaLevelPressure) -
          input.ownAltitude;
      // A difference that cannot be computed may be at the pilot's level: shown, no text.
      altitudeKnown = std::isfinite(difference) && std::fabs(difference) < 1e7;
      if (altitudeKnown && isFilteredOut(difference, input.filterFeet)) continue;
    }
    if (!isVisible(view, t.longitude, t.latitude)) continue;

    Symbol s;
    s.icaoAddress = uint32_t(t.icaoAddress);
    s.side = side;
    s.hasTrack = t.track != float(TrafficElement::NO_POSITION);
    irr::core::vector2d<irr::f32> p = view.calcScreenCoordinatesf32(t.longitude, t.latitude, false);
    if (view.viewMode == 3) {
      p = view.rotatePanelPoint(p);
      // The symbol turns relative to the map's top: with topTrack 90 and a target track of 120 the
      // angle is -30.
      s.angle = s.hasTrack ? view.topTrack - t.track : 0.0;
    } else {
      s.angle = s.hasTrack ? -t.track : 0.0;
    }
    // Rejects NaN as well as far-off points, so the rounding to s32 below stays within range.
    if (!(std::fabs(p.X) < 1e6f) || !(std::fabs(p.Y) < 1e6f)) continue;
    s.position.set(roundHalfAwayFromZero<irr::s32>(p.X), roundHalfAwayFromZero<irr::s32>(p.Y));
    if (altitudeKnown) {
      s.altitudeText = altitudeText(difference, input.altitudeUnitFactor);
      s.altitudeColour = altitudeColour(difference, input.redScale, input.greenScale);
    }
    s.name = t.name;
    out.push_back(std::move(s));
  }
  return out;
}

double Map2DTraffic::scaleBarValue(double x) {
  const size_t count = sizeof(kScaleUnits) / sizeof(kScaleUnits[0]);
  size_t i = 0;
  while (i < count && kScaleUnits[i] < x) ++i;
  if (i == 0) return kScaleUnits[0];
  if (i == count) return kScaleUnits[count - 1];
  const double below = kScaleUnits[i - 1], above = kScaleUnits[i];
  // For x = 4 the neighbours are 2 and 5 and 5 is closer; x = 3.5 is a tie and gives 2.
  return above - x < x - below ? above : below;
}

std::string Map2DTraffic::scaleBarText(double value) {
  char text[32];
  if (value > 1.0) {
    std::snprintf(text, sizeof(text), "%d", int(value));
  } else {
    // A value of exactly 1 takes this branch and reads "1.0", while larger steps are whole numbers
    // and lose nothing as int.
    std::snprintf(text, sizeof(text), "%.1f", value);
  }
  return text;
}

bool Map2DTraffic::shallReturnToFollowMode(uint32_t nowMs, uint32_t lastInteractionMs) {
  return TimeDiff(nowMs, lastInteractionMs) > 5000;
}
