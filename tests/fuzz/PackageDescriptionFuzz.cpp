// libFuzzer target for a package description as the server sends it and the download thread
// checks it. Besides memory errors it checks that an accepted description puts every file of
// the package below its storage folder, with no ".." component on the way.
// Libraries: updates
// Seeds: tests/fixtures/packagedescriptions
#include "IniFile.h"
#include "PackageTarget.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The storage of a program folder that exists only in name: nothing is made on disk.
PackageStorage storage() {
  PackageStorage s;
  s.getAbsolutePath = [](const std::string& rel) { return "/veltrin-fuzz/" + rel; };
  s.mkdir = [](const std::string&) { return true; };
  return s;
}

bool below(const std::string& path, const std::string& folder) {
  // A "." component is harmless; ".." could climb out.
  return path.compare(0, folder.size(), folder) == 0 && path.find("/../") == std::string::npos &&
         (path.size() < 3 || path.compare(path.size() - 3, 3, "/..") != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  IniFile description;
  description.setFromString(std::string(reinterpret_cast<const char*>(data), size));
  static const PackageStorage places = storage();
  PackageTarget target;
  if (!checkPackageDescription("Pkg", description, places, &target).empty()) return 0;
  if (!below(target.storageFolder, "/veltrin-fuzz/")) std::abort();
  if (!below(target.packageFolder, target.storageFolder)) std::abort();
  for (size_t i = 0; i < target.fileNames.size(); ++i) {
    if (!below(target.finalPath(i), target.storageFolder)) std::abort();
  }
  return 0;
}
