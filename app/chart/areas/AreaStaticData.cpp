/*
 * Gives the elements newly merged into the area tree their three static bytes, either from a
 * package's acceleration file or by loading the elements one by one. The entries still to do are
 * found by comparing a leaf's elements with its bytes, so a package must be completed before the
 * next one is merged into the leaves. A rebuild walks the tree once and fills the leaves and the
 * new file's content together.
 */
#include "AreaStaticData.h"

#include "AreaLeaf.h"
#include "AreaNode.h"
#include "AreaTree.h"
#include "FileUtils.h"
#include "IChartElement.h"
#include "IniFile.h"
#include "SubChart.h"

#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr size_t kRecordHeaderBytes = 8;

const AreaLeaf* leafAt(const AreaArray& areas, int64_t index) {
  if (index < 0 || uint64_t(index) >= areas.size()) return nullptr;
  const IArea* area = areas[size_t(index)].get();
  return area && area->isLeaf() ? static_cast<const AreaLeaf*>(area) : nullptr;
}

// The entries of a leaf that have no static bytes yet: the last ones of its list.
size_t newEntries(const AreaLeaf& leaf) {
  // Three bytes belong to an entry: 5 elements with 6 static bytes give 2 entries done and 3 new.
  // Surplus bytes give 0 new entries, not a wrapped difference.
  const size_t withBytes = leaf.getStaticData().size() / 3;
  const size_t entries = leaf.getElements().size();
  return entries > withBytes ? entries - withBytes : 0;
}

void appendInt32(std::string& out, int32_t value) {
  char bytes[4];
  std::memcpy(bytes, &value, 4);
  out.append(bytes, 4);
}

// The caller makes sure that 4 bytes follow `position`. The copy allows any alignment, which is
// needed because a first record with one entry puts the next at an odd position: 4 + 8 + 3 = 15.
int32_t int32At(const std::string& bytes, size_t position) {
  int32_t value = 0;
  std::memcpy(&value, bytes.data() + position, 4);
  return value;
}

bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The size of the acceleration file that fits the tree: a record for every leaf with new
// entries.
uint64_t expectedFileSize(const AreaArray& areas) {
  // Starts with the 4 bytes of the version. One leaf with 2 new entries adds 8 + 6, which makes
  // 18.
  uint64_t size = 4;
  for (const auto& area : areas) {
    if (!area || !area->isLeaf()) continue;
    const size_t k = newEntries(*static_cast<const AreaLeaf*>(area.get()));
    if (k > 0) size += kRecordHeaderBytes + 3 * uint64_t(k);
  }
  return size;
}

void say(const std::function<void(const std::string&)>& log, const std::string& line) {
  if (log) log(line);
}

bool setDirtyFlag(const std::string& path, const char* value) {
  IniFile flag(path);
  flag.set("", "dirty", value);
  return flag.save(path);
}

}  // namespace

void calcStaticData(int areaIndex, SubChart& package, std::string* out, AreaArray& areas,
                    StaticDataWalk& walk, const StaticDataProgress& progress) {
  // Counted before the checks below, so inner areas move the progress on too.
  ++walk.visited;
  if (progress && !walk.stopped && progress(double(walk.visited) / double(kAreaCount))) {
    walk.stopped = true;
  }
  if (areaIndex < 0 || size_t(areaIndex) >= areas.size() || !areas[size_t(areaIndex)]) return;
  IArea* area = areas[size_t(areaIndex)].get();
  if (!area->isLeaf()) {
    for (int child : static_cast<AreaNode*>(area)->getChildren()) {
      // Children always follow their parent; anything else would never end.
      if (child > areaIndex) calcStaticData(child, package, out, areas, walk, progress);
    }
    return;
  }
  auto* leaf = static_cast<AreaLeaf*>(area);
  const size_t k = newEntries(*leaf);
  if (k == 0) return;
  // Fixed before the loop, since appending bytes changes what newEntries would count.
  const size_t first = leaf->getElements().size() - k;
  std::string bytes;
  bytes.reserve(3 * k);
  for (size_t i = first; i < leaf->getElements().size(); ++i) {
    const int index = leaf->getElements()[i];
    // The 255s stay after a stop or a failed load, so the entry still gets its three bytes and the
    // ones after it keep their position.
    unsigned char staticBytes[3] = {255, 255, 255};
    if (!walk.stopped) {
      // The entry also carries the package number in its upper bits; the package is asked for the
      // masked number.
      std::unique_ptr<IChartElement> element(
          package.loadChartElement(index & SubChart::kRecordMask));
      ++walk.loaded;
      if (element) {
        element->writeStaticData(staticBytes);
      } else {
        std::printf("Something is wrong with the SubChart. Could not load element: %i (%i)\n",
                    index & SubChart::kRecordMask, index);
      }
    }
    const uint8_t data[3] = {staticBytes[0], staticBytes[1], staticBytes[2]};
    leaf->appendStaticData(data);
    bytes.append(reinterpret_cast<const char*>(data), 3);
  }
  if (out) {
    appendInt32(*out, areaIndex);
    appendInt32(*out, int32_t(k));
    out->append(bytes);
  }
}

StaticDataFile mergeStaticDataFile(const std::string& path, AreaArray& areas) {
  std::string bytes;
  // A file larger than the tree asks for cannot fit it: it is not even read.
  if (!readWholeFileCapped(path, bytes, size_t(expectedFileSize(areas)))) {
    // Either answer leads to a rebuild, but mergeAreaStaticData reports only a stale file in its
    // log.
    return fileExists(path) ? StaticDataFile::Stale : StaticDataFile::Missing;
  }
  return mergeStaticData(bytes, areas);
}

