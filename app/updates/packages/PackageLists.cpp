/*
 * Splits the package descriptions of one folder into what is installed and what still has to be
 * downloaded. The "Downloaded" value of a description decides which list it joins, and a pending
 * description has to pass the stricter check. Paths are collected and sorted before any
 * description is opened, so the queue does not depend on the order in which the file system lists
 * them. The installed list is put into catalogue order at the end.
 */
#include "PackageLists.h"

#include "IniFile.h"
#include "IniNumbers.h"
#include "Package.h"
#include "StringUtils.h"

#include <algorithm>
#include <dirent.h>
#include <strings.h>

namespace {

// The lower number sorts first: "Data-USA" gives 0, "OSM-USA" 1, "Terrain-USA" 2 and "Tiles-USA"
// 3.
int catalogueGroup(const std::string& name) {
  if (isStringPrefixEqual(name, "Data")) return 0;
  if (isStringPrefixEqual(name, "OSM")) return 1;
  if (isStringPrefixEqual(name, "Terrain")) return 2;
  return 3;
}

bool nameEndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The descriptions of the folder, walked with POSIX calls (the engine's listing changes the
// working directory).
std::vector<std::string> descriptionPaths(const std::string& folder) {
  std::vector<std::string> paths;
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened counts as empty: readPackageLists then leaves `installed` empty
  // and adds nothing to the queue.
  if (!dir) return paths;
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (nameEndsWith(name, ".ini")) paths.push_back(prefix + name);
  }
  ::closedir(dir);
  // Names that differ only in case, such as "a.ini" and "A.ini", compare equal in strcasecmp. The
  // byte-wise comparison settles them, so their order is the same on each run.
  std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
    const int c = ::strcasecmp(a.c_str(), b.c_str());
    return c != 0 ? c < 0 : a < b;
  });
  return paths;
}

}  // namespace

bool isSubscriptionDataElementLess(const SubscriptionDataElement& a, const SubscriptionDataElement& b) {
  const int ga = catalogueGroup(a.name), gb = catalogueGroup(b.name);
  if (ga != gb) return ga < gb;
  return a.name < b.name;
}

void readPackageLists(const std::string& folder, const PackageStorage& storage,
                      std::vector<SubscriptionDataElement>& installed, PackageQueue& queue, const PackageLog& log) {
  installed.clear();
  for (const std::string& path : descriptionPaths(folder)) {
    auto description = std::make_unique<IniFile>(path);
    const std::string name = packageNameOfPath(path);
    if (getIniLong(*description, "", "Downloaded") != 0) {
      // Installed: its names lead to its files when it is removed or updated.
      const std::string problem = checkPackageNames(name, *description, false);
      if (!problem.empty()) {
        if (log) log("Package description " + path + " skipped: " + problem + "\n");
        continue;
      }
      SubscriptionDataElement element;
      element.name = name;
      element.version = uint32_t(readUnsignedPrefix(description->get("", "Version"), UINT32_MAX));
      installed.push_back(element);
      continue;
    }
    // Only the verdict is needed here, hence no target; installPackage checks the description
    // again and fills one.
    const std::string problem = checkPackageDescription(name, *description, storage, nullptr);
    if (!problem.empty()) {
      if (log) log("Package description " + path + " skipped: " + problem + "\n");
      continue;
    }
    queue.push_back(QueuedPackage{path, std::move(description)});
  }
  std::sort(installed.begin(), installed.end(), isSubscriptionDataElementLess);
}
