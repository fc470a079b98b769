// libFuzzer target for the logbook's CSV import (the logbook file read at start, a file the
// pilot imports). Besides memory errors it checks that every entry sits under the key of its
// own date and departure time, and that the exported text imports back into the same entries.
// Libraries: logbook
// Seeds: tests/fixtures/logbookimport
#include "LogbookManager.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  // No file, no banner, no log: the manager works on memory alone.
  LogbookManager::Environment env;
  env.getPath = [](const std::string&) { return std::string("/nonexistent/veltrin-fuzz/logbook"); };
  LogbookManager book(env);
  if (!book.importCSV(std::string(reinterpret_cast<const char*>(data), size), false)) return 0;
  for (const auto& item : book.getEntries()) {
    if (item.first != LogbookManager::getKeyFromEntry(item.second)) std::abort();
  }
  LogbookManager again(env);
  if (!again.importCSV(book.exportCSV(), false) || again.getEntries() != book.getEntries()) std::abort();
  return 0;
}
