/*
 * Records byte blocks into a data file with a fixed-size index, and replays them at the recorded
 * pace. The logger takes the data position before it writes a block, and that becomes the entry's
 * offset. The player loads the usable index entries at construction but keeps just the current
 * block in memory. Its read() weighs the time since that block was loaded against the gap between
 * the two recorded times.
 */
#include "RawLogger.h"

#include "RegularFile.h"
#include "Geodesy.h"
#include "Timing.h"

#include <cmath>
#include <cstdio>

namespace {
void writeU32(std::ostream& out, uint32_t v) {
  const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  out.write(b, 4);
}
uint32_t readU32(const unsigned char* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
}  // namespace

RawLogger::RawLogger(const std::string& dataPath, const std::string& indexPath)
    : dataStream(dataPath, std::ios::binary | std::ios::trunc),
      indexStream(indexPath, std::ios::binary | std::ios::trunc) {
  std::printf("Logging Raw Data: %s %s\n", dataPath.c_str(), indexPath.c_str());
}

void RawLogger::log(const char* data, int length, uint32_t time) {
  if (length < 0 || (length > 0 && data == nullptr)) return;
  const std::streamoff offset = dataStream.tellp();
  if (length > 0) dataStream.write(data, length);
  writeU32(indexStream, uint32_t(offset < 0 ? 0 : offset));
  writeU32(indexStream, time);
  writeU32(indexStream, uint32_t(length));
}

RawPlayer::RawPlayer(const std::string& dataPath, const std::string& indexPath)
{
  openRegularFile(dataStream, dataPath);
  dataStream.seekg(0, std::ios::end);
  // A data file that did not open counts as size 0, so only an empty entry at offset 0 can pass
  // the check below.
  const std::streamoff dataSize = dataStream ? std::streamoff(dataStream.tellg()) : 0;
  dataStream.seekg(0);
  std::ifstream index;
  openRegularFile(index, indexPath);
  unsigned char e[12];
  // A last entry cut short of 12 bytes ends the loop and is dropped.
  while (index.read(reinterpret_cast<char*>(e), 12)) {
    const Entry entry{readU32(e), readU32(e + 4), int32_t(readU32(e + 8))};
    if (entry.size >= 0 && std::streamoff(entry.offset) + entry.size <= dataSize) {
      entries.push_back(entry);
    }
  }
  if (!entries.empty()) readCurrent();
}

void RawPlayer::readCurrent() {
  const Entry& e = entries[size_t(current)];
  // A fail state left by an earlier read would make the seek fail.
  dataStream.clear();
  dataStream.seekg(e.offset);
  buffer.resize(size_t(e.size));
  if (e.size > 0) dataStream.read(buffer.data(), e.size);
  recordTime = e.time;
  startTime = uint32_t(getMilliSecs());
}

const char* RawPlayer::read(int& length) {
  length = 0;
  if (entries.empty()) return nullptr;
  const int next = (current + 1) % int(entries.size());
  const uint32_t now = uint32_t(getMilliSecs());
  // With entries logged at 1000 and 1040, the second is due 40 ms after the first was loaded.
  // Looping back to entry 0 does not wait, as there is no recorded gap for it.
  if (next != 0 && TimeDiff(now, startTime) < TimeDiff(entries[size_t(next)].time, recordTime)) {
    return nullptr;
  }
  current = next;
  readCurrent();
  length = int(buffer.size());
  // An empty block is handed out too: not null, which means "nothing due".
  return buffer.empty() ? "" : buffer.data();
}

void RawPlayer::setPlayPosition(float fraction) {
  if (entries.empty()) return;
  const float f = std::isfinite(fraction) ? (fraction < 0 ? 0.0f : fraction > 1 ? 1.0f : fraction)
                                          : 0.0f;
  // Rounds to the nearest entry: with 5 entries, 0.6 gives 0.6 * 4 + 0.5 = 2.9, so entry 2.
  current = int(std::floor(f * float(entries.size() - 1) + 0.5f));
  readCurrent();
}
