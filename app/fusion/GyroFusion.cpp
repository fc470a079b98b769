#include "GyroFusion.h"

#include "AttitudeFromVectors.h"

#include "Geodesy.h"
#include "Timing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double NO_RATE = 99999.0;
constexpr double SLERP_THRESHOLD = 0.05;
constexpr double MIN_STEP = 0.025;
constexpr double GRAVITY = 9.81;
// m/s²: a few per cent of scale error of an uncalibrated accelerometer; a bank of 18°.
constexpr double GRAVITY_TOLERANCE = 0.5;

// A weight that is not a number counts as none.
GyroFusion::Vector finiteOrZero(GyroFusion::Vector v) {
  for (double* c : {&v.X, &v.Y, &v.Z})
    if (!std::isfinite(*c)) *c = 0;
  return v;
}

// The fraction 1 - base^dt toward the reference; base is kept in [0, 1].
double pull(double base, double dt) { return 1.0 - std::pow(std::min(std::max(base, 0.0), 1.0), dt); }

Quaternion interpolate(const Quaternion& a, const Quaternion& b, double t) {
  Quaternion q;
  q.slerp(a, b, t, SLERP_THRESHOLD);
  return q;
}

// The raw readings of the rest detector (no derivative: see smoothedSeries).
std::unique_ptr<GyroFusion::Series> restSeries() {
  const GyroFusion::Vector none(9999, 9999, 9999);
  return std::make_unique<GyroFusion::Series>(none, 0.0, nullptr, nullptr, 0.001, 1.0, false, 1.0);
}

// The blurred readings with their derivative. The difference quotient of two raw readings is
// dominated by the sensor noise: its Gaussian mean telescopes to (newest reading - older mean) /
// 1.25 s, so a 1 kHz MEMS gyro at rest reads about 0.18 °/s² and never stays below a 0.24 °/s²
// limit for 10 s. The quotient of the blurred readings, blurred, is the slope of the signal and
// sees rest through the noise.
std::unique_ptr<GyroFusion::Series> smoothedSeries() {
  const GyroFusion::Vector none(9999, 9999, 9999);
  auto derivative =
      std::make_unique<GyroFusion::Series>(none, 0.0, nullptr, nullptr, 0.001, 1.0, false, 1.0);
  return std::make_unique<GyroFusion::Series>(none, 0.0, nullptr, std::move(derivative), 0.001,
                                              1.0, false, 1.0);
}

}  // namespace

GyroFusion::GyroFusion(double autoCalibFactor, double restAccThreshhold, double restGyrThreshhold,
                       double autoCalibRecoveryTime)
    : lastFuseTime(getSecs()),
      driftSum(0, 0, 0),
      driftRate(NO_RATE, NO_RATE, NO_RATE),
      driftRateChange(NO_RATE, NO_RATE, NO_RATE),
      driftStart(getSecs()),
      referenceSetStart(getSecs()),
      axisWeights(0, 0, 0),
      accSeries(restSeries()),
      gyroSeries(restSeries()),
      accSmoothed(smoothedSeries()),
      gyroSmoothed(smoothedSeries()),
      accMean(0, 0, 0),
      accRest(0, 0, 0),
      gyroMean(0, 0, 0),
      gyroRest(0, 0, 0),
      autoCalibFactor(autoCalibFactor),
      restAccThreshhold(restAccThreshhold),
      restGyrThreshhold(restGyrThreshhold),
      autoCalibRecoveryTime(autoCalibRecoveryTime) {}

void GyroFusion::setCalibrationMatrix(Matrix3x3& installation) {
  if (isFinite(installation)) calibration = installation.getTranspose();
}

void GyroFusion::clearDrift() {
  axisWeights = Vector(0, 0, 0);
  driftSum = Vector(0, 0, 0);
  driftRate = Vector(NO_RATE, NO_RATE, NO_RATE);
  driftRateChange = Vector(NO_RATE, NO_RATE, NO_RATE);
}

