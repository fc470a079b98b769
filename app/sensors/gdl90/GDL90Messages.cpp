/*
 * Decodes the fields of each GDL90 message kind and prints them as text. Each readFromRaw gets the
 * unescaped message with its id at index 0, reads fields at fixed byte offsets and converts most
 * of them to the units noted in the header. Where the format marks a value as missing, a flag is
 * cleared and the value becomes 0, so users must test the flag first. The parser checks MIN_LENGTH
 * before it picks a class, and the offsets used here rely on that.
 */
#include "gdl90/GDL90Messages.h"

#include "RateLimitedLog.h"
#include "records/shared/SensorDataCodec.h"
#include "gdl90/UATUplinkDecoding.h"

using sensordata::printfText;

namespace {

// Metres per foot; altitudes arrive in feet and are stored in metres.
constexpr double FEET = 0.3048;
// Latitude and longitude units of the traffic report: 180 / 2^23 degrees.
constexpr double POSITION_UNIT = 2.14576721191406e-05;

// The value of a 16-bit field scaled, or 0 with the flag false when it holds the marker.
double scaledUnlessMarker(const GDL90Bytes& m, size_t at, uint16_t marker, double scale,
                          bool& valid) {
  // The marker is compared with the unsigned field, so 0xFFFF works as well as 0x7FFF, while the
  // value is read as signed: 0xFF9C is -100, which at scale 0.1 gives -10.0.
  valid = m.u16(at) != marker;
  return valid ? m.s16(at) * scale : 0.0;
}

// The ForeFlight sub-id errors are reachable only by a caller other than the parser.
RateLimitedLog& foreFlightLog() {
  // One log for both ForeFlight messages, created at first use, so they share its rate limit.
  static RateLimitedLog log(stdout);
  return log;
}

}  // namespace

void HeartbeatGDL90Message::readFromRaw(const uint8_t* message, size_t length) {
  const GDL90Bytes m(message, length);
  statusByte1 = m.u8(1);
  statusByte2 = m.u8(2);
  // A day has 86,400 seconds, too many for 16 bits, so the top bit of status byte 2 serves as bit
  // 16. 86,399 arrives as 20,863 with that bit set: 20,863 + 65,536. The 16-bit fields of this
  // message are little-endian.
  secondsSinceMidnight = m.u16le(3) + ((statusByte2 & 0x80) ? 65536u : 0u);
  messageCount = m.u16le(5);
}

std::string HeartbeatGDL90Message::printText() const {
  return printfText(
      "HeartbeatGDL90Message:\n\t statusByte1: 0x%02x\n\t statusByte2: 0x%02x\n"
      "\t secondsSinceMidnight: %u\n\t messageCount: %u\n",
      statusByte1, statusByte2, secondsSinceMidnight, messageCount);
}

void TrafficGDL90Message::readFromRaw(const uint8_t* message, size_t length) {
  const GDL90Bytes m(message, length);
  // The upper half of byte 1 must be exactly 1 for an alert; other values count as no alert.
  trafficAlertStatus = (m.u8(1) >> 4) == 1;
  addressType = m.u8(1) & 0x0F;
  // Values 7 to 15 are folded into 6, which keeps the range promised in the header.
  if (addressType > 6) addressType = 6;
  address = m.u24(2);
  // A signed 24-bit count: 0x200000 is 2,097,152 units, or 45 degrees.
  latitude = m.s24(5) * POSITION_UNIT;
  longitude = m.s24(8) * POSITION_UNIT;
  // Twelve bits, from byte 11 and the upper half of byte 12; the lower half holds the misc flags
  // read below.
  const unsigned altitude = unsigned(m.u8(11)) << 4 | m.u8(12) >> 4;
  altitudeValid = altitude != 0xFFF;
  // Steps of 25 ft that start at -1000 ft: raw 168 gives 3200 ft, or 975.36 m. The marker must be
  // ruled out first, or it would decode as 101,375 ft.
  pressureAltitude = altitudeValid ? (int(altitude) * 25 - 1000) * FEET : 0.0;
  const uint8_t misc = m.u8(12) & 0x0F;
  miscId = misc & 0x03;
  isExtrapolated = (misc & 0x04) != 0;
  isAirborne = (misc & 0x08) != 0;
  navigationIntegrityCategory = m.u8(13) >> 4;
  navigationAccuracyCategoryPosition = m.u8(13) & 0x0F;
  // Byte 15 is shared: its upper half ends the speed and its lower half starts the vertical speed.
  const unsigned speed = unsigned(m.u8(14)) << 4 | m.u8(15) >> 4;
  velocityAvailable = speed != 0xFFF;
  velocity = velocityAvailable ? speed : 0.0;
  // Held unsigned so that the marker 0x800 can be tested before the sign is applied.
  const int vertical = int(m.u8(15) & 0x0F) << 8 | m.u8(16);
  verticalSpeedAvailable = vertical != 0x800;
  // Twelve-bit two's complement in steps of 64 ft/min, which is 0.32512 m/s. Raw 0xFFF becomes
  // 4095 - 4096 = -1, thus -0.32512 m/s.
  verticalSpeed =
      verticalSpeedAvailable ? ((vertical & 0x800) ? vertical - 0x1000 : vertical) * 0.32512 : 0.0;
  // A full circle is split into 256 steps, so 64 means 90 degrees.
  track = m.u8(17) * 360.0 / 256.0;
  emitterCategory = m.u8(18);
  callSign = m.text(19, 8);
  emergencyPriorityCode = m.u8(27) >> 4;
  // A position counts as missing only when latitude, longitude and integrity category are all 0. A
  // target truly at 0/0 still counts when its integrity category is non-zero.
  posAvail = m.s24(5) != 0 || m.s24(8) != 0 || navigationIntegrityCategory != 0;
}

