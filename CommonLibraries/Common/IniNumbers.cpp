/*
 * Turns setting values into bounded numbers. The int and count readers clamp the long that
 * readDecimalPrefix yields, while getIniInt64 accepts a value only if the number reaches to its
 * end.
 */
#include "IniNumbers.h"

#include "IniFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

long readDecimalPrefix(const std::string& value) {
  return std::strtol(value.c_str(), nullptr, 10);
}

long getIniLong(const IniFile& ini, const std::string& section, const std::string& key) {
  return readDecimalPrefix(ini.get(section, key));
}

int getIniInt(const IniFile& ini, const std::string& section, const std::string& key) {
  const long value = getIniLong(ini, section, key);
  // Compared as long before the cast: where long has 64 bits, 3000000000 gives 2147483647.
  return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : int(value);
}

int getIniCount(const IniFile& ini, const std::string& section, const std::string& key, int max) {
  const long count = getIniLong(ini, section, key);
  if (count < 0) return 0;
  return count > max ? max : int(count);
}

int getIniCount(const IniFile& ini, const std::string& section, const std::string& key, int max,
                const std::string& fileName, const std::function<void(const std::string&)>& report) {
  const int count = getIniCount(ini, section, key, max);
  // A stored value of exactly max also gives count == max, so the unclamped number is read again
  // to tell the two apart.
  if (count == max && report && getIniLong(ini, section, key) > long(max)) {
    const std::string where = section.empty() ? std::string() : "[" + section + "] ";
    report(fileName + ": " + where + "\"" + key + "\" = " + textForLog(ini.get(section, key), 40) +
           " is more than " + std::to_string(max) + "; " + std::to_string(max) + " is used");
  }
  return count;
}

int64_t getIniInt64(const IniFile& ini, const std::string& section, const std::string& key,
                    int64_t fallback, bool* valid) {
  const std::string& text = ini.get(section, key);
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtoll sets errno only on failure, so an old ERANGE would make a good number look out of
  // range.
  errno = 0;
  const long long value = std::strtoll(begin, &end, 10);
  const bool ok = !text.empty() && end != begin && *end == '\0' && errno != ERANGE;
  if (valid) *valid = ok;
  return ok ? int64_t(value) : fallback;
}

std::string textForLog(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // text[cut] is the first byte dropped. With the bytes 61 C3 A9 and maxBytes 2, A9 is a
  // continuation byte, so cut moves to 1 and only "a" is kept.
  size_t cut = maxBytes;
  // Back to the first byte of a UTF-8 sequence, so the line stays valid text.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}
