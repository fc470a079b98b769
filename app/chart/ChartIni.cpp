#include "ChartIni.h"

#include "IniFile.h"
#include "IniNumbers.h"
#include "StringUtils.h"

#include <locale>
#include <sstream>

double getIniDouble(const IniFile& ini, const std::string& section, const std::string& key) {
  return convertStringTo<double>(ini.get(section, key));
}

void setIniDouble(IniFile& ini, const std::string& section, const std::string& key, double value) {
  ini.set(section, key, convertToString<double>(value));
}

std::string formatIniCoordinate(double value) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text.precision(10);
  text << value;
  return text.str();
}

void setIniCoordinate(IniFile& ini, const std::string& section, const std::string& key,
                      double value) {
  ini.set(section, key, formatIniCoordinate(value));
}

int32_t getIniInt32(const IniFile& ini, const std::string& section, const std::string& key) {
  const long value = getIniLong(ini, section, key);
  if (value > long(INT32_MAX)) return INT32_MAX;
  if (value < long(INT32_MIN)) return INT32_MIN;
  return int32_t(value);
}

bool getIniElementCount(const IniFile& ini, const std::string& section, const std::string& key,
                        int& count) {
  const long value = getIniLong(ini, section, key);
  count = 0;
  if (value > kMaxIniElementCount) return false;
  if (value > 0) count = int(value);
  return true;
}
