#ifndef PARTIALFILE_H_INCLUDED
#define PARTIALFILE_H_INCLUDED

#include <cstdint>
#include <cstring>
#include <fstream>
#include <istream>
#include <memory>
#include <string>
#include <type_traits>

// Reads a large file through a window of fixed size: only the window is in memory, and the
// reader takes its fields from it. Every read is checked against the bytes the window holds
// and refills it when they run short, so a damaged file is never read past its end.
class PartialFile {
public:
  // Opens the file (binary) and fills the window; good() is false when it cannot be read.
  PartialFile(const std::string& path, unsigned bufferSize, uint64_t refillThreshold);
  // The same over a stream the caller keeps open for the reader's life.
  PartialFile(std::istream& stream, unsigned bufferSize, uint64_t refillThreshold);
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  // Refills the window when no more than the refill threshold is left unread in it: the unread
  // bytes move to its front and the file's next bytes follow them.
  void update();
  bool good() const { return stream && !stream->fail(); }
  // True when everything the window holds has been read.
  bool finished() const { return readPosition >= validCount; }
  // The file offset of the next unread byte.
  uint64_t getOffsetInFile() const { return filePosition - validCount + readPosition; }
  uint64_t getFileLength() const { return fileLength; }
  // Bytes of the file not read yet.
  uint64_t bytesLeft() const { return fileLength - getOffsetInFile(); }

  // Makes at least `count` unread bytes available in the window, refilling it when needed;
  // false when the file does not hold them (or they exceed the window).
  bool ensure(uint32_t count);
  // Reads one little-endian number and advances; false (nothing read) at the end of the data.
  template <typename T>
  bool read(T& value) {
    static_assert(std::is_arithmetic<T>::value, "numbers only");
    if (!ensure(sizeof(T))) return false;
    std::memcpy(&value, buffer.get() + readPosition, sizeof(T));
    readPosition += uint32_t(sizeof(T));
    return true;
  }
  // Skips bytes; false when the file does not hold them.
  bool skip(uint64_t count);

private:
  void init();
  // Moves the unread bytes to the front and reads after them as much as fits.
  void refill();

  uint32_t validCount = 0;
  uint64_t filePosition = 0;
  std::ifstream file;
  std::istream* stream = nullptr;
  uint64_t refillThreshold;
  uint32_t bufferSize;
  std::unique_ptr<char[]> buffer;
  uint32_t readPosition;
  uint64_t fileLength = 0;
};

#endif
