#ifndef GDL90FRAME_H_INCLUDED
#define GDL90FRAME_H_INCLUDED

// GDL90 framing for tests and test tools that play a receiver's stream. Header only: include
// it where the sensors library is linked.

#include "gdl90/GDL90Parser.h"

#include <cstdint>
#include <vector>

// A GDL90 frame of the message (id byte first): flags, CRC least significant byte first, and
// every 0x7D and 0x7E inside escaped.
inline std::vector<uint8_t> gdl90Frame(const std::vector<uint8_t>& message, bool zeroCrc = false) {
  std::vector<uint8_t> body = message;
  const uint16_t crc = zeroCrc ? 0 : gdl90Crc(message.data(), message.size());
  body.push_back(uint8_t(crc));
  body.push_back(uint8_t(crc >> 8));
  std::vector<uint8_t> frame{0x7E};
  for (uint8_t b : body) {
    if (b == 0x7D || b == 0x7E) {
      frame.push_back(0x7D);
      frame.push_back(b ^ 0x20);
    } else {
      frame.push_back(b);
    }
  }
  frame.push_back(0x7E);
  return frame;
}

#endif
