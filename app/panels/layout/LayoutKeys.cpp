/*
 * Reads the numbers of the panel layout from an ini file and brings odd input into a usable form:
 * integers are clamped, fractions that cannot be read become 0. Fractions are read and written in
 * the classic locale, so the file means the same under any user locale.
 */
#include "LayoutKeys.h"

#include "IniNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

// Where long has 64 bits, 3000000000 becomes 2147483647 instead of wrapping in the cast.
int layout::readInt(const IniFile* ini, const std::string& section, const std::string& key) {
  const long number = getIniLong(*ini, section, key);
  return int(std::max<long>(std::numeric_limits<int>::min(),
                            std::min<long>(std::numeric_limits<int>::max(), number)));
}

namespace {
const char* const CONFIG_FILE = "data/config.ini";
}

int layout::readPanelCount(const IniFile* ini,
                           const std::function<void(const std::string&)>& report) {
  return getIniCount(*ini, "", "PanelCount", MAX_PANELS, CONFIG_FILE, report);
}

// Only the upper end is limited here; a negative page is returned as it is.
int layout::readPage(const IniFile* ini, const std::string& section,
                     const std::function<void(const std::string&)>& report) {
  const int page = readInt(ini, section, "Page");
  if (page < MAX_PAGES) return page;
  // The highest page is MAX_PAGES - 1, so the page count stays within MAX_PAGES.
  getIniCount(*ini, section, "Page", MAX_PAGES - 1, CONFIG_FILE, report);
  return MAX_PAGES - 1;
}

// Reading stops at the first character that does not fit: "0.25x" gives 0.25 and "0,5" gives 0.
// The range is not limited, so negative values and values above 1 pass.
double layout::readFraction(const IniFile* ini, const std::string& section,
                            const std::string& key) {
  std::istringstream in(ini->get(section, key, ""));
  in.imbue(std::locale::classic());
  double value = 0.0;
  if (!(in >> value) || !std::isfinite(value)) return 0.0;
  return value;
}

// The stream's default of six significant digits applies: a third is written as 0.333333.
std::string layout::fractionText(double value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

std::string layout::sectionName(int number) {
  return "P" + std::to_string(number);
}
