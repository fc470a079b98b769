#ifndef SYNTHETICFLIGHT_H_INCLUDED
#define SYNTHETICFLIGHT_H_INCLUDED

// A seeded synthetic flight for the attitude estimation: a true trajectory built from phases
// (standstill, acceleration along the track, straight level flight, coordinated turn, straight
// climb), the true attitude at any time, and the sensor readings a device fixed in the aircraft
// would give: accelerometer (along gravity), gyro, magnetometer, delta rotations that tile time
// and 1 Hz GNSS fixes. FlightDriver feeds all of it to estimators in the fusion thread's order.
// Header-only: only the fusion tests and benchmarks include it. Frames as the estimators'
// (device x right, y up, z forward; world x east, y up, z north).

#include "records/GPS_Data.h"
#include "Geodesy.h"
#include "IRotationEstimation.h"
#include "Matrix3x3.h"
#include "Quaternion.h"
#include "records/samples/SampleList.h"

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace synthetic {

using V = irr::core::vector3d<double>;
constexpr double DEG = 57.29577950560105;
constexpr double G = 9.81;

struct Phase {
  enum Kind { STANDSTILL, ACCELERATE, STRAIGHT, TURN, CLIMB };
  Kind kind;
  double duration;    // s
  double value = 0;   // ACCELERATE: m/s² along the track; TURN: bank, degrees, right positive;
                      // CLIMB: vertical speed, m/s
  double climb = 0;   // TURN: vertical speed, m/s ("a slight climb")
  std::string name() const {
    static const char* names[] = {"standstill", "accelerate", "straight", "turn", "climb"};
    return names[kind];
  }
};

struct Options {
  unsigned seed = 1;
  double imuRate = 200;
  double accNoise = 0.05;                  // m/s²
  double gyroNoise = 0.002;                // rad/s
  V gyroBiasDeg{0.1, -0.08, 0.05};         // °/s
  double gnssWander = 3;                   // m, σ of the error wandering over a minute
  double gnssWhite = 0.2;                  // m
  double velocityNoise = 0.05;             // m/s
  V hardIron{0.3, -0.2, 0.1};              // in the uncalibrated magnetometer reading only
  V magneticField{0, -1.4, -1};            // world; level facing north reads (0, -1.4, -1)
};

// The true state at one IMU step.
struct TruthSample {
  double t;
  Matrix3x3 attitude;
  V position;     // m, world
  V velocity;     // m/s, world
  V specificForce;// kinematic acceleration + (0, g, 0), world
  int phase;
};

class Flight {
 public:
  Flight(double startSpeed, double headingDeg, const std::vector<Phase>& phases,
         const Options& options = Options())
      : options(options), phases(phases) {
    build(startSpeed, headingDeg);
  }

  double duration() const { return truth.back().t; }
  double step() const { return 1 / options.imuRate; }
  const std::vector<TruthSample>& samples() const { return truth; }
  const Phase& phaseAt(double t) const { return phases[size_t(at(t).phase)]; }
  const std::vector<Phase>& getPhases() const { return phases; }
  int phaseIndexAt(double t) const { return at(t).phase; }
  // The nearest IMU step's true attitude.
  const Matrix3x3& attitude(double t) const { return at(t).attitude; }
  const TruthSample& at(double t) const {
    long i = std::lround(t * options.imuRate);
    if (i < 0) i = 0;
    if (i >= long(truth.size())) i = long(truth.size()) - 1;
    return truth[size_t(i)];
  }
  // The true body rate over (t - step, t] as the gyro convention has it: delta =
  // fromAngleAxis(rate / |rate|, |rate| * step).
  V trueRate(size_t i) const {
    if (i == 0) return V();
    Quaternion q(truth[i - 1].attitude.getTranspose() * truth[i].attitude);
    double x, y, z, a;
    q.toAngleAxis(x, y, z, a);
    if (a > M_PI) a -= 2 * M_PI;
    return V(x, y, z) * (a * options.imuRate);
  }
  const Options& getOptions() const { return options; }

 private:
  // Nose along the velocity, wings level to the horizon, then banked (right wing down for a
  // positive bank).
  static Matrix3x3 attitudeOf(double headingDeg, double pathAngle, double bankDeg) {
    double h = headingDeg / DEG, b = bankDeg / DEG;
    V f(std::sin(h) * std::cos(pathAngle), std::sin(pathAngle), std::cos(h) * std::cos(pathAngle));
    V u0 = (V(0, 1, 0) - f * f.Y).normalize();
    V r0 = u0.crossProduct(f);
    V u = u0 * std::cos(b) + r0 * std::sin(b);
    return Matrix3x3(u, f);
  }

  void build(double speed, double heading) {
    const double dt = step();
    double t = 0, vertical = 0, bank = 0;
    V pos(0, 300, 0);
    truth.reserve(size_t(options.imuRate * 3600));
    auto push = [&](int phase, double accel, double verticalAccel) {
      double horizontal = speed;
      double path = std::atan2(vertical, horizontal);
      V track(std::sin(heading / DEG), 0, std::cos(heading / DEG));
      V vel = track * horizontal + V(0, vertical, 0);
      double turn = horizontal > 1 ? G * std::tan(bank / DEG) / horizontal : 0;
      // Kinematic acceleration: along the track, vertical, and the centripetal part of the turn.
      V right(std::cos(heading / DEG), 0, -std::sin(heading / DEG));
      V a = track * accel + V(0, verticalAccel, 0) + right * (turn * horizontal);
      truth.push_back({t, attitudeOf(heading, path, bank), pos, vel, a + V(0, G, 0), phase});
      pos += vel * dt;
      speed += accel * dt;
      vertical += verticalAccel * dt;
      heading += turn * DEG * dt;
    };
    for (size_t p = 0; p < phases.size(); ++p) {
      const Phase& ph = phases[p];
      long n = std::lround(ph.duration * options.imuRate);
      double accel = ph.kind == Phase::ACCELERATE ? ph.value : 0;
      if (ph.kind == Phase::STANDSTILL) speed = 0, vertical = 0;
      // Every phase begins by rolling from the bank it found to its own, and by changing from
      // the vertical speed it found to its own, over 2 s.
      double fromBank = bank, toBank = ph.kind == Phase::TURN ? ph.value : 0;
      double fromVertical = vertical;
      double toVertical = ph.kind == Phase::CLIMB ? ph.value : ph.kind == Phase::TURN ? ph.climb : 0;
      for (long i = 0; i < n; ++i) {
        double in = std::min(1.0, i * dt / 2);
        bank = fromBank + (toBank - fromBank) * in;
        double verticalAccel = in < 1 ? (toVertical - fromVertical) / 2 : 0;
        push(int(p), accel, verticalAccel);
        t += dt;
      }
    }
  }

  Options options;
  std::vector<Phase> phases;
  std::vector<TruthSample> truth;
};

// One IMU step's readings.
struct ImuReading {
  double t;
  V acc, gyro, mag, magUncalibrated;
  Matrix3x3 delta;  // rotation over (t - step, t]
};

// A 1 Hz GNSS fix and the world velocity it implies.
struct Fix {
  double t;
  GPS_Data data;
  V velocity;  // measured
};

// Produces the noisy readings of a flight, seeded.
class Sensors {
 public:
  explicit Sensors(const Flight& flight) : flight(flight), random(flight.getOptions().seed) {
    const Options& o = flight.getOptions();
    bias = o.gyroBiasDeg / DEG;
  }

  ImuReading imu(size_t i) {
    const Options& o = flight.getOptions();
    const TruthSample& s = flight.samples()[i];
    Matrix3x3 toDevice = s.attitude.getTranspose();
    ImuReading r;
    r.t = s.t;
    r.acc = toDevice * (-s.specificForce) + noise(o.accNoise);
    r.gyro = flight.trueRate(i) + bias + noise(o.gyroNoise);
    r.mag = toDevice * o.magneticField;
    r.magUncalibrated = r.mag + o.hardIron;
    double rate = r.gyro.getLength();
    Quaternion q;
    q.fromAngleAxis(rate ? r.gyro.X / rate : 0, rate ? r.gyro.Y / rate : 1,
                    rate ? r.gyro.Z / rate : 0, rate * flight.step());
    r.delta = q.toMatrix();
    return r;
  }

  // The fix at the truth sample i (taken once a second): position with an error wandering over
  // a minute plus white noise, velocity with white noise.
  Fix fix(size_t i) {
    const Options& o = flight.getOptions();
    const TruthSample& s = flight.samples()[i];
    double dtFix = lastFixTime < 0 ? 1 : s.t - lastFixTime;
    lastFixTime = s.t;
    double keep = std::exp(-dtFix / 60);
    wander = wander * keep + noise(o.gnssWander * std::sqrt(1 - keep * keep));
    V pos = s.position + wander + noise(o.gnssWhite);
    Fix f;
    f.t = s.t;
    f.velocity = s.velocity + noise(o.velocityNoise);
    GPS_Data& d = f.data;
    double metersPerDegree = 111319.49;
    d.latitude = 48.0 + pos.Z / metersPerDegree;
    d.longitude = 11.0 + pos.X / (metersPerDegree * std::cos(48.0 / DEG));
    d.altitude = pos.Y;
    long ms = std::lround(s.t * 1000) + 12L * 3600000;
    d.hour = int(ms / 3600000);
    d.minute = int(ms / 60000 % 60);
    d.second = int(ms / 1000 % 60);
    d.millisecond = int(ms % 1000);
    d.day = 14;
    d.month = 12;
    d.year = 2026;
    d.fixQuality = 1;
    d.fixType = 3;
    d.status = 1;
    d.satellites = 10;
    d.pdop = 1.4;
    d.hdop = 0.9;
    d.vdop = 1.1;
    double horizontal = std::hypot(f.velocity.X, f.velocity.Z);
    d.groundSpeed = horizontal / 0.514444444;
    d.groundTrack = horizontal > 0 ? std::fmod(std::atan2(f.velocity.X, f.velocity.Z) * DEG + 360, 360)
                                   : 0;
    d.timeAvailable = d.positionAvailable = d.altitudeAvailable = 1;
    d.dilutionOfPrecisionAvailable = d.dateAvailable = d.speedAvailable = 1;
    d.groundTrackAvailable = 1;
    return f;
  }

 private:
  V noise(double sigma) {
    std::normal_distribution<double> n(0, sigma);
    return V(n(random), n(random), n(random));
  }

  const Flight& flight;
  std::mt19937 random;
  V bias;
  V wander;
  double lastFixTime = -1;
};

// Runs a flight through estimators as the fusion thread does: filter verdicts, the GNSS-derived
// inputs on a new fix, then per estimator the iteration time, raw and blurred samples, the delta
// rotation and the multi-pass constants. calculate() is left to the caller after each step.
class FlightDriver {
 public:
  FlightDriver(const Flight& flight, std::vector<IRotationEstimation*> estimators,
               double fallbackSpeed = 61.73333328)
      : flight(flight), sensors(flight), estimators(std::move(estimators)),
        accBlur(V(0, -G, 0), 0, nullptr, nullptr, 0.001, 0.1, false, 0.1),
        magBlur(V(), 0, nullptr, nullptr, 0.001, 0.1, false, 0.1),
        gyroBlur(V(), 0, nullptr, nullptr, 0.001, 0.1, false, 0.1) {
    for (IRotationEstimation* e : this->estimators) {
      e->setFallbackSpeed(fallbackSpeed);
      e->setUserConvergenceParameter(0.5);
      e->setGPSSigmaOverT(3);
    }
  }

  // Advances one IMU step; false at the end of the flight.
  bool step(std::stringstream* debug = nullptr) {
    if (index >= flight.samples().size()) return false;
    ImuReading r = sensors.imu(index);
    now = r.t;
    bool newFix = index % size_t(flight.getOptions().imuRate) == 0;
    Fix fix;
    if (newFix) {
      fix = sensors.fix(index);
      lastFixTime = fix.t;
    }
    for (IRotationEstimation* e : estimators) {
      e->setDebugStream(debug);
      e->setGPSFilterResult(newFix ? GPS_Filter::ACCEPTED : GPS_Filter::NO_NEW_FIX);
      e->setGPSFilterRating(GPS_Filter::QUALITY_GOOD);
    }
    if (newFix) feedFix(fix);
    accBlur.addSample(r.acc, now);
    magBlur.addSample(r.mag, now);
    gyroBlur.addSample(r.gyro, now);
    V acc = accBlur.calcLastValueBlured(), mag = magBlur.calcLastValueBlured(),
      gyro = gyroBlur.calcLastValueBlured();
    double accT = accBlur.getBluredTime(), magT = magBlur.getBluredTime(),
           gyroT = gyroBlur.getBluredTime();
    for (IRotationEstimation* e : estimators) {
      e->setIterationTime(now);
      e->setAcc_rel(&r.acc, now);
      e->setBluredAcc_rel(&acc, accT);
      e->setMag_rel(&r.mag, now);
      e->setBluredMag_rel(&mag, magT);
      e->setGyro_rel(&r.gyro, now);
      e->setBluredGyro_rel(&gyro, gyroT);
      if (index > 0) e->setDeltaRotation(&r.delta, now - flight.step(), now);
      e->calculateMultiPassConstants();
    }
    ++index;
    return true;
  }

  // The GNSS level the fusion thread would pass: good fixes, the last accepted under 2.5 s old.
  ISensor::WarningLevel gnssLevel() const {
    return hasFix && now - lastFixTime < 2.5 ? ISensor::GOOD : ISensor::MAYBE_WRONG;
  }
  double time() const { return now; }

 private:
  void feedFix(const Fix& fix) {
    double speed = fix.data.groundSpeed * 0.514444444;
    double track = fix.data.groundTrack;
    V vel(speed * std::sin(track / DEG), fix.velocity.Y, speed * std::cos(track / DEG));
    if (hasFix) {
      double dt = fix.t - previousFix.t;
      V acc = (vel - previousVelocity) / dt + V(0, G, 0);
      for (IRotationEstimation* e : estimators) {
        e->setAverageAcc_abs(&acc, previousFix.t, fix.t);
        e->setAverageVel_abs(&vel, previousFix.t, fix.t);
        e->setAverageGroundtrack(&track, fix.t, previousFix.t);
        e->setAverageGroundspeed(&speed, fix.t, previousFix.t);
      }
    }
    hasFix = true;
    previousFix = fix;
    previousVelocity = vel;
  }

  const Flight& flight;
  Sensors sensors;
  std::vector<IRotationEstimation*> estimators;
  SampleList<V, double> accBlur, magBlur, gyroBlur;
  size_t index = 0;
  double now = 0;
  bool hasFix = false;
  double lastFixTime = -1e9;
  Fix previousFix;
  V previousVelocity;
};

// The angle between the true and the estimated attitude with the heading removed from both,
// degrees: pitch and roll errors only.
inline double tiltError(const Matrix3x3& truth, const Matrix3x3& estimate) {
  return Quaternion(removeHeadingFromMatrix(truth)).angleWith(Quaternion(removeHeadingFromMatrix(estimate))) * DEG;
}

// The heading difference of the forward axes projected on the horizon, degrees 0..180.
inline double headingError(const Matrix3x3& truth, const Matrix3x3& estimate) {
  V a = truth.getColumn(2), b = estimate.getColumn(2);
  return headingDiff(std::atan2(a.X, a.Z) * DEG, std::atan2(b.X, b.Z) * DEG);
}

}  // namespace synthetic

#endif
