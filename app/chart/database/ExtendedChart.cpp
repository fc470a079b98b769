/*
 * Builds the chart world from package descriptors, user element files, background images and
 * terrain, then answers lookups by global index and edits the user elements. Package and user
 * elements share one LRU cache, one area tree and one trie, tied together by the index. Loading
 * has a fixed order: packages, tree, trie with user elements, merged area entries, backgrounds,
 * vendor list, dirty check, terrain. A vendor switch repeats the steps from the tree to the merged
 * entries. Edits of user elements reach the disk before the tree or the trie changes. A closed
 * window sets windowClosed, and the loading steps then stop early.
 */
#include "ExtendedChart.h"

#include "AreaStaticData.h"
#include "AreaTree.h"
#include "BackgroundMipMaps.h"
#include "BackgroundSets.h"
#include "CMBox.h"
#include "FileUtils.h"
#include "GUIUtils.h"
#include "IChartElementFactory.h"
#include "ICommonAppContext.h"
#include "IProgressCallback.h"
#include "ITerrainManager.h"
#include "IniFile.h"
#include "IniNumbers.h"
#include "ProcessEnd.h"
#include "ProgressDialog.h"
#include "UserElementFile.h"
#include "RunForAllFiles.h"
#include "StringUtils.h"
#include "SubChart.h"
#include "TextureCaches.h"
#include "VendorBackgrounds.h"
#include "Trie.h"

#include <irrlicht.h>

#include <strings.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

// A vendor's package number has 8 bits in the global element index.
constexpr size_t kMaxPackagesPerVendor = size_t(1) << 8;
// The terrain thread is asked to pause before its cache is freed; a thread that does not
// pause within this time keeps its cache rather than hang the program.
constexpr int kTerrainPauseWaitSteps = 100;
constexpr auto kTerrainPauseWaitStep = std::chrono::milliseconds(100);
constexpr int kTerrainTreeType = 0;
constexpr int kTerrainCacheSize = 22;

