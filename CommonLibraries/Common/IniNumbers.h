#ifndef ININUMBERS_H_INCLUDED
#define ININUMBERS_H_INCLUDED

#include <cstdint>
#include <functional>
#include <string>

class IniFile;

// Numbers in settings files are decimal text, read the way strtol reads base 10: leading
// blanks and a sign are allowed and reading stops at the first other character, so a
// missing key or a value without leading digits reads as 0 and "12kt" as 12. Values beyond
// the range of long read as its limit.
long readDecimalPrefix(const std::string& value);

// readDecimalPrefix of the key's value.
long getIniLong(const IniFile& ini, const std::string& section, const std::string& key);
// getIniLong held to the range of int: a number beyond it reads as the nearest end rather
// than wrapping round to one of the other sign.
int getIniInt(const IniFile& ini, const std::string& section, const std::string& key);

// A count read from a settings file, before anything is allocated from it: negative reads as
// 0 and more than `max` as `max`.
int getIniCount(const IniFile& ini, const std::string& section, const std::string& key, int max);

// getIniCount of a count that bounds a loop or an allocation. A stored value above `max` is
// said once in one line to `report` (when set), naming the file, the key and the value, so a
// damaged file never makes the program loop billions of times without a trace.
int getIniCount(const IniFile& ini, const std::string& section, const std::string& key, int max,
                const std::string& fileName, const std::function<void(const std::string&)>& report);

// The signed 64-bit decimal number of a value, or `fallback` when the value is not one
// (empty, other characters, or beyond the range of 64 bits).
int64_t getIniInt64(const IniFile& ini, const std::string& section, const std::string& key,
                    int64_t fallback, bool* valid = nullptr);

// A text taken from a file, cut for a log line: at most `maxBytes` bytes (never inside a UTF-8
// sequence), then "... (<n> bytes)" with the full length.
std::string textForLog(const std::string& text, size_t maxBytes = 80);

#endif
