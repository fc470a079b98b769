/*
 * Moving one kind of data runs through three steps that share the source, target and chosen
 * location kept in DataMover. requestMove fills them, confirmMove tries a rename and works out the
 * space for a copy if that fails, and confirmCopy copies and schedules the old files for deletion.
 * They must be called in this order and with the same kind, since later steps reuse the stored
 * paths. The base path is switched only once the data is at its new place.
 */
#include "DataMove.h"

#include "FileCopier.h"
#include "FileSizeCounter.h"
#include "FileTree.h"
#include "HumanReadableSpace.h"
#include "RemovalList.h"
#include "StringUtils.h"

#include <cstdio>

namespace {

const wchar_t kAlreadyThere[] = L"Error: Files are already located at the given position.";
const wchar_t kNoDirectories[] = L"Error while creating directories.\nPlease check your write permissions.";
const wchar_t kNoSpace[] = L"Error: Not enough space available.";
const wchar_t kCopyFailed[] = L"Error while copying files.\n";
const wchar_t kNotSaved[] = L"Error: Settings could not be saved.";
const wchar_t kMoved[] = L"Files successfully moved.";
const wchar_t kCopied[] = L"Files successfully copied.\nOld files will be deleted on next start.";

// A lone "/" is kept, since stripping it would turn the file system's root into an empty path.
std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::wstring spaceText(uint64_t bytes) { return convertStringToWString(getHumanReadableSpace(double(bytes), 1000.0)); }


}  // namespace

// Both switches treat any value other than Terrain and Images as charts, so a new kind needs its
// own case here and in dataWordOf.
const char* dataFolderOf(DataKind kind) {
  switch (kind) {
    case DataKind::Terrain: return "Terrain/";
    case DataKind::Images: return "Images/";
    default: return "ChartData/";
  }
}

const char* dataWordOf(DataKind kind) {
  switch (kind) {
    case DataKind::Terrain: return "terrain";
    case DataKind::Images: return "image";
    default: return "chart";
  }
}

DataKind chooseDataKind(bool terrainChecked, bool imageChecked) {
  if (terrainChecked) return DataKind::Terrain;
  return imageChecked ? DataKind::Images : DataKind::Charts;
}

bool isPathWithin(const std::string& path, const std::string& base) {
  const std::string p = withoutTrailingSlashes(path);
  const std::string b = withoutTrailingSlashes(base);
  // An empty base is refused here because its zero-length comparison would match every path.
  if (b.empty() || p.compare(0, b.size(), b) != 0) return false;
  // The base "/" needs its own test: for "/x" the character after the base is "x", not a slash.
  return p.size() == b.size() || b == "/" || p[b.size()] == '/';
}

DataLocationTexts findDataLocations(const std::vector<StorageLocation>& locations,
                                    const std::string (&absoluteFolders)[3]) {
  DataLocationTexts texts;
  for (const StorageLocation& location : locations) {
    // The index doubles as the DataKind value, so the enum's numbers and the three-element arrays
    // must stay in step. With locations "/" and then "/media/sd", a folder below "/media/sd"
    // matches both and ends up with the second label.
    for (int kind = 0; kind < 3; ++kind) {
      if (!isPathWithin(absoluteFolders[kind], location.path)) continue;
      texts.location[kind] = convertUtf8ToWString(location.label);
      texts.space[kind] = getFreeOfTotalText(location.free, location.total);
    }
  }
  return texts;
}

DataMover::DataMover(Environment environment) : env(std::move(environment)) {
  // A copier supplied by the caller is kept; only an empty one is replaced by the common tree
  // copy.
  if (!env.copyFiles)
    env.copyFiles = [](const std::string& source, const std::string& target) { return copyFiles(source, target); };
}

