#ifndef INTERCEPTPROCEDURE_H_INCLUDED
#define INTERCEPTPROCEDURE_H_INCLUDED

#include "IProcedure.h"

#include <string>

class IChart;

// A leg that joins a straight course line through a chart element (a radial of a VOR, NDB or
// waypoint, or an airway segment ending there) at an intercept angle and follows it, towards
// the element or away from it. The line keeps its course when the leg is dragged elsewhere.
class InterceptProcedure : public IProcedure {
 public:
  // Through the chart element with that index. courseToElement: the line's course in degrees
  // true; the leg's name shows its reciprocal as the radial. With `to` the line is flown on
  // courseToElement + 180, otherwise on courseToElement. An element that does not load leaves
  // the position (0, 0) and the name empty (see targetFound).
  InterceptProcedure(IChart* chart, int chartIndex, double courseToElement, double interceptOffset,
                     bool to, IProcedureFactory* factory);
  // Leg `index` of a saved flight plan: the common record, then "courseToElement",
  // "interceptOffset" and "to". A course that is missing or not finite reads as 0 (and is
  // folded into 0..360), an intercept angle outside 25..90 degrees as 45, `to` is true for
  // any number but 0.
  InterceptProcedure(IChart* chart, IProcedureFactory* factory, IniFile* file,
                     const std::string& section, unsigned index);

  void recalculateName(IChart* chart) override;
  bool isLocationAltitudeMutable() const override { return true; }
  // The interception flown level at the start altitude, then the climb or descent to the
  // target altitude spread over it, then the line continued 100 m beyond its end.
  void calculateCourseList(const ChartPosition& start, double altitude, double course) override;
  std::string getName() const override { return name; }
  Type getType() const override { return Intercept; }
  void insertInIni(IChart* chart, IniFile* file, const std::string& section,
                   unsigned index) override;

  double getCourseToElement() const { return courseToElement; }
  double getInterceptOffset() const { return interceptOffset; }
  bool isTo() const { return to; }
  // False for a leg to a chart element that did not load when it was made.
  bool targetFound() const { return found; }

  // The intercept angles a leg is made with; a record outside them reads kDefaultOffset.
  static constexpr double kMinOffset = 25.0;
  static constexpr double kMaxOffset = 90.0;
  static constexpr double kDefaultOffset = 45.0;

 private:
  double courseToElement = 0.0;
  double interceptOffset = kDefaultOffset;
  bool to = true;
  std::string name;
  bool found = true;
};

#endif