bool endsWith(const std::string& text, const std::string& end) {
  // The size test comes first: for a text shorter than the ending the unsigned difference would
  // wrap to a huge offset and compare would throw.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool chartFileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

// packages must stay declared before currentVendor, whose initializer takes its end().
// mipMapDirtyChecked starts true when no check is wanted, which makes the dirtyCheckAndSync(false)
// of loadData return at once. With cache sizes of 1000 the two minimum capacities are 400.
ExtendedChart::ExtendedChart(const ChartDatabaseEnvironment& env, bool checkAtStart,
                             IProgressCallback* progress, int elementCacheSize,
                             int textureCacheSize)
    : env(env),
      context(env.context),
      device(context ? context->getIrrlichtDevice() : nullptr),
      minElementCacheCapacity(int(elementCacheSize * 0.4)),
      minTextureCacheCapacity(int(textureCacheSize * 0.4)),
      elementCache(elementCacheSize),
      currentVendor(packages.end()),
      mipMapDirtyChecked(!checkAtStart) {
  imagesPath = pathOf("Images/");
  logsPath = pathOf("Logs/");
  customElementsPath = pathOf("customElements/");
  if (context && device) progressDialog = std::make_unique<ProgressDialog>(context);
  BackgroundSets::Environment backgrounds;
  backgrounds.device = device;
  backgrounds.progress = progressDialog.get();
  backgrounds.context = context;
  backgrounds.log = env.log;
  backgroundSets = std::make_unique<BackgroundSets>(std::move(backgrounds));
  textureCaches = std::make_unique<TextureCaches>(
      device ? device->getVideoDriver() : nullptr, env.imageLoader, imagesPath, textureCacheSize,
      [this](int kind, int area) { return backgroundSets->findBackgroundTexturePath(kind, area); });

  loadData(progress, checkAtStart);
  // Skipped after a close, when the areas may be only partly built. A failed check drops packages,
  // backgrounds and terrain and loads once more; the second load is not checked again.
  if (!windowClosed && !checkStaticDataSanity(areas, 0)) {
    log("Static chart data do not fit the area tree: everything is loaded again and every "
        "package's static data are rebuilt\n");
    deleteSCIs();
    deleteBackgrounds();
    terrainManager.reset();
    forceStaticDataRebuild = true;
    reloaded = true;
    // The loading screen had its three steps already.
    loadData(nullptr, false);
    forceStaticDataRebuild = false;
  }
  // Backgrounds come from the vendors in name order until a vendor is chosen for them.
  backgroundSets->clearCurrentVendor();
}

ExtendedChart::~ExtendedChart() {
  deleteSCIs();
  // Works through textureCaches and backgroundSets, so it runs before either is reset. The caches
  // then go before the sets, because their path callback reads the sets.
  deleteBackgrounds();
  terrainManager.reset();
  textureCaches.reset();
  progressDialog.reset();
  backgroundSets.reset();
}

// --- Loading

void ExtendedChart::loadData(IProgressCallback* progress, bool checkAtStart) {
  const std::string iniPath = pathOf("data/data.ini");
  if (env.assertExistance) env.assertExistance(iniPath);
  const std::string vendor = IniFile(iniPath).get("", "Vendor");
  logsPath = pathOf("Logs/");
  imagesPath = pathOf("Images/");
  terrainPath = pathOf("Terrain/");
  chartDataPath = pathOf("ChartData/");
  factories = env.factories;

  log("loadSCIs\n");
  loadSCIs(vendor);
  if (windowClosed) {
    // The program ends once the load returns: what is left would only keep it waiting.
    log("The window was closed: loading stopped\n");
    secureVendorPointer(vendor);
    return;
  }
  if (progress) progress->nextStep();
  log("loadBackgrounds\n");
  loadBackgrounds(vendor);
  if (progress) progress->nextStep();
  log("secureVendorPointer\n");
  secureVendorPointer(vendor);
  log("dirtyCheckAndSync\n");
  dirtyCheckAndSync(false);
  if (progress) progress->nextStep();
  log("new TerrainManager\n");
  if (env.makeTerrainManager) {
    terrainManager.reset(
        env.makeTerrainManager(terrainPath, checkAtStart, kTerrainTreeType, kTerrainCacheSize));
  }
}

void ExtendedChart::loadSCIs(const std::string& vendor) {
  std::vector<std::string> files;
  runForAllFiles(
      chartDataPath, [&](const std::string& path) { files.push_back(path); }, false);
  // Package numbers follow this order and are part of the global element indices, so the order
  // must not depend on how the directory lists its files.
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
  });
  log("building SubCharts\n");
  bool updateRequired = false;
  for (size_t i = 0; i < files.size(); ++i) {
    std::printf("fname[%i]: %s\n", int(i), files[i].c_str());
    if (!endsWith(files[i], ".sci")) continue;
    const IniFile descriptor(files[i]);
    const std::string name = descriptor.get("", "Vendor");
    // Creates the entry of a new vendor. The exits below that give up on a package erase an entry
    // that is still empty, else a vendor without packages could become the current one.
    ChartElementCache::Packages& list = packages[name];
    if (list.size() >= kMaxPackagesPerVendor) {
      log("Chart package " + files[i] + " skipped: vendor \"" + name + "\" has " +
          std::to_string(kMaxPackagesPerVendor) + " packages already\n");
      continue;
    }
    if (!runFrame()) {
      if (list.empty()) packages.erase(name);
      break;
    }
    // The package's place in the vendor's list is its number; a rejected package uses up none.
    // After two accepted packages the next is number 2, and its record 0 has the global index 2 *
    // 2^23 = 16777216.
    auto package =
        std::make_unique<SubChart>(chartDataPath, factories, this, descriptor, int(list.size()),
                                   [this](const std::string& line) { log(line); });
    if (!package->isUsable()) {
      log("Chart package " + files[i] + " skipped: its location is not accepted\n");
      if (list.empty()) packages.erase(name);
      continue;
    }
    updateRequired = updateRequired || package->isFormatUpdateRequired();
    list.push_back(std::move(package));
  }
  if (updateRequired) showUpdateBox();

  currentVendor = packages.find(vendor);
  // begin() equals end() for an empty map, so without packages currentVendor stays at none.
  if (currentVendor == packages.end()) currentVendor = packages.begin();
  buildVendorTree();
}