// The argument order must follow the format string exactly, as printf-style formatting does not
// match them by name.
std::string TrafficGDL90Message::fieldsText() const {
  return printfText(
      "TrafficGDL90Message:\n\t trafficAlertStatus: %d\n\t addressType: %u\n\t address: 0x%06x\n"
      "\t latitude: %.7f\n\t longitude: %.7f\n\t posAvail: %d\n\t pressureAltitude: %.2f\n"
      "\t altitudeValid: %d\n\t miscId: %u\n\t isExtrapolated: %d\n\t isAirborne: %d\n"
      "\t navigationIntegrityCategory: %u\n\t navigationAccuracyCategoryPosition: %u\n"
      "\t velocity: %.0f\n\t velocityAvailable: %d\n\t verticalSpeed: %.5f\n"
      "\t verticalSpeedAvailable: %d\n\t track: %.4f\n\t emitterCategory: %u\n\t callSign: %s\n"
      "\t emergencyPriorityCode: %u\n",
      trafficAlertStatus, addressType, address, latitude, longitude, posAvail, pressureAltitude,
      altitudeValid, miscId, isExtrapolated, isAirborne, navigationIntegrityCategory,
      navigationAccuracyCategoryPosition, velocity, velocityAvailable, verticalSpeed,
      verticalSpeedAvailable, track, emitterCategory, callSign.c_str(), emergencyPriorityCode);
}

std::string TrafficGDL90Message::printText() const {
  return fieldsText();
}

std::string OwnShipGDL90Message::printText() const {
  // The shared text brings its own heading, so the output shows the ownship heading followed by
  // the traffic one.
  return "OwnShipGDL90Message:\n" + fieldsText();
}

void OwnShipGeoAltGDL90Message::readFromRaw(const uint8_t* message, size_t length) {
  const GDL90Bytes m(message, length);
  // Signed steps of 5 ft: raw 200 is 1000 ft, or 304.8 m.
  altitude = m.s16(1) * 5 * FEET;
  // The top bit is the warning and the lower 15 bits are metres: 0x800A means a warning with 10 m.
  const uint16_t merit = m.u16(3);
  vfomWarning = (merit & 0x8000) != 0;
  vfomAvailable = merit != 0x7FFF;
  vfom = vfomAvailable ? (merit & 0x7FFF) : 0.0;
}

std::string OwnShipGeoAltGDL90Message::printText() const {
  return printfText(
      "OwnShipGeoAltGDL90Message:\n\t altitude: %.2f\n\t vfomWarning: %d\n\t vfom: %.0f\n"
      "\t vfomAvailable: %d\n",
      altitude, vfomWarning, vfom, vfomAvailable);
}

void StratuxHeartbeatMessage::readFromRaw(const uint8_t* message, size_t length) {
  const GDL90Bytes m(message, length);
  // Byte 1 holds two flags below a six-bit version: 0x07 sets both flags and gives version 1.
  isAHRSValid = (m.u8(1) & 0x02) != 0;
  isGPSValid = (m.u8(1) & 0x01) != 0;
  protocolVersion = m.u8(1) >> 2;
}

std::string StratuxHeartbeatMessage::printText() const {
  return printfText(
      "StratuxHeartbeatMessage:\n\t isAHRSValid: %d\n\t isGPSValid: %d\n\t protocolVersion: %u\n",
      isAHRSValid, isGPSValid, protocolVersion);
}

