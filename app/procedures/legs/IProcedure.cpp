/*
 * Holds what all legs share: the general values, the target altitude, the location and its record
 * in a flight plan. A leg gets its values either from its factory or from a record, where unusable
 * fields fall back to standard ones. Derived legs add their own fields around insertInIni and the
 * record constructor, and hand their course list to the guidance object. Position updates, the
 * closest point, steering errors and the switch to the next leg are then passed on to that object.
 */
#include "IProcedure.h"

#include "IChart.h"
#include "IChartElement.h"
#include "IProcedureFactory.h"
#include "IniFile.h"

#include "Geodesy.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A chart-element leg's element is found again within this radius of its saved position: the
// record keeps positions to six significant digits only.
constexpr double kRelocationRadiusNM = 3.0;

// The number a record's text starts with (leading blanks skipped); false when it starts with
// none or the number is not finite.
bool parseNumber(const std::string& text, double& out) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  // strtod stops at the first character that does not fit, so "12abc" reads as 12. It also accepts
  // "nan" and "inf", which the finite check refuses. On failure `out` keeps its value, and callers
  // rely on that for their defaults.
  if (end == begin || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// A general value from the record, or the standard one where the record has none that lies in
// [low, high] (a leg flown with a turn rate or tolerance of 0 would never end).
double generalValue(const IniFile& file, const std::string& section, unsigned index,
                    const char* field, double standard, double low, double high,
                    bool lowExclusive) {
  double value = 0.0;
  if (!parseNumber(file.get(section, IProcedure::recordKey(index, field)), value)) return standard;
  // A value out of range is replaced, not clamped: a turn rate of 12 becomes the standard rate,
  // not 10. `lowExclusive` makes the lower bound itself invalid, as a tolerance of 0 needs.
  if (value > high || value < low || (lowExclusive && value == low)) return standard;
  return value;
}

// Any number other than 0 is true; a missing field or a word such as "true" is false.
bool recordFlag(const IniFile& file, const std::string& section, unsigned index,
                const char* field) {
  double value = 0.0;
  return parseNumber(file.get(section, IProcedure::recordKey(index, field)), value) &&
         value != 0.0;
}

}  // namespace

// Builds the one key format used for reading and writing: index 3 and "course" give
// "proc[3].course". Changing it makes saved plans unreadable.
std::string IProcedure::recordKey(unsigned index, const char* field) {
  return "proc[" + std::to_string(index) + "]." + field;
}

// %g keeps six significant digits, so a longitude of 123.456789 is saved as 123.457. The longest
// results, such as "-1.23457e+308", fit well within the buffer.
std::string IProcedure::recordNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

bool IProcedure::readRecordNumber(const IniFile& file, const std::string& section,
                                  unsigned index, const char* field, double& out) {
  return parseNumber(file.get(section, recordKey(index, field)), out);
}

// The factory receives the leg while only its base part exists. Virtual calls made from there
// reach IProcedure's versions, and members of the derived leg are not yet initialised.
IProcedure::IProcedure(IProcedureFactory* factory) : factory(factory) {
  if (factory) factory->writeGeneralValues(this);
}

