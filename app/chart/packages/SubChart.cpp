/*
 * Opens one chart package from its descriptor and builds its elements on demand. The constructor
 * settles the folder, reads the table of record starts and opens the element file;
 * loadChartElement then turns a record number into a byte range, reads it into a shared buffer and
 * has the factory for its type make the element. A table that fails a check is dropped whole, so
 * no record loads.
 */
#include "SubChart.h"

#include "ElementFileWriter.h"
#include "FileUtils.h"
#include "RegularFile.h"
#include "IChartElement.h"
#include "IChartElementFactory.h"
#include "IChartElementSource.h"
#include "IniFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

SubChart::SubChart(const std::string& chartDataPath, IChartElementFactory* const* factories,
                   IChartElementSource* chart, const IniFile& descriptor, int packageNumber,
                   Log log)
    : factories(factories), chart(chart), packageNumber(packageNumber), log(std::move(log)) {
  // Text that is no number gives 0, as does a number no int holds: with a 64-bit long, 3000000000
  // parses without ERANGE and is caught by INT_MAX.
  const std::string versionText = descriptor.get("", "ChartVersion");
  errno = 0;
  const long parsed = std::strtol(versionText.c_str(), nullptr, 10);
  version = (errno == ERANGE || parsed > INT_MAX || parsed < INT_MIN) ? 0 : int(parsed);
  vendor = descriptor.get("", "Vendor");
  areaName = descriptor.get("", "AreaName");
  // areaName must be set by now, as a refusal logs it. Returning here leaves offsets empty, so
  // loadChartElement gives null for every number.
  if (!resolveLocation(chartDataPath, descriptor.get("", "Location"))) return;
  usable = true;
  std::printf("SubChart location: %s\n", location.c_str());
  reportEmptyFiles();
  readOffsets();
  openElements();
}

bool SubChart::resolveLocation(const std::string& chartDataPath, const std::string& value) {
  if (!value.empty() && value[0] == '/') {
    location = value;
  } else if (isSafeRelativePath(value)) {
    location = chartDataPath;
    if (!location.empty() && location.back() != '/') location += '/';
    location += value;
  } else {
    // A relative location leaving the chart data folder could make the program read any file.
    if (log)
      log("Chart package \"" + areaName + "\" skipped: its Location \"" + value +
          "\" is not a folder inside the chart data folder\n");
    return false;
  }
  // File paths add their own "/", so a trailing one is dropped; the root "/" alone is kept.
  if (location.size() > 1 && location.back() == '/') location.pop_back();
  return true;
}

void SubChart::reportEmptyFiles() const {
  // An empty file reads as a package without records: said once, so the pilot's missing chart
  // can be traced to its package.
  std::string empty;
  for (const char* name : {ElementFileWriter::kElementsFile, ElementFileWriter::kOffsetsFile,
                           "AreaLeafes.dat", "Names.dat"}) {
    struct stat st {};
    const std::string path = location + "/" + name;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0) continue;
    empty += (empty.empty() ? "" : ", ") + std::string(name);
  }
  if (empty.empty()) return;
  const std::string line = "Chart package " + areaName + " (" + location + "): empty " + empty +
                           "; it shows nothing of them; install it again\n";
  if (log)
    log(line);
  else
    std::fputs(line.c_str(), stdout);
}