void ExtendedChart::buildVendorTree() {
  log("building AreaTree\n");
  // The areas must exist before the trie step, because that step also enters the user elements
  // into the tree. The package entries are merged last.
  createWorldWideAreaTree(false, areas);
  if (!runFrame()) return;
  log("building Trie\n");
  buildTrieAndLoadCustomElements();
  if (!runFrame()) return;
  mergeAreaTree();
}

void ExtendedChart::showUpdateBox() {
  if (!device) return;
  // Never blocks: the box stays on the screen while the program goes on.
  new CMBox(device, L"Error: Chart data and/or Veltrin Update required.\n", 0.75f, 0.75f, L"OK",
            nullptr, -1, -1, true, irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT);
}

void ExtendedChart::secureVendorPointer(const std::string& vendor) {
  for (const auto& entry : packages) {
    backgroundSets->addVendor(entry.first);
    if (entry.first == vendor) backgroundSets->setCurrentVendor(vendor);
  }
  // A vendor with background sets only joins the list; the packages' current vendor stays one
  // that has packages.
  for (const std::string& name : backgroundSets->getVendorNames()) packages[name];
  // packages is sorted by name, so vendorNames is too, and vendor numbers are places in it. The
  // insertions above leave currentVendor valid, as a map keeps its iterators.
  vendorNames.clear();
  for (const auto& entry : packages) vendorNames.push_back(entry.first);
}

void ExtendedChart::mergeAreaTree() {
  if (currentVendor == packages.end()) return;
  const ChartElementCache::Packages& list = currentVendor->second;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string path = list[i]->getAreaLeafesPath();
    if (!runFrame()) return;
    std::printf("Merge Area Leafes: %s, leafPath: %s\n", list[i]->getName().c_str(), path.c_str());
    // i must equal the package number given out in loadSCIs, since getChartElement takes that
    // number from the index to find the package again.
    mergeAreaLeafes(path, int(i), areas);
    runFrame();
    // Even after a close: the entries just merged get their bytes (at once, when stopped).
    mergeStaticDataOf(*list[i]);
    if (windowClosed) return;
  }
}

void ExtendedChart::mergeStaticDataOf(SubChart& package) {
  const std::wstring text =
      L"Calculating vector chart accelerating data structures for:\n\n" +
      convertUtf8ToWString(package.getName()) +
      L"\n\nThis will take a few minutes.\nFor best speed: Do not exit Veltrin.";
  StaticDataProgress progress;
  if (progressDialog) {
    progressDialog->setGUIVisible(false);
    // With Cancel hidden, only a closed window stops the rebuild.
    progress = [this, &text](double fraction) {
      if (!windowClosed && progressDialog->renderAll(text.c_str(), fraction)) windowClosed = true;
      return windowClosed;
    };
  }
  const StaticDataResult result =
      mergeAreaStaticData(package, areas, forceStaticDataRebuild,
                          isInsideChartData(package.getLocation()), progress, env.log);
  // Elements loaded from the package outside the cache count as the cache's misses.
  for (long i = 0; i < result.loaded; ++i) elementCache.getCache().countMiss();
}

bool ExtendedChart::isInsideChartData(const std::string& folder) const {
  // An empty real path counts as outside. The separator test keeps siblings out: with the base
  // /x/ChartData, /x/ChartData2/p shares the prefix but has '2' where '/' is required. The base
  // folder itself is not inside either.
  const std::string base = realPathOf(chartDataPath);
  const std::string real = realPathOf(folder);
  return !base.empty() && !real.empty() && real.size() > base.size() + 1 &&
         real.compare(0, base.size(), base) == 0 && real[base.size()] == '/';
}

void ExtendedChart::buildTrieAndLoadCustomElements() {
  trie = std::make_unique<Trie>();
  if (currentVendor != packages.end()) {
    for (const auto& package : currentVendor->second) {
      if (!runFrame()) return;
      trie->mergeLoad(package->getTriePath(), package.get());
    }
  }
  if (!runFrame()) return;
  customElementCount = 0;
  // Only a missing file ends the numbering: one that yields no element keeps its number, so
  // the elements after it are still found.
  for (int index = -1; index > INT_MIN && chartFileExists(getCustomElementPath(index)); --index) {
    // The count is raised only after the load, so the element's callback gets null for its own
    // number and those after it: while e-3.ini is read the count is 2, and of the user elements
    // just -1 and -2 can be reached.
    std::unique_ptr<IChartElement> element = loadCustomChartElement(index, true);
    ++customElementCount;
    if (!element) {
      log("User element " + getCustomElementPath(index) + " yields no element; it keeps its " +
          "number\n");
      continue;
    }
    // Names and area entries are made while the element is still owned here. release() then passes
    // it to the cache, which may drop it later, as getChartElement can read the file again.
    insertInTrie(element.get(), index);
    updateAreaTree(areas.empty() ? nullptr : areas[0].get(), element.get(), index, areas);
    elementCache.getCache().addElement(index, element.release());
  }
}

