// libFuzzer target for the sensor box frame cutter. Input: one byte giving the chunk size
// the stream is delivered in (0: all at once), then the bytes. Besides memory errors it
// checks that every frame handed out is whole and checks out, and that the pending bytes
// stay bounded.
// Libraries: ahrs
// Seeds: tests/fixtures/sensorbox
#include "FusionProtocolParser.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::ostream quiet(nullptr);  // diagnostics are not what is tested here
  FusionProtocolParser parser(&quiet);
  const size_t chunk = data[0] ? data[0] : size;
  for (size_t at = 1; at < size; at += chunk) {
    const size_t n = std::min(chunk, size - at);
    parser.parse(data + at, n);
    if (parser.pendingCount() > FusionProtocolParser::MAX_PENDING + n) std::abort();
    for (const auto& frame : parser.takeFrames()) {
      if (frame.size() < FusionProtocolParser::MIN_FRAME ||
          std::memcmp(frame.data(), "PREA", 4) != 0 ||
          std::memcmp(frame.data() + frame.size() - 4, "POST", 4) != 0 ||
          calcSFChecksum(frame) != frame[frame.size() - 5])
        std::abort();
    }
  }
  return 0;
}
