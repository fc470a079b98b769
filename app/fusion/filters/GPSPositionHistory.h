#ifndef GPSPOSITIONHISTORY_H_INCLUDED
#define GPSPOSITIONHISTORY_H_INCLUDED

#include "ChartPosition.h"
#include "records/GPS_Data.h"

#include <vector3d.h>

// The two previously accepted positions of a GNSS subfilter, with their altitudes and times,
// and the acceleration that a new fix implies with them.
class GPSPositionHistory {
 public:
  // Both positions are known: the acceleration checks apply.
  bool isComplete() const { return hasLast && hasPrevious; }
  // previous := last; last := the fix's position and altitude at time t.
  void shift(const GPS_Data& fix, double t);
  // Forgets both positions; the times and altitudes stay.
  void forget() { hasLast = hasPrevious = false; }

  // Time spacings at t that no acceleration can be derived from (any at most 1e-8 s, or not a
  // number); withT1 adds t - previous time.
  bool timesInvalid(double t, bool withT1) const;

  // ((N - L) / (t - t0) - (L - P) / (t0 - t1)) / (mid(t, t0) - mid(t0, t1)) in the local plane of
  // the fix (m/s², X east, Y up, Z north). Only for a complete history with valid times.
  irr::core::vector3d<double> kinematicAcceleration(const GPS_Data& fix, double t) const;

  double getLastTime() const { return lastTime; }
  double getPreviousTime() const { return previousTime; }

 private:
  bool hasLast = false, hasPrevious = false;
  ChartPosition lastPosition, previousPosition;
  double lastAltitude = 0, previousAltitude = 0;
  double lastTime = 0, previousTime = 0;
};

#endif
