/*
 * Packs uplink frames of varying length into one payload and splits it again. Writing sums the
 * sizes first, so the buffer is settled before the first byte goes out. Reading checks each
 * announced length against the bytes left before it takes a view of them.
 */
#include "records/traffic/UATUplink_Data.h"

#include "ByteStream.h"
#include "records/shared/SensorDataCodec.h"

#include <algorithm>
#include <cstdio>

void UATUplink_Data::deletePackages() { packages.clear(); }

const uint8_t* UATUplink_Data::serialize(int* length) {
  uint64_t total = 4;
  for (const auto& package : packages) total += 4 + uint64_t(package.length());
  if (buffer_.capacity() < total) {
    // Nothing is written yet, so the old contents need not be kept. One frame of 3000 bytes needs
    // 3008, more than twice 1024, so the total wins.
    buffer_.replace(uint32_t(std::max(uint64_t(buffer_.capacity()) * 2, total)));
    std::printf("realloc bufLen: %u\n", buffer_.capacity());
  }
  ByteWriter out(buffer_.data(), buffer_.capacity());
  out.u32(uint32_t(packages.size()));
  for (const auto& package : packages) {
    out.u32(package.length());
    out.bytes(package.bytes.data(), package.length());
  }
  *length = int(total);
  return buffer_.data();
}

bool UATUplink_Data::deserialize(const void* data, int length) {
  if (length < 0) return false;
  deletePackages();
  ByteReader in(data, length);
  const uint32_t announced = in.u32();
  if (!in.ok() || announced == 0) return true;
  // Each package needs at least its 4-byte length, so a larger count cannot be real.
  const uint64_t count = std::min<uint64_t>(announced, in.remaining() / 4);
  // With 12 bytes left, an announced count of 1000 creates 3 packages. Leaving the loop early
  // keeps the remaining ones in the list, empty.
  packages.resize(count);
  for (auto& package : packages) {
    if (in.remaining() < 4) break;
    const uint32_t packageLength = in.u32();
    if (packageLength > in.remaining()) break;
    const uint8_t* bytes = in.view(packageLength);
    package.bytes.assign(bytes, bytes + packageLength);
  }
  return true;
}

std::string UATUplink_Data::printText() const {
  auto s = sensordata::textStream();
  s << "UAT Package Count: " << packages.size() << "\n";
  for (size_t i = 0; i < packages.size(); ++i)
    s << "UAT Package " << i << " has length " << packages[i].length() << "\n";
  return s.str();
}
