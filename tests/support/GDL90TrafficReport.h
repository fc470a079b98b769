#ifndef GDL90TRAFFICREPORT_H_INCLUDED
#define GDL90TRAFFICREPORT_H_INCLUDED

// GDL90 traffic reports (message 0x14) of scripted targets, for the e2e datagram sender and its
// test. Header only.

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

struct ScriptedTrafficTarget {
  uint32_t address = 0;     // 24-bit ICAO address
  double latitude = 0.0;    // degrees
  double longitude = 0.0;   // degrees
  double altitudeFt = 0.0;  // pressure altitude; below -1000 or above 101350: none
  double track = 0.0;       // degrees true; outside 0..360: none
  std::string callSign;     // up to 8 characters
};

// One line "<address hex> <latitude> <longitude> <pressure altitude ft> <track> [<call sign>]".
// False for a line that does not hold that, or a value out of its range.
inline bool parseScriptedTrafficLine(const std::string& text, ScriptedTrafficTarget& t) {
  std::istringstream line(text);
  std::string address;
  if (!(line >> address >> t.latitude >> t.longitude >> t.altitudeFt >> t.track)) return false;
  t.callSign.clear();
  line >> t.callSign;
  if (!(line >> std::ws).eof()) return false;
  char* end = nullptr;
  const unsigned long a = std::strtoul(address.c_str(), &end, 16);
  if (address.empty() || *end != '\0' || a > 0xFFFFFFul) return false;
  t.address = uint32_t(a);
  return std::isfinite(t.latitude) && std::fabs(t.latitude) <= 90 && std::isfinite(t.longitude) &&
         std::fabs(t.longitude) <= 180 && std::isfinite(t.altitudeFt) && std::isfinite(t.track) &&
         t.callSign.size() <= 8;
}

// The report (id byte first, unframed) in the layout of the ownship report: airborne, ADS-B
// with ICAO address, speed and vertical speed not available.
inline std::vector<uint8_t> gdl90TrafficReport(const ScriptedTrafficTarget& t, uint8_t id = 0x14) {
  std::vector<uint8_t> m(28, 0);
  m[0] = id;
  auto put24 = [&m](size_t at, uint32_t v) {
    m[at] = uint8_t(v >> 16), m[at + 1] = uint8_t(v >> 8), m[at + 2] = uint8_t(v);
  };
  put24(2, t.address & 0xFFFFFF);
  const double unit = 180.0 / (1 << 23);
  put24(5, uint32_t(int32_t(std::lround(t.latitude / unit))) & 0xFFFFFF);
  put24(8, uint32_t(int32_t(std::lround(t.longitude / unit))) & 0xFFFFFF);
  const bool altitudeKnown = t.altitudeFt >= -1000 && t.altitudeFt <= 101350;
  const unsigned altitude =
      altitudeKnown ? unsigned(std::lround((t.altitudeFt + 1000) / 25.0)) : 0xFFFu;
  const bool trackKnown = t.track >= 0 && t.track <= 360;
  m[11] = uint8_t(altitude >> 4);
  m[12] = uint8_t((altitude & 0xF) << 4 | (trackKnown ? 0x09 : 0x08));  // airborne
  m[13] = 0xA9;
  m[14] = 0xFF;  // no speed
  m[15] = 0xF8;  // no vertical speed (0x800)
  m[16] = 0x00;
  m[17] = trackKnown ? uint8_t(std::lround(t.track * 256.0 / 360.0) & 0xFF) : 0;
  m[18] = 1;
  for (size_t i = 0; i < 8; ++i) m[19 + i] = uint8_t(i < t.callSign.size() ? t.callSign[i] : ' ');
  return m;
}

#endif
