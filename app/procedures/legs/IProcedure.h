#ifndef IPROCEDURE_H_INCLUDED
#define IPROCEDURE_H_INCLUDED

#include "ChartPosition.h"
#include "CourseElement.h"
#include "LegGuidance.h"

#include <limits>
#include <string>

class IChart;
class IniFile;
class IProcedureFactory;

// One leg of the flight plan: a target location, the general values that shape its path, the
// course list it builds from the state in which it begins, and the guidance the per-frame update
// writes into it. The procedure manager owns the legs of the plan; a leg never owns its factory.
//
// The manager drives every leg the same way: calculateCourseList whenever the plan or the leg
// changes (from the aircraft's state for the active leg, from the end of the previous leg's list
// for the later ones), then once per frame updatePosRelated and shallSwitchToNextProc on the
// active leg.
//
// Units: positions in degrees, altitudes in metres, ground speeds in knots, courses and headings
// in degrees true. Guidance outputs: lengths in nautical miles, altitudes in feet, whole seconds.
class IProcedure {
 public:
  // The kind of a leg; also the position of its factory in the manager's registry.
  enum Type { Null = 0, Direct = 1, Holding = 2, Approach = 3, Intercept = 4 };
  // A target altitude of "auto": the leg has none of its own.
  static constexpr double AUTO_ALTITUDE = std::numeric_limits<double>::max();

  // The plain leg: no location, the guidance defaults, then the factory's general values (a
  // null factory writes none).
  explicit IProcedure(IProcedureFactory* factory);
  // Leg `index` of a saved flight plan's section: the common keys of the leg record (see
  // insertInIni). A general value that is missing, not finite or out of its range reads as the
  // factory's standard value (standardGeneralValues); a chart-element location is looked up again within 3 NM by its element
  // type, and becomes a free position where none is found. The factory's general values are
  // not applied: everything comes from the file.
  IProcedure(IChart* chart, IProcedureFactory* factory, IniFile* file, const std::string& section,
             unsigned index);
  virtual ~IProcedure() = default;
  IProcedure(const IProcedure&) = delete;
  IProcedure& operator=(const IProcedure&) = delete;

  // True unless the leg has no location.
  virtual bool isDraggable() const;
  // Moves the location to a free position (the chart index stays as it was); nothing when the
  // leg is not draggable.
  virtual void dragTo(const ChartPosition& position);
  // Moves the location to the chart element with that index; nothing without a chart, when the
  // leg is not draggable or when the chart cannot load the element.
  virtual void dragTo(IChart* chart, int index);
  // Rebuilds the leg's name from its location; the chart may be null.
  virtual void recalculateName(IChart* chart);
  // The per-frame guidance update (see LegGuidance::updatePosRelated).
  virtual void updatePosRelated(const ChartPosition& position, double altitude, double groundSpeed,
                                double heading);
  // No guidance while the aircraft's state is not known: bearing, length and ETE -1, no
  // steering errors.
  void clearGuidance() { guidance.clearOutputs(); }
  // Whether the steering outputs are from an update since the last clear.
  bool hasGuidance() const { return guidance.hasSteering(); }
  // Whether the last update found the leg's end; a second call gives false.
  virtual bool shallSwitchToNextProc();
  // The position of the last and the first point of the course list; (0, 0) for an empty list.
  virtual ChartPosition getFinalPosition() const;
  virtual ChartPosition getStartPosition() const;
  // Whether the target altitude may be changed after the leg was made.
  virtual bool isLocationAltitudeMutable() const { return false; }
  // The target altitude in metres; AUTO_ALTITUDE for none.
  virtual void setLocationAltitude(double metres) { targetAltitude = metres; }
  virtual double getLocationAltitude() const { return targetAltitude; }
  // Replaces the course list: the leg begins at start, at that altitude, flying that course.
  virtual void calculateCourseList(const ChartPosition& start, double altitude, double course) = 0;
  virtual std::string getName() const = 0;
  virtual Type getType() const = 0;
  // Writes the common keys of the leg record "proc[<index>].<key>" into the section; legs with
  // keys of their own call it first. The chart serves only the location element's type.
  virtual void insertInIni(IChart* chart, IniFile* file, const std::string& section,
                           unsigned index);
  // False for a leg read from a record whose location is not a finite position: the plan skips
  // it rather than fly to a place that does not exist.
  bool isRecordUsable() const { return recordUsable; }

