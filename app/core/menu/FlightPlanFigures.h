#ifndef FLIGHTPLANFIGURES_H_INCLUDED
#define FLIGHTPLANFIGURES_H_INCLUDED

#include <string>

namespace units {
class UnitConverter;
}

// The three result lines of the flight-plan window: the remaining distance of the plan, the
// time to fly it (ETAP) and the fuel it takes (EFAP) at what the pilot typed.
struct FlightPlanFigures {
  std::wstring distance;
  std::wstring etap;
  std::wstring efap;
};

// activeLegNm: the active leg's remaining length, negative before its first guidance update
// (then every figure reads "n/A": a time from a length not yet known would look valid);
// laterLegsNm: the course lengths of the legs after it. speedText is in the default speed
// unit, flowText per hour; a text that is not a number counts as 0.
FlightPlanFigures computeFlightPlanFigures(double activeLegNm, double laterLegsNm,
                                           const std::wstring& speedText,
                                           const std::wstring& flowText,
                                           const units::UnitConverter& units);

// Seconds as " HH:MMh" (a remainder over 30 s counts as a full minute); empty from seven days
// on, where such a figure means nothing.
std::wstring formatFlightTime(long long seconds);

#endif
