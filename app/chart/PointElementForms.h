#ifndef POINTELEMENTFORMS_H_INCLUDED
#define POINTELEMENTFORMS_H_INCLUDED

// Pieces of the record, ini and text forms that the point elements share: flag bytes, ini
// flags, the description (the ini form as one text) and altitudes in the user's unit (chart
// elements keep altitudes in feet).
#include <ostream>
#include <string>

class IChartElement;
class IniFile;
class RecordReader;
namespace units {
class UnitConverter;
}

class PointElementForms {
public:
  // A flag byte of a record: 0 is false, any other value true.
  static void readFlag(RecordReader& reader, bool& flag);
  static void writeFlag(std::ostream& out, bool flag);
  // A flag of the unnamed ini section: a decimal number, non-zero (2 too) is true; missing is
  // false. Written as "1" or "0".
  static bool getIniFlag(const IniFile& ini, const std::string& key);
  static void setIniFlag(IniFile& ini, const std::string& key, bool flag);

  // The element's ini form as one text.
  static std::string iniDescription(const IChartElement& element);
  // Feet in the user's altitude unit, rounded to the nearest integer, halves away from zero;
  // without a converter the feet themselves.
  static long altitudeInUserUnit(double feet, const units::UnitConverter* units);
  // "ft", "m", ... of the user's altitude unit, as UTF-8.
  static std::string altitudeUnitLabel(const units::UnitConverter* units);
};

#endif
