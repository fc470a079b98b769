// libFuzzer target for reading a sync payload (a file to import, an account's answer). A payload
// that reads gives exactly the stored number of bytes, never more than allowed, and the text
// made into a payload again reads back the same.
// Libraries: updates
// Seeds: tests/fixtures/syncpayload
#include "SyncPayload.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string payload(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> text = decompressString(payload);
  if (!text) return 0;
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length |= uint32_t(data[i]) << (8 * i);
  if (text->size() != length || text->size() > MAX_SYNC_TEXT_BYTES) std::abort();
  if (decompressString(compressString(*text)) != text) std::abort();
  return 0;
}
