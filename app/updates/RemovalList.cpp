#include "RemovalList.h"

#include "IniFile.h"

#include <fstream>

namespace {

void writeFlag(const std::string& path) {
  IniFile flag;
  flag.set("", "dirty", "1");
  flag.save(path);  // a failure only delays the rebuild to the next check
}

}  // namespace

bool appendPackageRemoval(const std::string& listPath, const std::string& packagesFolder,
                          const std::string& packageName, const PackageStorage& storage,
                          const PackageLog& log) {
  if (!isSafePackageName(packageName)) {
    if (log) log("Removal of a package with an unusable name refused.\n");
    return false;
  }
  std::ofstream list(listPath, std::ios::binary | std::ios::app);
  if (!list) return false;
  const std::string descriptionPath = packagesFolder + packageName + ".ini";
  list << descriptionPath << "\n";

  const IniFile description(descriptionPath);
  PackageTarget target;
  const std::string problem = checkPackageDescription(packageName, description, storage, &target);
  if (!problem.empty()) {
    if (log)
      log("Removal of " + packageName + ": only its description is listed (" + problem + ").\n");
    return bool(list.flush());
  }
  const std::string& base = target.storageFolder;
  if (target.type == "BACKGROUND") {
    list << base << target.name << ".bg\n";
    writeFlag(target.packageFolder + "dirty.ini");
  } else if (target.type == "DATA") {
    list << base << target.vendor << "_" << target.name << ".sci\n";
  } else if (target.type == "TERRAIN") {
    list << base << target.name << ".ti\n";
    writeFlag(base + "dirty.ini");
  } else if (target.type == "TILES") {
    writeFlag(base + "tileInfoDirty.ini");
  }
  for (size_t i = 0; i < target.fileNames.size(); ++i) list << target.finalPath(i) << "\n";
  return bool(list.flush());
}
