#ifndef AIRPORTELEMENT_H_INCLUDED
#define AIRPORTELEMENT_H_INCLUDED

#include "IChartElement.h"
#include "Runway.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AirportSketch;

// An airfield, heliport or glider site with its runways, radio frequencies and flags. Renderers,
// procedures and the details panel read the members directly; they are set once by a fill
// (record or ini form) and perhaps a merge.
class AirportElement : public IChartElement {
 public:
  static constexpr int32_t kUnknownElevation = -6000;

  ChartPosition position;
  std::string remarks;  // may end with the extension block ("i" IATA code, "g" search name)
  std::vector<Runway> runways;
  int32_t elevation = kUnknownElevation;  // feet
  std::string ident = "0000";
  std::string name = "unnamed";
  std::string fuel;
  FrequencyMap frequencies;
  bool closed = false;
  bool heliport = false;
  bool isPrivate = false;
  bool glider = false;  // glider or ultralight activity
  bool towered = false;
  bool military = false;
  int32_t trafficPatternAltitude = -1;  // feet above ground; negative unknown
  int32_t accuracy = 0;                 // grade: 0 unknown, 1 low, 2 medium, 3 and above high

  AirportElement();
  ~AirportElement() override;
  // The sketch points into this element: it is neither copied nor moved.
  AirportElement(const AirportElement&) = delete;
  AirportElement& operator=(const AirportElement&) = delete;

  // The airport's data accuracy grade; the element's own getAccuracy() stays 0 as for every
  // other element.
  int getAccuracyGrade() const { return accuracy; }
  void merge(const IChartElement* other) override;
  bool equals(const IChartElement* other) const override;
  void write(std::ostream& out) const override;
  bool readFromBuffer(const char* buffer, unsigned int& position, unsigned int length) override;
  bool setFromIni(const IniFile* ini) override;
  void writeToIni(IniFile* ini) const override;
  // Resets the airport's own values; runways, frequencies, sketch and search names stay.
  void setDefaults() override;
  ChartPosition getPosition() const override { return position; }
  std::string getRemarks() const override { return remarks; }
  Type getType() const override { return AIRPORT; }
  std::string createDescriptionString() const override;
  std::string getIndicatedLabel(bool full, const units::UnitConverter* units) const override;
  int getTrieInsertionNameCount() const override;
  std::string getTrieInsertionName(int index) const override;
  int getAreaDefiningPointCount() const override { return 1; }
  ChartPosition getAreaDefiningPoint(int) const override { return position; }
  FrequencyMap getComFrequencies() const override { return frequencies; }
  // "RWY <end label> <approach name>" -> the approach frequencies of every runway end.
  FrequencyMap getNavFrequencies() const override;
  std::string createHTI(const units::UnitConverter* units) const override;
  void writeStaticData(unsigned char* bytes) const override;

  // The runway diagram built by the last fill or runway-replacing merge; null before a fill.
  const AirportSketch* getSketch() const { return sketch.get(); }
  // Recomputes the search names now.
  void recalculateInsertionNames() const;

 private:
  // Defaults, and no runways, frequencies, sketch or search names: a fill that failed.
  void clearAll();
  void rebuildSketch();

  // Computed on first use after a fill.
  mutable bool searchNamesDirty = true;
  mutable std::vector<std::string> searchNames;
  std::unique_ptr<AirportSketch> sketch;
};

#endif
