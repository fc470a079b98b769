#ifndef POIELEMENT_H_INCLUDED
#define POIELEMENT_H_INCLUDED

#include "IChartElement.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// A named geographic feature (a country, a town, an island, a peak, a lake, ...) with an
// optional altitude. It has no remarks, no page of its own and no name in the name search.
class POIElement : public IChartElement {
 public:
  // The kinds; a record may bring any value up to 255, and every value above UNKNOWN_KIND is
  // named like it (the empty name).
  enum POIType : int {
    COUNTRY = 0,
    STATE,
    REGION,
    PROVINCE,
    DISTRICT,
    COUNTY,
    MUNICIPALITY,
    CITY,
    BOROUGH,
    SUBURB,
    TOWN,
    VILLAGE,
    HAMLET,
    CONTINENT,
    ARCHIPELAGO,
    ISLAND,
    ISLET,
    SEA,
    OCEAN,
    PEAK,
    VOLCANO,
    SMALL_LAKE,
    LAKE_1,
    LAKE_10,
    LAKE_400,
    UNKNOWN_KIND = 25
  };
  // The altitude of a point without one.
  static constexpr int16_t kNoAltitude = 32767;

  POIElement() = default;

  void write(std::ostream& out) const override;
  bool readFromBuffer(const char* buffer, unsigned int& position, unsigned int length) override;
  bool setFromIni(const IniFile* ini) override;
  // Writes no "Type" key: the editor adds it to a user element file.
  void writeToIni(IniFile* ini) const override;
  void setDefaults() override;
  ChartPosition getPosition() const override { return ChartPosition(longitude, latitude); }
  std::string getRemarks() const override { return std::string(); }
  Type getType() const override { return POI; }
  std::string createDescriptionString() const override { return std::string(); }
  std::string getIndicatedLabel(bool full, const units::UnitConverter* units) const override;
  int getTrieInsertionNameCount() const override { return 0; }
  std::string getTrieInsertionName(int) const override { return std::string(); }
  int getAreaDefiningPointCount() const override { return 1; }
  ChartPosition getAreaDefiningPoint(int) const override { return getPosition(); }
  bool isLowAltitudeRelevant() const override { return false; }
  bool isHighAltitudeRelevant() const override { return false; }
  // Byte 1: the kind's low 8 bits.
  void writeStaticData(unsigned char* bytes) const override;

  // The kind of a name, exactly as written (case counts); UNKNOWN_KIND for any other text.
  static POIType getTypeFromString(const std::string& name);
  // The name of a kind; UNKNOWN_KIND's (empty) for every value outside the table.
  static const std::string& getStringFromType(int kind);
  // The names by kind, 26 entries, the last one empty; and each non-empty name to its kind.
  // Built on first use, read-only afterwards, so any thread may read them.
  static const std::vector<std::string>& type2string();
  static const std::unordered_map<std::string, POIType>& string2type();

  int kind = COUNTRY;  // a POIType, or what a record brought
  std::string name;
  double longitude = 0.0;
  double latitude = 0.0;
  int16_t altitude = 0;  // feet MSL, kNoAltitude for none
};

#endif
