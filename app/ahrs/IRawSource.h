#ifndef IRAWSOURCE_H_INCLUDED
#define IRAWSOURCE_H_INCLUDED

#include "records/GPS_Data.h"
#include "Matrix3x3.h"

#include <vector3d.h>

#include <string>

class ThreadInfo;

// Where the attitude estimation takes its raw inertial and satellite samples, once per
// iteration of its fusion thread: receiveAndLockData, then the getters (true when the value
// they deliver is available) and setters, then exactly one unLock. Vectors in SI units.
class IRawSource {
 public:
  using Vector = irr::core::vector3d<double>;

  // Does the input work of this iteration (timeMs: the millisecond tick), then locks the sample.
  virtual void receiveAndLockData(ThreadInfo* info, unsigned timeMs) = 0;
  virtual void unLock() = 0;
  // False once the device is known not to deliver usable data.
  virtual bool getCompatibility() = 0;
  virtual bool getAcc(Vector& acc) = 0;
  virtual bool getGyro(Vector& gyro) = 0;
  virtual bool getMag(Vector& mag) = 0;
  virtual bool getUnCalibratedMag(Vector& mag) = 0;
  virtual bool getGPS(GPS_Data& gps) = 0;
  virtual bool getIntegratedMatrix(Matrix3x3& m) = 0;
  virtual bool getTemperature(double& /*temperature*/) { return false; }
  virtual bool getPressure(double& /*pressure*/) { return false; }
  virtual bool getSamplePeriod(double& /*period*/) { return false; }
  // The rotation accumulated over t0 .. t1.
  virtual bool getDeltaMatrix(Matrix3x3& m, double& t0, double& t1) = 0;
  virtual std::string getRawNMEA() = 0;
  virtual void setInterpolatedMatrix(ThreadInfo* info, const Matrix3x3& m) = 0;
  virtual void setCalibrationBias(ThreadInfo* info, double a, double b, double c, double d) = 0;
  virtual void setMagCalibration(ThreadInfo* info, double a, double b, double c) = 0;
  virtual void setCalibrationMatrix(ThreadInfo* info, const Matrix3x3& m) = 0;
  virtual bool receiveUnCorrectedAcc(ThreadInfo* info, Vector& acc) = 0;
  // The link to the device is up.
  virtual bool getConnectivity() = 0;
  // Display name for the connection messages.
  virtual std::string getName() = 0;
  virtual ~IRawSource() {}
};

#endif
