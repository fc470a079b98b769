/*
 * Files each element under one record number in three places: the element file, the leaves of an
 * area tree and a trie of names. add fills the tree and trie in memory while the records go to the
 * element file; finish, called once after the last add, writes both out. A failure clears ok, and
 * later calls of add or finish then give false.
 */
#include "ChartPackageWriter.h"

#include "AreaLeaf.h"
#include "AreaTree.h"
#include "ChartRecord.h"
#include "IChartElement.h"
#include "IniFile.h"
#include "StringUtils.h"
#include "SubChart.h"

#include <fstream>

const char* const ChartPackageWriter::kAreaLeafesFile = "AreaLeafes.dat";
const char* const ChartPackageWriter::kNamesFile = "Names.dat";

ChartPackageWriter::ChartPackageWriter(const std::string& folder)
    : folder(folder), elements(folder) {
  ok = elements.good();
  // The tree is built only when the file opened; add relies on its ok check before it touches
  // areas[0].
  if (ok) createWorldWideAreaTree(false, areas);
}

bool ChartPackageWriter::add(const IChartElement& element) {
  if (!ok) return false;
  // Record numbers beyond the mask would run into the package number of the element index.
  const uint32_t record = elements.getRecordCount();
  if (record > uint32_t(SubChart::kRecordMask)) return ok = false;
  // The record is written before the tree and trie learn its number, so a refused element leaves
  // no reference in them.
  if (!elements.add(element)) return ok = false;
  updateAreaTree(areas[0].get(), &element, int(record), areas);
  // The chart database enters its user elements the same way: upper-cased names.
  const int count = element.getTrieInsertionNameCount();
  for (int n = 0; n < count; ++n)
    names.insert(convertStringToUpper(element.getTrieInsertionName(n)), int(record));
  return true;
}

bool ChartPackageWriter::finish() {
  if (!ok || !elements.finish()) return ok = false;
  std::ofstream leaves(folder + "/" + kAreaLeafesFile, std::ios::binary | std::ios::trunc);
  writeAreaLeafes(leaves, areas);
  leaves.close();
  std::ofstream trie(folder + "/" + kNamesFile, std::ios::binary | std::ios::trunc);
  names.save(trie);
  trie.close();
  // Closing flushes the last bytes, so the streams are asked for failure only afterwards.
  return ok = !leaves.fail() && !trie.fail();
}

void ChartPackageWriter::writeAreaLeafes(std::ostream& out, const AreaArray& areas) {
  writeUnaligned<uint8_t>(out, 1);
  for (size_t index = 0; index < areas.size(); ++index) {
    const IArea* area = areas[index].get();
    // Areas without elements are left out, which is why each entry carries its own area index.
    if (!area || !area->isLeaf()) continue;
    const std::vector<int32_t>& numbers = static_cast<const AreaLeaf*>(area)->getElements();
    if (numbers.empty()) continue;
    writeUnaligned<int32_t>(out, int32_t(index));
    writeUnaligned<int32_t>(out, int32_t(numbers.size()));
    for (int32_t number : numbers) writeUnaligned<int32_t>(out, number);
  }
}

IniFile ChartPackageWriter::descriptor(const std::string& vendor, const std::string& areaName,
                                       int version, const std::string& location) {
  IniFile ini;
  ini.set("", "Vendor", vendor);
  ini.set("", "AreaName", areaName);
  ini.set("", "ChartVersion", std::to_string(version));
  ini.set("", "Location", location);
  return ini;
}
