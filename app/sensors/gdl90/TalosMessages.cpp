/*
 * Decodes the Talos messages from raw bytes and prints them. Each readFromRaw first calls
 * readHeader, which sets valid from the device's flag and reads the time stamp, then reads its
 * fields at fixed offsets from the id byte, and finally lets its range checks clear valid but not
 * set it. The fields keep the decoded values even when a check fails, so users must ask isValidMsg
 * before they use them. Attitude and compass messages also log the angles they reject.
 */
#include "gdl90/TalosMessages.h"

#include "Geodesy.h"
#include "RateLimitedLog.h"
#include "UnitFactors.h"
#include "records/shared/ReadingLimits.h"
#include "records/shared/SensorDataCodec.h"

#include <cmath>

using sensordata::printfText;

namespace {

// Angles of exactly zero are valid (a level, north-pointing device sends them); NaN and
// infinity are not.
bool usableHeading(double degrees) {
  return limits::HEADING_DEG.holds(degrees);
}

// Made on first use and shared by the attitude and compass decoders.
RateLimitedLog& talosLog() {
  static RateLimitedLog log(stdout);
  return log;
}

}  // namespace

void ATalosMessage::readHeader(const GDL90Bytes& m) {
  // Overwrites valid, so it must run before the range checks; after them it would undo their
  // result. Flag values other than 1 count as invalid.
  valid = m.u8(1) == 1;
  timeStamp = m.f64(9);
}

std::string ATalosMessage::printAs(const char* name, const std::string& fields) const {
  return std::string(name) + ":\n" + (valid ? fields : "\t invalid\n");
}

void TalosPressureMessage::readFromRaw(const uint8_t* message, size_t length) {
  const GDL90Bytes m(message, length);
  readHeader(m);
  staticPressure = m.f32(17);
  pitotPressure = m.f32(21);
  airspeed = m.f32(25);
  // The airspeed arrives in m/s but its limit is in knots, hence the division: 50 m/s is tested as
  // about 97 kt. The pitot pressure is stored without a test.
  valid = valid && limits::PRESSURE_HPA.holds(staticPressure) &&
          limits::AIRSPEED_KT.holds(airspeed / MPS_PER_KNOT);
}

std::string TalosPressureMessage::printText() const {
  return printAs("TalosPressureMessage",
                 printfText("\t timeStamp: %.3f\n\t staticPressure: %.3f\n\t pitotPressure: %.3f\n"
                            "\t airspeed: %.3f\n",
                            timeStamp, staticPressure, pitotPressure, airspeed));
}

void TalosTemperatureMessage::readFromRaw(const uint8_t* message, size_t length) {
  const GDL90Bytes m(message, length);
  readHeader(m);
  temperature = m.f32(17);
  valid = valid && limits::TEMPERATURE_C.holds(temperature);
}

std::string TalosTemperatureMessage::printText() const {
  return printAs("TalosTemperatureMessage",
                 printfText("\t timeStamp: %.3f\n\t temperature: %.2f\n", timeStamp, temperature));
}

void TalosGPSMessage::readFromRaw(const uint8_t* message, size_t length) {
  const GDL90Bytes m(message, length);
  readHeader(m);
  hasFix = m.u8(2) != 0;
  numberOfSatellites = m.u8(3);
  hours = m.u8(4);
  minutes = m.u8(5);
  seconds = m.u8(6);
  // The device counts 255, not 256, per high byte.
  milliseconds = m.u8(7) + 255u * m.u8(8);
  // The milliseconds play no part here: a time whose hours, minutes and seconds are all zero
  // counts as not given.
  timeValid = hours != 0 || minutes != 0 || seconds != 0;
  // Positions come as 32-bit floats, which limits their resolution: near 50 degrees of latitude,
  // neighbouring values lie about 0.000004 degrees or 0.4 m apart.
  latitude = m.f32(17);
  longitude = m.f32(21);
  altitude = m.f32(25);
  groundspeed = m.f32(29);
  groundtrack = m.f32(33);
  // Neither hasFix nor timeValid enters this test, so a valid message may still have no fix or no
  // time; users have to look at those fields separately.
  valid = valid && limits::LATITUDE_DEG.holds(latitude) && limits::LONGITUDE_DEG.holds(longitude) &&
          limits::ALTITUDE_M.holds(altitude) &&
          limits::GROUND_SPEED_KT.holds(groundspeed / MPS_PER_KNOT) && usableHeading(groundtrack);
}

std::string TalosGPSMessage::printText() const {
  return printAs(
      "TalosGPSMessage",
      printfText("\t timeStamp: %.3f\n\t hasFix: %d\n\t numberOfSatellites: %u\n"
                 "\t time: %02u:%02u:%02u.%03u\n\t timeValid: %d\n\t latitude: %.7f\n"
                 "\t longitude: %.7f\n\t altitude: %.2f\n\t groundspeed: %.2f\n"
                 "\t groundtrack: %.2f\n",
                 timeStamp, hasFix, numberOfSatellites, hours, minutes, seconds, milliseconds,
                 timeValid, latitude, longitude, altitude, groundspeed, groundtrack));
}

