#ifndef WAYPOINTELEMENT_H_INCLUDED
#define WAYPOINTELEMENT_H_INCLUDED

#include "IChartElement.h"

#include <string>

// A named navigation fix. Only public waypoints are found by name.
class WaypointElement : public IChartElement {
 public:
  WaypointElement() = default;

  // Kept together: waypoints within 3 km with the same identifier (case counts) are one fix.
  void merge(const IChartElement* other) override;
  bool equals(const IChartElement* other) const override;
  void write(std::ostream& out) const override;
  bool readFromBuffer(const char* buffer, unsigned int& position, unsigned int length) override;
  // A form without "pub" gives a waypoint that is not public.
  bool setFromIni(const IniFile* ini) override;
  void writeToIni(IniFile* ini) const override;
  void setDefaults() override;
  ChartPosition getPosition() const override { return ChartPosition(longitude, latitude); }
  std::string getRemarks() const override { return remarks; }
  Type getType() const override { return WAYPOINT; }
  std::string createDescriptionString() const override;
  std::string getIndicatedLabel(bool full, const units::UnitConverter* units) const override;
  int getTrieInsertionNameCount() const override { return isPublic ? 1 : 0; }
  std::string getTrieInsertionName(int) const override { return identifier; }
  int getAreaDefiningPointCount() const override { return 1; }
  ChartPosition getAreaDefiningPoint(int) const override { return getPosition(); }
  std::string createHTI(const units::UnitConverter* units) const override;
  // Byte 1: bit 0 high-altitude usage, 1 low-altitude usage, 2 used by airways, 3 public,
  // 4 reporting point.
  void writeStaticData(unsigned char* bytes) const override;

  double longitude = 0.0;
  double latitude = 0.0;
  std::string identifier = "0000";
  std::string remarks;
  bool highAltUsage = false;
  bool lowAltUsage = false;
  bool usedByAirways = false;
  bool isPublic = true;
  bool reportingPoint = false;
};

#endif
