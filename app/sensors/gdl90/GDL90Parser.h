#ifndef GDL90PARSER_H_INCLUDED
#define GDL90PARSER_H_INCLUDED

#include "gdl90/IGDL90Message.h"
#include "RateLimitedLog.h"

#include <cstdint>
#include <memory>

// The GDL90 CRC (CRC-CCITT, polynomial 0x1021, initial 0, through the protocol's table rule)
// of the unescaped id and data bytes.
uint16_t gdl90Crc(const uint8_t* bytes, size_t length);

// Turns a GDL90 byte stream into checksum-tested frames and one decoded message per frame.
// One parser per byte source; not shared between threads.
class GDL90Parser {
 public:
  static constexpr uint32_t BUFFER_SIZE = 65536;
  static constexpr uint8_t FLAG = 0x7E;
  static constexpr uint8_t ESCAPE = 0x7D;

  GDL90Parser();

  // Feeds one byte: true exactly when it completed a frame whose CRC is accepted. The frame can
  // be read until the next byte is fed. A closing flag also opens the next frame, so two frames
  // sharing one flag both decode.
  bool parse(uint8_t byte);

  // Drops a partial frame: the next byte waits for an opening flag.
  void reset() {
    writePosition_ = 0;
    escapePending_ = false;
  }

  // The last completed frame, unescaped, flags included (index 1 is the message id).
  const uint8_t* getRawData() const { return raw_.get(); }
  uint32_t getRawDataSize() const { return rawDataSize_; }

  // The message of the last completed frame; a frame too short for every field of its kind
  // gives an UnknownGDL90Message.
  std::unique_ptr<IGDL90Message> createParsedMessage() const;

 private:
  bool finishFrame();

  std::unique_ptr<uint8_t[]> raw_;
  uint32_t writePosition_ = 0;
  uint32_t rawDataSize_ = 0;
  bool escapePending_ = false;
  RateLimitedLog errors_{stderr};
};

// The message that a message of `length` bytes (id byte first, no flags or CRC) decodes to.
std::unique_ptr<IGDL90Message> createGDL90Message(const uint8_t* message, size_t length);

#endif
