#ifndef CHARTINI_H_INCLUDED
#define CHARTINI_H_INCLUDED

// Numbers in the ini forms of user chart elements.

#include "IniNumbers.h"

#include <cstdint>
#include <limits>
#include <string>

class IChartElement;
class IniFile;

// An integer of the form read as getIniLong reads it and held at the limits of Int, so a
// value beyond them never wraps around.
template <typename Int>
Int getIniClamped(const IniFile& ini, const std::string& section, const std::string& key) {
  const long value = getIniLong(ini, section, key);
  if (value < long(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  if (value > long(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  return Int(value);
}

// A flag of the unnamed section: a decimal number, non-zero (2 too) is true, missing false.
// Written as "1" or "0".
bool getIniFlag(const IniFile& ini, const std::string& key);
void setIniFlag(IniFile& ini, const std::string& key, bool flag);

// The element's ini form as one text (the description of the point elements).
std::string iniFormText(const IChartElement& element);

// A double of the form; a missing or unreadable value reads as 0.
double getIniDouble(const IniFile& ini, const std::string& section, const std::string& key);
// getIniDouble narrowed to a float; values beyond its range read as its limit.
float getIniFloat(const IniFile& ini, const std::string& section, const std::string& key);
// Doubles are written with six significant digits...
void setIniDouble(IniFile& ini, const std::string& section, const std::string& key, double value);
// ...but longitudes and latitudes with ten, so saving a user element again never moves it (six
// digits lose up to 100 m east of 100 degrees).
void setIniCoordinate(IniFile& ini, const std::string& section, const std::string& key,
                      double value);
std::string formatIniCoordinate(double value);

// The largest count of runways, approaches or frequencies an airport's form may give.
constexpr int kMaxIniElementCount = 1000;

// A count of entries of the form: a negative one reads as 0; false (count 0) when it is above
// `max`, and the form is then no element (a damaged file never sizes a huge list).
bool getIniElementCount(const IniFile& ini, const std::string& section, const std::string& key,
                        int max, int& count);

#endif
