// libFuzzer target for the CSV parser. The first byte chooses the delimiter; the slot count of
// every returned line must be the one its header fixed.
// Libraries: Common
// Seeds: tests/fixtures/csv
#include "CSVParser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  CSVParser parser(static_cast<char>(data[0]));
  size_t slots = 0;
  for (size_t i = 1; i < size; ++i) {
    if (parser.parse(char(data[i]))) {
      const size_t n = parser.getCurrentCSVLine().size();
      if (slots == 0) slots = n;
      if (n != slots || n < 1) std::abort();
    }
  }
  parser.finish();
  return 0;
}
