#ifndef FORWARDEDRAWDATASOURCE_H_INCLUDED
#define FORWARDEDRAWDATASOURCE_H_INCLUDED

#include "IRawSource.h"

class Raw_Data;

// A source fed from outside with raw records; it integrates the gyroscope rates itself. No
// lock: setData and the readers must not run at the same time.
class ForwardedRawDataSource : public IRawSource {
 public:
  ForwardedRawDataSource();

  // A null record is ignored.
  void setData(const Raw_Data* record);

  void receiveAndLockData(ThreadInfo*, unsigned) override {}
  void unLock() override {}
  bool getCompatibility() override { return true; }
  bool getAcc(Vector& v) override;
  bool getGyro(Vector& v) override;
  bool getMag(Vector& v) override;
  bool getUnCalibratedMag(Vector&) override { return false; }
  bool getGPS(GPS_Data& fix) override;
  bool getIntegratedMatrix(Matrix3x3& m) override;
  // Hands out the rotation since the last call and starts a new one.
  bool getDeltaMatrix(Matrix3x3& m, double& from, double& to) override;
  std::string getRawNMEA() override { return rawText; }
  void setInterpolatedMatrix(ThreadInfo*, const Matrix3x3& m) override { integrated = m; }
  void setCalibrationBias(ThreadInfo*, double, double, double, double) override {}
  void setMagCalibration(ThreadInfo*, double, double, double) override {}
  void setCalibrationMatrix(ThreadInfo*, const Matrix3x3&) override {}
  bool receiveUnCorrectedAcc(ThreadInfo*, Vector& v) override;
  bool getConnectivity() override { return true; }
  std::string getName() override { return "ForwardedRawDataSource"; }

 private:
  Vector acc{0, -9.81, 0};
  bool accAvail = true;
  Vector gyro{0, 0, 0};
  bool gyrAvail = true;
  Vector mag{0, 0, 1.0};
  bool magAvail = true;
  std::string rawText;
  GPS_Data gps;
  bool gpsAvail = true;
  Matrix3x3 integrated;
  Matrix3x3 delta;
  double t0 = -9999;
  double t1 = -9999;
  double lastSetData;
};

#endif
