// libFuzzer target for reading a sync payload (a file to import, an account's answer). A payload
// that reads gives exactly the stored number of bytes, never more than allowed, and the text
// made into a payload again reads back the same.
// Random bytes are rarely a deflate stream, so an input that begins with "T>" is taken as a
// text instead: it is made into a payload, which must read back the same, and then damaged at
// one place the input chooses, so the reader also meets streams that are valid up to a point.
// Libraries: updates
// Seeds: tests/fixtures/syncpayload
#include "SyncPayload.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void checkPayload(const std::string& payload) {
  const std::optional<std::string> text = decompressString(payload);
  if (!text) return;
  if (payload.size() < 4) std::abort();
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length |= uint32_t(uint8_t(payload[size_t(i)])) << (8 * i);
  if (text->size() != length || text->size() > MAX_SYNC_TEXT_BYTES) std::abort();
  if (decompressString(compressString(*text)) != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 5 && data[0] == 'T' && data[1] == '>') {
    // data[2..3]: where to damage, data[4]: the bits to flip; the rest is the text.
    const std::string text(reinterpret_cast<const char*>(data) + 5, size - 5);
    std::string payload = compressString(text);
    if (decompressString(payload) != text) std::abort();
    if (!payload.empty() && data[4] != 0) {
      payload[(size_t(data[2]) << 8 | data[3]) % payload.size()] ^= char(data[4]);
      checkPayload(payload);
    }
    return 0;
  }
  checkPayload(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
