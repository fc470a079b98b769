/*
 * Packs the target map into one payload and rebuilds it. Writing lets each target fill its own
 * buffer and copies that piece behind the version byte; reading hands the remaining bytes to a
 * fresh target and advances by what it consumed. The returned pointer refers to the record's own
 * buffer, which a later write may replace.
 */
#include "records/traffic/Traffic_Data.h"

#include "records/shared/SensorDataCodec.h"

#include <algorithm>
#include <cstring>

void Traffic_Data::deleteTraffic() { targets.clear(); }

const uint8_t* Traffic_Data::serialize(int* length) {
  buffer_.data()[0] = uint8_t(version);
  uint32_t used = 1;
  for (auto& entry : targets) {
    uint32_t pieceLength = 0;
    const uint8_t* piece = entry.second.serialize(uint8_t(version), &pieceLength);
    // In a 1024-byte buffer 19 targets use 1008 bytes; the 20th needs 1061, so the buffer doubles
    // to 2048 and the 1008 bytes already written are carried over.
    if (buffer_.capacity() < used + pieceLength)
      buffer_.grow(std::max(buffer_.capacity() * 2, used + pieceLength), used);
    std::memcpy(buffer_.data() + used, piece, pieceLength);
    used += pieceLength;
  }
  *length = int(used);
  return buffer_.data();
}

bool Traffic_Data::deserialize(const void* data, int length) {
  if (length < 0) return false;
  deleteTraffic();
  if (length == 0) return true;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  version = bytes[0];
  uint32_t position = 1;
  const uint32_t total = uint32_t(length);
  while (position < total) {
    TrafficElement target;
    const uint32_t used =
        target.deserialize(uint8_t(version), bytes + position, total - position, formatLog_);
    if (used < TrafficElement::WIRE_LENGTH) break;  // the short piece was reported and dropped
    position += used;
    // A later target with the same address replaces the earlier one.
    targets[uint32_t(target.icaoAddress)] = std::move(target);
  }
  return true;
}

std::string Traffic_Data::printText() const {
  std::string text = sensordata::printfText("Traffic data version: %i\n", int(version));
  for (const auto& entry : targets) text += entry.second.printText();
  return text;
}

bool Traffic_Data::isInRange() const {
  for (const auto& entry : targets)
    if (!entry.second.isInRange()) return false;
  return true;
}
