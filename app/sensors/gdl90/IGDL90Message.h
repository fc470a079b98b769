#ifndef IGDL90MESSAGE_H_INCLUDED
#define IGDL90MESSAGE_H_INCLUDED

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The bytes of one GDL90 message (id byte first, flags and CRC removed) with the field readers
// of the protocol. A read outside the message gives 0, so no layout can reach past the frame;
// the parser hands each class only messages long enough for all its fields.
class GDL90Bytes {
 public:
  GDL90Bytes(const uint8_t* message, size_t length) : m_(message), n_(message ? length : 0) {}

  size_t length() const { return n_; }
  uint8_t u8(size_t at) const { return at < n_ ? m_[at] : 0; }
  int8_t s8(size_t at) const { return int8_t(u8(at)); }
  uint16_t u16(size_t at) const { return uint16_t(u8(at) << 8 | u8(at + 1)); }
  int16_t s16(size_t at) const { return int16_t(u16(at)); }
  uint16_t u16le(size_t at) const { return uint16_t(u8(at) | u8(at + 1) << 8); }
  uint32_t u24(size_t at) const {
    return uint32_t(u8(at)) << 16 | uint32_t(u8(at + 1)) << 8 | u8(at + 2);
  }
  int32_t s24(size_t at) const {
    const uint32_t v = u24(at);
    return (v & 0x800000u) ? int32_t(v) - 0x1000000 : int32_t(v);
  }
  uint32_t u24le(size_t at) const {
    return u8(at) | uint32_t(u8(at + 1)) << 8 | uint32_t(u8(at + 2)) << 16;
  }
  uint64_t u64(size_t at) const {
    return uint64_t(u24(at)) << 40 | uint64_t(u24(at + 3)) << 16 | u16(at + 6);
  }
  float f32(size_t at) const {
    const uint32_t bits = uint32_t(u16le(at)) | uint32_t(u16le(at + 2)) << 16;
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  double f64(size_t at) const {
    const uint64_t bits = uint64_t(u16le(at)) | uint64_t(u16le(at + 2)) << 16 |
                          uint64_t(u16le(at + 4)) << 32 | uint64_t(u16le(at + 6)) << 48;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  // `count` characters up to the first NUL, without leading and trailing blanks.
  std::string text(size_t at, size_t count) const;

 private:
  const uint8_t* m_;
  size_t n_;
};

// One decoded GDL90 message. The parser makes it from a completed frame; its owner reads the
// type, validity and device time stamp.
class IGDL90Message {
 public:
  enum Type {
    HEARTBEAT,
    UPLINK,
    OWNSHIP,
    OWNSHIP_GEO_ALT,
    TRAFFIC,
    FFAHRS,
    FFID,
    STRATUX_HEARTBEAT,
    STRATUX_AHRS,
    UAT_UPLINK,
    TALOS_PRESSURE,
    TALOS_TEMPERATURE,
    TALOS_GPS,
    TALOS_GYRO,
    TALOS_ACC,
    TALOS_AOA,
    TALOS_ATTITUDE,
    TALOS_COMPASS,
    LEVIL_AOA,
    LEVIL_GPS_STATUS,
    UNKNOWN
  };
  // Names of the types before UNKNOWN, which has none.
  static const char* const type2Name[UNKNOWN];

  virtual ~IGDL90Message() = default;
  virtual Type getType() const = 0;
  // Decodes the message whose id byte is at message[0]; nothing is read beyond `length`.
  virtual void readFromRaw(const uint8_t* message, size_t length) = 0;
  // The diagnostic dump: the class name with a colon, then one labelled line per field.
  virtual std::string printText() const = 0;
  // Writes printText() to standard output.
  void print() const;
  virtual double getTimeStampIfAvail() const { return 0.0; }
  virtual bool isTimeStampAvail() const { return false; }
  virtual bool isValidMsg() const { return true; }
};

#endif