void StratuxAHRSMessage::readFromRaw(const uint8_t* message, size_t length) {
  const GDL90Bytes m(message, length);
  // Bytes 0 to 3 served to pick this class. Nine two-byte fields follow from byte 4 and end at
  // byte 21, which fits MIN_LENGTH of 22.
  roll = scaledUnlessMarker(m, 4, 0x7FFF, 0.1, rollValid);
  pitch = scaledUnlessMarker(m, 6, 0x7FFF, 0.1, pitchValid);
  heading = scaledUnlessMarker(m, 8, 0x7FFF, 0.1, headingValid);
  slipSkid = scaledUnlessMarker(m, 10, 0x7FFF, 0.01, slipSkidValid);
  yawRate = scaledUnlessMarker(m, 12, 0x7FFF, 0.1, yawRateValid);
  // The field counts tenths of g: raw 10 is 1 g and gives 9.81 m/s².
  gLoad = scaledUnlessMarker(m, 14, 0x7FFF, 0.981, gLoadValid);
  indicatedAirspeed = scaledUnlessMarker(m, 16, 0x7FFF, 1.0, indicatedAirspeedValid);
  // The device sends feet + 5000.5, unsigned: -5,000 up to 60,534 ft (wave flights of gliders
  // reach above the 27,767 ft a signed field would stop at).
  pressureAltitudeValid = m.u16(18) != 0xFFFF;
  // 1524.1524 m is 5000.5 ft. Raw 6000 gives 1828.8 - 1524.1524 = 304.6476 m, or 999.5 ft.
  pressureAltitude = pressureAltitudeValid ? m.u16(18) * FEET - 1524.1524 : 0.0;
  // 0.00508 turns ft/min into m/s, so raw 1000 gives 5.08.
  verticalSpeed = scaledUnlessMarker(m, 20, 0x7FFF, 0.00508, verticalSpeedValid);
}

std::string StratuxAHRSMessage::printText() const {
  return printfText(
      "StratuxAHRSMessage:\n\t roll: %.1f\n\t rollValid: %d\n\t pitch: %.1f\n\t pitchValid: %d\n"
      "\t heading: %.1f\n\t headingValid: %d\n\t slipSkid: %.2f\n\t slipSkidValid: %d\n"
      "\t yawRate: %.1f\n\t yawRateValid: %d\n\t gLoad: %.3f\n\t gLoadValid: %d\n"
      "\t indicatedAirspeed: %.0f\n\t indicatedAirspeedValid: %d\n\t pressureAltitude: %.4f\n"
      "\t pressureAltitudeValid: %d\n\t verticalSpeed: %.5f\n\t verticalSpeedValid: %d\n",
      roll, rollValid, pitch, pitchValid, heading, headingValid, slipSkid, slipSkidValid, yawRate,
      yawRateValid, gLoad, gLoadValid, indicatedAirspeed, indicatedAirspeedValid, pressureAltitude,
      pressureAltitudeValid, verticalSpeed, verticalSpeedValid);
}

void FFIdMessage::readFromRaw(const uint8_t* message, size_t length) {
  const GDL90Bytes m(message, length);
  // Another sub-id has another layout, so the fields are left as they were.
  if (m.u8(1) != 0) {
    foreFlightLog().write("Error: Invalid FF ID Sub-Message D: " + std::to_string(m.u8(1)));
    return;
  }
  // The serial number fills bytes 3 to 10, and the two names follow directly with 8 and 16 bytes.
  serialNumber = m.u64(3);
  deviceName = m.text(11, 8);
  deviceLongName = m.text(19, 16);
  isOwnShipMSLAltitude = (m.u8(38) & 0x01) != 0;
}

// The cast makes the serial number match %llu on platforms where uint64_t is unsigned long.
std::string FFIdMessage::printText() const {
  return printfText(
      "FFIdMessage:\n\t serialNumber: %llu\n\t deviceName: %s\n\t deviceLongName: %s\n"
      "\t isOwnShipMSLAltitude: %d\n",
      static_cast<unsigned long long>(serialNumber), deviceName.c_str(), deviceLongName.c_str(),
      isOwnShipMSLAltitude);
}

