#ifndef CHARTELEMENTCACHE_H_INCLUDED
#define CHARTELEMENTCACHE_H_INCLUDED

#include "LRUCache.h"

#include <memory>
#include <vector>

class IChartElement;
class SubChart;

// The chart database's element cache: elements of the current vendor's packages by global
// element index, loaded on a miss and kept while they are among the most recently used.
// Returned elements stay owned by the cache; callers use them at once and ask again later.
class ChartElementCache {
 public:
  using Packages = std::vector<std::unique_ptr<SubChart>>;

  explicit ChartElementCache(int capacity) : cache(capacity) {}

  // The element of a global index from the packages of the current vendor (null when there is
  // no current vendor). Null for a user index (< 0), a package number beyond the packages or a
  // record that cannot be loaded; such a failed load is not cached. A key not held counts a miss.
  IChartElement* getChartElement(int index, const Packages* vendorPackages);

  int getElementCacheMissCount() const { return cache.getMisses(); }
  LRUCache<int, IChartElement*>& getCache() { return cache; }

 private:
  LRUCache<int, IChartElement*> cache;
};

#endif
