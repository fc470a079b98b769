/*
 * Keeps the latest raw record handed in and answers the getters from it, each with the record's
 * own availability flag. setData also turns the gyroscope rate into a rotation that grows until
 * getDeltaMatrix takes it. The integrated matrix is not computed here; it is the one last passed
 * to setInterpolatedMatrix.
 */
#include "ForwardedRawDataSource.h"

#include "Quaternion.h"
#include "records/Raw_Data.h"
#include "Timing.h"

ForwardedRawDataSource::ForwardedRawDataSource() : lastSetData(getSecs()) {}

void ForwardedRawDataSource::setData(const Raw_Data* record) {
  if (record == nullptr) {
    return;
  }
  gps = record->gps;
  rawText = record->nmea;
  acc = record->acc;
  gyro = record->gyr;
  mag = record->mag;
  accAvail = record->accAvail;
  gyrAvail = record->gyrAvail;
  magAvail = record->magAvail;
  gpsAvail = record->gpsAvail;

  const double now = getSecs();
  const double dt = now - lastSetData;
  lastSetData = now;
  // The new rate counts for the whole time since the previous record: 0.5 over 0.02 s turns by
  // 0.01.
  const double rate = gyro.getLength();
  // At rate 0 the division is skipped; the angle dt * rate is then 0 too.
  const Vector axis = rate != 0 ? gyro / rate : gyro;
  Quaternion q;
  q.fromAngleAxis(axis.X, axis.Y, axis.Z, dt * rate);
  delta = delta * q.toMatrix();
}

bool ForwardedRawDataSource::getAcc(Vector& v) {
  v = acc;
  return accAvail;
}

bool ForwardedRawDataSource::getGyro(Vector& v) {
  v = gyro;
  return gyrAvail;
}

bool ForwardedRawDataSource::getMag(Vector& v) {
  v = mag;
  return magAvail;
}

bool ForwardedRawDataSource::getGPS(GPS_Data& fix) {
  fix = gps;
  return gpsAvail;
}

bool ForwardedRawDataSource::getIntegratedMatrix(Matrix3x3& m) {
  m = integrated;
  return gyrAvail;
}

bool ForwardedRawDataSource::getDeltaMatrix(Matrix3x3& m, double& from, double& to) {
  m = delta;
  from = t0;
  to = t1;
  delta = Matrix3x3();
  t0 = t1 - 1e-6;
  return gyrAvail;
}

bool ForwardedRawDataSource::receiveUnCorrectedAcc(ThreadInfo*, Vector& v) {
  v = Vector(0, -9.81, 0);
  return accAvail;
}
