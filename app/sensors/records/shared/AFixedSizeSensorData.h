#ifndef AFIXEDSIZESENSORDATA_H_INCLUDED
#define AFIXEDSIZESENSORDATA_H_INCLUDED

#include "ByteStream.h"
#include "records/ISensorData.h"

// A record whose payload always has Length bytes, built in a buffer inside the object (no
// allocation, so a sensor can publish and a forwarder send the same object every frame). A
// payload shorter than Length is refused and the record stays as it was; bytes beyond it are
// ignored.
template <int Length>
class AFixedSizeSensorData : public ISensorData {
 public:
  static constexpr int PAYLOAD_LENGTH = Length;

  const uint8_t* serialize(int* length) final {
    ByteWriter out(buffer_, Length);
    write(out);
    *length = Length;
    return buffer_;
  }

  bool deserialize(const void* data, int length) final {
    if (length < Length) return false;
    ByteReader in(data, Length);
    read(in);
    return true;
  }

 protected:
  // The fields in payload order.
  virtual void write(ByteWriter& out) const = 0;
  virtual void read(ByteReader& in) = 0;

 private:
  uint8_t buffer_[Length] = {};
};

#endif
