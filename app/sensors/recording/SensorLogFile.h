#ifndef SENSORLOGFILE_H_INCLUDED
#define SENSORLOGFILE_H_INCLUDED

// The sensor log file (".dat"): little-endian 32-bit integers.
//   header   u32 version (0 or 1), u32 index offset (0: no index yet), u32 type count,
//            that many u32 type ids (0 .. 20)
//   records  u32 millisecond clock, i32 type, i32 payload length, the payload
//   index    u32 record count N, N x (u32 time relative to the first record, u32 offset),
//            u32 reset count M, M x u32 numbers of the attitude records that reset
// Files are outside input: every count, length and offset is checked against the file before
// it is used.

#include "records/ISensorData.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace sensorlog {
constexpr uint32_t VERSION = 1;
constexpr uint32_t HEADER_SIZE = 12 + 4 * ISensorData::TYPE_COUNT;  // as written: 96
constexpr uint32_t RECORD_HEADER_SIZE = 12;
}  // namespace sensorlog

struct SensorLogHeader {
  uint32_t version = 0;
  uint32_t indexOffset = 0;
  std::vector<ISensorData::Type> types;
  // Where the record stream starts.
  uint32_t streamStart = 0;
};

struct SensorLogIndex {
  std::vector<uint32_t> times;    // relative to the first record
  std::vector<uint32_t> offsets;  // of each record's first byte
  std::vector<uint32_t> resets;   // record numbers of attitude resets, ascending
};

// The size of what the stream holds (its end), leaving it at the start.
uint64_t streamSize(std::istream& in);

// Reads and checks the header at the stream's start; false with the reason in `error`.
bool readSensorLogHeader(std::istream& in, uint64_t fileSize, SensorLogHeader& header,
                         std::string& error);
// Reads and checks the index of a file with an index offset; false with the reason.
bool readSensorLogIndex(std::istream& in, uint64_t fileSize, const SensorLogHeader& header,
                        SensorLogIndex& index, std::string& error);
// Builds the index by reading the record stream from `start` up to `end`; a record that does
// not fit before `end` ends the stream (a recording cut off by a crash).
void scanSensorLogRecords(std::istream& in, uint64_t start, uint64_t end, SensorLogIndex& index);
// The playback time of a record: its time minus the first record's, across the clock's wrap.
uint32_t relativeLogTime(uint32_t time, uint32_t firstTime);

// Writes the header as recorded: version 1, no index, the 21 type ids.
void writeSensorLogHeader(std::ostream& out);
void writeSensorLogRecord(std::ostream& out, uint32_t time, int type, const uint8_t* payload,
                          int length);

// Appends the index to a recording that has none and stores its offset. Refuses (with a
// line on standard output, the file unchanged) a file it cannot open, a header that is not
// valid and a file that has an index. True when an index was appended.
bool calculateLogIndex(const std::string& fileName);

#endif