void TalosGyroMessage::readFromRaw(const uint8_t* message, size_t length) {
  const GDL90Bytes m(message, length);
  readHeader(m);
  gyroX = m.f32(17);
  gyroY = m.f32(21);
  gyroZ = m.f32(25);
  // rad/s: a spin turns faster than once a second.
  auto rate = [](float radians) { return limits::TURN_RATE_DPS.holds(radians * RAD2DEG); };
  // The limit is in degrees per second, so 2 rad/s is tested as about 115. One axis out of range
  // rejects the whole message.
  valid = valid && rate(gyroX) && rate(gyroY) && rate(gyroZ);
}

std::string TalosGyroMessage::printText() const {
  return printAs("TalosGyroMessage",
                 printfText("\t timeStamp: %.3f\n\t gyroX: %.5f\n\t gyroY: %.5f\n\t gyroZ: %.5f\n",
                            timeStamp, gyroX, gyroY, gyroZ));
}

void TalosAccMessage::readFromRaw(const uint8_t* message, size_t length) {
  const GDL90Bytes m(message, length);
  readHeader(m);
  accX = m.f32(17);
  accY = m.f32(21);
  accZ = m.f32(25);
  auto load = [](float mps2) {
    return std::fabs(double(mps2)) <= limits::ACCELERATION_MPS2;
  };
  // The limit applies to the magnitude, so both directions are treated alike. A NaN fails the
  // comparison and makes the message invalid.
  valid = valid && load(accX) && load(accY) && load(accZ);
}

std::string TalosAccMessage::printText() const {
  return printAs("TalosAccMessage",
                 printfText("\t timeStamp: %.3f\n\t accX: %.4f\n\t accY: %.4f\n\t accZ: %.4f\n",
                            timeStamp, accX, accY, accZ));
}

void TalosAoAMessage::readFromRaw(const uint8_t* message, size_t length) {
  const GDL90Bytes m(message, length);
  readHeader(m);
  AoA = m.f32(17);
  // Bytes 21 to 40 lie between the first angle and this one and are not decoded.
  cleanAoA = m.f32(41);
  dirtyAoA = m.f32(45);
  const limits::Range& r = limits::ANGLE_OF_ATTACK;
  // All three angles share one range, and a single one outside it rejects the message.
  valid = valid && r.holds(AoA) && r.holds(cleanAoA) && r.holds(dirtyAoA);
}

std::string TalosAoAMessage::printText() const {
  return printAs(
      "TalosAoAMessage",
      printfText("\t timeStamp: %.3f\n\t AoA: %.3f\n\t cleanAoA: %.3f\n\t dirtyAoA: %.3f\n",
                 timeStamp, AoA, cleanAoA, dirtyAoA));
}

void TalosAttitudeMessage::readFromRaw(const uint8_t* message, size_t length) {
  const GDL90Bytes m(message, length);
  readHeader(m);
  roll = m.f32(17);
  pitch = m.f32(21);
  yaw = m.f32(25);
  // From here on the fields are stored without a range test; only roll, pitch and yaw decide
  // below.
  slipBall = m.f32(29);
  turnCoordinator = m.f32(33);
  qx = m.f32(37);
  qy = m.f32(41);
  qz = m.f32(45);
  qw = m.f32(49);
  // Within a turn, the fields may still hold a pitch beyond the vertical (3 rad is 172°): no
  // aircraft's attitude, and as a rotation an upside-down horizon.
  if (usableHeading(yaw * RAD2DEG) && limits::attitudeHolds(roll * RAD2DEG, pitch * RAD2DEG))
    return;
  // The return above leaves valid as the header set it, so good angles do not rescue a message the
  // device itself flagged invalid. Bad angles are logged whatever that flag was.
  valid = false;
  talosLog().write(printfText("Bad angles: roll: %f pitch: %f yaw: %f", roll * RAD2DEG,
                              pitch * RAD2DEG, yaw * RAD2DEG));
}

std::string TalosAttitudeMessage::printText() const {
  return printAs(
      "TalosAttitudeMessage",
      printfText("\t timeStamp: %.3f\n\t roll: %.5f\n\t pitch: %.5f\n\t yaw: %.5f\n"
                 "\t slipBall: %.4f\n\t turnCoordinator: %.4f\n\t qx: %.5f\n"
                 "\t qy: %.5f\n\t qz: %.5f\n\t qw: %.5f\n",
                 timeStamp, roll, pitch, yaw, slipBall, turnCoordinator, qx, qy, qz, qw));
}

void TalosCompassMessage::readFromRaw(const uint8_t* message, size_t length) {
  const GDL90Bytes m(message, length);
  readHeader(m);
  heading = m.f32(17);
  trueHeading = m.f32(21);
  // These angles are already in degrees, unlike the attitude's, so they are tested unconverted.
  // Both must hold; as above, the return keeps the header's verdict.
  if (usableHeading(heading) && usableHeading(trueHeading)) return;
  valid = false;
  talosLog().write(printfText("Invalid heading: %f trueHeading: %f", heading, trueHeading));
}

std::string TalosCompassMessage::printText() const {
  return printAs("TalosCompassMessage",
                 printfText("\t timeStamp: %.3f\n\t heading: %.2f\n\t trueHeading: %.2f\n",
                            timeStamp, heading, trueHeading));
}
