#ifndef SYNTHETICRAWSOURCE_H_INCLUDED
#define SYNTHETICRAWSOURCE_H_INCLUDED

// The device's raw source for fusion tests, fed by a synthetic flight (SyntheticFlight.h): at
// every read it takes the IMU steps up to the clock (flight time = getSecs() - start), applies
// the calibration it was handed (gyro bias added, acceleration length corrected, installation
// rotation, magnetometer offset), integrates the corrected gyro from the last
// setInterpolatedMatrix and keeps the rotation since the previous read. Fixes come once a
// second of flight time, stamped with the clock's milliseconds. Thread-safe as the fusion uses
// a source: the getters between receiveAndLockData and unLock, the setters from any thread
// (under a lock of their own, taken inside the data lock only: the fusion calls them while it
// holds its calibration lock, which it also takes inside the data lock).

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
    Calibration c;
    {
      std::lock_guard<std::mutex> lock(settingsMutex);
      c = calibration;
      calibration.restart = false;
    }
    if (c.restart) integrated = c.interpolated;
    const double t = getSecs() - start;
    deltaSinceRead = Matrix3x3();
    readStart = newestTime;
    const auto& samples = flight.samples();
    const size_t perFix = size_t(flight.getOptions().imuRate);
    while (next < samples.size() && samples[next].t <= t + 1e-9) {
      synthetic::ImuReading r = sensors.imu(next);
      gyro = c.installation * (r.gyro + c.bias);
      V a = c.installation * r.acc;
      const double length = a.getLength();
      acc = length > 0 ? a * ((length + c.accLenBias) / length) : a;
      magRaw = c.installation * r.magUncalibrated;
      magOffset = c.magOffset;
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
  // The integration restarts from m at the next read.
  void setInterpolatedMatrix(ThreadInfo*, const Matrix3x3& m) override {
    std::lock_guard<std::mutex> lock(settingsMutex);
    calibration.interpolated = m;
    calibration.restart = true;
  }
  void setCalibrationBias(ThreadInfo*, double gx, double gy, double gz, double accLen) override {
    std::lock_guard<std::mutex> lock(settingsMutex);
    calibration.bias = V(gx, gy, gz);
    calibration.accLenBias = accLen;
  }
  void setMagCalibration(ThreadInfo*, double dx, double dy, double dz) override {
    std::lock_guard<std::mutex> lock(settingsMutex);
    calibration.magOffset = V(dx, dy, dz);
  }
  void setCalibrationMatrix(ThreadInfo*, const Matrix3x3& m) override {
    std::lock_guard<std::mutex> lock(settingsMutex);
    calibration.installation = m;
  }
  bool receiveUnCorrectedAcc(ThreadInfo*, V&) override { return false; }
  bool getConnectivity() override { return true; }
  std::string getName() override { return "Internal Sensors"; }

  // The clock time of the newest read (for a test that waits until the thread has seen a time).
  double lastReadAt() const { return readAt.load(); }
  V getBias() {
    std::lock_guard<std::mutex> lock(settingsMutex);
    return calibration.bias;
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
  // What the fusion hands over, applied from the next read on.
  struct Calibration {
    V bias, magOffset;
    double accLenBias = 0;
    Matrix3x3 installation, interpolated;
    bool restart = false;
  };

  std::mutex mutex;
  std::mutex settingsMutex;
  Calibration calibration;
  size_t next = 0;
  bool hasSample = false, hasFix = false;
  V acc, gyro, magRaw, magOffset;
  Matrix3x3 integrated, deltaSinceRead;
  double readStart = 0, newestTime = 0;
  GPS_Data fix;
  std::atomic<double> readAt{-1e9};
};

#endif
