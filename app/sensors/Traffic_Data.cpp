/*
 * Packs a set of traffic targets into one payload, a version byte followed by the targets back to
 * back, and rebuilds the set from such bytes. The version byte is passed to each target's own
 * codec in both directions. The returned payload belongs to the record and holds until the next
 * serialize.
 */
#include "Traffic_Data.h"

#include "SensorDataCodec.h"

#include <algorithm>
#include <cstring>

Traffic_Data::Traffic_Data() : buffer_(new uint8_t[INITIAL_BUFFER]), capacity_(INITIAL_BUFFER) {}

void Traffic_Data::deleteTraffic() { targets.clear(); }

const uint8_t* Traffic_Data::serialize(int* length) {
  buffer_[0] = uint8_t(version);
  uint32_t used = 1;
  for (auto& entry : targets) {
    uint32_t pieceLength = 0;
    const uint8_t* piece = entry.second.serialize(uint8_t(version), &pieceLength);
    // Doubling keeps reallocations rare, while the max covers a piece larger than that: with
    // capacity 100, 90 used and a piece of 150, grown is 240.
    if (capacity_ < used + pieceLength) {
      const uint32_t grown = std::max(capacity_ * 2, used + pieceLength);
      std::unique_ptr<uint8_t[]> bigger(new uint8_t[grown]);
      std::memcpy(bigger.get(), buffer_.get(), used);
      buffer_ = std::move(bigger);
      capacity_ = grown;
    }
    std::memcpy(buffer_.get() + used, piece, pieceLength);
    used += pieceLength;
  }
  *length = int(used);
  return buffer_.get();
}

bool Traffic_Data::deserialize(const void* data, int length) {
  // A negative length leaves the old targets in place; zero empties them and keeps the old
  // version.
  if (length < 0) return false;
  deleteTraffic();
  if (length == 0) return true;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  version = bytes[0];
  uint32_t position = 1;
  const uint32_t total = uint32_t(length);
  while (position < total) {
    TrafficElement target;
    const uint32_t used = target.deserialize(uint8_t(version), bytes + position, total - position);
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
