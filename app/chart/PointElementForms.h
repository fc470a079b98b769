#ifndef POINTELEMENTFORMS_H_INCLUDED
#define POINTELEMENTFORMS_H_INCLUDED

// Pieces of the record, ini and text forms that the point elements share: flag bytes, ini
// flags and the description (the ini form as one text).
#include <ostream>
#include <string>

class IChartElement;
class IniFile;
class RecordReader;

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
};

#endif
