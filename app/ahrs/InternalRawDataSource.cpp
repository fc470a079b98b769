/*
 * Holds one sample of the built-in sensors behind a mutex that stays locked from
 * receiveAndLockData to unLock, so the getters, which take no lock themselves, belong between
 * those two calls.
 */
#include "InternalRawDataSource.h"

#include "Timing.h"

// t1 copies t0, so the interval of the delta matrix starts with zero length.
InternalRawDataSource::InternalRawDataSource(ThreadInfo* /*info*/, int /*unused*/)
    : t0(getSecs()), t1(t0) {}

void InternalRawDataSource::receiveAndLockData(ThreadInfo* /*info*/, unsigned /*timeMs*/) {
  mutex.lock();
}

void InternalRawDataSource::unLock() {
  mutex.unlock();
}

// The value is copied even when it is unavailable; callers must go by the result.
bool InternalRawDataSource::getAcc(Vector& v) {
  v = acc;
  return accAvail;
}

bool InternalRawDataSource::getGyro(Vector& v) {
  v = gyro;
  return gyroAvail;
}

bool InternalRawDataSource::getMag(Vector& v) {
  v = mag;
  return magAvail;
}

bool InternalRawDataSource::getUnCalibratedMag(Vector& v) {
  v = unCalibratedMag;
  return magAvail;
}

bool InternalRawDataSource::getGPS(GPS_Data& fix) {
  fix = gps;
  return gpsAvail;
}

bool InternalRawDataSource::getIntegratedMatrix(Matrix3x3& m) {
  m = integrated;
  return gyroAvail;
}

bool InternalRawDataSource::getTemperature(double& value) {
  value = temperature;
  return temperatureAvail;
}

bool InternalRawDataSource::getPressure(double& value) {
  value = pressure;
  return pressureAvail;
}

bool InternalRawDataSource::getDeltaMatrix(Matrix3x3& m, double& from, double& to) {
  m = delta;
  from = t0;
  to = t1;
  return gyroAvail;
}

// Calling this between receiveAndLockData and unLock on one thread would deadlock.
void InternalRawDataSource::deliverGPS(const GPS_Data& fix) {
  std::lock_guard<std::mutex> lock(mutex);
  gps = fix;
  gpsAvail = true;
}
