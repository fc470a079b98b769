#include "ChartIni.h"

#include "IniFile.h"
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
