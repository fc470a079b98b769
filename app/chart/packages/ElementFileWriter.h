#ifndef ELEMENTFILEWRITER_H_INCLUDED
#define ELEMENTFILEWRITER_H_INCLUDED

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

class IChartElement;

// Writes the element files of a chart package folder: "Elements.dat" (the records back to back,
// each its int32 type then its record) and "ElementOffsets.dat" (version 2, the record count,
// the start of each record). Records are numbered in the order they are added.
class ElementFileWriter {
 public:
  // Creates (truncates) folder + "/Elements.dat"; good() is false when it cannot.
  explicit ElementFileWriter(const std::string& folder);

  // Appends the element as the next record; false when the file cannot take it (write error,
  // or the file would grow beyond what a 32-bit offset reaches).
  bool add(const IChartElement& element);
  // Closes "Elements.dat" and writes "ElementOffsets.dat"; false on any write error.
  bool finish();

  bool good() const { return ok; }
  uint32_t getRecordCount() const { return uint32_t(offsets.size()); }

  // The offsets table as it is stored: int32 version, uint32 count, the uint32 entries.
  static void writeOffsets(std::ostream& out, const std::vector<uint32_t>& offsets,
                           int32_t version = 2);

  static const char* const kElementsFile;
  static const char* const kOffsetsFile;

 private:
  std::string folder;
  std::ofstream elements;
  std::vector<uint32_t> offsets;
  uint64_t size = 0;
  bool ok = true;
};

#endif
