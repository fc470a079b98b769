#ifndef OBSTRUCTIONELEMENT_H_INCLUDED
#define OBSTRUCTIONELEMENT_H_INCLUDED

#include "IChartElement.h"

#include <cstdint>
#include <string>

// An aviation obstacle, or a group of them, at a point. Its altitude is also kept, coded in
// 16 bits, in the static bytes, so the map can compare obstacles with the aircraft's altitude
// without loading them.
class ObstructionElement : public IChartElement {
 public:
  ObstructionElement() = default;

  void write(std::ostream& out) const override;
  bool readFromBuffer(const char* buffer, unsigned int& position, unsigned int length) override;
  bool setFromIni(const IniFile* ini) override;
  void writeToIni(IniFile* ini) const override;
  void setDefaults() override;
  ChartPosition getPosition() const override { return ChartPosition(longitude, latitude); }
  std::string getRemarks() const override { return remarks; }
  Type getType() const override { return OBSTRUCTION; }
  std::string createDescriptionString() const override;
  std::string getIndicatedLabel(bool full, const units::UnitConverter* units) const override;
  // Obstacles are not found by name.
  int getTrieInsertionNameCount() const override { return 0; }
  std::string getTrieInsertionName(int) const override { return std::string(); }
  int getAreaDefiningPointCount() const override { return 1; }
  ChartPosition getAreaDefiningPoint(int) const override { return getPosition(); }
  std::string createHTI(const units::UnitConverter* units) const override;
  // Byte 1 and 2: the altitude MSL coded by encode16BitObstacleAltitude, little-endian.
  void writeStaticData(unsigned char* bytes) const override;

  // -500 m to 9000 m onto 0 to 65535 (steps of about 0.145 m), held at both ends.
  static uint16_t encode16BitObstacleAltitude(double metres);
  static double decode16BitAltitude(uint16_t code);

  double longitude = 0.0;
  double latitude = 0.0;
  bool group = false;       // the entry stands for a group of obstacles
  int32_t heightAGL = 0;    // feet
  int32_t altitudeMSL = 0;  // feet
  bool lighting = false;
  bool accuratePosition = false;
  std::string remarks;
};

#endif
