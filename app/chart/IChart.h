#ifndef ICHART_H_INCLUDED
#define ICHART_H_INCLUDED

#include "IArea.h"
#include "IChartElement.h"
#include "IChartElementSource.h"
#include "OSMTileIndex.h"

#include <string>
#include <vector>

class IChartElementFactory;
class IniFile;
class ITerrainManager;
namespace irr {
namespace video {
class ITexture;
}
}  // namespace irr

// The chart database as every other part of the program sees it: elements by global element
// index (user elements negative), the world area tree and its queries, name search, background
// and tile textures, user elements, vendors and the terrain service it owns.
class IChart : public IChartElementSource {
 public:
  ~IChart() override = default;

  // Low memory: shrinks the element and background caches and the terrain tile cache.
  virtual void OnMustFreeMemory() = 0;
  // Null when there is none.
  virtual ITerrainManager* getTerrainManager() = 0;
  virtual void deleteCustomChartElement(int index) = 0;
  // Null for a type outside 0..9.
  virtual IChartElementFactory* getChartElementFactory(IChartElement::Type type) = 0;
  // Elements of the current vendor's packages; 0 without one.
  virtual int getStaticElementCount() = 0;
  virtual int getCustomElementCount() = 0;
  // The file that holds user element `index` (negative); empty where elements are not files.
  virtual std::string getCustomElementPath(int index) const {
    (void)index;
    return std::string();
  }
  // Global element indices whose names start with the text, at most about limit of them.
  virtual std::vector<int> getMatchingChartElements(const std::string& name, int limit) = 0;
  virtual std::string getName() = 0;
  // Never wait for a file: null until the texture has been loaded.
  virtual irr::video::ITexture* getTexture(IArea::BgType kind, int area) = 0;
  virtual irr::video::ITexture* getTileTexture(const OSMTileIndex& tile) = 0;
  virtual void deleteCache() = 0;
  // Takes the element over; its new (negative) index, 0 for a null element.
  virtual int addCustomChartElement(IChartElement* element) = 0;
  // The index the element gets; 0 when the ini yields no element.
  virtual int addCustomChartElementFromIni(IniFile* ini) = 0;
  // Replaces user element `index` (or adds the next one); false when nothing was stored (the
  // ini yields no element, the index is out of range, or the file could not be written).
  virtual bool setCustomChartElementFromIni(IniFile* ini, int index) = 0;
  virtual int Sync() = 0;
  virtual bool doesAreaTreeContainCustomElements() = 0;
  virtual int getVendorCount() = 0;
  virtual std::string getVendorName(int i) = 0;
  virtual void setCurrentVendor(int i) = 0;
  // -1 without a current vendor.
  virtual int getCurrentVendor() = 0;
  // "n/A" without a current vendor.
  virtual std::string getCurrentVendorName() = 0;
  virtual void dirtyCheckAndSync(bool force) = 0;
  virtual void loadBackgrounds(const std::string& vendor) = 0;
  virtual void deleteBackgrounds() = 0;
  virtual int getElementCacheMissCount() = 0;
};

#endif
