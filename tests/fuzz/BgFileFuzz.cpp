// libFuzzer target for background list files (".bg") and image file names. Besides memory
// errors it checks that a list read with a vendor writes out and reads back with the same
// vendor, kind and areas, and that a recognised image name starts with its kind's prefix.
// Libraries: chart
// Seeds: tests/fixtures/bglists
#include "BgFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  std::string vendor;
  IArea::BgType kind;
  bool common;
  const std::vector<int> areas = parseBgText(bytes, &vendor, nullptr, &kind, &common, nullptr);
  if (!areas.empty()) {
    // Areas follow a complete header, so the vendor is a line of its own.
    std::string text = vendor + "\nPlaceholder\n" +
                       (kind == IArea::VFR   ? "vfr"
                        : kind == IArea::IFR ? "ifr"
                                             : "ifrh") +
                       "\n" + (common ? "1" : "0") + "\n";
    for (const int a : areas) text += std::to_string(a) + "\n";
    std::string vendor2;
    IArea::BgType kind2;
    bool common2;
    if (parseBgText(text + "Placeholder", &vendor2, nullptr, &kind2, &common2, nullptr) != areas ||
        vendor2 != vendor || kind2 != kind || common2 != common) {
      std::abort();
    }
  }

  IArea::BgType nameKind;
  int area = -1;
  if (parseBgFileName(bytes, nameKind, area)) {
    const std::string prefix = bgImagePrefix(nameKind);
    if (prefix.empty() || area < 0 || bytes.compare(0, prefix.size(), prefix) != 0) std::abort();
  }
  return 0;
}