// Reads the common fields in an order that matters: general values, altitude, then location, where
// an unreadable position ends the constructor early. Callers have to check isRecordUsable before
// using the leg.
IProcedure::IProcedure(IChart* chart, IProcedureFactory* factory, IniFile* file,
                       const std::string& section, unsigned index)
    : factory(factory) {
  if (!file) {
    recordUsable = false;
    return;
  }
  // A reloaded leg must fly the radius and speed a new one would: its kind's standard values.
  const GuidanceSettings standard = factory ? factory->standardGeneralValues() : GuidanceSettings();
  GuidanceSettings& values = guidance.settings;
  values.targetTurnRate =
      generalValue(*file, section, index, "targetTurnRate", standard.targetTurnRate, 0.5, 10.0, false);
  values.targetGroundSpeed = generalValue(*file, section, index, "targetGroundSpeed",
                                          standard.targetGroundSpeed, 10.0, 1000.0, false);
  // An upper bound that refuses absurd numbers only; the tolerances share it together with an
  // excluded 0.
  const double huge = 1e9;
  values.positionTolerance = generalValue(*file, section, index, "positionTolerance",
                                          standard.positionTolerance, 0.0, huge, true);
  values.altitudeTolerance = generalValue(*file, section, index, "altitudeTolerance",
                                          standard.altitudeTolerance, 0.0, huge, true);
  values.speedTolerance = generalValue(*file, section, index, "speedTolerance",
                                       standard.speedTolerance, 0.0, huge, true);
  // Unlike the numbers above, a missing flag does not take the factory's standard but reads as
  // off.
  values.checkAltitude = recordFlag(*file, section, index, "checkAltitude");
  values.checkCourse = recordFlag(*file, section, index, "checkCourse");
  values.checkGroundSpeed = recordFlag(*file, section, index, "checkGroundSpeed");

  // "auto" or a missing or unreadable altitude: the leg keeps the altitude it starts at, never
  // a descent to 0 m.
  const std::string altitude = file->get(section, recordKey(index, "targetAltitude"));
  double metres = 0.0;
  targetAltitude = altitude != "auto" && parseNumber(altitude, metres) ? metres : AUTO_ALTITUDE;

  double type = 0.0;
  parseNumber(file->get(section, recordKey(index, "loctype")), type);
  // Anything but exactly 1 or 2 becomes kind 0, so 3, 1.5 and a missing field are treated alike.
  locationType = type == 1.0 || type == 2.0 ? int(type) : 0;
  double longitude = 0.0, latitude = 0.0;
  // The latitude must lie within the poles, while the longitude needs only to be finite.
  const bool finite =
      parseNumber(file->get(section, recordKey(index, "locpos.longitude")), longitude) &&
      parseNumber(file->get(section, recordKey(index, "locpos.latitude")), latitude) &&
      latitude >= -90.0 && latitude <= 90.0;
  locationPosition = ChartPosition(longitude, latitude);
  // Kind 0 does not depend on a saved place, so its record stays usable without a readable
  // position.
  if (locationType != 0 && !finite) {
    recordUsable = false;
    return;
  }
  if (locationType != 2) return;

  double ownType = -1.0;
  // Without a saved type there is no search, because position alone could pick a different kind of
  // element lying at the same place.
  const bool typed = parseNumber(file->get(section, recordKey(index, "ownType")), ownType);
  // User elements have negative indices: "found" is its own flag.
  bool found = false;
  int nearest = 0;
  double best = 0.0;
  if (chart && typed) {
    for (int candidate :
         chart->findChartElementsInVicinity(locationPosition, kRelocationRadiusNM, false, false)) {
      IChartElement* element = chart->getChartElement(candidate);
      // Skips candidates that do not load or have another type, so a nearer element of the wrong
      // type cannot win.
      if (!element || double(element->getType()) != ownType) continue;
      const double distance = calcDistance2(locationPosition, element->getPosition());
      // The first match is taken whatever its distance, so `best` needs no large starting value.
      // At equal distance the earlier candidate stays.
      if (!found || distance < best) {
        found = true;
        nearest = candidate;
        best = distance;
      }
    }
  }
  locationChartIndex = found ? nearest : 0;
  // An element that is not found again does not cost the leg: it becomes a free position at the
  // saved coordinates. When one is found, the saved coordinates are kept as well and not replaced
  // by the element's.
  if (!found) locationType = 1;
}

