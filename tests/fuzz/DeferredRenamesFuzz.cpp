// libFuzzer target for the deferred renames ("data/datRenames") worked off at start. "@" in the
// input stands for the chart folder, so the list can name the part files that lie there. Besides
// memory errors it checks that nothing outside the chart folder is renamed, and that a list
// left behind holds only lines of the list read.
// Libraries: updates
// Seeds: tests/fixtures/datrenames
#include "DeferredRenames.h"

#include "../support/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  static TempFolder folder;
  const std::string chart = folder / "ChartData/";
  const std::string outside = folder / "outside.dat.000";
  // The part files a list may name, and one beside the chart folder that must stay.
  writeFile(chart + "a.sci.000", "a");
  writeFile(chart + "sub/b.dat.000", "b");
  writeFile(outside, "o");
  std::string list;
  for (size_t i = 0; i < size; ++i) {
    const char c = char(data[i]);
    if (c == '@')
      list += chart;
    else
      list += c;
  }
  const std::string listPath = folder / "datRenames";
  writeFile(listPath, list);
  renameOnStart(listPath, chart, nullptr);
  if (!exists(outside) || exists(folder / "outside.dat")) std::abort();
  if (exists(listPath)) {
    const std::string left = readFile(listPath);
    size_t start = 0;
    while (start < left.size()) {
      size_t end = left.find('\n', start);
      if (end == std::string::npos) end = left.size();
      if (list.find(left.substr(start, end - start)) == std::string::npos) std::abort();
      start = end + 1;
    }
  }
  return 0;
}
