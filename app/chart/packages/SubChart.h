#ifndef SUBCHART_H_INCLUDED
#define SUBCHART_H_INCLUDED

#include "IIndexCorrectionCallback.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

class IChartElement;
class IChartElementFactory;
class IChartElementSource;
class IniFile;

// One installed chart package (one vendor, one area) while the chart database is loaded: the
// values of its ".sci" descriptor, the record start table of "ElementOffsets.dat" in memory and
// "Elements.dat" held open, so that single elements are read on demand by record number. It also
// turns the package-local record numbers of its "Names.dat" into global element indices.
//
// A global element index >= 0 holds the package number in bits 23-30 and the record number in
// bits 0-22. Main thread only: loads share the one stream of the element file.
class SubChart : public IIndexCorrectionCallback {
 public:
  static constexpr int kRecordBits = 23;
  static constexpr int kRecordMask = (1 << kRecordBits) - 1;
  // Records outside these sizes are taken as damage and load as nothing.
  static constexpr uint32_t kMinRecordBytes = 4;
  static constexpr uint32_t kMaxRecordBytes = 16u << 20;

  // chartDataPath: the absolute "ChartData" folder that relative "Location" values are taken
  // from. factories: the table of ten factories indexed by element type (entries may be null),
  // kept by the caller for this object's life. chart: where getChartElementWhileLoading looks;
  // may be null. The descriptor stays the caller's. log receives what is wrong with the package
  // (each line with its end); without it the lines go nowhere.
  using Log = std::function<void(const std::string&)>;
  SubChart(const std::string& chartDataPath, IChartElementFactory* const* factories,
           IChartElementSource* chart, const IniFile& descriptor, int packageNumber,
           Log log = Log());
  SubChart(const SubChart&) = delete;
  SubChart& operator=(const SubChart&) = delete;

  // A new element of the record, owned by the caller; null for a record number outside the
  // package, a damaged record or a type without a factory.
  IChartElement* loadChartElement(int recordNumber);

  void OnIndexCorrect(int& out, int in) override;
  IChartElement* getChartElementWhileLoading(int index) override;

  // False when the "Location" could not be accepted; such a package has no records and the
  // chart database leaves it out.
  bool isUsable() const { return usable; }
  const std::string& getVendorName() const { return vendor; }
  const std::string& getName() const { return areaName; }
  const std::string& getLocation() const { return location; }
  int getVersion() const { return version; }
  uint32_t getElementCount() const { return uint32_t(offsets.size()); }
  // True when "ElementOffsets.dat" has another version than 2 or is damaged: the package's
  // data must be installed again.
  bool isFormatUpdateRequired() const { return formatUpdateRequired; }
  int getPackageNumber() const { return packageNumber; }

  std::string getTriePath() const { return location + "/Names.dat"; }
  std::string getAreaLeafesPath() const { return location + "/AreaLeafes.dat"; }
  std::string getAreaLeafesAccPath() const { return location + "/AreaLeafesAcc.dat"; }

 private:
  bool resolveLocation(const std::string& chartDataPath, const std::string& value);
  // One log line naming the package files that are empty.
  void reportEmptyFiles() const;
  void readOffsets();
  void openElements();
  // The element of the record in recordBuffer (`length` bytes, type included), or null.
  IChartElement* makeElement(int32_t type, unsigned length);

  static constexpr size_t kKeptBufferBytes = 64 * 1024;

  IChartElementFactory* const* factories;
  IChartElementSource* chart;
  int packageNumber;
  Log log;
  int version = 0;
  std::string vendor;
  std::string areaName;
  std::string location;
  bool usable = false;
  bool formatUpdateRequired = false;
  std::vector<uint32_t> offsets;
  std::ifstream elementsStream;
  uint64_t elementsFileSize = 0;
  std::vector<char> recordBuffer;  // reused between loads
};

#endif
