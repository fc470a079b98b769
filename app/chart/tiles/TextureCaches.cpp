/*
 * Serves raster textures out of LRU caches and fills them through asynchronous loads. A miss first
 * puts an empty entry in the cache, then asks the loader for the file; the callback later finds
 * that entry by key and hands it the texture. The callbacks share one heap cell holding the
 * pointer to this object, which the destructor sets to null, so a late load can tell that the
 * caches are gone.
 */
#include "TextureCaches.h"

#include "BackgroundMipMaps.h"
#include "ConcurrentImageLoader.h"

#include <IVideoDriver.h>

#include <algorithm>
#include <climits>
#include <utility>

using irr::video::ITexture;
using irr::video::IVideoDriver;

namespace {

// A completed load (main thread). A texture whose entry is gone (evicted, cleared, or the caches
// deleted: cache null) goes back to the driver at once, so no texture outlives its entry.
template <class Key>
void deliver(LRUCache<Key, CachedTexture*>* cache, const Key& key, ITexture* texture,
             IVideoDriver* driver) {
  if (!texture) return;  // the entry keeps showing nothing
  CachedTexture* entry = nullptr;
  if (cache && cache->getElement(key, entry) && entry) {
    entry->setTexture(texture);
  } else {
    driver->removeTexture(texture);
  }
}

// Four times the background capacity, without overflow (the cache takes anything below 1 as 1).
int tileCapacity(int textureCacheSize) {
  if (textureCacheSize < 1) return 1;
  // INT_MAX / 4 is 536870911, and four times that is 2147483644, which still fits; one more would
  // overflow. A size of 100 gives 400.
  return textureCacheSize > INT_MAX / 4 ? INT_MAX : 4 * textureCacheSize;
}

}  // namespace

TextureCaches::TextureCaches(IVideoDriver* driver, ConcurrentImageLoader* loader,
                             std::string imagesPath, int textureCacheSize, PathLookup lookup)
    : driver(driver),
      loader(loader),
      imagesPath(std::move(imagesPath)),
      lookup(std::move(lookup)),
      handle(std::make_shared<TextureCaches*>(this)),
      backgrounds{BackgroundCache(textureCacheSize), BackgroundCache(textureCacheSize),
                  BackgroundCache(textureCacheSize), BackgroundCache(textureCacheSize),
                  BackgroundCache(textureCacheSize)},
      tiles(tileCapacity(textureCacheSize)) {}

// The body runs before the members are destroyed, so the cell is null before any cache goes.
// Callbacks hold their own reference to the cell and can still read it afterwards.
TextureCaches::~TextureCaches() {
  *handle = nullptr;
}

ITexture* TextureCaches::getTexture(int kind, int area) {
  if (kind < 0 || kind >= kKinds) return nullptr;
  BackgroundCache& cache = backgrounds[kind];
  CachedTexture* entry = nullptr;
  // An entry without a texture also ends here: this keeps a load under way from being requested
  // again every frame, and a failed one stays null while its entry is cached.
  if (cache.getElement(area, entry)) return entry ? entry->getTexture() : nullptr;
  if (!loader || !lookup) return nullptr;
  const std::string path = lookup(kind, area);
  if (path.empty()) return nullptr;
  cache.addElement(area, new CachedTexture(driver));
  // The entry exists before the request: a texture the driver already has arrives inside it.
  loader->loadTexture(path, [h = handle, d = driver, kind, area](ITexture* texture) {
    // The driver is captured separately because the texture must be given back even when this
    // object no longer exists.
    TextureCaches* caches = *h;
    deliver(caches ? &caches->backgrounds[kind] : nullptr, area, texture, d);
  }, ImageLimits{kMaxChildImageEdge, kMaxChildImageEdge, false});
  return nullptr;
}

ITexture* TextureCaches::getTileTexture(const OSMTileIndex& tile) {
  CachedTexture* entry = nullptr;
  if (tiles.getElement(tile, entry)) return entry ? entry->getTexture() : nullptr;
  if (!loader) return nullptr;
  tiles.addElement(tile, new CachedTexture(driver));
  loader->loadTexture(tilePath(tile), [h = handle, d = driver, tile](ITexture* texture) {
    TextureCaches* caches = *h;
    deliver(caches ? &caches->tiles : nullptr, tile, texture, d);
  }, ImageLimits{kTilePixels, kTilePixels, false});
  return nullptr;
}

std::string TextureCaches::tilePath(const OSMTileIndex& tile) const {
  return imagesPath + "tiles/" + tileFileName(tile);
}

void TextureCaches::clearBackgroundCaches() {
  for (BackgroundCache& cache : backgrounds) cache.clear();
}

void TextureCaches::shrinkBackgroundCaches(int minimumCapacity) {
  for (BackgroundCache& cache : backgrounds) {
    cache.clear();
    // The product is formed in 64 bits because nine times a large capacity can exceed int. With a
    // minimum of 75, a capacity of 100 goes to 90, then 81, then 75, as 72 is below the minimum.
    const int lowered = int(static_cast<long long>(cache.getCapacity()) * 9 / 10);
    cache.setCapacity(std::max(lowered, minimumCapacity));
  }
}

int TextureCaches::getBackgroundCapacity(int kind) const {
  return kind >= 0 && kind < kKinds ? backgrounds[kind].getCapacity() : 0;
}

// Counts entries, so areas still loading or failed are included.
int TextureCaches::getBackgroundCount(int kind) const {
  return kind >= 0 && kind < kKinds ? backgrounds[kind].getCount() : 0;
}

int TextureCaches::getTileCount() const {
  return tiles.getCount();
}
