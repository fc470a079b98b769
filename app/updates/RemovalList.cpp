/*
 * Writes the files of a package to a list for later deletion; nothing is deleted here.
 * appendPackageRemoval() collects the paths from the package's description, appendToRemovalList()
 * adds them to the list, and a flag file then asks for an index rebuild where the package type has
 * one.
 */
#include "RemovalList.h"

#include "IniFile.h"

#include <cstdio>

namespace {

void writeFlag(const std::string& path) {
  IniFile flag;
  flag.set("", "dirty", "1");
  flag.save(path);  // a failure only delays the rebuild to the next check
}

}  // namespace

// Appends one path per line. A path that is not absolute or holds a control character is left out
// without making the result false, since a line break inside it would read as a second entry.
bool appendToRemovalList(const std::string& listPath, const std::vector<std::string>& paths) {
  FILE* list = std::fopen(listPath.c_str(), "a");
  if (!list) return false;
  bool ok = true;
  for (const std::string& path : paths) {
    bool safe = !path.empty() && path[0] == '/';
    for (const char c : path) safe = safe && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
    // The write stands before "&& ok", so one failed line does not stop the lines after it.
    if (safe) ok = std::fprintf(list, "%s\n", path.c_str()) >= 0 && ok;
  }
  // Buffered text may reach the disk only on closing, so a full disk can show up here first.
  return std::fclose(list) == 0 && ok;
}

bool appendPackageRemoval(const std::string& listPath, const std::string& packagesFolder,
                          const std::string& packageName, const PackageStorage& storage,
                          const PackageLog& log) {
  if (!isSafePackageName(packageName)) {
    if (log) log("Removal of a package with an unusable name refused.\n");
    return false;
  }
  const std::string descriptionPath = packagesFolder + packageName + ".ini";
  // The description heads the list in every case, even when its content turns out unusable.
  std::vector<std::string> lines{descriptionPath};

  const IniFile description(descriptionPath);
  PackageTarget target;
  const std::string problem = checkPackageDescription(packageName, description, storage, &target);
  if (!problem.empty()) {
    if (log)
      log("Removal of " + packageName + ": only its description is listed (" + problem + ").\n");
    return appendToRemovalList(listPath, lines);
  }
  const std::string& base = target.storageFolder;
  if (target.type == "BACKGROUND") {
    lines.push_back(base + target.name + ".bg");
  } else if (target.type == "DATA") {
    // Vendor "V" and name "N" give "V_N.sci" in the storage folder.
    lines.push_back(base + target.vendor + "_" + target.name + ".sci");
  } else if (target.type == "TERRAIN") {
    lines.push_back(base + target.name + ".ti");
  }
  for (size_t i = 0; i < target.fileNames.size(); ++i) lines.push_back(target.finalPath(i));
  if (!appendToRemovalList(listPath, lines)) return false;
  // The index rebuilds only once its files are listed for deletion.
  if (target.type == "BACKGROUND") {
    writeFlag(target.packageFolder + "dirty.ini");
  } else if (target.type == "TERRAIN") {
    writeFlag(base + "dirty.ini");
  } else if (target.type == "TILES") {
    writeFlag(base + "tileInfoDirty.ini");
  }
  return true;
}
