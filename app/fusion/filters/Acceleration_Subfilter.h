#ifndef ACCELERATION_SUBFILTER_H_INCLUDED
#define ACCELERATION_SUBFILTER_H_INCLUDED

#include "GPSPositionHistory.h"
#include "IGPS_Subfilter.h"

// Rejects a fix whose implied acceleration is too large, or turns by 120 degrees or more against
// the previous one. A simpler judge than Extended_Acceleration_Subfilter; an accepted fix rates
// good again, so one rejection does not mark the GNSS bad for good.
class Acceleration_Subfilter : public IGPS_Subfilter {
 public:
  Acceleration_Subfilter(double maxAcceleration, double maxVerticalAcceleration);

  bool accept(double time, GPS_Data* fix) override;
  void reset() override { history.forget(); }
  GPS_Filter::QualityRating getGPSQualityRating() override { return rating; }

 private:
  GPS_Filter::QualityRating rating = GPS_Filter::QUALITY_GOOD;
  double maxAcceleration;
  double maxVerticalAcceleration;
  GPSPositionHistory history;
  irr::core::vector3d<double> lastAcceleration;
  bool hasLastAcceleration = false;
};

#endif
