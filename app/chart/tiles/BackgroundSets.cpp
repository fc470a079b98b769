/*
 * Keeps the background lists found on disk grouped by vendor, finds the image for an area and
 * rebuilds a vendor's zoomed-out images. Loading fills two tables: one owns the sets, the other
 * holds plain pointers to them per vendor. Lookups and syncing go through the vendor table, and
 * the order of its lists decides which set comes first. A current vendor, when there is one, is
 * preferred in searches.
 */
#include "BackgroundSets.h"

#include "BgFile.h"
#include "FileUtils.h"
#include "RunForAllFiles.h"
#include "StringUtils.h"
#include "VendorBackgrounds.h"

#include <algorithm>

BackgroundSets::BackgroundSets(Environment env) : env(std::move(env)) {}

BackgroundSets::~BackgroundSets() = default;

void BackgroundSets::log(const std::string& line) const {
  if (env.log) env.log(line);
}

void BackgroundSets::load(const std::string& imagesPath, const std::string& logsPath,
                          const std::string& vendor) {
  loadFolder(imagesPath);
  loadFolder(logsPath);
  // The requested vendor wins if it was loaded, otherwise the table's first one, so a current
  // vendor is missing only when the table is empty.
  if (vendors.count(vendor) != 0) {
    setCurrentVendor(vendor);
  } else if (!vendors.empty()) {
    setCurrentVendor(vendors.begin()->first);
  } else {
    clearCurrentVendor();
  }
}

void BackgroundSets::loadFolder(const std::string& folder) {
  if (folder.empty()) return;
  const std::string base = folder.back() == '/' ? folder : folder + "/";
  std::vector<std::string> files;
  runForAllFiles(
      base, [&files](const std::string& path) { files.push_back(path); }, false);
  // Sorting makes the set order independent of the directory listing. That order matters:
  // syncVendor takes folder and kind from the first set, and texture lookups take the first match.
  std::sort(files.begin(), files.end());
  for (const std::string& path : files) {
    // The size test comes first because size() - 3 would wrap around for a shorter path.
    if (path.size() < 3 || path.compare(path.size() - 3, 3, ".bg") != 0) continue;
    auto set = std::make_unique<VendorBackgrounds>(env.context, path, base);
    // The vendor name becomes part of the list's file name in syncVendor, so it must not contain
    // path parts.
    if (!isSafePathComponent(set->getVendor())) {
      log("Background list " + path + " skipped: its vendor name is no plain file name\n");
      continue;
    }
    // The plain pointer is taken before the move empties `set`; it stays valid because the object
    // itself does not move.
    vendors[set->getVendor()].push_back(set.get());
    owned.push_back(std::move(set));
  }
}

// The pointers go before the objects they refer to. Results of getSets are invalid afterwards.
void BackgroundSets::clear() {
  vendors.clear();
  owned.clear();
  clearCurrentVendor();
}

bool BackgroundSets::bgSync(const std::string& vendor, const AreaArray& areas) {
  return syncVendor(vendor, areaLookup(areas));
}

bool BackgroundSets::bgSync(const std::string& vendor, IArea* const* areas) {
  return syncVendor(vendor, areaLookup(areas));
}

bool BackgroundSets::syncVendor(const std::string& vendor, const AreaLookup& areaAt) {
  const std::vector<VendorBackgrounds*>* sets = getSets(vendor);
  // A vendor made by addVendor has an empty list; like an unknown one it has nothing to build,
  // which counts as success.
  if (sets == nullptr || sets->empty()) return true;

  std::vector<int> leaves;
  for (const VendorBackgrounds* set : *sets) {
    // The common set holds the computed ancestors, which are built anew below, so it is removed
    // and adds no leaves.
    if (set->isCommon()) {
      set->deleteFromStorage();
    } else {
      const std::vector<int> list = set->calculateLeafList();
      leaves.insert(leaves.end(), list.begin(), list.end());
    }
  }
  // unique drops only neighbouring duplicates, hence the sort: 7, 3, 7 becomes 3, 7.
  std::sort(leaves.begin(), leaves.end());
  leaves.erase(std::unique(leaves.begin(), leaves.end()), leaves.end());

  const VendorBackgrounds& first = *sets->front();
  const IArea::BgType kind = first.getBgType();
  // Kinds other than VFR and IFR use the IFRH file prefix, while the list written below keeps the
  // original kind.
  const std::string prefix =
      first.getFolderPath() +
      bgImagePrefix(kind == IArea::VFR || kind == IArea::IFR ? kind : IArea::IFRH);
  const std::vector<int> built = calculateMipMaps(leaves, kMipMapSize, prefix, areaAt, env.device,
                                                  kMipMapProgressTitle, env.progress);
  // The flag is only read here, so it must be false on entry: a value left from an earlier build
  // would count as a cancel.
  if (mipMapRecalcCancelled) {
    log("Background images of " + vendor + ": cancelled\n");
    return false;
  }
  const std::string listPath = stripFile(first.getBgFilePath()) + vendor + "Common.bg";
  // A failed write is logged but still returns true; false is kept for a cancelled build.
  if (!writeBgFile(listPath, vendor, kind, true, built)) {
    log("Background images of " + vendor + ": cannot write " + listPath + "\n");
  }
  return true;
}

std::vector<std::string> BackgroundSets::getVendorNames() const {
  std::vector<std::string> names;
  for (const auto& entry : vendors) names.push_back(entry.first);
  return names;
}

const std::vector<VendorBackgrounds*>* BackgroundSets::getSets(const std::string& vendor) const {
  const auto it = vendors.find(vendor);
  return it == vendors.end() ? nullptr : &it->second;
}

void BackgroundSets::addVendor(const std::string& vendor) {
  // The index operator creates an empty list for a new name and leaves an existing one alone.
  vendors[vendor];
}

bool BackgroundSets::setCurrentVendor(const std::string& vendor) {
  // An unknown name leaves the previous choice in place.
  if (vendors.count(vendor) == 0) return false;
  currentVendor = vendor;
  hasCurrent = true;
  return true;
}

void BackgroundSets::clearCurrentVendor() {
  currentVendor.clear();
  hasCurrent = false;
}

bool BackgroundSets::hasCurrentVendor() const {
  return hasCurrent;
}

std::string BackgroundSets::getCurrentVendorName() const {
  return currentVendor;
}

std::string BackgroundSets::getBackgroundTexturePath(const std::string& vendor, int kind,
                                                     int area) const {
  const std::vector<VendorBackgrounds*>* sets = getSets(vendor);
  if (sets == nullptr) return "";
  for (const VendorBackgrounds* set : *sets) {
    // The first set able to load the area wins, so later sets only fill its gaps.
    if (set->isBackgroundTextureLoadable(kind, area)) {
      return set->getBackgroundTexturePath(kind, area);
    }
  }
  return "";
}

std::string BackgroundSets::findBackgroundTexturePath(int kind, int area) const {
  if (hasCurrent) {
    const std::string path = getBackgroundTexturePath(currentVendor, kind, area);
    if (!path.empty()) return path;
  }
  for (const auto& entry : vendors) {
    // The current vendor was already tried above. An empty result means that no vendor has the
    // image.
    if (hasCurrent && entry.first == currentVendor) continue;
    const std::string path = getBackgroundTexturePath(entry.first, kind, area);
    if (!path.empty()) return path;
  }
  return "";
}
