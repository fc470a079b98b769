#ifndef DIRECTPROCEDURE_H_INCLUDED
#define DIRECTPROCEDURE_H_INCLUDED

#include "IProcedure.h"

#include <string>

class IChart;

// A leg straight to one target, a chart element or a free position: from where the previous
// leg ends (or from the aircraft) a short lead-in, a turn towards the target and the line.
class DirectProcedure : public IProcedure {
 public:
  // To the chart element with that index: its position, named after its short label. An element
  // that does not load leaves the position (0, 0) and the name empty (see targetFound).
  DirectProcedure(IChart* chart, int chartIndex, IProcedureFactory* factory);
  // To a free position, "Direct: User Position".
  DirectProcedure(const ChartPosition& position, IProcedureFactory* factory);
  // Leg `index` of a saved flight plan: the common record is all a direct-to stores.
  DirectProcedure(IChart* chart, IProcedureFactory* factory, IniFile* file,
                  const std::string& section, unsigned index);

  void recalculateName(IChart* chart) override;
  bool isLocationAltitudeMutable() const override { return true; }
  // The target altitude, or the start altitude while it is "auto"; the turn every 15 degrees.
  void calculateCourseList(const ChartPosition& start, double altitude, double course) override;
  std::string getName() const override { return name; }
  Type getType() const override { return Direct; }

  // False for a leg to a chart element that did not load when it was made.
  bool targetFound() const { return found; }

 private:
  std::string name;
  bool found = true;
};

#endif