void GyroFusion::checkReferenceSet(void* set, double time) {
  if (set == referenceSet) return;
  clearDrift();
  driftStart = getSecs();
  referenceSetStart = time;
  referenceSet = set;
}

void GyroFusion::hlp_fuseSet(void* set, double time) {
  if (std::isfinite(time)) checkReferenceSet(set, time);
}

bool GyroFusion::finalStep(Matrix3x3& gyroAttitude, Matrix3x3& out, double time, double dt) {
  autoCalib(gyroAttitude, out, time, dt);
  lastFuseTime = time;
  return true;
}

bool GyroFusion::fuseN(double time, Matrix3x3 G, const std::list<Matrix3x3>& references,
                       double base, void* set, Vector weights, Matrix3x3& out) {
  if (!std::isfinite(time) || std::isnan(base) || !isFinite(G)) return false;
  checkReferenceSet(set, time);
  axisWeights = finiteOrZero(weights);
  const double dt = time - lastFuseTime;
  if (!(dt >= MIN_STEP)) return false;
  const Quaternion qG(G);
  const Quaternion qGh(removeHeadingFromMatrix(G));
  std::list<std::pair<double, Quaternion>> candidates;
  for (const Matrix3x3& E : references) {
    if (!isFinite(E)) continue;
    const Quaternion qEh(removeHeadingFromMatrix(E));
    candidates.emplace_back(angle2weight(qGh.angleWith(qEh)),
                            interpolate(qG, Quaternion(E), pull(base, dt)));
  }
  // Without a reference there is nothing to pull toward: the identity would level the
  // attitude and turn it north at every step.
  if (candidates.empty()) return false;
  Quaternion fused;
  slerpN(fused, &candidates);
  out = fused.toMatrix();
  return finalStep(G, out, time, dt);
}

bool GyroFusion::fuse(bool valid, double time, Matrix3x3 G, Matrix3x3 E, double base, void* set,
                      Vector weights, Matrix3x3& out) {
  if (!std::isfinite(time) || !isFinite(G)) return false;
  checkReferenceSet(set, time);
  axisWeights = finiteOrZero(weights);
  if (!valid || !isFinite(E) || std::isnan(base)) {
    clearDrift();
    driftStart = getSecs();
    out = G;
    return false;
  }
  const double dt = time - lastFuseTime;
  if (dt < MIN_STEP) {
    out = G;
    return false;
  }
  out = interpolate(Quaternion(G), Quaternion(E), pull(base, dt)).toMatrix();
  return finalStep(G, out, time, dt);
}

bool GyroFusion::fuse2(bool valid1, bool valid2, double time, Matrix3x3 G, Matrix3x3 E1,
                       Matrix3x3 E2, double base1, double base2, void* set, Vector weights,
                       Matrix3x3& out) {
  if (!std::isfinite(time) || !isFinite(G)) return false;
  valid1 = valid1 && isFinite(E1) && !std::isnan(base1);
  valid2 = valid2 && isFinite(E2) && !std::isnan(base2);
  checkReferenceSet(set, time);
  axisWeights = finiteOrZero(weights);
  const double dt = time - lastFuseTime;
  if (!valid1 && !valid2) {
    clearDrift();
    driftStart = getSecs();
    out = G;
    return false;
  }
  if (dt < MIN_STEP) {
    out = G;
    return false;
  }
  if (valid1 != valid2) {
    return valid1 ? fuse(true, time, G, E1, base1, set, weights, out)
                  : fuse(true, time, G, E2, base2, set, weights, out);
  }
  const Quaternion qG(G);
  Quaternion q1 = interpolate(qG, Quaternion(E1), pull(base1, dt));
  Quaternion q2 = interpolate(qG, Quaternion(E2), pull(base2, dt));
  const Quaternion qGh(removeHeadingFromMatrix(G));
  const double w1 = angle2weight(qGh.angleWith(Quaternion(removeHeadingFromMatrix(E1))));
  const double w2 = angle2weight(qGh.angleWith(Quaternion(removeHeadingFromMatrix(E2))));
  Quaternion fused;
  slerp2(fused, w1, q1, w2, q2);
  out = fused.toMatrix();
  return finalStep(G, out, time, dt);
}

