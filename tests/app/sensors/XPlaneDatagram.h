#ifndef XPLANEDATAGRAM_H_INCLUDED
#define XPLANEDATAGRAM_H_INCLUDED

// "DATA" datagrams byte for byte as the X-Plane simulator sends them: a 5-byte header, then
// 36-byte rows of a group number and eight floats, little-endian.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct XPlaneRow {
  int32_t group;
  std::vector<float> v;
};

inline std::string xplaneDatagram(const std::vector<XPlaneRow>& rows) {
  std::string d = std::string("DATA") + '\0';
  for (const XPlaneRow& r : rows) {
    char row[36] = {};
    std::memcpy(row, &r.group, 4);
    for (size_t i = 0; i < r.v.size() && i < 8; ++i) std::memcpy(row + 4 + 4 * i, &r.v[i], 4);
    d.append(row, 36);
  }
  return d;
}

#endif
