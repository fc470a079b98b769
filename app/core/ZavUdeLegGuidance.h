#ifndef ZAVUDELEGGUIDANCE_H_INCLUDED
#define ZAVUDELEGGUIDANCE_H_INCLUDED

#include <string>

class IChart;
class IProcedure;
class ProcedureManager;
struct ProcedureData;
namespace units {
class UnitConverter;
}

// The guidance of the flight plan's active leg as the Zavude autopilot link sends it to the
// unit: steering values, target, remaining distance, bearing and target speed, and when the
// position they were computed from arrived (the link sends none once that is too old).
class ZavUdeLegGuidance {
 public:
  // Fills `out` from the active leg (the name as it is; the link makes it safe for a
  // sentence); false, with `out` unchanged, while the plan has no active leg or the leg has no
  // guidance since its last clear.
  static bool fill(const ProcedureManager* procedures, IChart* chart,
                   const units::UnitConverter* units, ProcedureData& out);
  // The label of the leg's chart element; "USER-WPT" for a leg to a free position and for an
  // element the chart does not hold.
  static std::string targetName(const IProcedure& leg, IChart* chart,
                                const units::UnitConverter* units);
};

#endif
