/*
 * Reads, checks, builds and writes the binary log that recording fills and playback reads. A
 * recording starts with a header whose index offset is 0 and grows by appended records;
 * calculateLogIndex later scans those records, appends the index and patches the offset. Reading
 * goes the other way: streamSize gives the size, readSensorLogHeader checks the header against it,
 * and readSensorLogIndex relies on that checked header. The functions share no state beyond the
 * stream and the structs passed in.
 */
#include "recording/SensorLogFile.h"

#include "records/Attitude_Data.h"

#include "RegularFile.h"

#include <cstdio>
#include <fstream>

namespace {

// Assembles the value byte by byte, so the host's byte order does not matter: 60 00 00 00 (hex)
// gives 96. On a short read v keeps its old value.
bool readU32(std::istream& in, uint32_t& v) {
  unsigned char b[4];
  if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
  v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  return true;
}

// Reports no failure itself; the caller has to look at the stream's state after its writes.
void writeU32(std::ostream& out, uint32_t v) {
  const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  out.write(b, 4);
}

// An attitude payload is a few dozen bytes; a longer one is no reset.
constexpr int32_t MAX_ATTITUDE_PAYLOAD = 4096;

}  // namespace

// Clears the state first, because a seek on a stream with a failed read behind it would fail too.
// A position that cannot be told counts as size 0.
uint64_t streamSize(std::istream& in) {
  in.clear();
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  in.seekg(0, std::ios::beg);
  return end < 0 ? 0 : uint64_t(end);
}

uint32_t relativeLogTime(uint32_t time, uint32_t firstTime) {
  return time >= firstTime ? time - firstTime : time + (0xFFFFFFFFu - firstTime);
}

bool readSensorLogHeader(std::istream& in, uint64_t fileSize, SensorLogHeader& header,
                         std::string& error) {
  header = SensorLogHeader();
  in.clear();
  in.seekg(0);
  uint32_t count = 0;
  if (!readU32(in, header.version) || !readU32(in, header.indexOffset) || !readU32(in, count)) {
    error = "file too short for a header";
    return false;
  }
  if (header.version > sensorlog::VERSION) {
    error = "LogFileVersion " + std::to_string(header.version) + " not supported";
    return false;
  }
  // Bounding the count first keeps the 32-bit sum for streamStart below from overflowing. With 21
  // types the stream starts at 12 + 21 * 4 = 96.
  if (count > uint32_t(ISensorData::TYPE_COUNT) || 12 + uint64_t(count) * 4 > fileSize) {
    error = "bad type count " + std::to_string(count);
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t t = 0;
    if (!readU32(in, t) || !ISensorData::isValidType(int(t))) {
      error = "bad type id";
      return false;
    }
    header.types.push_back(ISensorData::Type(t));
  }
  header.streamStart = 12 + count * 4;
  // The 8 bytes are the smallest possible index, a zero record count and a zero reset count. This
  // also keeps the subtraction in readSensorLogIndex from going below zero.
  if (header.indexOffset != 0 &&
      (header.indexOffset < header.streamStart || uint64_t(header.indexOffset) + 8 > fileSize)) {
    error = "index offset " + std::to_string(header.indexOffset) + " outside the file";
    return false;
  }
  return true;
}

// Needs a header that readSensorLogHeader accepted with the same fileSize. On failure the index
// may be partly filled, so use it only after true.
bool readSensorLogIndex(std::istream& in, uint64_t fileSize, const SensorLogHeader& header,
                        SensorLogIndex& index, std::string& error) {
  index = SensorLogIndex();
  in.clear();
  in.seekg(header.indexOffset);
  uint32_t n = 0;
  if (header.indexOffset == 0 || !readU32(in, n)) {
    error = "no index";
    return false;
  }
  const uint64_t left = fileSize - header.indexOffset - 4;
  // Checked before the resize, so a damaged count cannot ask for a huge allocation. Two records
  // and one reset leave 24 bytes after the count: 2 * 8 + 4 = 20 fits, and the remaining 4 hold
  // the one reset number.
  if (uint64_t(n) * 8 + 4 > left) {
    error = "record count " + std::to_string(n) + " larger than the index";
    return false;
  }
  index.times.resize(n);
  index.offsets.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    if (!readU32(in, index.times[i]) || !readU32(in, index.offsets[i])) {
      error = "index cut short";
      return false;
    }
    const uint32_t off = index.offsets[i];
    if (off < header.streamStart ||
        uint64_t(off) + sensorlog::RECORD_HEADER_SIZE > header.indexOffset) {
      error = "record offset " + std::to_string(off) + " outside the record stream";
      return false;
    }
  }
  uint32_t m = 0;
  if (!readU32(in, m) || uint64_t(m) * 4 > left - uint64_t(n) * 8 - 4) {
    error = "bad reset count";
    return false;
  }
  index.resets.resize(m);
  for (uint32_t i = 0; i < m; ++i) {
    // Strictly ascending numbers below n rule out duplicates; with no records, only a reset count
    // of 0 passes.
    if (!readU32(in, index.resets[i]) || index.resets[i] >= n ||
        (i > 0 && index.resets[i] <= index.resets[i - 1])) {
      error = "bad reset record number";
      return false;
    }
  }
  return true;
}

