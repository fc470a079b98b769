#ifndef RAWLOGGER_H_INCLUDED
#define RAWLOGGER_H_INCLUDED

// Recording and replaying opaque byte blocks (the raw bytes a link receives) with their
// timing. Two files: the data file holds the blocks back to back; the index file one 12-byte
// little-endian entry per block: u32 offset in the data file, u32 time (the caller's
// millisecond clock), i32 size.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

class RawLogger {
 public:
  RawLogger(const std::string& dataPath, const std::string& indexPath);
  // Appends the block and its entry.
  void log(const char* data, int length, uint32_t time);

 private:
  std::ofstream dataStream;
  std::ofstream indexStream;
};

// Hands the logged blocks out again with the spacing they had, looping at the end. Time is
// re-anchored at every block handed out. Entries that do not fit in the data file are left out.
class RawPlayer {
 public:
  struct Entry {
    uint32_t offset;
    uint32_t time;
    int32_t size;
  };

  RawPlayer(const std::string& dataPath, const std::string& indexPath);

  // The next block when it is due, else null with length 0. The bytes stay valid until the
  // next read or setPlayPosition. Null for good without entries.
  const char* read(int& length);
  // Jumps to entry round(fraction x (count - 1)); the fraction is clamped to 0 .. 1.
  void setPlayPosition(float fraction);

  int getEntryCount() const { return int(entries.size()); }
  int getCurrent() const { return current; }

 private:
  void readCurrent();

  uint32_t recordTime = 0;
  uint32_t startTime = 0;
  int current = 0;
  std::ifstream dataStream;
  std::vector<Entry> entries;
  std::vector<char> buffer;
};

#endif
