#ifndef SOURCEBYTES_H_INCLUDED
#define SOURCEBYTES_H_INCLUDED

// GDL90 message bodies byte for byte as the receivers send them (after the flag, before the
// CRC), for tests that decode single messages: Stratux and ForeFlight AHRS, ownship reports and
// Talos messages.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

struct Body {
  std::vector<uint8_t> b;
  explicit Body(size_t n) : b(n, 0) {}
  Body& s16(size_t at, int v) {
    b[at] = uint8_t((v >> 8) & 0xFF);
    b[at + 1] = uint8_t(v & 0xFF);
    return *this;
  }
  Body& s24(size_t at, long v) {
    b[at] = uint8_t((v >> 16) & 0xFF);
    b[at + 1] = uint8_t((v >> 8) & 0xFF);
    b[at + 2] = uint8_t(v & 0xFF);
    return *this;
  }
  Body& f32(size_t at, float v) {
    std::memcpy(&b[at], &v, 4);  // little-endian, as the Talos device sends them
    return *this;
  }
  Body& f64(size_t at, double v) {
    std::memcpy(&b[at], &v, 8);
    return *this;
  }
};

// A Stratux AHRS report in level cruise: 5° right bank, 2° nose up, heading 90, 3°/s, 1 g,
// 95 kt, 4,500 ft, -500 ft/min.
inline Body stratuxAhrs() {
  Body m(24);
  m.b[0] = 0x4C;
  m.b[1] = 0x45;
  m.b[2] = 0x01;
  m.b[3] = 0x01;
  m.s16(4, 50).s16(6, 20).s16(8, 900).s16(10, 0).s16(12, 30).s16(14, 10).s16(16, 95);
  m.s16(18, 4500 + 5000).s16(20, -500);
  return m;
}

// A ForeFlight AHRS report: 5° right bank, 2° nose up, true heading 90, 95 kt, no true airspeed.
inline Body foreFlightAhrs() {
  Body m(12);
  m.b[0] = 0x65;
  m.b[1] = 0x01;
  m.s16(2, 50).s16(4, 20).s16(6, 900).s16(8, 95).s16(10, 0xFFFF);
  return m;
}

// An ownship report (id 10): position in 180/2^23° steps, 4,500 ft, 102 kt, a vertical speed in
// 64 ft/min steps (0x800: none), a true track.
inline Body ownshipReport(double latitude, double longitude, int verticalSteps = -8,
                          double trackDegrees = 200.0) {
  constexpr double unit = 180.0 / 8388608.0;
  Body m(28);
  m.b[0] = 0x0A;
  m.s24(2, 0xABCDEF);
  m.s24(5, std::lround(latitude / unit)).s24(8, std::lround(longitude / unit));
  const int altitude = (4500 + 1000) / 25, speed = 102, vertical = verticalSteps & 0xFFF;
  m.b[11] = uint8_t(altitude >> 4);
  m.b[12] = uint8_t((altitude & 0x0F) << 4 | 0x09);  // airborne, true track
  m.b[13] = 0x8A;                                     // NIC 8, NACp 10
  m.b[14] = uint8_t(speed >> 4);
  m.b[15] = uint8_t((speed & 0x0F) << 4 | vertical >> 8);
  m.b[16] = uint8_t(vertical & 0xFF);
  m.b[17] = uint8_t(std::lround(trackDegrees / 360.0 * 256.0) & 0xFF);
  return m;
}

// Talos messages: validity byte 1, the device clock at 9, the values from 17 on.
inline Body talos(double clock) {
  Body m(60);
  m.b[1] = 1;
  m.f64(9, clock);
  return m;
}

template <class M>
std::unique_ptr<M> decoded(const Body& body) {
  auto m = std::make_unique<M>();
  m->readFromRaw(body.b.data(), body.b.size());
  return m;
}

#endif
