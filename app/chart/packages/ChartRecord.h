#ifndef CHARTRECORD_H_INCLUDED
#define CHARTRECORD_H_INCLUDED

// Reading and writing the binary records of chart elements: little-endian, packed, unaligned;
// a text is a uint32 byte count and the bytes, no terminator.

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <type_traits>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "chart records are read by copying bytes");

// Reads one string field at `position` into `target` and advances the position. Records come
// from downloaded files: a count that runs past the first `length` bytes of the buffer reads
// nothing, leaves position and target as they were and gives false.
bool readUnalignedString(std::string& target, const char* buffer, unsigned int& position,
                         unsigned int length);

// A reader over the first `length` bytes of a record buffer. Every read past the end fails and
// makes every later read fail too, so a record reader reads all its fields and asks ok() once.
// A failed reader puts the position back where the record started.
class RecordReader {
public:
  RecordReader(const char* buffer, unsigned int& position, unsigned int length)
      : buffer_(buffer), position_(position), start_(position), length_(length),
        ok_(position <= length) {}

  template <typename T>
  bool read(T& value) {
    static_assert(std::is_arithmetic<T>::value, "numbers only");
    if (!ok_ || length_ - position_ < sizeof(T)) return failed();
    std::memcpy(&value, buffer_ + position_, sizeof(T));
    position_ += unsigned(sizeof(T));
    return true;
  }

  bool readString(std::string& text) {
    if (!ok_ || !readUnalignedString(text, buffer_, position_, length_)) return failed();
    return true;
  }

  // A flag byte: 0 is false, any other value true (never copied into a bool as it stands).
  bool readFlag(bool& flag) {
    uint8_t byte = 0;
    if (!read(byte)) return false;
    flag = byte != 0;
    return true;
  }

  // A uint32 count of entries of at least `minEntryBytes` each: refused (false, and the reader
  // fails) when that many entries cannot fit into the bytes left, so nothing is ever sized
  // from a damaged count.
  bool readCount(uint32_t& count, unsigned int minEntryBytes) {
    if (!read(count)) return false;
    if (minEntryBytes > 0 && count > remaining() / minEntryBytes) {
      count = 0;
      return failed();
    }
    return true;
  }

  // Makes the reader fail (a field with a value the record cannot have).
  void fail() { failed(); }
  bool ok() const { return ok_; }
  unsigned int remaining() const { return ok_ ? length_ - position_ : 0; }
  unsigned int position() const { return position_; }

private:
  bool failed() {
    position_ = start_;
    return ok_ = false;
  }

  const char* buffer_;
  unsigned int& position_;
  unsigned int start_;
  unsigned int length_;
  bool ok_;
};

template <typename T>
void writeUnaligned(std::ostream& out, T value) {
  static_assert(std::is_arithmetic<T>::value, "numbers only");
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.write(bytes, sizeof(T));
}

void writeUnalignedString(std::ostream& out, const std::string& text);

inline void writeFlag(std::ostream& out, bool flag) { writeUnaligned<uint8_t>(out, flag ? 1 : 0); }

#endif
