#ifndef SYNTHETICRAWSOURCE_H_INCLUDED
#define SYNTHETICRAWSOURCE_H_INCLUDED

// The device's raw source for fusion tests, fed by a synthetic flight (SyntheticFlight.h): at
// every read it takes the IMU steps up to the clock (flight time = getSecs() - start), applies
// the calibration it was handed (gyro bias added, acceleration length corrected, installation
// rotation, magnetometer offset), integrates the corrected gyro from the last
// setInterpolatedMatrix and keeps the rotation since the previous read. Fixes come once a
// second of flight time, stamped with the clock's milliseconds. Thread-safe as the fusion uses
// a source: the getters between receiveAndLockData and unLock, the setters from any thread.

#include "IRawSource.h"
#include "Quaternion.h"
#include "SyntheticFlight.h"
#include "Timing.h"

#include <atomic>
#include <cmath>
#include <mutex>

class SyntheticRawSource : public IRawSource {
 public:
  using V = irr::core::vector3d<double>;
  struct Delivers {
    bool acc = true, gyro = true, mag = true, gps = true;
  };

  SyntheticRawSource(const synthetic::Flight& flight, double startClock, Delivers delivers)
      : flight(flight), sensors(flight), start(startClock), delivers(delivers) {}
  SyntheticRawSource(const synthetic::Flight& flight, double startClock)
      : SyntheticRawSource(flight, startClock, Delivers()) {}

  void receiveAndLockData(ThreadInfo*, unsigned) override {
    mutex.lock();
    const double t = getSecs() - start;
    deltaSinceRead = Matrix3x3();
    readStart = newestTime;
    const auto& samples = flight.samples();
    const size_t perFix = size_t(flight.getOptions().imuRate);
    while (next < samples.size() && samples[next].t <= t + 1e-9) {
      synthetic::ImuReading r = sensors.imu(next);
      gyro = installation * (r.gyro + bias);
      V a = installation * r.acc;
      const double length = a.getLength();
      acc = length > 0 ? a * ((length + accLenBias) / length) : a;
      magRaw = installation * r.magUncalibrated;
      const double rate = gyro.getLength();
      Quaternion q;
      q.fromAngleAxis(rate ? gyro.X / rate : 0, rate ? gyro.Y / rate : 1, rate ? gyro.Z / rate : 0,
                      rate * flight.step());
      const Matrix3x3 step = q.toMatrix();
      if (next > 0) {
        deltaSinceRead = deltaSinceRead * step;
        integrated = integrated * step;
      }
      if (next % perFix == 0) {
        synthetic::Fix f = sensors.fix(next);
        fix = f.data;
        fix.timeStamp = uint32_t(std::llround((start + f.t) * 1000));
        hasFix = true;
      }
      newestTime = start + r.t;
      hasSample = true;
      ++next;
    }
    readAt.store(getSecs());
  }
  void unLock() override { mutex.unlock(); }
  bool getCompatibility() override { return true; }
  bool getAcc(V& v) override { return answer(delivers.acc, acc, v); }
  bool getGyro(V& v) override { return answer(delivers.gyro, gyro, v); }
  bool getMag(V& v) override { return answer(delivers.mag, magRaw + magOffset, v); }
  bool getUnCalibratedMag(V& v) override { return answer(delivers.mag, magRaw, v); }
  bool getGPS(GPS_Data& g) override {
    if (!delivers.gps || !hasFix) return false;
    g = fix;
    return true;
  }
  bool getIntegratedMatrix(Matrix3x3& m) override {
    m = integrated;
    return delivers.gyro && hasSample;
  }
  bool getDeltaMatrix(Matrix3x3& m, double& t0, double& t1) override {
    m = deltaSinceRead;
    t0 = readStart;
    t1 = newestTime;
    return delivers.gyro && hasSample;
  }
  std::string getRawNMEA() override { return ""; }
  void setInterpolatedMatrix(ThreadInfo*, const Matrix3x3& m) override {
    std::lock_guard<std::mutex> lock(mutex);
    integrated = m;
  }
  void setCalibrationBias(ThreadInfo*, double gx, double gy, double gz, double accLen) override {
    std::lock_guard<std::mutex> lock(mutex);
    bias = V(gx, gy, gz);
    accLenBias = accLen;
  }
  void setMagCalibration(ThreadInfo*, double dx, double dy, double dz) override {
    std::lock_guard<std::mutex> lock(mutex);
    magOffset = V(dx, dy, dz);
  }
  void setCalibrationMatrix(ThreadInfo*, const Matrix3x3& m) override {
    std::lock_guard<std::mutex> lock(mutex);
    installation = m;
  }
  bool receiveUnCorrectedAcc(ThreadInfo*, V&) override { return false; }
  bool getConnectivity() override { return true; }
  std::string getName() override { return "Internal Sensors"; }

  // The clock time of the newest read (for a test that waits until the thread has seen a time).
  double lastReadAt() const { return readAt.load(); }
  V getBias() {
    std::lock_guard<std::mutex> lock(mutex);
    return bias;
  }

 private:
  bool answer(bool on, const V& value, V& out) const {
    out = value;
    return on && hasSample;
  }

  const synthetic::Flight& flight;
  synthetic::Sensors sensors;
  double start;
  Delivers delivers;
  std::mutex mutex;
  size_t next = 0;
  bool hasSample = false, hasFix = false;
  V acc, gyro, magRaw, magOffset, bias;
  double accLenBias = 0;
  Matrix3x3 installation, integrated, deltaSinceRead;
  double readStart = 0, newestTime = 0;
  GPS_Data fix;
  std::atomic<double> readAt{-1e9};
};

#endif