StaticDataFile mergeStaticData(const std::string& bytes, AreaArray& areas) {
  if (bytes.size() < 4 || int32At(bytes, 0) != kAreaStaticDataVersion) return StaticDataFile::Stale;
  // Checked whole before anything is appended, so a stale file leaves the tree as it was.
  uint64_t covered = 0;
  int64_t previous = -1;
  for (size_t position = 4; position < bytes.size();) {
    if (bytes.size() - position < kRecordHeaderBytes) return StaticDataFile::Stale;
    const int32_t index = int32At(bytes, position);
    const int32_t count = int32At(bytes, position + 4);
    position += kRecordHeaderBytes;
    const AreaLeaf* leaf = leafAt(areas, index);
    // The leaf is tested first because newEntries needs it, and the sign of the count before its
    // cast to an unsigned type. Rising indices rule out a second record for the same leaf.
    if (!leaf || index <= previous || count < 0 || size_t(count) != newEntries(*leaf) ||
        uint64_t(count) * 3 > bytes.size() - position) {
      return StaticDataFile::Stale;
    }
    previous = index;
    covered += uint64_t(count);
    position += 3 * size_t(count);
  }
  uint64_t wanted = 0;
  for (const auto& area : areas) {
    if (area && area->isLeaf()) wanted += newEntries(*static_cast<const AreaLeaf*>(area.get()));
  }
  // The records matched their leaves' counts and no leaf came twice, so the sums differ exactly
  // when a leaf with new entries has no record. For a tree without new entries the version alone
  // is enough.
  if (covered != wanted) return StaticDataFile::Stale;

  // The same walk again, without checks because the first pass accepted the records. A record at
  // byte 4 with 2 entries has its data at byte 12 and is followed by the next at byte 18.
  for (size_t position = 4; position < bytes.size();) {
    auto* leaf = static_cast<AreaLeaf*>(areas[size_t(int32At(bytes, position))].get());
    const size_t count = size_t(int32At(bytes, position + 4));
    position += kRecordHeaderBytes;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data() + position);
    for (size_t i = 0; i < count; ++i) leaf->appendStaticData(data + 3 * i);
    position += 3 * count;
  }
  return StaticDataFile::Merged;
}

StaticDataResult mergeAreaStaticData(SubChart& package, AreaArray& areas, bool forceRebuild,
                                     bool writeFile, const StaticDataProgress& progress,
                                     const std::function<void(const std::string&)>& log) {
  StaticDataResult result;
  const std::string accPath = package.getAreaLeafesAccPath();
  const std::string dirtyPath = accPath + ".dirty";
  if (writeFile && !forceRebuild) {
    if (IniFile(dirtyPath).get("", "dirty") == "1") {
      std::printf("DIRTY!!! Static Data for %s\n", package.getName().c_str());
    } else {
      const StaticDataFile file = mergeStaticDataFile(accPath, areas);
      if (file == StaticDataFile::Merged) return result;
      if (file == StaticDataFile::Stale) {
        say(log, "Static chart data of " + package.getName() +
                     " do not fit its package: " + accPath + " is rebuilt\n");
      }
    }
  }

  std::printf("Calculating static chart acceleration data...\n");
  // The flag says "1" until the new file is in place, so an interrupted rebuild is repeated.
  bool write = writeFile && setDirtyFlag(dirtyPath, "1");
  std::string file;
  appendInt32(file, kAreaStaticDataVersion);
  StaticDataWalk walk;
  // When the flag could not be set, no file content is gathered and the bytes go to the tree
  // alone.
  calcStaticData(0, package, write ? &file : nullptr, areas, walk, progress);
  result.loaded = walk.loaded;
  if (walk.stopped) {
    // The flag, when set, stays "1": the next start computes the bytes again.
    result.source = StaticDataSource::Stopped;
    return result;
  }
  if (write && !saveFileAtomically(accPath, file)) {
    say(log, "Static chart data of " + package.getName() + " could not be written to " + accPath +
                 "; they are computed again at the next start\n");
    write = false;
  }
  // Skipped after a failed write: the flag then stays at "1", and the next start does not take the
  // old file.
  if (write) setDirtyFlag(dirtyPath, "0");
  result.source = write ? StaticDataSource::Rebuilt : StaticDataSource::RebuiltInMemory;
  return result;
}

bool writeAreaStaticDataFile(SubChart& package,
                             const std::function<void(const std::string&)>& log) {
  AreaArray areas;
  createWorldWideAreaTree(false, areas);
  mergeAreaLeafes(package.getAreaLeafesPath(), 0, areas);
  // Package number 0 serves any package, since the records hold area index, count and bytes but no
  // package number. The empty progress never stops the walk.
  return mergeAreaStaticData(package, areas, true, true, {}, log).source ==
         StaticDataSource::Rebuilt;
}

bool checkStaticDataSanity(const AreaArray& areas, unsigned areaIndex) {
  if (areaIndex >= areas.size() || !areas[areaIndex]) return true;
  const IArea* area = areas[areaIndex].get();
  if (area->isLeaf()) {
    const auto* leaf = static_cast<const AreaLeaf*>(area);
    return leaf->getStaticData().size() == 3 * leaf->getElements().size();
  }
  for (int child : static_cast<const AreaNode*>(area)->getChildren()) {
    // Going on to higher indices only keeps the recursion finite.
    if (child > int(areaIndex) && !checkStaticDataSanity(areas, unsigned(child))) return false;
  }
  return true;
}