// --- Elements

IChartElement* ExtendedChart::getChartElement(int index) {
  // The sign picks the source, but both kinds share one cache: their keys cannot clash, and they
  // compete for the same capacity.
  if (index >= 0) return elementCache.getChartElement(index, getCurrentPackages());
  return elementCache.getCache().lookup(index, [&](bool& cacheIt) -> IChartElement* {
    // An index beyond the last user element gives null without being cached, so no stale entry
    // waits there when an added element takes that number.
    if (index < -customElementCount) return nullptr;
    // Held even when the file yields nothing, so that it is read again only when asked again.
    cacheIt = true;
    return loadCustomChartElement(index, false).release();
  });
}

IArea* ExtendedChart::getArea(int index) {
  // A negative index becomes a huge unsigned value, so one comparison rejects both ends.
  return unsigned(index) < areas.size() ? areas[size_t(index)].get() : nullptr;
}

const ChartElementCache::Packages* ExtendedChart::getCurrentPackages() const {
  return currentVendor == packages.end() ? nullptr : &currentVendor->second;
}

IChartElementFactory* ExtendedChart::getChartElementFactory(IChartElement::Type type) {
  if (unsigned(type) >= unsigned(IChartElement::INVALID) || !factories) return nullptr;
  return factories[type];
}

int ExtendedChart::getStaticElementCount() {
  if (currentVendor == packages.end()) return 0;
  uint64_t count = 0;
  for (const auto& package : currentVendor->second) count += package->getElementCount();
  return int(std::min<uint64_t>(count, INT_MAX));
}

int ExtendedChart::getCustomElementCount() {
  return customElementCount;
}

std::vector<int> ExtendedChart::getMatchingChartElements(const std::string& name, int limit) {
  return trie ? trie->getMatching(name, limit) : std::vector<int>();
}

std::string ExtendedChart::getName() {
  return "Extended Chart";
}

int ExtendedChart::getElementCacheMissCount() {
  return elementCache.getElementCacheMissCount();
}

// --- User elements

std::string ExtendedChart::getCustomElementPath(int index) const {
  return customElementsPath + "e" + std::to_string(index) + ".ini";
}

bool hasFinitePositions(const IniFile& ini) {
  for (const auto& section : ini.data) {
    for (const char* key : {"Long", "Lat"}) {
      const auto it = section.second.find(key);
      if (it == section.second.end()) continue;
      // strtod turns "nan", "inf" and an overflowing "1e999" into non-finite values, which are
      // refused. Text that is no number reads as 0 and passes, as does a section without the key.
      const double value = std::strtod(it->second.c_str(), nullptr);
      if (!std::isfinite(value)) return false;
    }
  }
  return true;
}

std::unique_ptr<IChartElement> ExtendedChart::createChartElementFromIni(const IniFile& ini) {
  const std::string& type = ini.get("", "Type");
  if (!factories || !hasFinitePositions(ini)) return nullptr;
  // Factories are matched by their string key and the first match decides: if its element refuses
  // the ini, no other factory is tried.
  for (int t = 0; t < IChartElement::INVALID; ++t) {
    IChartElementFactory* factory = factories[t];
    if (!factory || factory->getStringDescriptor() != type) continue;
    CallbackForCustoms callback(this);
    std::unique_ptr<IChartElement> element(factory->Create(&callback));
    // An element that refuses its ini form is not used.
    if (element && !element->setFromIni(&ini)) element.reset();
    return element;
  }
  return nullptr;
}