void FFAHRSMessage::readFromRaw(const uint8_t* message, size_t length) {
  const GDL90Bytes m(message, length);
  // Must be tested before any field is read, since the id message shares the same first byte.
  if (m.u8(1) != 1) {
    foreFlightLog().write("Error: Invalid FF AHRS Sub-Message D: " + std::to_string(m.u8(1)));
    return;
  }
  roll = scaledUnlessMarker(m, 2, 0x7FFF, 0.1, rollValid);
  pitch = scaledUnlessMarker(m, 4, 0x7FFF, 0.1, pitchValid);
  const uint16_t headingField = m.u16(6);
  // The marker is tested on the whole field, before the top bit is split off as the heading kind.
  headingValid = headingField != 0xFFFF;
  isTrueHeading = headingValid && (headingField & 0x8000) == 0;
  // The lower 15 bits are tenths of a degree: 0x0384 is a true heading of 90.0, and 0x8384 is 90.0
  // with isTrueHeading false.
  heading = headingValid ? (headingField & 0x7FFF) / 10.0 : 0.0;
  // The airspeeds use 0xFFFF as marker, unlike roll and pitch; read as signed it would otherwise
  // appear as -1 knot.
  indicatedAirspeed = scaledUnlessMarker(m, 8, 0xFFFF, 1.0, indicatedAirspeedValid);
  trueAirspeed = scaledUnlessMarker(m, 10, 0xFFFF, 1.0, trueAirspeedValid);
}

std::string FFAHRSMessage::printText() const {
  return printfText(
      "FFAHRSMessage:\n\t roll: %.1f\n\t rollValid: %d\n\t pitch: %.1f\n\t pitchValid: %d\n"
      "\t heading: %.1f\n\t headingValid: %d\n\t isTrueHeading: %d\n"
      "\t indicatedAirspeed: %.0f\n\t indicatedAirspeedValid: %d\n\t trueAirspeed: %.0f\n"
      "\t trueAirspeedValid: %d\n",
      roll, rollValid, pitch, pitchValid, heading, headingValid, isTrueHeading, indicatedAirspeed,
      indicatedAirspeedValid, trueAirspeed, trueAirspeedValid);
}

void LevilAoAMessage::readFromRaw(const uint8_t* message, size_t length) {
  const GDL90Bytes m(message, length);
  aoaValid = m.u8(4) != 0xFF;
  // Hundredths in one byte: raw 150 gives 1.50.
  aoa = aoaValid ? m.u8(4) * 0.01f : 0.0f;
  outsideTempValid = m.u8(5) != 0xFF;
  // The byte is offset by 50 so that it can express cold: raw 122 gives 72, raw 40 gives -10.
  outsideTemp = outsideTempValid ? float(int(m.u8(5)) - 50) : 0.0f;
  altitudeOffset = m.s16(7);
  turbineSpeed = m.u16(9);
  // Signed, unlike the other single-byte fields here; at byte 24 it sets MIN_LENGTH to 25.
  speedOffset = m.s8(24);
}

std::string LevilAoAMessage::printText() const {
  return printfText(
      "LevilAoAMessage:\n\t aoa: %.2f\n\t aoaValid: %d\n\t outsideTemp: %.0f\n"
      "\t outsideTempValid: %d\n\t altitudeOffset: %.0f\n\t turbineSpeed: %.0f\n"
      "\t speedOffset: %.0f\n",
      aoa, aoaValid, outsideTemp, outsideTempValid, altitudeOffset, turbineSpeed, speedOffset);
}

void LevilGPSStatus::readFromRaw(const uint8_t* message, size_t length) {
  const GDL90Bytes m(message, length);
  sbasValid = m.u8(4) == 3;
  numSats = m.u8(5);
  // Tenths: raw 125 gives 12.5.
  power = m.u16(6) * 0.1f;
  outputRate = m.u8(8);
}

std::string LevilGPSStatus::printText() const {
  return printfText(
      "LevilGPSStatus:\n\t sbasValid: %d\n\t numSats: %u\n\t power: %.1f\n\t outputRate: %u\n",
      sbasValid, numSats, power, outputRate);
}

void UATUplinkGDL90Message::readFromRaw(const uint8_t* message, size_t length) {
  // The payload is copied straight from the pointer below, so length is checked here as well and
  // not left to the parser alone.
  if (!message || length < MIN_LENGTH) return;
  const GDL90Bytes m(message, length);
  // Little-endian, and all 24 bits set means no time. One second is 12,500,000 units.
  tor = m.u24le(1);
  torvalid = tor != 0xFFFFFF;
  // The payload starts after the id byte and the three time bytes, and 4 + 432 is just MIN_LENGTH.
  payload.bytes.assign(message + 4, message + 4 + PAYLOAD_LENGTH);
}

std::string UATUplinkGDL90Message::printText() const {
  return printfText(
             "UATUplinkGDL90Message:\n\t tor [80 ns]: %u torvalid: %d\n\t payloadLength: %u\n", tor,
             torvalid, payloadLength()) +
         uatUplinkDumpText(payload);
}

void UnknownGDL90Message::readFromRaw(const uint8_t* message, size_t length) {
  // Only the id is kept; an empty message leaves it at 0xFF.
  if (message && length > 0) id = message[0];
}

std::string UnknownGDL90Message::printText() const {
  return printfText("UnknownGDL90Message: 0x%02x (%u)\n", id, id);
}
