/*
 * Carries a GNSS fix through each pass of the fusion loop. process() filters and classifies it,
 * and a new accepted position extends the histories, from which velocity and acceleration are
 * derived for the estimators. publish() then chooses between the fix as it is, the fix with
 * advanced time, and a dead-reckoned position. endPass() has to come last: process() and publish()
 * both recognise a new fix by comparing its stamp with the one endPass() stored in the previous
 * pass.
 */
#include "GnssMotionModel.h"

#include "Extended_Acceleration_Subfilter.h"
#include "GPSLowPassFilter.h"
#include "Geodesy.h"
#include "IRotationEstimation.h"
#include "UnitFactors.h"

#include <cmath>

namespace {

constexpr double MS_TO_KNOTS = 1.9438444924406046;
// The GNSS acceleration is taken to decay by 0.85 per second: k = -ln 0.85.
constexpr double DECAY = 0.16251892949777494;
// The reciprocal of DECAY, in seconds; it appears when the decaying acceleration is integrated.
constexpr double DECAY_TIME = 6.153129380622034;

}  // namespace

// Splits the offset into hours, minutes and a rest below one minute, then carries upwards from the
// milliseconds. 23:59:59.800 plus 500 ms becomes 1300 ms, so 300 with carry 1, and the carry runs
// through seconds and minutes to give 00:00:00.300.
void extrapolateTime(GPS_Data& out, const GPS_Data& in, unsigned dtMs) {
  out.timeStamp = in.timeStamp + dtMs;
  const unsigned h = dtMs / 3600000u;
  const unsigned m = (dtMs % 3600000u) / 60000u;
  const unsigned rest = dtMs % 60000u;
  int ms = in.millisecond + int(rest % 1000u);
  int carry = ms / 1000;
  out.millisecond = ms % 1000;
  int s = in.second + int(rest / 1000u) + carry;
  carry = s / 60;
  out.second = s % 60;
  int minutes = in.minute + int(m) + carry;
  carry = minutes / 60;
  out.minute = minutes % 60;
  int hours = in.hour + int(h) + carry;
  out.hour = hours > 23 ? hours % 24 : hours;
}

GnssMotionModel::GnssMotionModel(bool useFilter, double maxAccG, int timeoutMs, double now,
                                 std::function<void(const std::string&)> log)
    : useFilter(useFilter),
      log(std::move(log)),
      filter(std::make_unique<GPS_Filter>()),
      positionHistory(3, ChartPosition()),
      altitudeHistory(3, 0),
      trackHistory(3, 0),
      speedHistory(3, 0),
      timeHistory(3, now),
      velocitySeries(V(), 0, nullptr, nullptr, 0.05, 2.0 / 3.0, false, 2.0 / 3.0),
      velocityHistory(2, V()),
      velocityTimes(2, now),
      gnssAccSeries(V(), 0, nullptr, nullptr, 0.05, 1.0, false, 1.0),
      lastAcceptedTime(now),
      fixAgeLimit(int(3.0 * timeoutMs)) {
  // The filter owns the subfilter; the raw pointer is kept only to feed it accelerometer vectors
  // and stays valid as long as the filter exists.
  subfilter = new Extended_Acceleration_Subfilter(9.81 * maxAccG);
  filter->addSubFilter(subfilter);
}

GnssMotionModel::~GnssMotionModel() = default;

void GnssMotionModel::changeSource(const GPS_Data& fix, double now) {
  if (log) log("Change of gps source\n");
  // Three pushes replace every slot, so no later difference mixes positions or times of two
  // sources.
  for (int i = 0; i < 3; ++i) {
    positionHistory.push(ChartPosition(fix.longitude, fix.latitude));
    altitudeHistory.push(fix.altitude);
    trackHistory.push(fix.groundTrack);
    speedHistory.push(fix.groundSpeed);
    timeHistory.push(now);
  }
  for (int i = 0; i < 2; ++i) {
    velocityHistory.push(V());
    velocityTimes.push(now);
  }
  derivedAcc = V();
  if (useFilter) filter->reset();
}

