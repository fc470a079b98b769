#ifndef AIRWAYELEMENT_H_INCLUDED
#define AIRWAYELEMENT_H_INCLUDED

#include "IChartElement.h"

#include <cstdint>
#include <string>

// One straight segment of a published airway between two points, with its designator, remarks,
// the published altitude limits (MEA, MOCA, MAA) and whether it belongs to a high- or a
// low-altitude airway.
class AirwayElement : public IChartElement {
 public:
  AirwayElement();

  void write(std::ostream& out) const override;
  bool readFromBuffer(const char* buffer, unsigned int& position, unsigned int length) override;
  bool setFromIni(const IniFile* ini) override;
  void writeToIni(IniFile* ini) const override;
  void setDefaults() override;
  // The midpoint of the two points, along the shorter way in longitude (across 180 degrees too).
  ChartPosition getPosition() const override;
  std::string getRemarks() const override { return remarks; }
  Type getType() const override { return AIRWAY_SEGMENT; }
  // The ini form as text.
  std::string createDescriptionString() const override;
  // "<name> - Airway" when full, else the name.
  std::string getIndicatedLabel(bool full, const units::UnitConverter* units) const override;
  // Airway segments are not found by name.
  int getTrieInsertionNameCount() const override { return 0; }
  std::string getTrieInsertionName(int) const override { return std::string(); }
  int getAreaDefiningPointCount() const override { return 2; }
  // The start point for index 0, the end point for any other.
  ChartPosition getAreaDefiningPoint(int index) const override;
  std::string createHTI(const units::UnitConverter* units) const override;
  // Byte 1: bit 0 high-altitude usage, bit 1 low-altitude usage.
  void writeStaticData(unsigned char* bytes) const override;

  bool oneDirection = false;
  std::string name = "unnamed";
  std::string remarks;
  int32_t mea = 0;  // feet MSL, as all three altitudes
  bool meaAvailable = false;
  int32_t moca = 0;
  bool mocaAvailable = false;
  int32_t maa = 0;
  bool maaAvailable = false;
  bool highAltitudeUsage = false;
  bool lowAltitudeUsage = false;
  ChartPosition start;
  ChartPosition end;
};

#endif
