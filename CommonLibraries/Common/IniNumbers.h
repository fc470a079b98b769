#ifndef ININUMBERS_H_INCLUDED
#define ININUMBERS_H_INCLUDED

#include <string>

class IniFile;

// Numbers in settings files are decimal text, read the way strtol reads base 10: leading
// blanks and a sign are allowed and reading stops at the first other character, so a
// missing key or a value without leading digits reads as 0 and "12kt" as 12. Values beyond
// the range of long read as its limit.
long readDecimalPrefix(const std::string& value);

// readDecimalPrefix of the key's value.
long getIniLong(const IniFile& ini, const std::string& section, const std::string& key);

// A count read from a settings file, before anything is allocated from it: negative reads as
// 0 and more than `max` as `max`.
int getIniCount(const IniFile& ini, const std::string& section, const std::string& key, int max);

#endif
