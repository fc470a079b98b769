/*
 * Holds one user mark as plain public data: a coordinate, a name and free remarks. The one
 * coordinate serves both as the mark's position and as the single point of its area, so the two
 * cannot differ. A mark built without further data lies at 0, 0 and is called "unnamed".
 */
#ifndef MARKELEMENT_H_INCLUDED
#define MARKELEMENT_H_INCLUDED

#include "IChartElement.h"

#include <string>

// A named point the user put on the chart, with free remarks.
class MarkElement : public IChartElement {
 public:
  MarkElement() = default;

  void write(std::ostream& out) const override;
  bool readFromBuffer(const char* buffer, unsigned int& position, unsigned int length) override;
  bool setFromIni(const IniFile* ini) override;
  void writeToIni(IniFile* ini) const override;
  void setDefaults() override;
  ChartPosition getPosition() const override { return ChartPosition(longitude, latitude); }
  std::string getRemarks() const override { return remarks; }
  Type getType() const override { return MARK; }
  std::string createDescriptionString() const override;
  std::string getIndicatedLabel(bool full, const units::UnitConverter* units) const override;
  // Marks are not found by name.
  int getTrieInsertionNameCount() const override { return 0; }
  // The index is ignored; with a count of 0, a caller that loops up to the count never asks for
  // this.
  std::string getTrieInsertionName(int) const override { return name; }
  int getAreaDefiningPointCount() const override { return 1; }
  ChartPosition getAreaDefiningPoint(int) const override { return getPosition(); }
  std::string createHTI(const units::UnitConverter* units) const override;
  void writeStaticData(unsigned char* bytes) const override;

  double longitude = 0.0;
  double latitude = 0.0;
  std::string name = "unnamed";
  std::string remarks;
};

#endif
