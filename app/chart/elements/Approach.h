#ifndef APPROACH_H_INCLUDED
#define APPROACH_H_INCLUDED

#include <cstdint>
#include <ostream>
#include <string>

class IniFile;
class RecordReader;

// A radio-guided approach to one runway end and its frequency (110.300 MHz is {110, 300}).
struct Approach {
  std::string name;
  int32_t mhz = 0;
  int32_t khz = 0;

  // Sub-record: string name, int32 MHz part, int32 kHz part.
  static constexpr unsigned int kMinRecordBytes = 4 + 4 + 4;
  bool read(RecordReader& reader);
  void write(std::ostream& out) const;

  // Keys prefix + ".Name", ".MHZ", ".KHZ" of the section.
  void setFromIni(const std::string& section, const std::string& prefix, const IniFile& ini);
  void writeToIni(const std::string& section, const std::string& prefix, IniFile& ini) const;

  bool operator==(const Approach& other) const {
    return name == other.name && mhz == other.mhz && khz == other.khz;
  }
};

#endif