// The order of the tests matters: three satellites or fewer is BAD whatever else holds. A fix that
// misses GOOD is judged by speed in knots: with 8 satellites and a pdop of 6 it is POOR at 3 knots
// but BAD at 20. Below 5 knots a missing track does not prevent GOOD.
GnssMotionModel::Quality GnssMotionModel::classify(const GPS_Data& fix, int ageMs, double since,
                                                   int fixAgeLimitMs) {
  const double speed = fix.groundSpeed;
  const bool basic = since <= 2.0 && ageMs <= 2000 && fix.pdop < 5.0 && ageMs <= fixAgeLimitMs &&
                     fix.fixQuality != 0;
  if (fix.satellites <= 3) return BAD;
  if (basic && fix.status != 0 && fix.altitudeAvailable && fix.positionAvailable &&
      (fix.groundTrackAvailable || speed < 5)) {
    return GOOD;
  }
  if (speed > 5) return BAD;
  return POOR;
}

void GnssMotionModel::process(GPS_Data& fix, bool hasFix, GPSLowPassFilter& lowPass, bool hasAcc,
                              const V& rawAcc, double now, uint32_t nowMs,
                              IRotationEstimation* const* estimators, int count) {
  // B. Plausibility filter; a pass without a fix is no new fix and no filter sees it.
  if (!hasFix) {
    result = GPS_Filter::NO_NEW_FIX;
  } else if (useFilter) {
    // Handed over before the filter runs, so that the subfilter already has this pass's vector
    // when it judges the fix.
    if (hasAcc) subfilter->setRelativeAcceleration(rawAcc, now);
    result = filter->filter(&fix, now);
    if (const GPS_Data* current = filter->getCurrentData()) fix = *current;
    if (result == GPS_Filter::REJECTED) {
      // Takes the rejected fix out of the low-pass window, where it would go on pulling the
      // averages, and continues with the output without it.
      fix = lowPass.popLast();
    } else {
      lastAcceptedTime = now;
      // The first pass after a rejection restarts the count, so dead reckoning waits for three new
      // positions again.
      if (previousResult == GPS_Filter::REJECTED) goodCount = 0;
    }
  } else {
    result = GPS_Filter::ACCEPTED;
    // Without the filter every new fix counts as accepted, so the age tests follow the fixes.
    if (fix.timeStamp != lastFixTime) lastAcceptedTime = now;
  }
  hadFix = hadFix || hasFix;
  const GPS_Filter::QualityRating rating = filter->getGPSQualityRating();
  // Result and rating go out on every pass, even without a fix; the motion values further down
  // follow only for a new position.
  for (int i = 0; i < count; ++i) {
    if (estimators[i] == nullptr) continue;
    estimators[i]->setGPSFilterResult(result);
    estimators[i]->setGPSFilterRating(rating);
  }

  // C. Age and quality class.
  if (fix.timeStamp != lastFixTime) fixReceiveMs = nowMs;
  ageMs = TimeDiff(nowMs, fixReceiveMs);
  since = now - lastAcceptedTime;
  quality = classify(fix, ageMs, since, fixAgeLimit);

  // D. A new fix extends the histories and gives the estimators the GNSS motion.
  const ChartPosition& newest = positionHistory[0];
  // Compared with the histories rather than the previous pass, so the fix that changeSource()
  // filled them with does not count as movement.
  const bool moved = fix.longitude != newest.longitude || fix.latitude != newest.latitude ||
                     fix.altitude != altitudeHistory[0];
  if (result != GPS_Filter::ACCEPTED || !moved || fix.timeStamp == lastFixTime) return;
  if (goodCount < 3) ++goodCount;
  positionHistory.push(ChartPosition(fix.longitude, fix.latitude));
  altitudeHistory.push(fix.altitude);
  trackHistory.push(fix.groundTrack);
  speedHistory.push(fix.groundSpeed);
  timeHistory.push(now);

  const double v = MPS_PER_KNOT * speedHistory[0];
  const double t = trackHistory[0] / RAD2DEG;
  const double dt = timeHistory[0] - timeHistory[1];
  const double vertical = dt != 0 ? (altitudeHistory[0] - altitudeHistory[1]) / dt : 0;
  // The horizontal part comes from the receiver's speed and track, the vertical part from the
  // altitude difference, which is set to 0 when no time has passed.
  const V velocity(v * std::sin(t), vertical, v * std::cos(t));
  const double tv = 0.5 * timeHistory[1] + 0.5 * timeHistory[2];
  velocityTimes.push(tv);
  velocitySeries.addSample(velocity, tv);
  velocityHistory.push(velocitySeries.calcLastValueBlured());

  const double tv0 = velocityTimes[0], tv1 = velocityTimes[1];
  V b0 = velocityHistory[0];
  const V& b1 = velocityHistory[1];
  // After construction or a source change the first two velocity times are equal; zero then
  // replaces a division by zero. Otherwise smoothed velocities of 10 and 12 m/s one second apart
  // give 2 m/s².
  derivedAcc = tv0 != tv1 ? (b0 - b1) / (tv0 - tv1) : V();
  gnssAccSeries.addSample(derivedAcc, 0.5 * (tv0 + tv1));
  // Adding gravity upwards turns the kinematic acceleration into the specific force an
  // accelerometer senses: at rest it reads 9.81 up, not 0.
  V accAbs = gnssAccSeries.calcLastValueBlured() + V(0, 9.81, 0);
  double track = fix.groundTrack;
  double speedMs = MPS_PER_KNOT * fix.groundSpeed;
  const double t0 = timeHistory[0], t1 = timeHistory[1];
  // The estimators receive pointers to local variables, which are valid only during each call.
  for (int i = 0; i < count; ++i) {
    IRotationEstimation* e = estimators[i];
    if (e == nullptr) continue;
    e->setAverageAcc_abs(&accAbs, tv1, tv0);
    e->setAverageVel_abs(&b0, t1, t0);
    e->setAverageGroundtrack(&track, t0, t1);
    e->setAverageGroundspeed(&speedMs, t0, t1);
  }
}

