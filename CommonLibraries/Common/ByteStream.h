#ifndef BYTESTREAM_H_INCLUDED
#define BYTESTREAM_H_INCLUDED

// Little-endian, packed binary fields written and read byte by byte (no struct casts, so the
// layout is the same on every host). Both sides are bounded: the writer never writes past its
// capacity and the reader never reads past its length; either one remembers that it ran out.

#include <cstdint>
#include <cstring>

class ByteWriter {
 public:
  ByteWriter(uint8_t* out, uint64_t capacity) : out_(out), capacity_(capacity) {}

  void u8(uint8_t v) { put(&v, 1); }
  void u32(uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    put(b, 4);
  }
  void i32(int32_t v) { u32(uint32_t(v)); }
  void u64(uint64_t v) {
    u32(uint32_t(v));
    u32(uint32_t(v >> 32));
  }
  void f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
  }
  void f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    u64(bits);
  }
  void bytes(const void* data, uint64_t n) { put(data, n); }
  // n zero bytes.
  void zeros(uint64_t n) {
    for (uint64_t i = 0; i < n && ok_; ++i) u8(0);
  }

  uint64_t position() const { return pos_; }
  // False once a field did not fit; that field and all later ones were not written.
  bool ok() const { return ok_; }

 private:
  void put(const void* data, uint64_t n) {
    if (!ok_ || n > capacity_ - pos_) {
      ok_ = false;
      return;
    }
    if (n) std::memcpy(out_ + pos_, data, n);
    pos_ += n;
  }

  uint8_t* out_;
  uint64_t capacity_;
  uint64_t pos_ = 0;
  bool ok_ = true;
};

class ByteReader {
 public:
  // A negative length counts as no bytes.
  ByteReader(const void* data, int64_t length)
      : in_(static_cast<const uint8_t*>(data)), length_(length > 0 ? uint64_t(length) : 0) {}

  uint8_t u8() {
    uint8_t v = 0;
    get(&v, 1);
    return v;
  }
  uint32_t u32() {
    uint8_t b[4] = {0, 0, 0, 0};
    get(b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  }
  int32_t i32() {
    const uint32_t u = u32();
    int32_t v;
    std::memcpy(&v, &u, 4);
    return v;
  }
  uint64_t u64() {
    const uint64_t low = u32();
    return low | uint64_t(u32()) << 32;
  }
  float f32() {
    const uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  double f64() {
    const uint64_t bits = u64();
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  // Copies n bytes to out; when fewer remain nothing is copied and the reader fails.
  bool bytes(void* out, uint64_t n) { return get(out, n); }
  // The next n bytes in place, or null (and the reader fails) when fewer remain.
  const uint8_t* view(uint64_t n) {
    if (!ok_ || n > remaining()) {
      fail();
      return nullptr;
    }
    const uint8_t* p = in_ + pos_;
    pos_ += n;
    return p;
  }
  void skip(uint64_t n) { view(n); }

  uint64_t position() const { return pos_; }
  uint64_t remaining() const { return length_ - pos_; }
  // False once a field was cut short; such fields read as zero.
  bool ok() const { return ok_; }

 private:
  bool get(void* out, uint64_t n) {
    if (!ok_ || n > remaining()) {
      fail();
      return false;
    }
    if (n) std::memcpy(out, in_ + pos_, n);
    pos_ += n;
    return true;
  }
  void fail() {
    ok_ = false;
    pos_ = length_;
  }

  const uint8_t* in_;
  uint64_t length_;
  uint64_t pos_ = 0;
  bool ok_ = true;
};

#endif
