// libFuzzer target for the weather server's XML answer, read into METAR (first byte even) or
// TAF (odd) reports. Besides memory errors it checks that an answer gives no more reports than
// it has "raw_text" elements could hold, and nothing at all when it is refused.
// Libraries: weather
// Seeds: tests/fixtures/weatheranswers
#include "FISWebSource.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  URLRetriever::ReturnBuffer answer(uint32_t(size - 1));
  if (size > 1) std::memcpy(answer.data.get(), data + 1, size - 1);
  answer.ok = true;
  FISWebSource source("");
  const bool read = source.parseAnswer(answer, (data[0] & 1) == 0);
  const size_t reports = source.getLastMetarTafs().size();
  // A report needs its "raw_text" element: 11 bytes at least, even written as "<raw_text/>".
  if (reports > size / 11 || (!read && reports != 0)) std::abort();
  return 0;
}
