// libFuzzer target for the "SDat" datagram scan of the UDP sensor: the input is one datagram.
// Besides memory errors (the datagram sits in a block of exactly its size) it checks that
// every record taken has a type 0 .. 20. Run it with -close_fd_mask=1.
// Libraries: sensors
// Seeds: tests/fixtures/sdat
#include "forwarding/SDat.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::unique_ptr<char[]> exact(new char[size ? size : 1]);
  if (size) std::memcpy(exact.get(), data, size);
  SDatReceiver receiver(500);
  receiver.startFrame();
  receiver.scanDatagram(exact.get(), int(size));
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
    if (receiver.lastTimeUpdated(ISensorData::Type(t)) &&
        receiver.getData(ISensorData::Type(t))->getType() != t) {
      std::abort();
    }
  }
  return 0;
}
