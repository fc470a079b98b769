#ifndef GROUNDGEOMETRYELEMENT_H_INCLUDED
#define GROUNDGEOMETRYELEMENT_H_INCLUDED

#include "IChartElement.h"

#include <cstdint>
#include <string>
#include <vector>

// The 8-bit logarithmic area code of the static bytes: 0 stands for 15258 m² (and anything
// smaller), 255 for 65536 times that; each step is about 4.4 % more.
uint8_t ggeAreaToByte(double area);
double ggeByteToArea(uint8_t code);

// A line or an area on the ground: taxiways, aprons, buildings and runways of airports, roads,
// railways, rivers, coastlines, lakes and borders of the landscape.
class GroundGeometryElement : public IChartElement {
 public:
  enum GeometryType { LINE = 0, AREA = 1 };
  static constexpr int kKindCount = 21;
  // The default name of each kind; the last, 20, is "no kind given" and empty.
  static const char* const defaultLabel[kKindCount];
  // The largest number of points a user ini form may give.
  static constexpr int kMaxIniPoints = 100000;
  // Altitude when not given.
  static constexpr int16_t kNoAltitude = 32767;

  GroundGeometryElement();

  void write(std::ostream& out) const override;
  bool readFromBuffer(const char* buffer, unsigned int& position, unsigned int length) override;
  bool setFromIni(const IniFile* ini) override;
  void writeToIni(IniFile* ini) const override;
  // Back to the initial values; the bounding box stays as it was.
  void setDefaults() override;
  // The first point, (0, 0) without points.
  ChartPosition getPosition() const override;
  std::string getRemarks() const override { return description; }
  Type getType() const override { return GROUNDGEOMETRY; }
  // Twelve lines of every field, for diagnostics.
  std::string createDescriptionString() const override;
  // The name, or the kind's label without one; full puts the kind's label before a name.
  std::string getIndicatedLabel(bool full, const units::UnitConverter* units) const override;
  // Ground geometry is not found by name.
  int getTrieInsertionNameCount() const override { return 0; }
  std::string getTrieInsertionName(int) const override { return name; }
  int getAreaDefiningPointCount() const override { return int(points.size()); }
  ChartPosition getAreaDefiningPoint(int index) const override;
  bool isLowAltitudeRelevant() const override { return false; }
  bool isHighAltitudeRelevant() const override { return false; }
  std::string createHTI(const units::UnitConverter* units) const override;
  // Byte 1: the area code of an area; byte 2: the kind, bit 5 no width or area value, bit 6 a
  // line, bit 7 a bounding box below 200000 m².
  void writeStaticData(unsigned char* bytes) const override;

  // Bounding box and its area from the points; call after changing them by hand.
  void recalculateBoundingBox();
  // The kind's label, empty for a kind outside the table.
  std::string kindLabel() const;
  // The low 16 bits of the additional data: a line's width, or an area in units of 15258 m².
  uint16_t widthOrArea() const { return uint16_t(additionalData & 0xFFFF); }

  int32_t kind = 20;
  int32_t geometryType = LINE;
  int16_t altitude = kNoAltitude;  // feet
  uint64_t additionalData = 0;     // the upper 48 bits are carried along unread
  uint16_t maxWeight = 0;          // 100 kg units, 0 not given
  uint16_t maxWeightPerTire = 0;   // 100 kg units, 0 not given
  std::vector<ChartPosition> points;
  std::string name;
  std::string description;

  // Derived from the points by readFromBuffer, setFromIni and recalculateBoundingBox.
  ChartPosition northWest;
  ChartPosition southEast;
  bool boundingBoxAvailable = false;
  double boundingBoxArea = 0.0;  // m²
};

#endif
