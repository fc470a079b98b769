#ifndef STATICBYTESTESTING_H_INCLUDED
#define STATICBYTESTESTING_H_INCLUDED

// The three static bytes of an element as hex ("08 35 8d"), for golden-byte tables.

#include "ChartRecordTesting.h"
#include "IChartElement.h"

#include <string>

namespace chart_testing {

inline std::string staticBytesOf(const IChartElement& element) {
  unsigned char bytes[3] = {0xFF, 0xFF, 0xFF};  // every byte must be written
  element.writeStaticData(bytes);
  return hexOf(std::string(reinterpret_cast<char*>(bytes), 3));
}

}  // namespace chart_testing

#endif
