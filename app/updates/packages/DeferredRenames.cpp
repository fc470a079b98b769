/*
 * Keeps and works off a list of part files waiting to replace their final files.
 * appendDeferredRenames adds lines, and renameOnStart later renames what it can and writes back
 * the rest. Both paths of a rename must pass isPathBelow first, since the list is plain text from
 * disk.
 */
#include "DeferredRenames.h"

#include "FileUtils.h"
#include "StringUtils.h"

#include <cstdio>
#include <sys/stat.h>
#include <vector>

namespace {
// A list of a few thousand paths; anything far larger is not one of ours.
constexpr size_t kMaxListBytes = 16u << 20;

bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}
}  // namespace

bool isPathBelow(const std::string& path, const std::string& folder) {
  // The emptiness test must come first, as back() needs a character. The closing '/' keeps
  // "/charts2/a" from counting as below "/charts/", and the folder itself does not count either.
  return !folder.empty() && folder.back() == '/' && folder[0] == '/' && isStringPrefixEqual(path, folder) &&
         path.size() > folder.size() && isSafeRelativePath(path.substr(folder.size()));
}

bool appendDeferredRenames(const std::string& listPath, const std::string& lines) {
  std::string content;
  readWholeFileCapped(listPath, content, kMaxListBytes);
  std::printf("datRenames:%s", lines.c_str());
  // The text is joined as it is: without a newline at its end, the next append would merge two
  // paths into one line.
  return saveFileAtomically(listPath, content + lines);
}

void renameOnStart(const std::string& listPath, const std::string& allowedFolder, const PackageLog& log) {
  std::string content;
  if (!readWholeFileCapped(listPath, content, kMaxListBytes)) return;
  std::vector<std::string> lines = parseSeparatedString(content, '\n');
  int handled = 0;
  int succeeded = 0;
  std::string failed;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    ++handled;
    const std::string finalPath = stripExt(line);
    // Equal paths mean that there was no extension to strip, so there is nothing to rename. A
    // refused line counts as handled but not as failed, and so leaves the list.
    if (!isPathBelow(line, allowedFolder) || !isPathBelow(finalPath, allowedFolder) || finalPath == line) {
      if (log) log("Error: Refused rename outside the chart folder: " + line + "\n");
      continue;
    }
    bool ok = false;
    if (!fileExists(line)) {
      if (log) log("Error: File to rename does not exist.\n");
    } else {
      // rename() replaces an existing final file in one step.
      ok = std::rename(line.c_str(), finalPath.c_str()) == 0;
    }
    std::printf("Renaming: %s -> %s\n", line.c_str(), finalPath.c_str());
    if (ok)
      ++succeeded;
    else
      failed += line + "\n";
  }
  if (handled == 0) return;
  if (log) log(succeeded > 0 ? "Rename successful\n" : "Rename unsuccessful\n");
  if (failed.empty()) {
    std::remove(listPath.c_str());
  } else if (failed != content) {
    // Skipped when every line failed and the list would be rewritten unchanged.
    saveFileAtomically(listPath, failed);
  }
}
