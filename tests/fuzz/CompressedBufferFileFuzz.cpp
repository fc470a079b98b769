// libFuzzer target for the compressed buffer file reader. Besides memory errors it checks that
// a buffer the reader accepts has the length its file states, and that writing it again reads
// back the same bytes.
// Libraries: Common
// Seeds: tests/fixtures/compressedbuffer
#include "CompressedBufferFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kMax = 1 << 20;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  int length = 0;
  std::unique_ptr<unsigned char[]> buffer(compressedFileToBuffer(in, length, nullptr, kMax));
  if (!buffer) return 0;
  if (length <= 0 || length > kMax) std::abort();

  std::stringstream again;
  if (compressBufferToFile(again, buffer.get(), length) != 0) std::abort();
  int lengthAgain = 0;
  std::unique_ptr<unsigned char[]> back(compressedFileToBuffer(again, lengthAgain, nullptr, kMax));
  if (!back || lengthAgain != length || std::memcmp(back.get(), buffer.get(), size_t(length)) != 0) {
    std::abort();
  }
  return 0;
}
