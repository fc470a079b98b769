// libFuzzer target for a chart package's element files: the input is a uint16 length L, then L
// bytes of "ElementOffsets.dat", then "Elements.dat". Every record is loaded; besides memory
// errors it checks that a loaded element is of the type its record names.
// Libraries: chart
// Seeds: tests/fixtures/chartpackages/subchart
#include "../app/chart/ChartPackageTesting.h"
#include "IniFile.h"
#include "SubChart.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), std::streamsize(bytes.size()));
}

// A folder of its own for the two files, removed at exit.
struct Folder {
  Folder() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/veltrin-fuzz-XXXXXX";
    if (!::mkdtemp(templ.data())) std::abort();
    path = templ;
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  static chart_package_testing::TestFactories factories;
  if (size < 2 || size > (1u << 20)) return 0;
  uint16_t offsetsLength = 0;
  std::memcpy(&offsetsLength, data, 2);
  const std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::string offsets = rest.substr(0, offsetsLength);
  const std::string elements = rest.substr(offsets.size());
  writeBytes(folder.path + "/ElementOffsets.dat", offsets);
  writeBytes(folder.path + "/Elements.dat", elements);

  IniFile descriptor;
  descriptor.set("", "Location", folder.path);
  SubChart package("/", factories.table(), nullptr, descriptor, 0);
  if (package.getElementCount() > offsets.size() / 4) std::abort();
  for (uint32_t r = 0; r < package.getElementCount(); ++r) {
    std::unique_ptr<IChartElement> element(package.loadChartElement(int(r)));
    if (!element) continue;
    int32_t type = -1;
    std::memcpy(&type, offsets.data() + 8 + 4 * r, 4);  // the record's start
    std::memcpy(&type, elements.data() + type, 4);
    if (type != element->getType()) std::abort();
  }
  return 0;
}
