// libFuzzer target for the folder of package descriptions ("data/Packages/") read into the
// installed list and the download queue at start. The input holds up to eight descriptions,
// split at lines "----". Besides memory errors it checks that every queued description passes
// the package check and puts its files below its storage folder.
// Libraries: updates
// Seeds: tests/fixtures/installedlists
#include "IniFile.h"
#include "PackageLists.h"
#include "PackageTarget.h"

#include "../support/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  static TempFolder folder;
  const std::string packages = folder / "Packages/";
  std::error_code ignored;
  std::filesystem::remove_all(packages, ignored);
  std::filesystem::create_directories(packages);
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0, files = 0;
  for (; files < 8 && start <= text.size(); ++files) {
    size_t end = text.find("\n----\n", start);
    if (end == std::string::npos) end = text.size();
    writeFile(packages + "P" + std::to_string(files) + ".ini", text.substr(start, end - start));
    start = end + 6;
  }
  PackageStorage storage;
  storage.getAbsolutePath = [](const std::string& rel) { return "/veltrin-fuzz/" + rel; };
  storage.mkdir = [](const std::string&) { return true; };
  std::vector<SubscriptionDataElement> installed;
  PackageQueue queue;
  readPackageLists(packages, storage, installed, queue, nullptr);
  if (installed.size() + queue.size() > files) std::abort();
  for (const QueuedPackage& queued : queue) {
    PackageTarget target;
    if (!queued.description) std::abort();
    const std::string name = queued.path.substr(packages.size(), queued.path.size() - packages.size() - 4);
    if (!checkPackageDescription(name, *queued.description, storage, &target).empty()) std::abort();
    for (size_t i = 0; i < target.fileNames.size(); ++i)
      if (target.finalPath(i).compare(0, 14, "/veltrin-fuzz/") != 0) std::abort();
  }
  return 0;
}