double GyroFusion::slerpN(Quaternion& out, std::list<std::pair<double, Quaternion>>* weighted) {
  if (weighted == nullptr || weighted->empty()) {
    out = Quaternion();
    return 0;
  }
  auto it = weighted->begin();
  Quaternion acc = it->second;
  double wAcc = it->first;
  for (++it; it != weighted->end(); ++it) {
    const double s = it->first + wAcc;
    // Also skips a sum that is not a number.
    if (!(s >= 1e-6)) continue;
    acc = interpolate(acc, it->second, it->first / s);
    wAcc = s;
  }
  out = acc;
  return wAcc;
}

double GyroFusion::slerp2(Quaternion& out, double weightA, Quaternion& a, double weightB,
                          Quaternion& b) {
  const double s = weightA + weightB;
  if (!(s >= 1e-6)) {
    out = a;
    return weightA;
  }
  out = interpolate(a, b, weightB / s);
  return s;
}

double GyroFusion::angle2weight(double angle) {
  return std::max(1e-7, std::pow(1.0 - angle / 3.141592654, 32));
}

double GyroFusion::singleFuse(Matrix3x3& out, Matrix3x3& a, Matrix3x3& b, double base,
                              double exponent) {
  Quaternion qa(a), qb(b), q;
  const double angle = singleFuseQ(q, qa, qb, base, exponent);
  out = q.toMatrix();
  return angle;
}

double GyroFusion::singleFuseQ(Quaternion& out, Quaternion& a, Quaternion& b, double base,
                               double exponent) {
  out = interpolate(a, b, pull(base, exponent));
  return a.angleWith(b);
}

void GyroFusion::autoCalib(Matrix3x3& G, Matrix3x3& F, double time, double dt) {
  if (!(time - referenceSetStart > 30.0)) {
    driftStart = time;
    return;
  }
  const Matrix3x3 C = G.getTranspose() * F;
  double x, y, z, angle;
  Quaternion(C).toAngleAxis(x, y, z, angle);
  const Vector v = calibration * (Vector(x, y, z) * angle);
  if (!isFinite(v)) return;
  driftSum += v;
  const double span = time - driftStart;
  if (!(span > 0) || !(dt > 0)) return;
  const Vector rate = driftSum / span;
  driftRateChange = (rate - driftRate) / dt;
  driftRate = rate;
}

void GyroFusion::resetConvergence() { lastFuseTime = getSecs(); }

int GyroFusion::detectRest(Vector acceleration, Vector angularRate, double groundSpeed,
                           double time) {
  const Vector g = calibration * angularRate;
  // A reading that is not finite would stay in the smoothed derivatives for seconds.
  if (!isFinite(acceleration) || !isFinite(g) || !std::isfinite(time)) {
    atRest = false;
    return 2;
  }
  accSeries->addSample(acceleration, time);
  gyroSeries->addSample(g, time);
  // Standing, the accelerometer measures gravity alone. The length test keeps a steady turn
  // without a ground speed (whose smoothed readings are as steady as at rest) from being taken
  // for rest, and its rate for a bias. The cheap tests come first: in flight, where the ground
  // speed rules rest out, the blurs are not needed, and the smoothed series resume after the gap.
  const bool possible = time - manualCalibrationTime > 0.5 * autoCalibRecoveryTime &&
                        groundSpeed < 1.0 &&
                        std::fabs(acceleration.getLength() - GRAVITY) < GRAVITY_TOLERANCE;
  if (!possible) {
    atRest = false;
    return 2;
  }
  accSmoothed->addSample(accSeries->calcLastValueBlured(), time);
  gyroSmoothed->addSample(gyroSeries->calcLastValueBlured(), time);
  const Vector dA = accSmoothed->getDerivativeList()->calcLastValueBlured();
  const Vector dG = gyroSmoothed->getDerivativeList()->calcLastValueBlured();
  const bool rest =
      dA.getLength() < restAccThreshhold && dG.getLength() * RAD2DEG < restGyrThreshhold;
  if (!rest) {
    atRest = false;
    return 2;
  }
  if (!atRest) {
    atRest = true;
    accMean = acceleration;
    accCount = 1;
    gyroMean = g;
    gyroCount = 1;
    restStart = time;
    return 0;
  }
  if (time - restStart >= 10.0) {
    accRest = accMean;
    gyroRest = gyroMean;
    accMean = acceleration;
    gyroMean = g;
    accCount = gyroCount = 1;
    restStart = time;
    return 1;
  }
  const double n = accCount, m = gyroCount;
  accMean = accMean * (n / (n + 1)) + acceleration / (n + 1);
  accCount += 1;
  gyroMean = gyroMean * (m / (m + 1)) + g / (m + 1);
  gyroCount += 1;
  return 0;
}

