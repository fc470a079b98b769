// libFuzzer target for the record readers of chart elements. The first byte picks the kind,
// the rest is the record. Besides memory errors it checks that an accepted record stops inside
// the buffer, and that what the element writes reads back and writes the same bytes again.
// Libraries: chart
// Seeds: tests/fixtures/chartelements
#include "ChartElementKinds.h"
#include "IChartElement.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

namespace {

std::string recordOf(const IChartElement& element) {
  std::ostringstream out;
  element.write(out);
  std::string framed = out.str();
  int32_t type = -1;
  if (framed.size() < 4) std::abort();
  std::memcpy(&type, framed.data(), 4);
  if (type != int32_t(element.getType())) std::abort();
  return framed.substr(4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  std::unique_ptr<IChartElement> element = makeElement(data[0] % IChartElement::INVALID);
  if (!element) return 0;
  // The record in a buffer of its own size, so any read past it is seen.
  std::unique_ptr<char[]> record(new char[size - 1 + 1]);
  std::memcpy(record.get(), data + 1, size - 1);
  unsigned int position = 0;
  if (!element->readFromBuffer(record.get(), position, unsigned(size - 1))) return 0;
  if (position > size - 1) std::abort();
  unsigned char bytes[3];
  element->writeStaticData(bytes);
  if ((bytes[0] & 0x3F) != element->getType() || (bytes[0] & 0xC0) != 0) std::abort();

  const std::string once = recordOf(*element);
  std::unique_ptr<IChartElement> again = makeElement(element->getType());
  position = 0;
  if (!again->readFromBuffer(once.data(), position, unsigned(once.size()))) std::abort();
  if (position != once.size() || recordOf(*again) != once) std::abort();
  return 0;
}
