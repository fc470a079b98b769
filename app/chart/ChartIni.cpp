/*
 * Turns ini text into numbers and back: the readers go through a wide type and clamp before
 * narrowing, and the writers differ only in how many digits they keep.
 */
#include "ChartIni.h"

#include "IniFile.h"
#include "IniNumbers.h"
#include "StringUtils.h"

#include <algorithm>
#include <cfloat>
#include <limits>
#include <locale>
#include <sstream>

double getIniDouble(const IniFile& ini, const std::string& section, const std::string& key) {
  return convertStringTo<double>(ini.get(section, key));
}

float getIniFloat(const IniFile& ini, const std::string& section, const std::string& key) {
  // Clamped before the cast, since converting a double outside float's range is undefined; 1e300
  // gives FLT_MAX.
  return float(std::clamp(getIniDouble(ini, section, key), double(-FLT_MAX), double(FLT_MAX)));
}

int32_t getIniInt32(const IniFile& ini, const std::string& section, const std::string& key) {
  using Limits = std::numeric_limits<int32_t>;
  // Where long has 64 bits, 3000000000 becomes 2147483647 instead of wrapping.
  return int32_t(
      std::clamp(getIniLong(ini, section, key), long(Limits::min()), long(Limits::max())));
}

void setIniDouble(IniFile& ini, const std::string& section, const std::string& key, double value) {
  ini.set(section, key, convertToString<double>(value));
}

std::string formatIniCoordinate(double value) {
  std::ostringstream text;
  // Keeps the decimal point a '.' whatever the global locale is.
  text.imbue(std::locale::classic());
  // Significant digits, not decimals: 123.456789012 becomes 123.456789.
  text.precision(10);
  text << value;
  return text.str();
}

void setIniCoordinate(IniFile& ini, const std::string& section, const std::string& key,
                      double value) {
  ini.set(section, key, formatIniCoordinate(value));
}
