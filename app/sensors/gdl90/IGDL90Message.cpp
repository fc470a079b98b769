/*
 * Supplies the shared parts of the GDL90 messages: reading text fields, the type names and
 * printing.
 */
#include "gdl90/IGDL90Message.h"

#include "StringUtils.h"

#include <cstdio>

std::string GDL90Bytes::text(size_t at, size_t count) const {
  std::string s;
  for (size_t i = 0; i < count; ++i) {
    const char c = char(u8(at + i));
    // Reads past the message give 0, so a count that is too long also stops here.
    if (c == 0) break;
    s += c;
  }
  return stripSpaces(s);
}

// Indexed by Type, so the names must keep the enum's order.
const char* const IGDL90Message::type2Name[IGDL90Message::UNKNOWN] = {
    "HEARTBEAT",      "UPLINK",        "OWNSHIP",        "OWNSHIP_GEO_ALT",
    "TRAFFIC",        "FFAHRS",        "FFID",           "STRATUX_HEARTBEAT",
    "STRATUX_AHRS",   "UAT_UPLINK",    "TALOS_PRESSURE", "TALOS_TEMPERATURE",
    "TALOS_GPS",      "TALOS_GYRO",    "TALOS_ACC",      "TALOS_AOA",
    "TALOS_ATTITUDE", "TALOS_COMPASS", "LEVIL_AOA",      "LEVIL_GPS_STATUS"};

void IGDL90Message::print() const {
  const std::string text = printText();
  std::fwrite(text.data(), 1, text.size(), stdout);
}
