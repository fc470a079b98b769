#ifndef CHARTINI_H_INCLUDED
#define CHARTINI_H_INCLUDED

// Numbers in the ini forms of user chart elements.

#include <cstdint>
#include <string>

class IniFile;

// A double of the form; a missing or unreadable value reads as 0.
double getIniDouble(const IniFile& ini, const std::string& section, const std::string& key);
// getIniDouble narrowed to a float; values beyond its range read as its limit.
float getIniFloat(const IniFile& ini, const std::string& section, const std::string& key);
// An int32 field, read as getIniLong reads it; values beyond its range read as its limit.
int32_t getIniInt32(const IniFile& ini, const std::string& section, const std::string& key);
// Doubles are written with six significant digits...
void setIniDouble(IniFile& ini, const std::string& section, const std::string& key, double value);
// ...but longitudes and latitudes with ten, so saving a user element again never moves it (six
// digits lose up to 100 m east of 100 degrees).
void setIniCoordinate(IniFile& ini, const std::string& section, const std::string& key,
                      double value);
std::string formatIniCoordinate(double value);

#endif
