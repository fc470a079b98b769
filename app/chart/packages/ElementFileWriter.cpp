/*
 * Appends variable-length records to one file and keeps the start of each in memory until finish
 * stores them as a table. Every add must come before finish, which closes the record file. The
 * first failure clears ok for good.
 */
#include "ElementFileWriter.h"

#include "ChartRecord.h"
#include "IChartElement.h"

#include <limits>
#include <sstream>

const char* const ElementFileWriter::kElementsFile = "Elements.dat";
const char* const ElementFileWriter::kOffsetsFile = "ElementOffsets.dat";

ElementFileWriter::ElementFileWriter(const std::string& folder)
    : folder(folder), elements(folder + "/" + kElementsFile, std::ios::binary | std::ios::trunc) {
  ok = bool(elements);
}

bool ElementFileWriter::add(const IChartElement& element) {
  if (!ok) return false;
  // Built in memory first, so the record's size is known before a byte of it reaches the file.
  std::ostringstream record;
  element.write(record);
  const std::string bytes = record.str();
  // size is 64 bits wide, so the sum can pass the 32-bit limit without wrapping.
  if (size + bytes.size() > std::numeric_limits<uint32_t>::max()) return ok = false;
  offsets.push_back(uint32_t(size));
  elements.write(bytes.data(), std::streamsize(bytes.size()));
  size += bytes.size();
  return ok = bool(elements);
}

bool ElementFileWriter::finish() {
  // Closing flushes, so a late write error shows in the check below.
  elements.close();
  if (!ok || elements.fail()) return ok = false;
  std::ofstream out(folder + "/" + kOffsetsFile, std::ios::binary | std::ios::trunc);
  writeOffsets(out, offsets);
  out.close();
  return ok = !out.fail();
}

void ElementFileWriter::writeOffsets(std::ostream& out, const std::vector<uint32_t>& offsets,
                                     int32_t version) {
  writeUnaligned<int32_t>(out, version);
  writeUnaligned<uint32_t>(out, uint32_t(offsets.size()));
  for (uint32_t offset : offsets) writeUnaligned<uint32_t>(out, offset);
}