DataMover::Step DataMover::requestMove(DataKind kind, const StorageLocation& location) {
  // The source is resolved once and kept, so the later steps work on the folder that was current
  // when the move was requested.
  moveSource = env.getPath(dataFolderOf(kind));
  selectedLocation = location;
  moveTarget = location.path;
  // The target is still the bare location here, so data anywhere below it counts as already there,
  // whatever folder it is in.
  if (isPathWithin(moveSource, moveTarget)) return {Outcome::Error, kAlreadyThere};
  return {Outcome::Question, L"Do you really want to move " + convertStringToWString(dataWordOf(kind)) +
                                 L" data to:\n" + convertUtf8ToWString(location.label) + L"\n"};
}

// savePaths takes no argument and stores what is currently set, so the new path has to be set
// before the call and the old one read before that.
bool DataMover::switchBasePath(DataKind kind) {
  const std::string old = env.getBasePath(kind);
  env.setBasePath(kind, moveTarget);
  if (env.savePaths()) return true;
  env.setBasePath(kind, old);
  return false;
}

DataMover::Step DataMover::confirmMove(DataKind kind) {
  // From the chosen location each time, so a second answer cannot stack the suffix.
  const std::string location = withoutTrailingSlashes(selectedLocation.path);
  // "/media/sd" gives "/media/sd/.Veltrin/", and for terrain the rename target
  // "/media/sd/.Veltrin/Terrain/". The location "/" is emptied first, so that the result is
  // "/.Veltrin/" and not "//.Veltrin/".
  moveTarget = (location == "/" ? std::string() : location) + "/.Veltrin/";
  moveRenameTarget = moveTarget + dataFolderOf(kind);
  // Only the parent folder is created, as the rename itself brings the kind's folder into being.
  if (!makePath(withoutTrailingSlashes(moveTarget))) return {Outcome::Error, kNoDirectories};
  const std::string from = withoutTrailingSlashes(moveSource);
  const std::string to = withoutTrailingSlashes(moveRenameTarget);
  if (std::rename(from.c_str(), to.c_str()) == 0) {
    if (switchBasePath(kind)) return {Outcome::Done, kMoved};
    // The data must stay where the stored base path says it is.
    std::rename(to.c_str(), from.c_str());
    return {Outcome::Error, kNotSaved};
  }
  // Mostly another file system. Every file may take up to one block more than its bytes.
  uint64_t bytes = 0;
  // countFileSize returns the number of files and adds up their bytes in its second argument. With
  // 10 files of 1,000,000 bytes in all and blocks of 4096, the need is 1,000,000 + 40,960 =
  // 1,040,960 bytes.
  const uint64_t files = countFileSize(moveSource, bytes);
  const uint64_t need = bytes + files * getFileSystemBlockSize(moveSource);
  // The free space is the figure the location carried when requestMove copied it; it is not
  // measured again here.
  if (!copyFits(need, selectedLocation.free)) return {Outcome::Error, kNoSpace};
  return {Outcome::Question, L"Moving accross filesystems may take a long time.\nDo you whish to continue?\n"
                             L"Space required: " + spaceText(need) + L"\nSpace available: " +
                                 spaceText(selectedLocation.free) + L" of " + spaceText(selectedLocation.total)};
}

DataMover::Step DataMover::confirmCopy(DataKind kind) {
  // The target is the folder confirmMove worked out, so this step depends on that call having come
  // first.
  const CopiedFiles copied = env.copyFiles(moveSource, moveRenameTarget);
  // Nothing has been switched or listed at this point, so after a failed copy the stored base path
  // still leads to the old data.
  if (copied.empty()) return {Outcome::Error, kCopyFailed};
  // Stored first: the old files may only be listed for deletion once nothing points at them.
  if (!switchBasePath(kind)) return {Outcome::Error, kNotSaved};
  std::vector<std::string> sources;
  // Each pair holds the source first and its copy second; only the sources may go on the list.
  for (const auto& file : copied) sources.push_back(file.first);
  appendToRemovalList(env.getPath("data/remList.txt"), sources);
  return {Outcome::Done, kCopied};
}
