#ifndef CHARTELEMENTKINDS_H_INCLUDED
#define CHARTELEMENTKINDS_H_INCLUDED

// The fuzz targets' way to a new, empty chart element of each kind: the factories' own table of
// kinds, without a factory.

#include "ChartElementFactories.h"
#include "IChartElement.h"

#include <memory>

// Null outside the kinds.
inline std::unique_ptr<IChartElement> makeElement(int type) {
  if (type < 0 || type >= IChartElement::INVALID) return nullptr;
  return std::unique_ptr<IChartElement>(makeChartElement(IChartElement::Type(type)));
}

#endif
