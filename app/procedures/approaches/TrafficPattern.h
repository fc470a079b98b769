#ifndef TRAFFICPATTERN_H_INCLUDED
#define TRAFFICPATTERN_H_INCLUDED

#include "AApproachProfile.h"

// A left or right traffic circuit with a 1 NM final: makes a TrafficPatternApproach flown
// 1000 ft above the airport.
class TrafficPattern : public AApproachProfile {
 public:
  TrafficPattern(bool left, std::wstring label);

  IProcedure* create(ApproachProcedureFactory* factory) override;

  bool isLeft() const { return left; }
  // The circuit's altitude in metres: 1000 ft above the airport.
  static double patternAltitudeMetres(int elevationFeet);

 protected:
  double shortestFinalNM() const override { return 0.5; }

 private:
  bool left;
};

#endif
