#ifndef GDL90OWNSHIP_H_INCLUDED
#define GDL90OWNSHIP_H_INCLUDED

// The own aircraft as a GDL90 receiver reports it, framed, for tests and test tools that play a
// receiver's stream. Header only: include it where the sensors library is linked.

#include "GDL90Frame.h"

#include <cmath>
#include <cstdint>
#include <vector>

// Big-endian fields of a GDL90 message.
inline void gdl90Put16(std::vector<uint8_t>& m, size_t at, int v) {
  m[at] = uint8_t(unsigned(v) >> 8);
  m[at + 1] = uint8_t(v);
}
inline void gdl90Put24(std::vector<uint8_t>& m, size_t at, uint32_t v) {
  m[at] = uint8_t(v >> 16);
  gdl90Put16(m, at + 1, int(v & 0xFFFF));
}

// The ownship report (id 0x0A, the traffic report's layout): airborne, true track, the
// position in degrees, pressure altitude in feet, speed in knots, climb in feet per minute.
inline std::vector<uint8_t> gdl90OwnshipReport(double latitude, double longitude, double altitudeFt,
                                               double speedKt, double climbFpm, double track) {
  std::vector<uint8_t> m(28, 0);
  m[0] = 0x0A;
  gdl90Put24(m, 2, 0xABCDEF);
  const double unit = 180.0 / (1 << 23);
  gdl90Put24(m, 5, uint32_t(int32_t(std::lround(latitude / unit))) & 0xFFFFFF);
  gdl90Put24(m, 8, uint32_t(int32_t(std::lround(longitude / unit))) & 0xFFFFFF);
  const unsigned altitude = unsigned(std::lround((altitudeFt + 1000) / 25.0)) & 0xFFF;
  m[11] = uint8_t(altitude >> 4);
  m[12] = uint8_t((altitude & 0xF) << 4 | 0x09);  // airborne, true track
  m[13] = 0xA9;
  const unsigned speed = unsigned(std::lround(speedKt)) & 0xFFF;
  const unsigned vertical = unsigned(std::lround(climbFpm / 64.0)) & 0xFFF;
  m[14] = uint8_t(speed >> 4);
  m[15] = uint8_t((speed & 0xF) << 4 | vertical >> 8);
  m[16] = uint8_t(vertical);
  m[17] = uint8_t(std::lround(track * 256.0 / 360.0) & 0xFF);
  m[18] = 1;
  for (size_t i = 0; i < 8; ++i) m[19 + i] = uint8_t("VELTRIN "[i]);
  return gdl90Frame(m);
}

// The ownship geometric altitude (id 0x0B): a height above the WGS84 ellipsoid in feet (5 ft
// steps), vertical figure of merit 10 m, no warning.
inline std::vector<uint8_t> gdl90GeometricAltitude(double heightFt) {
  std::vector<uint8_t> m(5, 0);
  m[0] = 0x0B;
  gdl90Put16(m, 1, int(std::lround(heightFt / 5.0)));
  gdl90Put16(m, 3, 10);
  return gdl90Frame(m);
}

// The heartbeat (id 0x00): GPS position valid, UAT initialised.
inline std::vector<uint8_t> gdl90Heartbeat() {
  return gdl90Frame({0x00, 0x81, 0x00, 0x00, 0x00, 0x00, 0x00});
}

#endif
