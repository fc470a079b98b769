/*
 * Shared helpers for sensor tests, in two groups. The first counts which record types a sensor
 * currently has a reading of and moves the test clock across the stale time to see those readings
 * disappear. The second turns record payloads into bytes or hex text and builds filled sample
 * records, so a record from makeExample can go straight into payloadHex and be compared with an
 * expected string. Everything is inline because the definitions sit in a header.
 */
#ifndef SENSORTESTSUPPORT_H_INCLUDED
#define SENSORTESTSUPPORT_H_INCLUDED

// Hex forms of payloads for the record tests: expected bytes are written as Python's
// struct.pack('<...').hex() gives them.

#include "ISensor.h"
#include "records/ISensorData.h"
#include "records/factories/SensorDataFactories.h"
#include "SensorReading.h"
#include "Timing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// How many of the types the sensor holds a reading of.
inline size_t readingCount(ISensor* sensor, const std::vector<ISensorData::Type>& types) {
  size_t n = 0;
  // The comparison adds 0 or 1, so a null result is not counted and a type listed twice counts
  // twice.
  for (ISensorData::Type t : types) n += readingOf(sensor, t) != nullptr;
  return n;
}

// The sensor's readings of the types, renewed last at the test clock's now, stay until shortly
// before staleSecs have passed and are all gone shortly after (the sensor updated meanwhile
// without data).
inline void expectReadingsLastFor(ISensor* sensor, const std::vector<ISensorData::Type>& types,
                                  double staleSecs) {
  EXPECT_EQ(readingCount(sensor, types), types.size()) << "before";
  // Both steps are relative: with staleSecs = 5 the counts happen at 4.9 s and 5.1 s. The clock
  // stays 0.1 s past the stale time afterwards, which matters to a test that goes on using it.
  advanceTestClock(staleSecs - 0.1);
  sensor->Update();
  EXPECT_EQ(readingCount(sensor, types), types.size()) << "0.1 s before the stale time";
  advanceTestClock(0.2);
  sensor->Update();
  EXPECT_EQ(readingCount(sensor, types), 0u) << "0.1 s after the stale time";
}

// Writes two lowercase digits per byte, high half first, so 0x3c becomes "3c" and 0x05 keeps its
// leading zero. A length of 0 gives an empty string without touching the pointer.
inline std::string hexOf(const uint8_t* bytes, int length) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (int i = 0; i < length; ++i) {
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 15];
  }
  return hex;
}

inline std::string hexOf(const std::vector<uint8_t>& bytes) {
  return hexOf(bytes.data(), int(bytes.size()));
}

