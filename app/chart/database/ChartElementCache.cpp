/*
 * Splits a global index into package and record number and lets the cache load misses from that
 * package.
 */
#include "ChartElementCache.h"

#include "IChartElement.h"
#include "SubChart.h"

IChartElement* ChartElementCache::getChartElement(int index, const Packages* vendorPackages) {
  return cache.lookup(index, [&](bool&) -> IChartElement* {
    if (index < 0 || !vendorPackages) return nullptr;
    // 8388613 (2^23 + 5) gives package 1, record 5.
    const size_t package = size_t(index >> SubChart::kRecordBits);
    if (package >= vendorPackages->size() || !(*vendorPackages)[package]) return nullptr;
    return (*vendorPackages)[package]->loadChartElement(index & SubChart::kRecordMask);
  });
}
