#ifndef CHARTINI_H_INCLUDED
#define CHARTINI_H_INCLUDED

// Numbers in the ini forms of user chart elements.

#include <cstdint>
#include <string>

class IniFile;

// A double of the form; a missing or unreadable value reads as 0.
double getIniDouble(const IniFile& ini, const std::string& section, const std::string& key);
// Doubles are written with six significant digits...
void setIniDouble(IniFile& ini, const std::string& section, const std::string& key, double value);
// ...but longitudes and latitudes with ten, so saving a user element again never moves it (six
// digits lose up to 100 m east of 100 degrees).
void setIniCoordinate(IniFile& ini, const std::string& section, const std::string& key,
                      double value);
std::string formatIniCoordinate(double value);

// An integer of the form (decimal prefix, 0 when unreadable), held at the limits of int32.
int32_t getIniInt32(const IniFile& ini, const std::string& section, const std::string& key);

// The largest count of entries a user element's form may give.
constexpr int kMaxIniElementCount = 1000;

// A count of entries of the form: a negative one reads as 0; false (count 0) when it is above
// kMaxIniElementCount, and the form is then no element.
bool getIniElementCount(const IniFile& ini, const std::string& section, const std::string& key,
                        int& count);

#endif