// Reverses hexOf: "0aff" gives 10 and 255. A last digit without a partner is dropped, and
// std::stoi throws if a pair does not start with a hex number.
inline std::vector<uint8_t> bytesOf(const std::string& hex) {
  std::vector<uint8_t> bytes;
  // Adding to i rather than subtracting from the unsigned size keeps an empty string from wrapping
  // round to a huge bound.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The record's payload, copied out of its buffer.
inline std::vector<uint8_t> payloadOf(ISensorData& record) {
  int length = 0;
  const uint8_t* bytes = record.serialize(&length);
  return std::vector<uint8_t>(bytes, bytes + length);
}

inline std::string payloadHex(ISensorData& record) { return hexOf(payloadOf(record)); }

// A record of the given kind whose fields all differ from the defaults.
inline std::unique_ptr<ISensorData> makeExample(int type) {
  // The parameter is a plain int, so a test can loop over type numbers, including ones without a
  // case here.
  switch (type) {
    case ISensorData::GPS_DATA: {
      auto gps = std::make_unique<GPS_Data>();
      gps->hour = 12;
      gps->minute = 34;
      gps->second = 56;
      gps->millisecond = 789;
      // Above 2147483647, so treating the stamp as a signed 32-bit number would show as a negative
      // value.
      gps->timeStamp = 4000000000u;
      gps->latitude = 47.5;
      gps->longitude = -8.123456;
      gps->fixQuality = 1;
      gps->satellites = 9;
      gps->altitude = 512.25;
      gps->fixType = 3;
      gps->pdop = 1.5;
      gps->hdop = 0.9;
      gps->vdop = 1.2;
      gps->status = 1;
      gps->day = 14;
      gps->month = 12;
      gps->year = 2026;
      gps->groundSpeed = 101.5;
      gps->groundTrack = 271.25;
      gps->magneticVariation = 2.5;
      // A new availability flag must join this list, or the example would leave it at its default.
      for (uint8_t* flag : {&gps->timeAvailable, &gps->positionAvailable, &gps->altitudeAvailable,
                            &gps->dilutionOfPrecisionAvailable, &gps->dateAvailable,
                            &gps->speedAvailable, &gps->groundTrackAvailable,
                            &gps->magneticVariationAvailable})
        *flag = 1;
      return gps;
    }
    case ISensorData::ATTITUDE_DATA: {
      // Nine different elements make a transposed or misordered matrix visible in the payload.
      auto attitude = std::make_unique<Attitude_Data>(Matrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 9));
      attitude->resetMode = Attitude_Data::RESET_INSTALLATION_MATRIX;
      attitude->timeStamp = 77;
      return attitude;
    }
    case ISensorData::HEADING_DATA: return std::make_unique<Heading_Data>(123.5, 42);
    case ISensorData::ACCELERATION_DATA: return std::make_unique<Acceleration_Data>(1, -2, 9.81);
    case ISensorData::POSITION_DATA: return std::make_unique<Position_Data>(8.5, 47.25, 1000);
    case ISensorData::ALTITUDE_DATA: return std::make_unique<Altitude_Data>(1234.5, 5);
    case ISensorData::GROUNDSPEED_DATA: return std::make_unique<GroundSpeed_Data>(95.5, 6);
    case ISensorData::VERTICALSPEED_DATA: return std::make_unique<VerticalSpeed_Data>(-2.5, 7);
    case ISensorData::TURNRATE_DATA: return std::make_unique<TurnRate_Data>(3, 8);
    case ISensorData::AIRSPEED_DATA: return std::make_unique<AirSpeed_Data>(88, 9);
    // The two pressure examples differ only in the inside flag, so only that flag can tell their
    // payloads apart.
    case ISensorData::INSIDE_PRESSURE_DATA:
      return std::make_unique<Pressure_Data>(1013.25, true, 7);
    case ISensorData::OUTSIDE_PRESSURE_DATA:
      return std::make_unique<Pressure_Data>(1013.25, false, 7);
    case ISensorData::INSIDE_TEMPERATURE_DATA:
      return std::make_unique<Temperature_Data>(21.5, true, 10);
    case ISensorData::OUTSIDE_TEMPERATURE_DATA:
      return std::make_unique<Temperature_Data>(-12.75, false, 11);
    case ISensorData::RAW_DATA: {
      auto raw = std::make_unique<Raw_Data>();
      raw->acc = {0.5, -0.25, 9.75};
      raw->gyr = {0.01, 0.02, -0.03};
      raw->mag = {20, -5, 40};
      raw->accAvail = raw->magAvail = raw->gpsAvail = true;
      // Neither matrix is symmetric, so swapping rows and columns would change it.
      raw->m = Matrix3x3(0, 1, 0, -1, 0, 0, 0, 0, 1);
      raw->delta = Matrix3x3(1, 0, 0, 0, 0, -1, 0, 1, 0);
      raw->deltaT0 = 10.5;
      raw->deltaT1 = 10.52;
      // The cast relies on the GPS case returning a GPS_Data. The temporary record lives until the
      // end of this statement, long enough for the assignment.
      raw->gps = static_cast<GPS_Data&>(*makeExample(ISensorData::GPS_DATA));
      raw->nmea = "$GPGGA,123456.78,4730.000,N,00807.407,W,1,09,0.9,512.2,M,,,,*00\r\n";
      return raw;
    }
    case ISensorData::TRAFFIC_DATA: {
      auto traffic = std::make_unique<Traffic_Data>();
      TrafficElement target;
      target.name = "D-EABC";
      target.icaoAddress = 0x3c6543;
      target.longitude = 8.5;
      target.latitude = 47.25;
      target.altitude = 3500;
      target.velocity = 120;
      target.climbRate = -500;
      target.squawk = 7000;
      target.capabilityIndex = 3;
      target.track = 90.5f;
      // The key repeats the element's own address. The map holds a copy, so the same variable can
      // then be altered for the second target, which differs only in address and name.
      traffic->targets[uint32_t(target.icaoAddress)] = target;
      target.icaoAddress = 20;
      target.name = "N123AB7";
      traffic->targets[20] = target;
      return traffic;
    }
    case ISensorData::LOCALIZER_DATA:
    case ISensorData::GLIDESLOPE_DATA: {
      // One class serves both types; the flag is true for the localizer and false for the
      // glideslope.
      auto locGs = std::make_unique<LocGs_Data>(type == ISensorData::LOCALIZER_DATA);
      locGs->amplitude90Hz = 0.25f;
      locGs->amplitude150Hz = -1.5f;
      return locGs;
    }
    case ISensorData::UAT_UPLINK_DATA: {
      auto uat = std::make_unique<UATUplink_Data>();
      uat->packages.push_back({{1, 2, 3}});
      uat->packages.push_back({{}});
      uat->packages.push_back({{0xff, 0xfe}});
      return uat;
    }
    case ISensorData::ANGLE_OF_ATTACK_DATA:
      return std::make_unique<AngleOfAttack_Data>(4.5f, 15.0f, AngleOfAttack_Data::DEGREES, 1234);
    case ISensorData::EXTENDED_HEADING_DATA:
      return std::make_unique<ExtendedHeading_Data>(271.5f, 268.25f, 9);
    // Any other number gives null, so callers looping over types must check before dereferencing.
    default: return nullptr;
  }
}

#endif
