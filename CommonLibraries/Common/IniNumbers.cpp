#include "IniNumbers.h"

#include "IniFile.h"

#include <cstdlib>

long readDecimalPrefix(const std::string& value) {
  return std::strtol(value.c_str(), nullptr, 10);
}

long getIniLong(const IniFile& ini, const std::string& section, const std::string& key) {
  return readDecimalPrefix(ini.get(section, key));
}

int getIniCount(const IniFile& ini, const std::string& section, const std::string& key, int max) {
  const long count = getIniLong(ini, section, key);
  if (count < 0) return 0;
  return count > max ? max : int(count);
}
