#ifndef RUNWAY_H_INCLUDED
#define RUNWAY_H_INCLUDED

#include "Approach.h"
#include "ChartPosition.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class IniFile;
class RecordReader;

// One runway of an airport. End 0 is the end it is used from in its stated direction, end 1
// the opposite end; every per-end member is indexed by the end. Optional values come with a
// stored flag: a value whose flag is false is not used, and the geometry helpers derive one.
class Runway {
 public:
  enum Surface { SOLID = 0, CRACKED = 1, GRASS = 2, WATER = 3, UNKNOWN = 4 };
  // Traffic pattern side of an end: 0 right, 1 left, any other value unknown.
  enum TrafficSide { RIGHT = 0, LEFT = 1, UNKNOWN_SIDE = 2 };

  int32_t surface = UNKNOWN;
  int32_t direction = 0;  // degrees true, used from end 0
  int32_t length = 0;     // feet; 0 or less is unknown
  int32_t width = 0;      // feet; 0 none given, negative unknown
  int32_t trafficSide[2] = {UNKNOWN_SIDE, UNKNOWN_SIDE};
  bool lights = false;
  ChartPosition threshold[2];
  bool thresholdStored[2] = {false, false};
  int32_t elevation[2] = {0, 0};  // feet
  bool elevationStored[2] = {false, false};
  float glideSlope[2] = {0.f, 0.f};  // degrees
  bool glideSlopeStored[2] = {false, false};
  std::string name[2];  // designators such as 36L / 18R; empty: derived from the direction
  std::vector<Approach> approaches[2];
  int32_t accuracy = 0;  // grade as for the airport

  int32_t getAccuracy() const { return accuracy; }

  // Sub-record: 79 bytes of numbers (thresholds longitude first), the two names, the approaches
  // of each end, the uint8 grade.
  static constexpr unsigned int kMinRecordBytes = 79 + 4 + 4 + 4 + 4 + 1;
  bool read(RecordReader& reader);
  void write(std::ostream& out) const;

  // Section "Run<i>" of an airport's form; false when an approach count is beyond the limit.
  bool setFromIni(const std::string& section, const IniFile& ini);
  void writeToIni(const std::string& section, IniFile& ini) const;

  bool operator==(const Runway& other) const;
  bool operator!=(const Runway& other) const { return !(*this == other); }
};

#endif
