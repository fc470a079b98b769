#ifndef TRAFFICWARNING_H_INCLUDED
#define TRAFFICWARNING_H_INCLUDED

#include "ChartPosition.h"

#include <cstdint>
#include <optional>
#include <string>

class TrafficElement;
class Traffic_Data;

// The current aircraft as the traffic warning knows it, to leave the own aircraft out.
struct OwnAircraft {
  // Counts only as a 24-bit address other than 0 (a profile without one holds 0xFFFFFFFF).
  uint32_t icaoAddress = 0xFFFFFFFFu;
  // Counts only when not empty; compared in ASCII upper case.
  std::string callsign;
};

// The target is the own aircraft: its address or its call sign (any letter case) is the profile's.
bool isOwnAircraft(const TrafficElement& target, const OwnAircraft& own);

struct TrafficWarningInput {
  ChartPosition ownPosition;
  double ownAltitude = 0.0;        // metres, indicated
  double referencePressure = 0.0;  // hPa, turns the targets' pressure altitudes into altitudes
  std::optional<double> ownHeading;  // degrees true
  std::optional<OwnAircraft> aircraft;
  int bandFeet = 0;  // targets farther above or below are ignored
  // The altitude display unit: metres times this factor, and its label.
  double altitudeFactor = 1.0;
  std::wstring altitudeLabel = L"m";
};

struct TrafficWarning {
  std::wstring text;
  int level = 0;  // banner level: 3 within 0.5 NM, 2 within 1 NM, 1 within 2 NM
};

// The banner text for the targets within 2 NM and within the altitude band, by distance class
// (closest class first) with the nearest altitude difference, and the closest target with its
// call sign and clock position. Nothing when no target is that close.
std::optional<TrafficWarning> computeTrafficWarning(const Traffic_Data& traffic,
                                                    const TrafficWarningInput& input);

#endif
