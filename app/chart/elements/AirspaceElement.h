#ifndef AIRSPACEELEMENT_H_INCLUDED
#define AIRSPACEELEMENT_H_INCLUDED

#include "IChartElement.h"

#include <cstdint>
#include <string>
#include <vector>

// One airspace: a polygon with its class, name, remarks and vertical limits. The airspace
// renderer reads the public fields directly.
class AirspaceElement : public IChartElement {
 public:
  // What a limit is counted from; stored as one byte in records and static forms.
  enum AltitudeReference : uint8_t { AGL = 0, MSL = 1, FL = 2 };

  // `top` of an unlimited airspace; as `bottom` it means the surface, like 0.
  static constexpr int32_t kUnlimited = -999999;
  // A user form with more vertices than this is not an airspace anyone drew.
  static constexpr int kMaxIniVertices = 100000;

  // The classes the static bytes can tell apart, by their index there; index 0 also stands for
  // every class not in the table.
  static constexpr int kStaticClassCount = 15;
  static const char* const staticAirspaceClassNames[kStaticClassCount];

  bool excluded = false;  // the polygon is cut out of the named class
  AltitudeReference topReference = MSL;
  AltitudeReference bottomReference = MSL;
  int32_t top = 0;            // feet; kUnlimited for no upper limit; FL 95 is 9500
  int32_t bottom = 0;         // feet; 0 and kUnlimited both mean the surface
  std::string airspaceClass;  // "E", "CTA", "RAS", "TP" (traffic pattern), ...
  std::string name;
  std::string remarks;  // may end with an extension block (RemarksEncoding.h)
  std::vector<ChartPosition> vertices;
  ChartPosition bbNorthWest;  // the box is valid only when bbAvail
  ChartPosition bbSouthEast;
  bool bbAvail = false;  // more than one vertex
  double bbArea = 0.0;   // m²

  AirspaceElement();

  // Any byte or number that is not a reference reads as MSL, so labels never index past their
  // table.
  static AltitudeReference referenceFromNumber(long value);
  // "AGL", "MSL" or "FL".
  static const std::string& getLabelForAltitudeReference(AltitudeReference reference);
  // "[1500MSL - 4500 MSL]", "[SFC - UNL]": the limits in the user's altitude unit.
  std::string createAltitudeLabel(const units::UnitConverter* units) const;
  void recalculateBoundingBox();

  void write(std::ostream& out) const override;
  bool readFromBuffer(const char* buffer, unsigned int& position, unsigned int length) override;
  // The form without its vertex sections, then the bounding box.
  void print() const override;
  bool setFromIni(const IniFile* ini) override;
  void writeToIni(IniFile* ini) const override;
  // Vertices are kept.
  void setDefaults() override;
  ChartPosition getPosition() const override;
  std::string getRemarks() const override { return remarks; }
  Type getType() const override { return AIRSPACE; }
  std::string createDescriptionString() const override;
  std::string getIndicatedLabel(bool full, const units::UnitConverter* units) const override;
  // Airspaces are not found by name.
  int getTrieInsertionNameCount() const override { return 0; }
  std::string getTrieInsertionName(int) const override { return {}; }
  int getAreaDefiningPointCount() const override { return int(vertices.size()); }
  ChartPosition getAreaDefiningPoint(int index) const override;
  std::string createHTI(const units::UnitConverter* units) const override;
  // Bytes 1-2: a little-endian uint16 of the class index (bits 12-15) and the 12-bit code of
  // the lower limit (bits 0-11).
  void writeStaticData(unsigned char* bytes) const override;

 private:
  // A refused record or form leaves an empty airspace.
  void clear();
};

// The 12-bit code of an altitude in metres: 4096 steps from -500 m (0) to 9000 m (4095),
// clamped at both ends.
uint16_t encode12BitAltitude(double metres);
// Metres of a code; only the low 12 bits count, so the whole uint16 of the static bytes may be
// passed.
double decode12BitAltitude(uint16_t value);
// The class index in an element's three static bytes (0 for the unused index 15).
int readStaticAirspaceClass(const unsigned char* staticBytes);
// The local kind at the end of a "RAS" airspace's name ("RMZ EDDF" -> "EDDF"): the text after
// the last blank within the last 20 bytes, the last byte never counting as the blank; empty
// without one.
std::string extractRASLocalType(const std::string& name);

#endif
