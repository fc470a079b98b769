#ifndef CHARTPACKAGEWRITER_H_INCLUDED
#define CHARTPACKAGEWRITER_H_INCLUDED

#include "ElementFileWriter.h"
#include "IArea.h"
#include "Trie.h"

#include <cstdint>
#include <ostream>
#include <string>

class IChartElement;
class IniFile;

// Writes a chart package folder as the program reads it: the element files (ElementFileWriter),
// "AreaLeafes.dat" with the record numbers of each leaf of the world area tree that a record's
// outline touches (the tree's own updateAreaTree decides), and "Names.dat", the trie of the
// records' upper-cased search names. Records are numbered in the order they are added.
class ChartPackageWriter {
 public:
  // Creates (truncates) the element file in `folder`; good() is false when it cannot.
  explicit ChartPackageWriter(const std::string& folder);
  ChartPackageWriter(const ChartPackageWriter&) = delete;
  ChartPackageWriter& operator=(const ChartPackageWriter&) = delete;

  // Adds the element as the next record, to the leaves it touches and under its names; false
  // when it cannot be written or the package already holds as many records as an element
  // index can address.
  bool add(const IChartElement& element);
  // Writes the offsets table, "AreaLeafes.dat" and "Names.dat"; false on any write error.
  bool finish();

  bool good() const { return ok; }
  uint32_t getRecordCount() const { return elements.getRecordCount(); }
  // The tree with every record added so far under its record number, each entry with its
  // static bytes (what a writer of the package's static data reads).
  const AreaArray& getAreas() const { return areas; }

  // "AreaLeafes.dat" of a tree: version byte 1, then for each leaf holding elements, in area
  // index order: int32 area index, int32 count, the count int32 element numbers.
  static void writeAreaLeafes(std::ostream& out, const AreaArray& areas);
  // The ".sci" descriptor of a package; `location` is relative to the chart data folder or
  // absolute.
  static IniFile descriptor(const std::string& vendor, const std::string& areaName, int version,
                            const std::string& location);

  static const char* const kAreaLeafesFile;
  static const char* const kNamesFile;

 private:
  std::string folder;
  ElementFileWriter elements;
  AreaArray areas;
  Trie names;
  bool ok = false;
};

#endif