// Layout: int32 version, uint32 count, then count uint32 starts. They go to offsets only after all
// checks, so a failure leaves no records rather than some.
void SubChart::readOffsets() {
  std::ifstream in;
  if (!openRegularFile(in, location + "/" + ElementFileWriter::kOffsetsFile)) return;
  in.seekg(0, std::ios::end);
  const std::streamoff fileSize = in.tellg();
  in.seekg(0, std::ios::beg);
  int32_t fileVersion = 0;
  if (fileSize < 4 || !in.read(reinterpret_cast<char*>(&fileVersion), 4)) {
    // An empty or cut table: the package's data must be installed again, and the pilot is told.
    formatUpdateRequired = true;
    return;
  }
  if (fileVersion != 2) {
    formatUpdateRequired = true;
    return;
  }
  // Three records need 8 + 4 * 3 = 20 bytes; the sum is made in 64 bits because 4 * count can
  // exceed 32.
  uint32_t count = 0;
  // The table must fit the file before anything is allocated for it.
  if (!in.read(reinterpret_cast<char*>(&count), 4) ||
      uint64_t(fileSize) < 8 + 4 * uint64_t(count)) {
    if (log)
      log(location + "/" + ElementFileWriter::kOffsetsFile +
          ": the record table does not fit the file; the package has no records\n");
    formatUpdateRequired = true;
    return;
  }
  std::vector<uint32_t> table(count);
  if (count > 0 &&
      !in.read(reinterpret_cast<char*>(table.data()), std::streamsize(4 * uint64_t(count)))) {
    formatUpdateRequired = true;
    return;
  }
  // Equal neighbours pass, and loadChartElement refuses the empty record by its length.
  for (uint32_t i = 1; i < count; ++i) {
    if (table[i] < table[i - 1]) {
      if (log)
        log(location + "/" + ElementFileWriter::kOffsetsFile +
            ": Monotony in offsets broken! Bad data!\n");
      formatUpdateRequired = true;
      return;
    }
  }
  offsets = std::move(table);
}

void SubChart::openElements() {
  if (!openRegularFile(elementsStream, location + "/" + ElementFileWriter::kElementsFile)) return;
  elementsStream.seekg(0, std::ios::end);
  const std::streamoff end = elementsStream.tellg();
  elementsFileSize = end > 0 ? uint64_t(end) : 0;
  elementsStream.seekg(0, std::ios::beg);
  elementsStream.clear();
}

// With starts 0, 40, 100 and a file of 250 bytes, record 1 is bytes 40 to 99 and the last one runs
// to the file's end.
IChartElement* SubChart::loadChartElement(int recordNumber) {
  if (recordNumber < 0 || uint32_t(recordNumber) >= offsets.size() || !elementsStream.is_open())
    return nullptr;
  const uint64_t start = offsets[recordNumber];
  const uint64_t end =
      uint32_t(recordNumber) + 1 < offsets.size() ? offsets[recordNumber + 1] : elementsFileSize;
  if (end > elementsFileSize) return nullptr;
  const uint64_t length = end - start;  // the table is ordered, so end >= start
  // A last record starting beyond the file's end makes the unsigned difference wrap to a huge
  // value, which the upper limit refuses.
  if (length < kMinRecordBytes || length > kMaxRecordBytes) return nullptr;

  // Error bits of an earlier failed read would make this seek fail too.
  elementsStream.clear();
  recordBuffer.resize(size_t(length));
  IChartElement* element = nullptr;
  if (elementsStream.seekg(std::streamoff(start)) &&
      elementsStream.read(recordBuffer.data(), std::streamsize(length))) {
    int32_t type = 0;
    std::memcpy(&type, recordBuffer.data(), 4);
    element = makeElement(type, unsigned(length));
  }
  // One large record must not keep its buffer for the package's life.
  if (recordBuffer.capacity() > kKeptBufferBytes) std::vector<char>().swap(recordBuffer);
  return element;
}

// type comes from the file, so it is checked before it indexes factories. The unique_ptr deletes
// an element whose read fails.
IChartElement* SubChart::makeElement(int32_t type, unsigned length) {
  if (type < 0 || type >= IChartElement::INVALID || !factories || !factories[type]) return nullptr;
  std::unique_ptr<IChartElement> element(factories[type]->Create(this));
  if (!element) return nullptr;
  // Positions count from after the type; length is at least 4, so length - 4 cannot wrap.
  unsigned int position = 0;
  // A record its element cannot read is damage: nothing is shown rather than its defaults.
  if (!element->readFromBuffer(recordBuffer.data() + 4, position, length - 4)) return nullptr;
  return element.release();
}

// Negative values pass unchanged. Package 3, record 5 gives 3 * 8388608 + 5 = 25165829; bit 31
// stays clear, so the result is not negative.
void SubChart::OnIndexCorrect(int& out, int in) {
  if (in < 0) {
    out = in;
    return;
  }
  out = int((uint32_t(packageNumber & 0xFF) << kRecordBits) | (uint32_t(in) & kRecordMask));
}

IChartElement* SubChart::getChartElementWhileLoading(int index) {
  return chart ? chart->getChartElement(index) : nullptr;
}