std::unique_ptr<IChartElement> ExtendedChart::loadCustomChartElement(int index, bool checkExists) {
  const std::string path = getCustomElementPath(index);
  std::string bytes;
  // Without checkExists a failed read is no early exit: the ini is set from what bytes holds, and
  // createChartElementFromIni decides whether that makes an element.
  if (!readWholeFileCapped(path, bytes, IniFile::kMaxFileBytes)) {
    if (checkExists) return nullptr;
  }
  IniFile ini;
  ini.setFromString(bytes);
  return createChartElementFromIni(ini);
}

void ExtendedChart::insertInTrie(const IChartElement* element, int index) {
  if (!element || !trie) return;
  const int count = element->getTrieInsertionNameCount();
  for (int n = 0; n < count; ++n) {
    trie->insert(convertStringToUpper(element->getTrieInsertionName(n)), index);
  }
}

const char* ExtendedChart::typeKeyOf(const IChartElement& element) const {
  const int type = element.getType();
  if (type < 0 || type >= IChartElement::INVALID) return nullptr;
  // The factory's key comes first because createChartElementFromIni compares the saved "Type" with
  // that key; the name table stands in when there is no factory.
  if (factories && factories[type]) return factories[type]->getStringDescriptor().c_str();
  return elementTypeName[type];
}

bool ExtendedChart::saveCustomElement(const IniFile& ini, int index) {
  std::error_code error;
  std::filesystem::create_directories(customElementsPath, error);
  const std::string path = getCustomElementPath(index);
  if (ini.save(path)) return true;
  log("User element " + path + " could not be saved: " + std::strerror(errno) + "\n");
  return false;
}

int ExtendedChart::addCustomChartElement(IChartElement* element) {
  // Ownership passes here at once, so the early returns delete the element too. They return 0,
  // which is no user index, as those are negative.
  std::unique_ptr<IChartElement> owned(element);
  if (!owned) return 0;
  const char* type = typeKeyOf(*owned);
  if (!type) return 0;
  IniFile ini;
  owned->writeToIni(&ini);
  ini.set("", "Type", type);
  const int index = -(customElementCount + 1);
  // Written first: an element that is not on the disk would be gone at the next start.
  if (!saveCustomElement(ini, index)) return 0;
  ++customElementCount;
  updateAreaTree(areas.empty() ? nullptr : areas[0].get(), owned.get(), index, areas);
  elementCache.getCache().addElement(index, owned.release());
  return index;
}

int ExtendedChart::addCustomChartElementFromIni(IniFile* ini) {
  // Success is read from the count: with two user elements the new index is -3, and storing it
  // raises the count to 3. If the count stays at 2, the result is 0.
  const int before = customElementCount;
  const int index = -(customElementCount + 1);
  setCustomChartElementFromIni(ini, index);
  return customElementCount > before ? index : 0;
}

bool ExtendedChart::setCustomChartElementFromIni(IniFile* ini, int index) {
  // The range reaches one past the last element, which means append. With a count of 3, -1 to -3
  // replace and -4 adds; -5 would leave a gap and is refused.
  if (!ini || index > -1 || index < -(customElementCount + 1)) return false;
  // Made before anything is saved: an ini that yields no element must not replace a file.
  const std::unique_ptr<IChartElement> element = createChartElementFromIni(*ini);
  if (!element) {
    log("User element " + std::to_string(index) + " not stored: its ini yields no element\n");
    return false;
  }
  if (!saveCustomElement(*ini, index)) return false;
  IArea* root = areas.empty() ? nullptr : areas[0].get();
  if (index == -(customElementCount + 1)) {
    ++customElementCount;
    updateAreaTree(root, element.get(), index, areas);
  } else {
    // A cached object made from the old file would still be handed out. The old area entries and
    // names go before the new ones are entered, since both are removed by the index they share.
    elementCache.getCache().clear();
    deleteElementFromAreaTree(index, areas);
    updateAreaTree(root, element.get(), index, areas);
    if (trie) trie->removeElement(index);
  }
  // The element itself ends with this call; its file, area entries and names remain, and
  // getChartElement reads it back when asked.
  insertInTrie(element.get(), index);
  return true;
}

