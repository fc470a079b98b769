/*
 * Decides whether nearby traffic deserves a banner and words it. One pass over the targets drops
 * the own aircraft and those known to be outside the altitude band, tallies the rest in three
 * distance classes and remembers the nearest. A target that fits no class does not cause a warning
 * by itself. The text is then built from the tallies, and the level follows from the closest class
 * that holds a target.
 */
#include "records/traffic/TrafficWarning.h"

#include "AirData.h"
#include "Geodesy.h"
#include "MathUtils.h"
#include "StringUtils.h"
#include "UnitFactors.h"
#include "records/traffic/Traffic_Data.h"

#include <cmath>

namespace {


// The two flags start true and fall with the first target that lacks the value. The difference
// starts far beyond real ones, so the first known difference replaces it.
struct DistanceClass {
  int count = 0;
  bool allWithPosition = true;
  bool allWithAltitude = true;
  double smallestDifference = 999999.0;  // metres, with its sign
};

std::string upper(const std::string& s) {
  return convertStringToUpper(s);
}

// The distance class 2 (< 0.5 NM), 1 (< 1 NM), 0 (< 2 NM) or -1, and the distance in metres.
int classify(const TrafficElement& target, const ChartPosition& own, double& distance) {
  if (target.hasPosition()) {
    distance = calcDistance2(own, ChartPosition(target.longitude, target.latitude));
    const double nm = distance / METRES_PER_NM;
    if (nm < 0.5) return 2;
    if (nm < 1.0) return 1;
    if (nm < 2.0) return 0;
    return -1;
  }
  // Without a position the receiver's signal-strength class stands in for the distance.
  switch (target.capabilityIndex) {
    case 8:
      distance = 2778.0;
      return 0;
    case 9:
      distance = 926.0;
      return 1;
    case 10:
      distance = 463.0;
      return 2;
    default:
      distance = 999999.9999999999;
      return -1;
  }
}

std::wstring classLine(int cls, const DistanceClass& c, const TrafficWarningInput& input) {
  static const wchar_t* const labels[] = {L"<2.0NM", L"<1.0NM", L"<0.5NM"};
  std::wstring line = labels[cls];
  if (c.allWithAltitude) {
    // Rounds to tens in the display unit: 47 m with factor 1 gives 4.7, then 5, then "+50m". A
    // negative number brings its own minus sign, so only the plus is added by hand.
    const long rounded = roundHalfAwayFromZero(c.smallestDifference * input.altitudeFactor / 10.0) * 10;
    line += rounded >= 0 ? L" +" : L" ";
    line += std::to_wstring(rounded) + input.altitudeLabel + L" ";
  }
  line += c.allWithPosition ? L" ADS-B " : L" Mode-S/C ";
  line += std::to_wstring(c.count) + L"x\n";
  return line;
}

}  // namespace

bool isOwnAircraft(const TrafficElement& target, const OwnAircraft& own) {
  const bool icaoKnown = own.icaoAddress != 0 && own.icaoAddress <= 0xFFFFFFu;
  // The cast matters for a negative address: it becomes a number above 0xFFFFFF and so cannot
  // equal a known own address.
  if (icaoKnown && uint32_t(target.icaoAddress) == own.icaoAddress) return true;
  return !own.callsign.empty() && upper(target.name) == upper(own.callsign);
}

std::optional<TrafficWarning> computeTrafficWarning(const Traffic_Data& traffic,
                                                    const TrafficWarningInput& input) {
  DistanceClass classes[3];
  const TrafficElement* closest = nullptr;
  // Must stay above the distance classify gives a target of unknown range, so that such a target
  // can be remembered too. Once a warning is due, a target from one of the classes has displaced
  // it.
  double closestDistance = 1000000.0;
  bool warningDue = false;
  const double band = std::fabs(input.bandFeet * METRES_PER_FOOT);

  for (const auto& entry : traffic.targets) {
    const TrafficElement& target = entry.second;
    if (input.aircraft && isOwnAircraft(target, *input.aircraft)) continue;

    double distance = 0.0;
    const int cls = classify(target, input.ownPosition, distance);

    bool altitudeKnown = target.altitude != TrafficElement::invalidInt;
    double difference = 0.0;
    if (altitudeKnown) {
      difference = convertPressureAltitude2MSL(target.altitude * METRES_PER_FOOT,
                                               input.referencePressure) -
                   input.ownAltitude;
      // A difference that cannot be computed must not hide the target: it counts as unknown.
      altitudeKnown = std::isfinite(difference);
      if (altitudeKnown && std::fabs(difference) > band) continue;
    }

    if (distance < closestDistance) {
      closest = &target;
      closestDistance = distance;
    }
    if (cls < 0) continue;
    DistanceClass& c = classes[cls];
    ++c.count;
    c.allWithPosition = c.allWithPosition && target.hasPosition();
    c.allWithAltitude = c.allWithAltitude && altitudeKnown;
    if (altitudeKnown && std::fabs(difference) < std::fabs(c.smallestDifference)) {
      c.smallestDifference = difference;
    }
    warningDue = true;
  }
  if (!warningDue) return std::nullopt;

  TrafficWarning warning;
  warning.text = L"TRAFFIC WARNING:\n";
  for (int cls = 2; cls >= 0; --cls) {
    if (classes[cls].count > 0) warning.text += classLine(cls, classes[cls], input);
  }
  if (closest) {
    warning.text += L"Closest:";
    const std::wstring name = convertUtf8ToWString(stripSpaces(closest->name));
    if (!name.empty()) warning.text += L" Callsign: " + name;
    if (input.ownHeading && closest->hasPosition()) {
      const double bearing = calcBearing2(input.ownPosition,
                                          ChartPosition(closest->longitude, closest->latitude));
      // Each hour covers 30 degrees, centred on its direction. With bearing 100 and heading 350
      // the relative angle is 110, which gives 3.67 and so 4 o'clock; 10 degrees rounds to 0,
      // which is spoken as 12.
      long clock = roundHalfAwayFromZero(Angle0to360(bearing - *input.ownHeading) / 30.0);
      if (clock == 0) clock = 12;
      warning.text += L" (" + std::to_wstring(clock) + L" o'clock)";
    }
  }
  warning.level = classes[2].count > 0 ? 3 : classes[1].count > 0 ? 2 : 1;
  return warning;
}
