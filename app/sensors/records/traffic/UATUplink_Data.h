#ifndef UATUPLINKDATA_H_INCLUDED
#define UATUPLINKDATA_H_INCLUDED

#include "records/ISensorData.h"
#include "records/shared/SerializationBuffer.h"

#include <vector>

// One raw UAT ground uplink frame as a GDL90 receiver passed it on. Empty when a payload was cut
// short before its bytes.
struct UATUplinkPackage {
  std::vector<uint8_t> bytes;

  uint32_t length() const { return uint32_t(bytes.size()); }
};

// The uplink frames in arrival order; the record does not look inside them. Payload: uint32 N,
// then for each frame its uint32 length and its bytes.
class UATUplink_Data : public ISensorData {
 public:
  static constexpr uint32_t INITIAL_BUFFER = 1024;

  std::vector<UATUplinkPackage> packages;

  Type getType() const override { return UAT_UPLINK_DATA; }
  // A buffer too small is replaced by one of twice its size (or the total when larger), with
  // the line "realloc bufLen: " and the new size on standard output.
  const uint8_t* serialize(int* length) override;
  // Replaces every package. Under 4 bytes gives none. The count is capped by what the bytes can
  // hold; a package cut short stays empty, and so do all after it.
  bool deserialize(const void* data, int length) override;
  std::string printText() const override;

  void deletePackages();
  uint32_t getBufferCapacity() const { return buffer_.capacity(); }

 private:
  SerializationBuffer buffer_{INITIAL_BUFFER};
};

#endif
