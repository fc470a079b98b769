#ifndef EXTENDED_ACCELERATION_SUBFILTER_H_INCLUDED
#define EXTENDED_ACCELERATION_SUBFILTER_H_INCLUDED

#include "GPSPositionHistory.h"
#include "IGPS_Subfilter.h"
#include "records/samples/SampleList.h"

#include <deque>
#include <utility>

// Compares the specific force that three GNSS positions imply with the accelerometer's over the
// same interval, and watches how fast the smoothed GNSS acceleration turns: a jump or a turn of
// 110 degrees or more rejects the fix; 60 to 110 degrees rates the GNSS doubtful.
class Extended_Acceleration_Subfilter : public IGPS_Subfilter {
 public:
  explicit Extended_Acceleration_Subfilter(double maxAcceleration);

  // Records an accelerometer vector (m/s²) at most once a millisecond, for 60 s. A vector or
  // time that is not finite is dropped.
  void setRelativeAcceleration(irr::core::vector3d<double> acceleration, double time);

  bool accept(double time, GPS_Data* fix) override;
  // Forgets the positions and the direction; history, series, rating and times stay.
  void reset() override;
  GPS_Filter::QualityRating getGPSQualityRating() override { return rating; }

  size_t getImuHistorySize() const { return imuHistory.size(); }

 private:
  // Mean accelerometer magnitude over [lo, hi]; consumes the entries before m2.
  double meanImuMagnitude(double lo, double hi, double m2);

  GPS_Filter::QualityRating rating = GPS_Filter::QUALITY_GOOD;
  double maxAcceleration;
  GPSPositionHistory history;
  std::deque<std::pair<irr::core::vector3d<double>, double>> imuHistory;
  SampleList<irr::core::vector3d<double>, double> gpsAccelerations;
  irr::core::vector3d<double> lastDirection;
  bool hasLastDirection = false;
  double lastCallTime = 0;
};

#endif