void ExtendedChart::deleteCustomChartElement(int index) {
  if (index > -1 || index < -customElementCount) return;
  const int last = -customElementCount;
  const std::string path = getCustomElementPath(index);
  // One rename puts the last element into the freed number: the numbering never has a gap,
  // whatever fails.
  const bool moved = index != last;
  // With three elements, deleting -1 renames e-3.ini to e-1.ini, which replaces the old file,
  // while deleting -3 removes its own file. A last file that is already gone (ENOENT) counts as
  // deleted. On failure nothing in memory has changed.
  if (moved ? std::rename(getCustomElementPath(last).c_str(), path.c_str()) != 0
            : std::remove(path.c_str()) != 0 && errno != ENOENT) {
    log("User element " + path + " could not be deleted: " + std::strerror(errno) + "\n");
    return;
  }
  syncDirectory(directoryOf(path));
  elementCache.getCache().clear();
  deleteElementFromAreaTree(index, areas);
  if (trie) trie->removeElement(index);
  // The moved element loses its entries under the old number and is entered again under the new
  // one. An index kept elsewhere goes stale here: what was -3 is now -1.
  if (moved) {
    deleteElementFromAreaTree(last, areas);
    if (trie) trie->removeElement(last);
    const std::unique_ptr<IChartElement> element = loadCustomChartElement(index, true);
    updateAreaTree(areas.empty() ? nullptr : areas[0].get(), element.get(), index, areas);
    insertInTrie(element.get(), index);
  }
  --customElementCount;
}

// --- Vendors

int ExtendedChart::getVendorCount() {
  return int(vendorNames.size());
}

std::string ExtendedChart::getVendorName(int i) {
  return i >= 0 && size_t(i) < vendorNames.size() ? vendorNames[size_t(i)] : std::string();
}

int ExtendedChart::getCurrentVendor() {
  if (currentVendor == packages.end()) return -1;
  for (size_t i = 0; i < vendorNames.size(); ++i) {
    if (vendorNames[i] == currentVendor->first) return int(i);
  }
  return -1;
}

std::string ExtendedChart::getCurrentVendorName() {
  return currentVendor == packages.end() ? "n/A" : currentVendor->first;
}

void ExtendedChart::setCurrentVendor(int i) {
  if (i < 0 || i >= getVendorCount() || i == getCurrentVendor()) return;
  const std::string name = vendorNames[size_t(i)];
  auto entry = packages.find(name);
  if (entry == packages.end()) return;
  backgroundSets->setCurrentVendor(name);
  // A vendor without packages is current for the backgrounds only.
  if (entry->second.empty()) return;
  if (env.deleteAllProcedures) env.deleteAllProcedures();
  // The same index names different elements under different vendors: 5 is record 5 of package 0 in
  // each. Cache, tree and trie are therefore emptied before the switch, and buildVendorTree enters
  // the user elements anew.
  deleteCache();
  areas.clear();
  trie.reset();
  currentVendor = entry;
  buildVendorTree();
}

// --- Backgrounds and caches

irr::video::ITexture* ExtendedChart::getTexture(IArea::BgType kind, int area) {
  return textureCaches->getTexture(int(kind), area);
}

irr::video::ITexture* ExtendedChart::getTileTexture(const OSMTileIndex& tile) {
  return textureCaches->getTileTexture(tile);
}

int ExtendedChart::getBackgroundCacheCapacity(IArea::BgType kind) const {
  return textureCaches->getBackgroundCapacity(int(kind));
}

void ExtendedChart::loadBackgrounds(const std::string& vendor) {
  backgroundSets->load(imagesPath, logsPath, vendor);
}

void ExtendedChart::deleteBackgrounds() {
  textureCaches->clearBackgroundCaches();
  backgroundSets->clear();
}

