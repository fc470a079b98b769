/*
 * Both ends of the deferred-delete list are handled here: paths are appended while the program
 * runs, and the list's text is later checked line by line before anything may be deleted.
 * appendPackageRemoval gathers a package's paths, passes them to appendToRemovalList and writes a
 * rebuild flag only when that succeeds. readRemovalList deletes nothing itself. It returns the
 * paths that stay within the given roots, because the text of the list is not taken on faith.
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

// Whether the resolved path `real` is `root` or lies below it.
bool isInside(const std::string& real, const std::string& root) {
  // An empty root would otherwise get the prefix "/" and so accept every absolute path.
  if (root.empty() || real.empty()) return false;
  if (real == root) return true;
  // The closing slash makes the comparison end at a component: root "/data" becomes "/data/",
  // which "/data/x" matches and "/database/x" does not. The root "/" already ends in one and is
  // kept.
  const std::string prefix = root.back() == '/' ? root : root + "/";
  return real.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::vector<std::string> readRemovalList(const std::string& list,
                                         const std::function<std::string(const std::string&)>& resolve,
                                         const std::function<std::string(const std::string&)>& realPath,
                                         const std::vector<std::string>& roots,
                                         const std::function<void(const std::string&)>& refused) {
  std::vector<std::string> entries;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    // A last line without a line feed ends at the end of the text; start then becomes size + 1,
    // which ends the loop.
    if (end == std::string::npos) end = list.size();
    const std::string line = list.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;

    std::string path = resolve(line);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // C file functions stop at a zero byte, so the path checked here would not be the path they
    // act on.
    bool acceptable = line.find('\0') == std::string::npos;
    // Whole components are compared, so "/a/../b" is refused at its third component, while a name
    // such as "a..b" passes. After the last component pos is size + 1, which ends the loop.
    for (size_t pos = 0; acceptable && pos <= path.size();) {
      size_t next = path.find('/', pos);
      if (next == std::string::npos) next = path.size();
      if (path.compare(pos, next - pos, "..") == 0) acceptable = false;
      pos = next + 1;
    }
    // "/a/b" splits into the folder "/a/" and the name "b". A bare "/" leaves an empty name and is
    // refused, as is a path without any slash.
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    acceptable = acceptable && slash != std::string::npos && !name.empty() && name != ".";

    // The folder is resolved with every link in it; the entry itself, even a link, is what
    // gets deleted.
    const std::string parent = acceptable ? realPath(path.substr(0, slash + 1)) : std::string();
    // An unacceptable line has an empty parent too, so the flag is tested first; otherwise such a
    // line would be dropped without reaching refused.
    if (acceptable && parent.empty()) continue;  // nothing there to delete
    bool inside = false;
    // The roots are compared as plain text, so they must be in the same link-free form that
    // realPath returns. Since the folder is tested and not the entry, a root itself is refused
    // unless its own parent lies inside some root.
    for (const std::string& root : roots) inside = inside || isInside(parent, root);
    if (!acceptable || !inside) {
      if (refused) refused(line);
      continue;
    }
    entries.push_back(parent == "/" ? parent + name : parent + "/" + name);
  }
  return entries;
}

bool appendToRemovalList(const std::string& listPath, const std::vector<std::string>& paths) {
  // Append mode creates a missing list and keeps the entries of earlier removals.
  FILE* list = std::fopen(listPath.c_str(), "a");
  if (!list) return false;
  bool ok = true;
  for (const std::string& path : paths) {
    bool safe = !path.empty() && path[0] == '/';
    // Without the cast, bytes of UTF-8 names from 0x80 up would be negative where char is signed,
    // and the path would be left out.
    for (const char c : path) safe = safe && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
    // The write stands before "&& ok", so later paths are still written after one has failed.
    if (safe) ok = std::fprintf(list, "%s\n", path.c_str()) >= 0 && ok;
  }
  // Buffered text may reach the disk only on closing, so a full disk can show up here first.
  // fclose stands on the left so that it runs whatever ok holds.
  return std::fclose(list) == 0 && ok;
}

bool appendPackageRemoval(const std::string& listPath, const std::string& packagesFolder,
                          const std::string& packageName, const PackageStorage& storage,
                          const PackageLog& log) {
  // The name becomes part of a file path just below, so it is checked before any path is built
  // from it.
  if (!isSafePackageName(packageName)) {
    if (log) log("Removal of a package with an unusable name refused.\n");
    return false;
  }
  const std::string descriptionPath = packagesFolder + packageName + ".ini";
  std::vector<std::string> lines{descriptionPath};

  const IniFile description(descriptionPath);
  PackageTarget target;
  // The target's fields are used only after an empty problem text; with a problem, the description
  // is listed alone and no flag is written.
  const std::string problem = checkPackageDescription(packageName, description, storage, &target);
  if (!problem.empty()) {
    if (log)
      log("Removal of " + packageName + ": only its description is listed (" + problem + ").\n");
    return appendToRemovalList(listPath, lines);
  }
  const std::string& base = target.storageFolder;
  // The index file's name depends on the type: a DATA package with vendor "V" and name "N" adds
  // "V_N.sci". TILES adds no index file here, only its data files.
  if (target.type == "BACKGROUND") {
    lines.push_back(base + target.name + ".bg");
  } else if (target.type == "DATA") {
    lines.push_back(base + target.vendor + "_" + target.name + ".sci");
  } else if (target.type == "TERRAIN") {
    lines.push_back(base + target.name + ".ti");
  }
  for (size_t i = 0; i < target.fileNames.size(); ++i) lines.push_back(target.finalPath(i));
  if (!appendToRemovalList(listPath, lines)) return false;
  // The index rebuilds only once its files are listed for deletion.
  if (target.type == "BACKGROUND") {
    // The background flag goes into the package folder, the other flags into the storage folder.
    // DATA writes none.
    writeFlag(target.packageFolder + "dirty.ini");
  } else if (target.type == "TERRAIN") {
    writeFlag(base + "dirty.ini");
  } else if (target.type == "TILES") {
    writeFlag(base + "tileInfoDirty.ini");
  }
  return true;
}
