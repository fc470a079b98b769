/*
 * Reads and writes typed values of an ini form on top of the text that IniFile holds. Readers
 * convert and limit what they find, and writers fix the number of digits, so the element kinds can
 * share one set of rules.
 */
#include "ChartIni.h"

#include "IChartElement.h"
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
  // Clamped before the cast, as converting a double beyond float's range is undefined: 1e39
  // becomes FLT_MAX.
  return float(std::clamp(getIniDouble(ini, section, key), double(-FLT_MAX), double(FLT_MAX)));
}

void setIniDouble(IniFile& ini, const std::string& section, const std::string& key, double value) {
  ini.set(section, key, convertToString<double>(value));
}

std::string formatIniCoordinate(double value) {
  std::ostringstream text;
  // The classic locale keeps the decimal separator a point whatever the global locale is.
  text.imbue(std::locale::classic());
  text.precision(10);
  text << value;
  return text.str();
}

void setIniCoordinate(IniFile& ini, const std::string& section, const std::string& key,
                      double value) {
  ini.set(section, key, formatIniCoordinate(value));
}

bool getIniElementCount(const IniFile& ini, const std::string& section, const std::string& key,
                        int max, int& count) {
  const long value = getIniLong(ini, section, key);
  count = 0;
  // Compared as a long before narrowing, so a huge value cannot wrap into range. With max 1000,
  // 1001 fails and -3 succeeds, both with count 0.
  if (value > max) return false;
  if (value > 0) count = int(value);
  return true;
}

bool getIniFlag(const IniFile& ini, const std::string& key) { return getIniLong(ini, "", key) != 0; }

void setIniFlag(IniFile& ini, const std::string& key, bool flag) {
  ini.set("", key, flag ? "1" : "0");
}

std::string iniFormText(const IChartElement& element) {
  IniFile ini;
  element.writeToIni(&ini);
  return ini.toString();
}
