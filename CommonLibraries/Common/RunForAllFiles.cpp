/*
 * Walks directories with readdir, either handing paths to a callback, depth first when recursive,
 * or looking for one name ending.
 */
#include "RunForAllFiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

void runForAllFiles(const std::string& path, const std::function<void(const std::string&)>& f,
                    bool recursive) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) {
    return;
  }
  const std::string prefix = (!path.empty() && path.back() == '/') ? path : path + "/";
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
      continue;
    }
    const std::string full = prefix + entry->d_name;
    // The entry type saves a stat call per file; file systems that do not report it give
    // DT_UNKNOWN. A symbolic link counts as a non-directory both ways, so f receives it.
    bool isDir = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st;
      // lstat: a link to a directory is not followed, so a link cycle cannot recurse for ever.
      isDir = lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (isDir) {
      if (recursive) {
        runForAllFiles(full, f, true);
      }
    } else {
      f(full);
    }
  }
  closedir(dir);
}

bool holdsFileEndingWith(const std::string& path, const std::string& suffix) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) {
    return false;
  }
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    const size_t length = std::strlen(entry->d_name);
    // The length test comes first, so the offset cannot go negative: "a.txt" with ".txt" compares
    // from index 1.
    if (length > suffix.size() &&
        suffix.compare(0, suffix.size(), entry->d_name + length - suffix.size()) == 0) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}
