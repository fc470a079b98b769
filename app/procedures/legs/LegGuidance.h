#ifndef LEGGUIDANCE_H_INCLUDED
#define LEGGUIDANCE_H_INCLUDED

#include "ChartPosition.h"
#include "CourseElement.h"

#include <vector>

// The values of a leg that shape its guidance. The defaults are those of a leg before its
// factory writes its standard values (and those the null procedure keeps).
struct GuidanceSettings {
  double targetTurnRate = 3.0;       // degrees per second
  double targetGroundSpeed = 115.0;  // knots
  double positionTolerance = 15.24;  // metres (50 ft)
  double altitudeTolerance = 15.24;  // metres (50 ft)
  double speedTolerance = 10.0;      // knots
  bool checkAltitude = false;
  bool checkCourse = false;
  bool checkGroundSpeed = false;
};

// Guidance along one leg's course list: from the aircraft's position, altitude, ground speed and
// heading it finds the nearest point of the list, the next turn point ahead, bearing, remaining
// length and time, the lateral and vertical steering errors, three deviation warnings and
// whether the leg's end is reached. A leg holds one with its course list and forwards to it; the
// outputs describe the last update and stay until the next.
//
// Units: positions in degrees, altitudes in metres, ground speeds in knots, headings and courses
// in degrees true. Outputs: lengths in nautical miles, altitudes in feet, times in whole seconds.
class LegGuidance {
 public:
  GuidanceSettings settings;

  // Replaces the course list; the next update refers to the new one.
  void setCourseList(CourseList list);
  const CourseList& getCourseList() const { return courseList; }

  // The per-frame update. An empty list only sets the bearing to -1; a ground speed below
  // 0.1 kt (or none) gives an ETE of -1 and leaves the end flag as it is, so a leg never ends
  // while the aircraft stands still.
  void updatePosRelated(const ChartPosition& position, double altitude, double groundSpeed,
                        double heading);

  // The nearest point of the list to the aircraft (position, altitude in metres): its position,
  // the course over the ground of its segment, its altitude and the segment's gradient (metres
  // of climb per metre). With `update` it also sets the turn point, bearing, remaining length
  // and the altitude and course warnings, and returns the distance over the ground in metres
  // from the aircraft to the nearest point; without it nothing of this object changes. The
  // segment is chosen in the flat frame around the aircraft, the point on it lies on its great
  // circle. A segment of zero length counts as its start point. An empty list writes nothing; a
  // single point is its own turn point and writes no out-parameter.
  double findClosest(const ChartPosition& position, double altitude, ChartPosition& closest,
                     double& course, double& closestAltitude, double& gradient, bool update);

  // Cross-track distance, steer direction, desired altitude and altitude deviation of the
  // aircraft against the course line through `closest` on `course`.
  void calculateSteeringErrors(const ChartPosition& closest, double course, double closestAltitude,
                               double gradient, const ChartPosition& position, double heading,
                               double altitude);

  // Length of the whole list in nautical miles; 0 for fewer than two points.
  double calcTotalLength() const;

  // The distance in metres flown during a 180-degree turn at the leg's target speed and rate;
  // infinite (no turn point ever) for a rate that is not positive.
  double turnPointDistance() const;

  // Back to the outputs of no update (bearing, length and ETE -1, no steering errors, no
  // warnings, no end): the aircraft's state is not known, so an old answer must not stand.
  void clearOutputs();

  // Whether the steering outputs come from an update since the last clear: an autopilot is
  // given no guidance without it.
  bool hasSteering() const { return steeringKnown; }

  // Returns whether the last update found the leg's end, and forgets it: a second call gives
  // false until an update finds the end again.
  bool shallSwitchToNextProc();

  double getBearing() const { return bearing; }         // degrees 0..360; -1 none
  double getLength() const { return remainingLength; }  // NM; -1 none
  int getETE() const { return ete; }                    // seconds; -1 none
  bool getAltitudeWarning() const { return altitudeWarning; }
  bool getCourseWarning() const { return courseWarning; }
  bool getGroundSpeedWarning() const { return groundSpeedWarning; }
  double getCrossTrackDistance() const { return crossTrackDistance; }  // NM
  bool getSteerRight() const { return steerRight; }
  double getDesiredAltitude() const { return desiredAltitude; }      // feet
  double getAltitudeDeviation() const { return altitudeDeviation; }  // feet, above the path > 0
  ChartPosition getClosestPosition() const { return closestPosition; }
  double getClosestCourse() const { return closestCourse; }
  double getClosestAltitude() const { return closestAltitude; }  // metres
  double getClosestGradient() const { return closestGradient; }
  ChartPosition getNextTurnPoint() const { return nextTurnPoint; }

 private:
  bool isEndReached(const ChartPosition& position, double heading) const;

  CourseList courseList;
  // Metres along the list from each point to its last: the remaining length is a look-up, not
  // a sum over the list every frame.
  std::vector<double> lengthToEnd;
  // The nearest segment of the last update. The search starts from its distance, so segments
  // that cannot be nearer are passed over cheaply; it belongs to the current list only.
  bool haveSeed = false;
  CourseElement seedFrom, seedTo;

  ChartPosition closestPosition;
  double closestCourse = 0.0;
  double closestAltitude = 0.0;
  double closestGradient = 0.0;
  ChartPosition nextTurnPoint;
  double bearing = -1.0;
  double remainingLength = -1.0;
  int ete = -1;
  double crossTrackDistance = 0.0;
  double altitudeDeviation = 0.0;
  double desiredAltitude = 0.0;
  bool steerRight = false;
  bool steeringKnown = false;
  bool altitudeWarning = false;
  bool courseWarning = false;
  bool groundSpeedWarning = false;
  bool endReached = false;
};

#endif
