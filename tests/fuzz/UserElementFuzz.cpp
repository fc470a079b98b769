// libFuzzer target for a user element file ("customElements/e-N.ini"): its "Type" picks the kind
// (any other text picks one by the file's length), the kind reads the ini as the chart database
// does. Besides memory errors it checks that an element the database would take has a finite
// position, and that what it writes is taken again.
// Libraries: chart
// Seeds: tests/fixtures/userelements
#include "ChartElementKinds.h"
#include "IChartElement.h"
#include "IniFile.h"
#include "UserElementFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

int kindOf(const IniFile& ini, size_t size) {
  const std::string& type = ini.get("", "Type");
  for (int t = 0; t < IChartElement::INVALID; ++t)
    if (type == elementTypeName[t]) return t;
  return int(size % IChartElement::INVALID);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  IniFile ini;
  ini.setFromString(std::string(reinterpret_cast<const char*>(data), size));
  const int kind = kindOf(ini, size);
  std::unique_ptr<IChartElement> element = makeElement(kind);
  if (!hasFinitePositions(ini) || !element->setFromIni(&ini)) return 0;
  const ChartPosition at = element->getPosition();
  if (!std::isfinite(at.longitude) || !std::isfinite(at.latitude)) std::abort();

  IniFile written;
  element->writeToIni(&written);
  std::unique_ptr<IChartElement> again = makeElement(kind);
  if (!hasFinitePositions(written) || !again->setFromIni(&written)) std::abort();
  return 0;
}
