#ifndef SERIALIZATIONBUFFER_H_INCLUDED
#define SERIALIZATIONBUFFER_H_INCLUDED

#include <cstdint>
#include <cstring>
#include <memory>

// The heap buffer a variable-length record builds its payload in. Every serialize rewrites it
// whole, so a copy gets a buffer of the same capacity without the contents.
class SerializationBuffer {
 public:
  explicit SerializationBuffer(uint32_t capacity)
      : bytes_(new uint8_t[capacity ? capacity : 1]), capacity_(capacity) {}
  SerializationBuffer(const SerializationBuffer& other) : SerializationBuffer(other.capacity_) {}
  SerializationBuffer& operator=(const SerializationBuffer& other) {
    if (this != &other) replace(other.capacity_);
    return *this;
  }

  uint8_t* data() { return bytes_.get(); }
  uint32_t capacity() const { return capacity_; }

  // A new buffer of exactly `capacity` bytes; the contents are dropped.
  void replace(uint32_t capacity) {
    bytes_.reset(new uint8_t[capacity ? capacity : 1]);
    capacity_ = capacity;
  }
  // A new buffer of `capacity` bytes that starts with the first `keep` bytes of this one.
  void grow(uint32_t capacity, uint32_t keep) {
    std::unique_ptr<uint8_t[]> bigger(new uint8_t[capacity]);
    std::memcpy(bigger.get(), bytes_.get(), keep < capacity_ ? keep : capacity_);
    bytes_ = std::move(bigger);
    capacity_ = capacity;
  }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  uint32_t capacity_;
};

#endif
