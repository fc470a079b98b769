#ifndef INTERNALRAWDATASOURCE_H_INCLUDED
#define INTERNALRAWDATASOURCE_H_INCLUDED

#include "IRawSource.h"

#include <mutex>

// The device's own inertial sensors and GNSS receiver. A producer (the platform's sensor
// layer) fills the sample under the source's lock; this build has none, so nothing is
// available and the GNSS fix stays empty and unavailable until a producer delivers one.
class InternalRawDataSource : public IRawSource {
 public:
  InternalRawDataSource(ThreadInfo* info, int unused);

  void receiveAndLockData(ThreadInfo* info, unsigned timeMs) override;
  void unLock() override;
  bool getCompatibility() override { return true; }
  bool getAcc(Vector& v) override;
  bool getGyro(Vector& v) override;
  bool getMag(Vector& v) override;
  bool getUnCalibratedMag(Vector& v) override;
  bool getGPS(GPS_Data& gps) override;
  bool getIntegratedMatrix(Matrix3x3& m) override;
  bool getTemperature(double& value) override;
  bool getPressure(double& value) override;
  bool getDeltaMatrix(Matrix3x3& m, double& t0, double& t1) override;
  std::string getRawNMEA() override { return ""; }
  void setInterpolatedMatrix(ThreadInfo*, const Matrix3x3&) override {}
  void setCalibrationBias(ThreadInfo*, double, double, double, double) override {}
  void setMagCalibration(ThreadInfo*, double, double, double) override {}
  void setCalibrationMatrix(ThreadInfo*, const Matrix3x3&) override {}
  bool receiveUnCorrectedAcc(ThreadInfo*, Vector&) override { return false; }
  bool getConnectivity() override { return true; }
  std::string getName() override { return "Internal Sensors"; }

  // The producer's side: a new fix, written under the lock.
  void deliverGPS(const GPS_Data& fix);

 private:
  std::mutex mutex;
  Vector acc{0, 0, 0};
  bool accAvail = false;
  Vector gyro{0, 0, 0};
  bool gyroAvail = false;
  Vector mag{0, 0, 0};
  bool magAvail = false;
  double pressure = 0;
  bool pressureAvail = false;
  double temperature = 0;
  bool temperatureAvail = false;
  Vector unCalibratedMag{0, 0, 0};
  GPS_Data gps;
  bool gpsAvail = false;
  Matrix3x3 integrated;
  Matrix3x3 delta;
  double t0;
  double t1;
};

#endif
