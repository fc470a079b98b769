#ifndef MAP2DLAYERSTESTING_H_INCLUDED
#define MAP2DLAYERSTESTING_H_INCLUDED

// A chart database of backgrounds only for the layer tests: one texture for every map tile,
// raster textures by kind and area, areas set by the test, and the raster textures asked for.
#include "IChart.h"

#include <irrlicht.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BackgroundChart : public IChart {
 public:
  irr::video::ITexture* getTileTexture(const OSMTileIndex&) override { return tile; }
  irr::video::ITexture* getTexture(IArea::BgType kind, int area) override {
    asked.emplace_back(kind, area);
    auto found = rasters.find({kind, area});
    return found == rasters.end() ? nullptr : found->second;
  }
  IArea* getArea(int index) override {
    auto found = areas.find(index);
    return found == areas.end() ? nullptr : found->second.get();
  }
  // The best-fitting areas are the test's; none when it sets none.
  std::vector<int> getBestFittingAreaList(const ChartPosition&, const ChartPosition&,
                                          double) override {
    return bestFitting;
  }

  irr::video::ITexture* tile = nullptr;
  std::map<std::pair<IArea::BgType, int>, irr::video::ITexture*> rasters;
  std::map<int, std::unique_ptr<IArea>> areas;
  std::vector<int> bestFitting;
  std::vector<std::pair<IArea::BgType, int>> asked;

  // --- The rest of the database: nothing
  IChartElement* getChartElement(int) override { return nullptr; }
  void OnMustFreeMemory() override {}
  ITerrainManager* getTerrainManager() override { return nullptr; }
  void deleteCustomChartElement(int) override {}
  IChartElementFactory* getChartElementFactory(IChartElement::Type) override { return nullptr; }
  int getStaticElementCount() override { return 0; }
  int getCustomElementCount() override { return 0; }
  std::vector<int> getMatchingChartElements(const std::string&, int) override { return {}; }
  std::string getName() override { return "backgrounds"; }
  void deleteCache() override {}
  int addCustomChartElement(IChartElement*) override { return 0; }
  int addCustomChartElementFromIni(IniFile*) override { return 0; }
  bool setCustomChartElementFromIni(IniFile*, int) override { return false; }
  int Sync() override { return 0; }
  bool doesAreaTreeContainCustomElements() override { return false; }
  int getVendorCount() override { return 0; }
  std::string getVendorName(int) override { return ""; }
  void setCurrentVendor(int) override {}
  int getCurrentVendor() override { return -1; }
  std::string getCurrentVendorName() override { return "n/A"; }
  void dirtyCheckAndSync(bool) override {}
  void loadBackgrounds(const std::string&) override {}
  void deleteBackgrounds() override {}
  int getElementCacheMissCount() override { return 0; }
};

#endif