// Integrates an acceleration that fades exponentially, once for the velocity and twice for the
// displacement. For a = 1 m/s² after 1 s, e is 0.85: the velocity gains 6.153 * 0.15 = 0.923 m/s
// and the position 6.153 * (1 - 0.923) = 0.474 m. On failure velocityNow is already written but
// displacement is not.
bool GnssMotionModel::deadReckon(const V& v, const V& a, int ageMs, V& velocityNow,
                                 V& displacement) {
  const double t = ageMs / 1000.0;
  const double e = std::exp(-DECAY * t);
  velocityNow = v + a * (DECAY_TIME * (1 - e));
  const double up = std::fabs(velocityNow.Y);
  // Above 30 m/s vertical speed always fails; between 20 and 30 only when it exceeds the
  // horizontal speed. 25 up fails with 10 horizontal and passes with 50.
  if (up > 30 || (up > 20 && up > std::hypot(velocityNow.X, velocityNow.Z))) return false;
  displacement = v * t + a * (DECAY_TIME * (t - DECAY_TIME * (1 - e)));
  return true;
}

void GnssMotionModel::publish(GPS_Data& published, const GPS_Data& fix) {
  // A negative age would become a huge unsigned offset, so it counts as 0.
  const unsigned age = ageMs > 0 ? unsigned(ageMs) : 0u;
  // A new stamp is published directly. So is an old fix of less than GOOD quality unless it was
  // rejected: its position is not extrapolated, only its time.
  if (fix.timeStamp != lastFixTime || (result != GPS_Filter::REJECTED && isPoor())) {
    published = fix;
    if (ageMs > 10) extrapolateTime(published, fix, age);
    return;
  }
  if (since < 2.5 && goodCount > 2) {
    V velocityNow, d;
    // An implausible result leaves the published fix untouched in this pass. Clearing the count
    // keeps later passes from dead reckoning until three new positions have arrived.
    if (!deadReckon(velocityHistory[0], derivedAcc, ageMs, velocityNow, d)) {
      goodCount = 0;
      return;
    }
    const double altitude = altitudeHistory[0] + d.Y;
    // The horizontal displacement is relative to the newest stored position, but the height passed
    // is the absolute altitude.
    const ChartPosition p =
        Vector3df642ChartPosition(positionHistory[0], V(d.X, altitude, d.Z));
    published.latitude = p.latitude;
    published.longitude = p.longitude;
    published.altitude = altitude;
    published.groundSpeed = std::hypot(velocityNow.X, velocityNow.Z) * MS_TO_KNOTS;
    published.groundTrack = fix.groundTrack;
  }
  // Always counted from the fix's own time, not from the published one, so the age is not added
  // again on each pass.
  extrapolateTime(published, fix, age);
}

void GnssMotionModel::endPass(const GPS_Data& fix) {
  previousResult = result;
  lastFixTime = fix.timeStamp;
}