void GyroFusion::getRestParams(Vector& gyroOffset, double& accLengthBias) {
  gyroOffset = -gyroRest;
  accLengthBias = 9.81 - accRest.getLength();
}

void GyroFusion::resetAverages(double time) {
  accMean = Vector(0, 0, 0);
  accCount = 0;
  gyroMean = Vector(0, 0, 0);
  gyroCount = 0;
  restStart = time;
}

bool GyroFusion::checkGyroOffset(double time, Vector& offset, double minInterval,
                                 double maxRateChange) {
  offset = Vector(0, 0, 0);
  // The ramps divide by the recovery time.
  if (!(autoCalibRecoveryTime > 0)) return false;
  if (!(time - driftStart > minInterval)) return false;
  const double limit = maxRateChange / RAD2DEG;
  for (double c : {driftRateChange.X, driftRateChange.Y, driftRateChange.Z})
    if (!(std::fabs(c) <= limit)) return false;
  const double k = std::min((time - driftStart) / 120.0, 1.0);
  // Times before a calibration give no correction rather than the power of a negative number.
  const double m =
      std::pow(std::max(std::min((time - manualCalibrationTime) / autoCalibRecoveryTime, 1.0), 0.0),
               6.6439);
  const double r = std::max((time - restCalibrationTime) / autoCalibRecoveryTime * 2.5, 0.0);
  const double f = r < 1 ? std::pow(r, 6.6439) : 1.0;
  Vector result;
  result.X = k * autoCalibFactor * m * f * axisWeights.X * driftRate.X;
  result.Y = k * autoCalibFactor * m * f * axisWeights.Y * driftRate.Y;
  result.Z = k * autoCalibFactor * m * f * axisWeights.Z * driftRate.Z;
  if (!isFinite(result)) return false;
  offset = result;
  driftStart = time;
  driftSum = Vector(0, 0, 0);
  driftRate = Vector(NO_RATE, NO_RATE, NO_RATE);
  driftRateChange = Vector(NO_RATE, NO_RATE, NO_RATE);
  autoCalibCount += 1;
  return true;
}

bool GyroFusion::getCalibratedAssumption(double time) {
  if (autoCalibRecoveryTime >= time - manualCalibrationTime ||
      autoCalibRecoveryTime >= time - restCalibrationTime) {
    autoCalibCount = 20;
    return true;
  }
  return autoCalibCount >= 20;
}

void GyroFusion::OnManuallyCalibrated(double manualTime, double restTime) {
  // A time that is not a number would hold the rest detector off for good.
  if (std::isfinite(manualTime)) manualCalibrationTime = manualTime;
  if (std::isfinite(restTime)) restCalibrationTime = restTime;
}

void GyroFusion::resetAutoCalib() {
  clearDrift();
  driftStart = getSecs();
}
