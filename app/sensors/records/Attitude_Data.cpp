/*
 * Moves a rotation matrix with its reset mode through the payload, prints it, and builds such a
 * matrix from three angles. The NaN matrix that fromAngles gives for impossible angles is turned
 * away later by isInRange.
 */
#include "records/Attitude_Data.h"

#include "Geodesy.h"
#include "records/shared/ReadingLimits.h"
#include "records/shared/SensorDataCodec.h"

#include <cmath>

void Attitude_Data::write(ByteWriter& out) const {
  sensordata::writeMatrix(out, m);
  out.i32(resetMode);
  out.u32(timeStamp);
}

void Attitude_Data::read(ByteReader& in) {
  m = sensordata::readMatrix(in);
  resetMode = in.i32();
  timeStamp = in.u32();
}

std::string Attitude_Data::printText() const {
  const char* mode = "No Reset";
  // A received mode outside 1 to 3 stays in the field unchanged and prints with this text.
  switch (resetMode) {
    case RESET_TO_UNIT_MATRICES: mode = "Reset to Unit Matrices"; break;
    case RESET_INSTALLATION_MATRIX: mode = "Reset Installation Matrix"; break;
    case RESET_ORIENTATION_MATRIX: mode = "Reset Orientation Matrix"; break;
    default: break;
  }
  auto s = sensordata::textStream();
  // Matrix3x3::print ends the matrix with one more line end.
  s << m.toString() << "\n" << "timeStamp: " << timeStamp << "\n" << mode << "\n";
  return s.str();
}

bool Attitude_Data::isInRange() const {
  // A rotation's entries lie within -1 .. 1; a little drift of an estimator is allowed.
  return sensordata::within(m, 1.1);
}

Matrix3x3 Attitude_Data::fromAngles(double headingDeg, double pitchDeg, double rollDeg) {
  // attitudeHolds takes roll before pitch, the reverse of this method's parameters; all are
  // doubles, so a swap would still compile.
  if (!limits::HEADING_DEG.holds(headingDeg) || !limits::attitudeHolds(rollDeg, pitchDeg)) {
    const double n = NAN;
    return Matrix3x3(n, n, n, n, n, n, n, n, n);
  }
  return createYawMatrix(headingDeg / RAD2DEG) * createPitchMatrix(pitchDeg / RAD2DEG) *
         createRollMatrix(rollDeg / RAD2DEG);
}
