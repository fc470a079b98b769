#ifndef NDBELEMENT_H_INCLUDED
#define NDBELEMENT_H_INCLUDED

#include "IChartElement.h"

#include <cstdint>
#include <string>

// A non-directional beacon. The fields are public because the NDB renderer reads them directly.
class NDBElement : public IChartElement {
 public:
  NDBElement();

  void merge(const IChartElement* other) override;
  bool equals(const IChartElement* other) const override;
  void write(std::ostream& out) const override;
  bool readFromBuffer(const char* buffer, unsigned int& position, unsigned int length) override;
  bool setFromIni(const IniFile* ini) override;
  void writeToIni(IniFile* ini) const override;
  void setDefaults() override;
  ChartPosition getPosition() const override { return position; }
  std::string getRemarks() const override { return remarks; }
  Type getType() const override { return NDB; }
  std::string createDescriptionString() const override;
  std::string getIndicatedLabel(bool full, const units::UnitConverter* units) const override;
  int getTrieInsertionNameCount() const override { return 2; }
  std::string getTrieInsertionName(int index) const override;
  int getAreaDefiningPointCount() const override { return 1; }
  ChartPosition getAreaDefiningPoint(int) const override { return getPosition(); }
  // One entry, "NDB: <kHz> khz": the beacon frequency travels in the name.
  FrequencyMap getNavFrequencies() const override;
  std::string createHTI(const units::UnitConverter* units) const override;
  void writeStaticData(unsigned char* bytes) const override;

  // The frequency with at least three digits ("005", "375"); "---" when it is unknown
  // (negative).
  std::string getFormattedFrequency() const;

  static constexpr float kUnknownVariation = -2000.0f;

  ChartPosition position;
  int32_t frequency = 0;  // kHz; 0 or -1: unknown
  std::string ident;
  std::string name;
  std::string remarks;
  bool highAltUsage = false;
  bool lowAltUsage = false;
  bool usedByAirways = false;
  float magneticVariation = kUnknownVariation;  // degrees; below -1000 unknown
};

#endif