void ExtendedChart::dirtyCheckAndSync(bool force) {
  log(std::string("mipMapDirtyChecked: ") + (mipMapDirtyChecked ? "1" : "0") + "\n");
  // Without force the check runs at most once. The mark is set before the work, so the second load
  // after a failed sanity check does not look again.
  if (!force && mipMapDirtyChecked) return;
  mipMapDirtyChecked = true;
  bool rebuilt = false;
  for (const std::string& vendor : backgroundSets->getVendorNames()) {
    const std::vector<VendorBackgrounds*>* sets = backgroundSets->getSets(vendor);
    if (!sets || sets->empty() || !sets->front()) continue;
    // The flag file lies in the folder of the vendor's first background set but stands for the
    // vendor as a whole, which bgSync rebuilds by name.
    const std::string path = pathOf(sets->front()->getFolderPath() + "dirty.ini");
    IniFile flag(path);
    const bool dirty = getIniLong(flag, "", "dirty") != 0;
    log("dfile: " + path + "\ndirty: " + (dirty ? "1" : "0") + "\n");
    if (!dirty) continue;
    std::printf("Dirty flag found...\n");
    if (progressDialog) progressDialog->setGUIVisible(true);
    if (env.hideAllPanelGUI) env.hideAllPanelGUI();
    if (env.hideMenuWindows) env.hideMenuWindows();
    if (env.setMenuVisible) env.setMenuVisible(false);
    mipMapRecalcCancelled = false;
    const bool done = backgroundSets->bgSync(vendor, areas);
    if (env.setMenuVisible) env.setMenuVisible(true);
    if (progressDialog) progressDialog->setGUIVisible(false);
    // Cancelled: the flag stays, so the next check builds the images again.
    if (!done || mipMapRecalcCancelled) return;
    flag.set("", "dirty", "0");
    if (!flag.save(path)) log("The dirty flag " + path + " could not be cleared\n");
    rebuilt = true;
  }
  if (rebuilt) {
    // The name is taken before the sets are cleared, so the reload can ask for the same vendor.
    // Dropping the cached textures as well keeps images from before the rebuild out of use.
    const std::string current = backgroundSets->getCurrentVendorName();
    deleteBackgrounds();
    loadBackgrounds(current);
  }
}

void ExtendedChart::deleteCache() {
  elementCache.getCache().clear();
  textureCaches->clearBackgroundCaches();
}

void ExtendedChart::OnMustFreeMemory() {
  if (terrainManager) terrainManager->setPauseThreadRequest(true);
  if (device) showState(device, L"Please wait: Device has low memory. Clearing caches...");
  LRUCache<int, IChartElement*>& cache = elementCache.getCache();
  cache.clear();
  // Each call takes off a tenth, down to the minimum: a capacity of 1000 becomes 900, then 810,
  // and stops at 400. It is not raised again here.
  cache.setCapacity(std::max(int(cache.getCapacity() * 0.9), minElementCacheCapacity));
  textureCaches->shrinkBackgroundCaches(minTextureCacheCapacity);
  if (!terrainManager) return;
  for (int step = 0; step < kTerrainPauseWaitSteps && !terrainManager->isThreadPaused(); ++step) {
    std::this_thread::sleep_for(kTerrainPauseWaitStep);
  }
  if (terrainManager->isThreadPaused()) {
    terrainManager->OnMustFreeMemory();
  } else {
    log("The terrain thread did not pause: its cache is kept\n");
  }
  // Withdrawn whether or not the thread paused; left standing, the request would go on asking it
  // to rest.
  terrainManager->setPauseThreadRequest(false);
}

ITerrainManager* ExtendedChart::getTerrainManager() {
  return terrainManager.get();
}

int ExtendedChart::Sync() {
  return 0;
}

bool ExtendedChart::doesAreaTreeContainCustomElements() {
  return true;
}

// --- Dropping data

void ExtendedChart::deleteSCIs() {
  elementCache.getCache().clear();
  // mergeLoad was given pointers to the packages, so the trie goes before they are destroyed.
  trie.reset();
  // Nearly half a million areas of plain memory.
  ProcessEnd::disposeAll(areas);
  packages.clear();
  // clear() invalidates the iterator, and end() is the mark for no vendor that the other methods
  // test.
  currentVendor = packages.end();
}

void ExtendedChart::deleteData() {
  deleteSCIs();
  deleteBackgrounds();
  terrainManager.reset();
}

// --- Helpers

void ExtendedChart::log(const std::string& line) const {
  if (env.log) env.log(line);
}

bool ExtendedChart::runFrame() {
  // windowClosed stays set: once run() has returned false, later calls answer false without
  // running the device again. Without a device there is no window to close, and loading goes on.
  if (device && !windowClosed && !device->run()) windowClosed = true;
  return !windowClosed;
}

std::string ExtendedChart::pathOf(const std::string& relPath) const {
  if (!relPath.empty() && relPath[0] == '/') return relPath;
  return context ? context->getPath(relPath) : relPath;
}
