#ifndef TRAFFICPATTERNAPPROACH_H_INCLUDED
#define TRAFFICPATTERNAPPROACH_H_INCLUDED

#include "IApproach.h"

// A full traffic circuit around the runway at pattern altitude: joined at its most convenient
// point, then downwind, base and final to the threshold, along the runway, climb-out upwind and
// crosswind, and round again to the joining point, where the list ends. With left traffic the
// circuit lies left of the landing direction and every turn is a left turn; right traffic is
// its mirror image. Turns of the circuit are flown at 3 deg/s whatever the leg's turn rate.
class TrafficPatternApproach : public IApproach {
 public:
  // patternAltitude in metres above mean sea level.
  TrafficPatternApproach(ICommonAppContext* context, const AppRunway& runway,
                         const FinalApproachFix& faf, FAFType type, bool leftTraffic,
                         double patternAltitude, IProcedureFactory* factory);
  // The approach record, then "isLeftTraffic" (missing: right traffic) and "tpAltitude"
  // (missing: 0).
  TrafficPatternApproach(ICommonAppContext* context, IniFile* file, const std::string& section,
                         unsigned index, IProcedureFactory* factory);

  void calculateCourseList(const ChartPosition& start, double altitude, double course) override;
  void insertInIni(IChart* chart, IniFile* file, const std::string& section,
                   unsigned index) override;
  const std::string& getAppId() const override { return appId; }

  bool isLeftTraffic() const { return leftTraffic; }
  double getPatternAltitude() const { return patternAltitude; }  // metres

  // The numbers that shape a circuit.
  struct Figures {
    double speed = 0.0;          // m/s
    double radius = 0.0;         // turn radius at 3 deg/s, metres
    double quarterTurn = 0.0;    // D: metres flown in a quarter turn at 3 deg/s
    double fafDistance = 0.0;    // metres, at least 100 (a shorter one counts as 926)
    double gradient = 0.0;       // of the final, at least 0.0524 (3 degrees)
    double baseAltitude = 0.0;   // w: where the turn onto final begins, metres
    double finalCourse = 0.0;    // fc: the course the turn onto final ends on, degrees
    double baseExtension = 0.0;  // metres the base leg is stretched, 0 for none
  };
  // For a runway course R, ground speed (kt), FAF (position, altitude) and distance, threshold
  // (position, elevation), side and pattern altitude.
  static Figures figures(double runwayCourse, double groundSpeed, const ChartPosition& faf,
                         double fafAltitude, double fafDistance, const ChartPosition& threshold,
                         double thresholdElevation, bool leftTraffic, double patternAltitude);

  // "TrafficPatternApproach"
  static const std::string appId;

 private:
  bool leftTraffic = false;
  double patternAltitude = 0.0;
};

#endif