// Writes the fields the record constructor reads. Overrides call this first and then add their own
// under the same index. The "name" field holds the factory's name, not the leg's own.
void IProcedure::insertInIni(IChart* chart, IniFile* file, const std::string& section,
                             unsigned index) {
  if (!file) return;
  const GuidanceSettings& values = guidance.settings;
  auto set = [&](const char* field, const std::string& value) {
    file->set(section, recordKey(index, field), value);
  };
  set("name", factory ? factory->getName() : std::string());
  set("loctype", std::to_string(locationType));
  set("locpos.longitude", recordNumber(locationPosition.longitude));
  set("locpos.latitude", recordNumber(locationPosition.latitude));
  set("targetTurnRate", recordNumber(values.targetTurnRate));
  set("targetGroundSpeed", recordNumber(values.targetGroundSpeed));
  set("targetAltitude", targetAltitude == AUTO_ALTITUDE ? "auto" : recordNumber(targetAltitude));
  set("positionTolerance", recordNumber(values.positionTolerance));
  set("altitudeTolerance", recordNumber(values.altitudeTolerance));
  set("speedTolerance", recordNumber(values.speedTolerance));
  set("checkAltitude", values.checkAltitude ? "1" : "0");
  set("checkCourse", values.checkCourse ? "1" : "0");
  set("checkGroundSpeed", values.checkGroundSpeed ? "1" : "0");
  if (locationType == 2 && chart) {
    // If the chart or the element is missing, no type is written here; a record without one is
    // reloaded as kind 1 at the same position.
    if (IChartElement* element = chart->getChartElement(locationChartIndex))
      set("ownType", std::to_string(int(element->getType())));
  }
}

bool IProcedure::isDraggable() const {
  return locationType != 0;
}

// Turns the leg into a free position, even if it was tied to an element. The null chart makes an
// overriding recalculateName choose its free-position name. The course list is not rebuilt here;
// that takes a new calculateCourseList.
void IProcedure::dragTo(const ChartPosition& position) {
  if (!isDraggable()) return;
  locationType = 1;
  locationPosition = position;
  recalculateName(nullptr);
}

void IProcedure::dragTo(IChart* chart, int index) {
  if (!chart || !isDraggable()) return;
  IChartElement* element = chart->getChartElement(index);
  // Checked before any field changes, so a drop on an element that does not load leaves the leg as
  // it was.
  if (!element) return;
  locationType = 2;
  locationChartIndex = index;
  locationPosition = element->getPosition();
  recalculateName(chart);
}

// A hook for legs whose name depends on their location; the base has no name to update.
void IProcedure::recalculateName(IChart* chart) {
  (void)chart;
}

void IProcedure::updatePosRelated(const ChartPosition& position, double altitude,
                                  double groundSpeed, double heading) {
  guidance.updatePosRelated(position, altitude, groundSpeed, heading);
}

// The default leaves the decision to the guidance; a leg such as HoldingProcedure overrides it to
// stay active.
bool IProcedure::shallSwitchToNextProc() {
  return guidance.shallSwitchToNextProc();
}

ChartPosition IProcedure::getFinalPosition() const {
  const CourseList& list = guidance.getCourseList();
  // Before a course list is set the answer is (0, 0), which is also a real place, so callers
  // cannot tell the two apart by the result.
  return list.empty() ? ChartPosition(0.0, 0.0) : list.back().position;
}

ChartPosition IProcedure::getStartPosition() const {
  const CourseList& list = guidance.getCourseList();
  return list.empty() ? ChartPosition(0.0, 0.0) : list.front().position;
}

double IProcedure::findClosest(const ChartPosition& position, double altitude,
                               ChartPosition& closest, double& course, double& closestAltitude,
                               double& gradient, bool update) {
  return guidance.findClosest(position, altitude, closest, course, closestAltitude, gradient,
                              update);
}

// Takes the closest point, course, altitude and gradient that findClosest returns through its
// reference parameters, so that call comes first.
void IProcedure::calculateSteeringErrors(const ChartPosition& closest, double course,
                                         double closestAltitude, double gradient,
                                         const ChartPosition& position, double heading,
                                         double altitude) {
  guidance.calculateSteeringErrors(closest, course, closestAltitude, gradient, position, heading,
                                   altitude);
}
