/*
 * Judges a fix by the acceleration it implies together with the stored earlier fixes. accept()
 * fills the history first, then checks times, turn and size in that order. A rejected fix is not
 * shifted into the history, so later accelerations are not computed from it.
 */
#include "Acceleration_Subfilter.h"

#include <cmath>

namespace {

irr::core::vector3d<double> unitOrZero(irr::core::vector3d<double> v) {
  const double length = v.getLength();
  return length > 0 ? v / length : v;
}

}  // namespace

Acceleration_Subfilter::Acceleration_Subfilter(double maxAcceleration,
                                               double maxVerticalAcceleration)
    : maxAcceleration(maxAcceleration), maxVerticalAcceleration(maxVerticalAcceleration) {}

bool Acceleration_Subfilter::accept(double t, GPS_Data* fix) {
  if (!history.isComplete()) {
    history.shift(*fix, t);
    return true;
  }
  if (history.timesInvalid(t, false)) {
    rating = GPS_Filter::QUALITY_BAD;
    return false;
  }
  const irr::core::vector3d<double> a = history.kinematicAcceleration(*fix, t);
  const bool ok = a.getLength() <= maxAcceleration && std::fabs(a.Y) < maxVerticalAcceleration;
  if (hasLastAcceleration) {
    const irr::core::vector3d<double> g(0, 9.81, 0);
    // -0.5 is the cosine of 120 degrees; a zero vector yields 0 and passes.
    if (unitOrZero(a - g).dotProduct(unitOrZero(lastAcceleration - g)) <= -0.5) {
      rating = GPS_Filter::QUALITY_BAD;
      return false;
    }
  }
  // A non-finite acceleration would block the turn test for good.
  if (std::isfinite(a.X) && std::isfinite(a.Y) && std::isfinite(a.Z)) {
    // Stored even if the size test failed, so the next fix is compared with it; a turn rejection
    // returns earlier and keeps the older one.
    lastAcceleration = a;
    hasLastAcceleration = true;
  }
  if (!ok) {
    rating = GPS_Filter::QUALITY_BAD;
    return false;
  }
  rating = GPS_Filter::QUALITY_GOOD;
  history.shift(*fix, t);
  return true;
}
