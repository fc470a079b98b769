#ifndef PROCEDUREMANAGERSTANDIN_H_INCLUDED
#define PROCEDUREMANAGERSTANDIN_H_INCLUDED

#include "ChartPosition.h"
#include "CourseElement.h"

#include <cstdint>
#include <functional>

// One leg of the flight plan as the instruments see it.
class IProcedure {
 public:
  virtual ~IProcedure() = default;
  // Degrees from the aircraft to the leg's next turn point; -1 when there is none.
  virtual double getBearing() const = 0;
  // Remaining distance in nautical miles as of the last update; -1 before the first.
  virtual double getLength() const = 0;
  // Whole seconds to the end of the leg; -1 when unknown (too slow, or not updated yet).
  virtual int32_t getETE() const = 0;
  // 0 none, 1 a free position, 2 a chart element.
  virtual int getLocationType() const = 0;
  // The chart element of the leg's location (meaningful for location type 2).
  virtual uint32_t getLocationChartIndex() const = 0;
  virtual ChartPosition getLocationPosition() const = 0;
  // The leg's check switches (its keys "checkAltitude", "checkCourse", "checkGroundSpeed").
  virtual bool getCheckAltitude() const = 0;
  virtual bool getCheckCourse() const = 0;
  virtual bool getCheckGroundSpeed() const = 0;
  // True when that check is on and the last guidance update found the deviation beyond the
  // leg's tolerance.
  virtual bool getAltitudeWarning() const = 0;
  virtual bool getCourseWarning() const = 0;
  virtual bool getGroundSpeedWarning() const = 0;
  // The points of the leg's course line, in flying order; empty for no leg.
  virtual const CourseList& getCourseList() const = 0;
};

// A leg given by its values, as a test or a caller scripts it; the defaults are those of no
// leg at all.
class FixedLeg : public IProcedure {
 public:
  double bearing = -1.0;
  double length = -1.0;
  int32_t ete = -1;
  int locationType = 0;
  uint32_t locationChartIndex = 0;
  ChartPosition locationPosition;
  bool checkAltitude = false;
  bool checkCourse = false;
  bool checkGroundSpeed = false;
  // The deviations found; they warn only while their check is on.
  bool altitudeDeviates = false;
  bool courseDeviates = false;
  bool groundSpeedDeviates = false;
  CourseList courseList;

  double getBearing() const override { return bearing; }
  double getLength() const override { return length; }
  int32_t getETE() const override { return ete; }
  int getLocationType() const override { return locationType; }
  uint32_t getLocationChartIndex() const override { return locationChartIndex; }
  ChartPosition getLocationPosition() const override { return locationPosition; }
  bool getCheckAltitude() const override { return checkAltitude; }
  bool getCheckCourse() const override { return checkCourse; }
  bool getCheckGroundSpeed() const override { return checkGroundSpeed; }
  bool getAltitudeWarning() const override { return checkAltitude && altitudeDeviates; }
  bool getCourseWarning() const override { return checkCourse && courseDeviates; }
  bool getGroundSpeedWarning() const override { return checkGroundSpeed && groundSpeedDeviates; }
  const CourseList& getCourseList() const override { return courseList; }
};

// Stands in for the flight-plan guidance until flight plans exist: there is never a flight
// plan, so the current leg is the null procedure, unless a caller sets a leg of its own.
class ProcedureManager {
 public:
  // The active leg, or the null procedure when there is none; never null.
  IProcedure* getCurrentProcedure() { return current ? current : &nullProcedure; }
  IProcedure* getNullProcedure() { return &nullProcedure; }
  // Per-frame guidance; the stand-in computes nothing (its legs are given, not flown).
  void Update(bool calcNavigation);

  // Makes `leg` (not owned; it must outlive its time as the current leg) the active leg, or
  // clears it with null. Told to onProcedureChanged, as a new leg would be.
  void setCurrentProcedure(IProcedure* leg);
  // Empties the flight plan (its legs name elements the chart database no longer holds): the
  // current leg is the null procedure again, told to onProcedureChanged.
  void deleteAllProcedures();
  // The panel manager's OnProcedureChanged, set by the application.
  std::function<void()> onProcedureChanged;

 private:
  FixedLeg nullProcedure;
  IProcedure* current = nullptr;
};

#endif