// Walks from record header to record header, keeping its own 64-bit position for the bounds
// checks. A record at 96 with a 28-byte payload puts the next one at 96 + 12 + 28 = 136. Offsets
// are stored in 32 bits, so end must fit in them.
void scanSensorLogRecords(std::istream& in, uint64_t start, uint64_t end, SensorLogIndex& index) {
  index = SensorLogIndex();
  in.clear();
  in.seekg(std::streamoff(start));
  uint64_t pos = start;
  uint32_t firstTime = 0;
  std::vector<char> scratch;
  Attitude_Data attitude;
  while (pos + sensorlog::RECORD_HEADER_SIZE <= end) {
    uint32_t time = 0, type = 0, length = 0;
    if (!readU32(in, time) || !readU32(in, type) || !readU32(in, length)) break;
    const int32_t n = int32_t(length);
    // A length above 0x7FFFFFFF turns negative here and ends the scan like a record that runs past
    // the end.
    if (n < 0 || pos + sensorlog::RECORD_HEADER_SIZE + uint64_t(n) > end) break;
    if (index.offsets.empty()) firstTime = time;
    const uint32_t number = uint32_t(index.offsets.size());
    index.offsets.push_back(uint32_t(pos));
    index.times.push_back(relativeLogTime(time, firstTime));
    if (type == ISensorData::ATTITUDE_DATA && n <= MAX_ATTITUDE_PAYLOAD) {
      scratch.resize(size_t(n));
      if (!in.read(scratch.data(), n)) break;
      // The attitude object is reused for each record, so a mode left by an earlier one must not
      // count as a reset here.
      attitude.resetMode = Attitude_Data::NO_RESET;
      if (attitude.deserialize(scratch.data(), n) && attitude.resetMode > 0) {
        index.resets.push_back(number);
      }
    } else {
      in.seekg(n, std::ios::cur);
    }
    pos += sensorlog::RECORD_HEADER_SIZE + uint64_t(n);
  }
}

void writeSensorLogHeader(std::ostream& out) {
  writeU32(out, sensorlog::VERSION);
  writeU32(out, 0);
  writeU32(out, uint32_t(ISensorData::TYPE_COUNT));
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) writeU32(out, uint32_t(t));
}

void writeSensorLogRecord(std::ostream& out, uint32_t time, int type, const uint8_t* payload,
                          int length) {
  writeU32(out, time);
  writeU32(out, uint32_t(type));
  writeU32(out, uint32_t(length));
  if (length > 0) out.write(reinterpret_cast<const char*>(payload), length);
}

// Works in two passes: the input stream's block ends before the file is opened again for writing.
// A recording without records still gets an index, made of two zero counts.
bool calculateLogIndex(const std::string& fileName) {
  SensorLogIndex index;
  uint64_t size = 0;
  {
    std::ifstream in;
    if (!openRegularFile(in, fileName)) {
      std::printf("Error: Unable to open LogFile: %s\n", fileName.c_str());
      return false;
    }
    size = streamSize(in);
    SensorLogHeader header;
    std::string error;
    if (!readSensorLogHeader(in, size, header, error)) {
      std::printf("Error: %s in %s\n", error.c_str(), fileName.c_str());
      return false;
    }
    if (header.indexOffset != 0) {
      std::printf("Error: Index already calculated.\n");
      return false;
    }
    // An index is appended at the end: the offset must stay within 32 bits.
    if (size > 0xFFFFFFFFull) {
      std::printf("Error: LogFile too large: %s\n", fileName.c_str());
      return false;
    }
    scanSensorLogRecords(in, header.streamStart, size, index);
  }
  // Opening with both in and out keeps the existing contents; out alone would truncate the
  // recording.
  std::fstream io(fileName, std::ios::binary | std::ios::in | std::ios::out);
  if (!io) {
    std::printf("Error: Unable to open LogFile: %s\n", fileName.c_str());
    return false;
  }
  io.seekp(0, std::ios::end);
  const uint32_t indexOffset = uint32_t(size);
  writeU32(io, uint32_t(index.offsets.size()));
  for (size_t i = 0; i < index.offsets.size(); ++i) {
    writeU32(io, index.times[i]);
    writeU32(io, index.offsets[i]);
  }
  writeU32(io, uint32_t(index.resets.size()));
  for (uint32_t r : index.resets) writeU32(io, r);
  io.flush();
  // The offset is stored last: a file cut off while the index is written keeps offset 0.
  io.seekp(4);
  // Overwrites the header's second word, the 0 that writeSensorLogHeader left at byte 4.
  writeU32(io, indexOffset);
  io.close();
  // Stream failures stick, so this one test covers the writes above as well as the close.
  return !io.fail();
}
