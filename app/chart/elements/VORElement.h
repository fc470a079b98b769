#ifndef VORELEMENT_H_INCLUDED
#define VORELEMENT_H_INCLUDED

#include "IChartElement.h"

#include <cstdint>
#include <string>

// A radio beacon of the VOR family: VOR, VORTAC, VOR with DME or TACAN. The fields are public
// because the VOR renderer reads them directly.
class VORElement : public IChartElement {
 public:
  enum Kind : int32_t { KIND_VOR = 0, KIND_VORTAC = 1, KIND_VORDME = 2, KIND_TACAN = 3 };

  VORElement();

  void merge(const IChartElement* other) override;
  bool equals(const IChartElement* other) const override;
  void write(std::ostream& out) const override;
  bool readFromBuffer(const char* buffer, unsigned int& position, unsigned int length) override;
  bool setFromIni(const IniFile* ini) override;
  void writeToIni(IniFile* ini) const override;
  void setDefaults() override;
  ChartPosition getPosition() const override { return position; }
  std::string getRemarks() const override { return remarks; }
  Type getType() const override { return VOR; }
  std::string createDescriptionString() const override;
  std::string getIndicatedLabel(bool full, const units::UnitConverter* units) const override;
  int getTrieInsertionNameCount() const override { return 2; }
  std::string getTrieInsertionName(int index) const override;
  int getAreaDefiningPointCount() const override { return 1; }
  ChartPosition getAreaDefiningPoint(int) const override { return getPosition(); }
  FrequencyMap getNavFrequencies() const override;
  std::string createHTI(const units::UnitConverter* units) const override;
  void writeStaticData(unsigned char* bytes) const override;

  // The display name of a kind: "VOR", "VORTAC", "VORDME", "TACAN". A record may carry any
  // int32 as its kind; every value outside 0-3 is shown as "VOR".
  static const std::wstring& vorTypeName(int32_t kind);

  // Appends the frequency to the name's list, starting the list when the name is new.
  static void insertInFrequencyMap(FrequencyMap& map, const std::string& name,
                                   const Frequency& frequency);

  // The ini section of the VOR's keys: the unnamed one.
  static const std::string VORIniSection;

  static constexpr float kUnknownVariation = -2000.0f;

  ChartPosition position;
  Frequency frequency;  // MHz part 0 or kHz part -1: unknown
  std::string ident;
  std::string name;
  std::string fss;  // the flight service stations
  std::string remarks;
  int32_t vorType = KIND_VOR;  // a Kind from ini forms; any value from records
  std::string tacanChannel;
  bool highAltUsage = false;
  bool lowAltUsage = false;
  bool usedByAirways = false;
  float magneticVariation = kUnknownVariation;  // degrees; below -1000 unknown

 private:
  // Indexed only through vorTypeName, so no kind from a record can run past it.
  static const std::wstring vorTypeNames[4];
};

#endif
