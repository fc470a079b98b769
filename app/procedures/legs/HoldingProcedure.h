#ifndef HOLDINGPROCEDURE_H_INCLUDED
#define HOLDINGPROCEDURE_H_INCLUDED

#include "IProcedure.h"

#include <string>

class IChart;
class PanelServices;

// A racetrack holding at a fix (a chart element or a free position): the shortest entry from
// where the leg begins to the fix on the inbound course, then one circuit of the pattern. The
// leg never asks to be left: the pilot leaves the holding by activating another leg.
class HoldingProcedure : public IProcedure {
 public:
  // Leg lengths outside (0, 50] NM are no holding a pilot flies: records read them as 2 NM.
  static constexpr double DEFAULT_LEG_LENGTH = 2.0;
  static constexpr double MAX_LEG_LENGTH = 50.0;

  // At the chart element with that index, named after its short label; an element that does not
  // load leaves the position (0, 0) and the name empty.
  HoldingProcedure(IChart* chart, int chartIndex, double inboundCourse, double legLength,
                   bool rightTurns, IProcedureFactory* factory);
  // At a free position, "Holding at: User Position".
  HoldingProcedure(const ChartPosition& position, double inboundCourse, double legLength,
                   bool rightTurns, IProcedureFactory* factory);
  // Leg `index` of a saved flight plan: the common record, then "course", "dmedistance" and
  // "rightturns". A course that is no finite number reads as 0, a leg length out of range as
  // 2 NM, a missing turn direction as left turns.
  HoldingProcedure(IChart* chart, IProcedureFactory* factory, IniFile* file,
                   const std::string& section, unsigned index);

  void recalculateName(IChart* chart) override;
  bool shallSwitchToNextProc() override { return false; }
  void insertInIni(IChart* chart, IniFile* file, const std::string& section,
                   unsigned index) override;
  bool isLocationAltitudeMutable() const override { return true; }
  // The entry (for a leg with a location) and the circuit: fix, turn, outbound leg, turn,
  // inbound leg back to the fix, at the target altitude or, while that is "auto", the start
  // altitude.
  void calculateCourseList(const ChartPosition& start, double altitude, double course) override;
  std::string getName() const override { return name; }
  Type getType() const override { return Holding; }

  double getInboundCourse() const { return inboundCourse; }
  double getLegLength() const { return legLength; }
  bool getRightTurns() const { return rightTurns; }
  // Location kind 0 at that position: the pattern flown where the aircraft is, without entry.
  void setFreePosition(const ChartPosition& position) {
    locationType = 0;
    locationPosition = position;
  }
  // False for a leg at a chart element that did not load when it was made.
  bool targetFound() const { return found; }
  // The program log the entry writes to; none by default.
  void setLog(PanelServices* services) { log = services; }

 private:
  std::string name;
  double inboundCourse = 0.0;  // degrees true, flown towards the fix
  double legLength = DEFAULT_LEG_LENGTH;  // NM
  bool rightTurns = true;
  bool found = true;
  PanelServices* log = nullptr;
};

#endif