  // The key of a leg record's field: "proc[2].name".
  static std::string recordKey(unsigned index, const char* field);
  // A number as the records store it: six significant digits, exponent form only below 1e-4
  // and from 1e6 on (8.123456 -> "8.12346", 49.0 -> "49").
  static std::string recordNumber(double value);
  // The finite number the text of a leg record's field starts with; false (out untouched) when
  // the field is missing or holds none.
  static bool readRecordNumber(const IniFile& file, const std::string& section, unsigned index,
                               const char* field, double& out);

  // 0 no location, 1 a free position, 2 a chart element.
  int getLocationType() const { return locationType; }
  // The chart index of the location element; meaningful for location type 2.
  int getLocationChartIndex() const { return locationChartIndex; }
  ChartPosition getLocationPosition() const { return locationPosition; }
  // The leg's course list; it stays valid until the list is next recomputed, so a caller that
  // keeps it copies it.
  const CourseList& getCourseList() const { return guidance.getCourseList(); }
  IProcedureFactory* getFactory() const { return factory; }

  // The general values; factories write them into new legs.
  GuidanceSettings& generalValues() { return guidance.settings; }
  const GuidanceSettings& generalValues() const { return guidance.settings; }
  double getTargetTurnRate() const { return guidance.settings.targetTurnRate; }
  double getTargetGroundSpeed() const { return guidance.settings.targetGroundSpeed; }
  double getPositionTolerance() const { return guidance.settings.positionTolerance; }
  double getAltitudeTolerance() const { return guidance.settings.altitudeTolerance; }
  double getSpeedTolerance() const { return guidance.settings.speedTolerance; }
  bool getCheckAltitude() const { return guidance.settings.checkAltitude; }
  bool getCheckCourse() const { return guidance.settings.checkCourse; }
  bool getCheckGroundSpeed() const { return guidance.settings.checkGroundSpeed; }

  // The outputs of the last update.
  double getBearing() const { return guidance.getBearing(); }  // degrees; -1 none
  double getLength() const { return guidance.getLength(); }    // NM; -1 none
  int getETE() const { return guidance.getETE(); }             // seconds; -1 none
  bool getAltitudeWarning() const { return guidance.getAltitudeWarning(); }
  bool getCourseWarning() const { return guidance.getCourseWarning(); }
  bool getGroundSpeedWarning() const { return guidance.getGroundSpeedWarning(); }
  double getCrossTrackDistance() const { return guidance.getCrossTrackDistance(); }  // NM
  bool getSteerRight() const { return guidance.getSteerRight(); }
  double getDesiredAltitude() const { return guidance.getDesiredAltitude(); }      // feet
  double getAltitudeDeviation() const { return guidance.getAltitudeDeviation(); }  // feet
  ChartPosition getNextTurnPoint() const { return guidance.getNextTurnPoint(); }

  // The nearest point of the course list (see LegGuidance::findClosest); without `update` the
  // leg does not change.
  double findClosest(const ChartPosition& position, double altitude, ChartPosition& closest,
                     double& course, double& closestAltitude, double& gradient, bool update);
  void calculateSteeringErrors(const ChartPosition& closest, double course,
                               double closestAltitude, double gradient,
                               const ChartPosition& position, double heading, double altitude);
  // Length of the course list in nautical miles; 0 for fewer than two points.
  double calcTotalLength() const { return guidance.calcTotalLength(); }

 protected:
  void setCourseList(CourseList list) { guidance.setCourseList(std::move(list)); }

  int locationType = 0;
  int locationChartIndex = 0;
  ChartPosition locationPosition;
  double targetAltitude = AUTO_ALTITUDE;
  LegGuidance guidance;
  IProcedureFactory* factory;
  bool recordUsable = true;
};

#endif
