#ifndef EXTENDEDCHART_H_INCLUDED
#define EXTENDEDCHART_H_INCLUDED

#include "ChartDatabaseEnvironment.h"
#include "ChartElementCache.h"
#include "IChart.h"
#include "IIndexCorrectionCallback.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class BackgroundSets;
class IProgressCallback;
class ProgressDialog;
class SubChart;
class TextureCaches;
class Trie;
namespace irr {
class IrrlichtDevice;
}

// The chart database: the installed chart packages of one vendor at a time (the current
// vendor), the user's own elements in "customElements/", the world area tree with every
// element's static bytes, the name trie, the background sets with their texture caches, and
// the terrain service. Everything is loaded by the constructor; main thread only.
//
// Global element indices: >= 0 an element of the current vendor's packages (package number in
// bits 23-30, record number in bits 0-22), < 0 a user element (-1, -2, ... without gaps, held
// in "customElements/e-1.ini", "e-2.ini", ...).
class ExtendedChart : public IChart {
 public:
  // Loads "ChartData/" (every ".sci" descriptor), the backgrounds of "Images/" and "Logs/", the
  // user elements and the terrain service. checkAtStart: look for background sets to rebuild
  // now (else only on a later dirtyCheckAndSync(true)); it is handed to the terrain service.
  // progress (may be null) is stepped three times. The element cache holds elementCacheSize
  // elements, each background texture cache textureCacheSize textures; low memory lowers both
  // to no less than 40 %.
  ExtendedChart(const ChartDatabaseEnvironment& env, bool checkAtStart, IProgressCallback* progress,
                int elementCacheSize, int textureCacheSize);
  ~ExtendedChart() override;
  ExtendedChart(const ExtendedChart&) = delete;
  ExtendedChart& operator=(const ExtendedChart&) = delete;

  // --- IChartElementSource
  IChartElement* getChartElement(int index) override;
  IArea* getArea(int index) override;

  // --- IChart
  void OnMustFreeMemory() override;
  ITerrainManager* getTerrainManager() override;
  void deleteCustomChartElement(int index) override;
  IChartElementFactory* getChartElementFactory(IChartElement::Type type) override;
  int getStaticElementCount() override;
  int getCustomElementCount() override;
  std::vector<int> getMatchingChartElements(const std::string& name, int limit) override;
  std::string getName() override;
  irr::video::ITexture* getTexture(IArea::BgType kind, int area) override;
  irr::video::ITexture* getTileTexture(const OSMTileIndex& tile) override;
  void deleteCache() override;
  int addCustomChartElement(IChartElement* element) override;
  int addCustomChartElementFromIni(IniFile* ini) override;
  bool setCustomChartElementFromIni(IniFile* ini, int index) override;
  int Sync() override;
  bool doesAreaTreeContainCustomElements() override;
  int getVendorCount() override;
  std::string getVendorName(int i) override;
  void setCurrentVendor(int i) override;
  int getCurrentVendor() override;
  std::string getCurrentVendorName() override;
  void dirtyCheckAndSync(bool force) override;
  void loadBackgrounds(const std::string& vendor) override;
  void deleteBackgrounds() override;
  int getElementCacheMissCount() override;

  // --- The steps of loading, in the order loadData takes them
  void loadData(IProgressCallback* progress, bool checkAtStart);
  void loadSCIs(const std::string& vendor);
  void secureVendorPointer(const std::string& vendor);
  void buildTrieAndLoadCustomElements();
  // Merges every package of the current vendor into the area tree with its static bytes.
  void mergeAreaTree();

  // --- User elements
  // A new element of the ini's "Type" set from the ini; null when no factory has that type or
  // the element refuses the ini.
  std::unique_ptr<IChartElement> createChartElementFromIni(const IniFile& ini);
  // The element of a user file; null when checkExists is set and the file cannot be read, or
  // when the file yields no element.
  std::unique_ptr<IChartElement> loadCustomChartElement(int index, bool checkExists);
  // Enters the element's names, upper-cased, under the index.
  void insertInTrie(const IChartElement* element, int index);
  // "customElements/e<index>.ini".
  std::string getCustomElementPath(int index) const override;

  void deleteSCIs();
  void deleteData();

  // --- What tests and tools look at
  int getElementCacheCapacity() { return elementCache.getCache().getCapacity(); }
  int getElementCacheCount() { return elementCache.getCache().getCount(); }
  int getBackgroundCacheCapacity(IArea::BgType kind) const;
  // The packages of the current vendor in package order; null without a current vendor.
  const ChartElementCache::Packages* getCurrentPackages() const;
  // True once a failed static data check made the database load everything again.
  bool wasReloaded() const { return reloaded; }

 private:
  using PackageMap = std::map<std::string, ChartElementCache::Packages>;

  // Hands the user elements' readers the database; the factories do not use it.
  class CallbackForCustoms : public IIndexCorrectionCallback {
   public:
    explicit CallbackForCustoms(ExtendedChart* chart) : chart(chart) {}
    void OnIndexCorrect(int& out, int in) override { out = in; }
    IChartElement* getChartElementWhileLoading(int index) override {
      return chart->getChartElement(index);
    }

   private:
    ExtendedChart* chart;
  };

  void log(const std::string& line) const;
  // One frame of the window, which keeps it responsive during a load. False once the window
  // has been closed: the program ends when the load returns, so the load stops where the data
  // are whole (a package's area entries always get their static bytes).
  bool runFrame();
  std::string pathOf(const std::string& relPath) const;
  void showUpdateBox();
  void mergeStaticDataOf(SubChart& package);
  bool isInsideChartData(const std::string& folder) const;
  void buildVendorTree();
  // The user file of the ini: saved with its factory's "Type". False when it was not saved.
  bool saveCustomElement(const IniFile& ini, int index);
  const char* typeKeyOf(const IChartElement& element) const;

  ChartDatabaseEnvironment env;
  ICommonAppContext* context;
  irr::IrrlichtDevice* device;
  int minElementCacheCapacity;
  int minTextureCacheCapacity;
  ChartElementCache elementCache;
  std::string logsPath, imagesPath, terrainPath, chartDataPath, customElementsPath;
  std::unique_ptr<ProgressDialog> progressDialog;
  std::unique_ptr<BackgroundSets> backgroundSets;
  std::unique_ptr<TextureCaches> textureCaches;
  AreaArray areas;
  std::vector<std::string> vendorNames;
  PackageMap packages;
  PackageMap::iterator currentVendor;  // packages.end(): none
  std::unique_ptr<Trie> trie;
  int customElementCount = 0;
  IChartElementFactory* const* factories = nullptr;
  std::unique_ptr<ITerrainManager> terrainManager;
  bool mipMapDirtyChecked;
  bool forceStaticDataRebuild = false;
  bool reloaded = false;
  bool windowClosed = false;
};

#endif
