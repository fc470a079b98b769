/*
 * Keeps a sliding window over a stream: the bytes from readPosition to validCount are unread, and
 * filePosition is where the next refill continues. Both constructors end in init, which measures
 * the stream and loads the first window. After that ensure brings bytes in on demand, and update
 * can do so earlier.
 */
#include "PartialFile.h"

#include "RegularFile.h"

#include <algorithm>

PartialFile::PartialFile(const std::string& path, unsigned bufferSize, uint64_t refillThreshold)
    : stream(&file),
      refillThreshold(refillThreshold),
      bufferSize(std::max(1u, bufferSize)),
      buffer(new char[std::max(1u, bufferSize)]),
      readPosition(std::max(1u, bufferSize)) {
  openRegularFile(file, path);
  init();
}

PartialFile::PartialFile(std::istream& in, unsigned bufferSize, uint64_t refillThreshold)
    : stream(&in),
      refillThreshold(refillThreshold),
      bufferSize(std::max(1u, bufferSize)),
      buffer(new char[std::max(1u, bufferSize)]),
      readPosition(std::max(1u, bufferSize)) {
  init();
}

void PartialFile::init() {
  if (*stream) {
    stream->seekg(0, std::ios::end);
    const std::streamoff end = stream->tellg();
    fileLength = end > 0 ? uint64_t(end) : 0;
    stream->seekg(0, std::ios::beg);
  }
  stream->clear(stream->rdstate() & ~std::ios::eofbit);
  if (fileLength == 0) stream->setstate(std::ios::failbit);  // nothing to read: not good()
  // readPosition still equals bufferSize here, so zero bytes count as unread and any threshold
  // lets the first refill through.
  update();
  if (validCount == 0) readPosition = 0;  // nothing read: the offset stays 0
}

void PartialFile::update() {
  // With a window of 100 and a threshold of 30, position 70 leads to a refill and 69 does not.
  if (uint64_t(bufferSize - readPosition) > refillThreshold) return;
  if (filePosition >= fileLength) return;
  refill();
}

void PartialFile::refill() {
  const uint32_t unread = readPosition < validCount ? validCount - readPosition : 0;
  // memmove, because the ranges can overlap: with 90 of 100 bytes unread, they move down by only
  // 10.
  if (unread > 0) std::memmove(buffer.get(), buffer.get() + readPosition, unread);
  readPosition = 0;
  validCount = unread;
  const uint64_t wanted = std::min<uint64_t>(fileLength - filePosition, bufferSize - unread);
  if (wanted == 0 || stream->fail()) return;
  stream->read(buffer.get() + unread, std::streamsize(wanted));
  // What was really read counts, not what was asked for: a file that shrank or a stream that
  // failed never leaves stale bytes looking valid.
  const uint64_t got = uint64_t(std::max<std::streamsize>(0, stream->gcount()));
  validCount = unread + uint32_t(got);
  filePosition += got;
  // A short read becomes the new end of the file, so later calls do not ask for the missing bytes.
  if (got < wanted) fileLength = filePosition;
}

bool PartialFile::ensure(uint32_t count) {
  if (count > bufferSize) return false;
  if (readPosition <= validCount && validCount - readPosition >= count) return true;
  if (filePosition < fileLength) refill();
  return readPosition <= validCount && validCount - readPosition >= count;
}

bool PartialFile::skip(uint64_t count) {
  while (count > 0) {
    // With a window of 100, 250 bytes go as 100, 100 and 50; parts already passed stay skipped
    // when a later one fails.
    const uint32_t part = uint32_t(std::min<uint64_t>(count, bufferSize));
    if (!ensure(part)) return false;
    readPosition += part;
    count -= part;
  }
  return true;
}
