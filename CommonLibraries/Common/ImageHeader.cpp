/*
 * Finds the pixel size an image claims and judges it against limits without decoding.
 * checkImageFile reads the start of the file and passes it to checkImageHeader, which gets the
 * size from readImageSize; that tries PNG first, then JPEG. An empty result string means accepted.
 */
#include "ImageHeader.h"

#include "RegularFile.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A JPEG's frame header may follow large metadata segments; further in, the file is refused.
constexpr size_t kJpegHeaderScan = 256u * 1024u;

uint32_t bigEndian32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint32_t bigEndian16(const unsigned char* p) { return uint32_t(p[0]) << 8 | uint32_t(p[1]); }

bool readPngSize(const unsigned char* b, size_t n, uint32_t& w, uint32_t& h) {
  // 24 bytes cover the signature (8), chunk length (4), chunk type (4), width (4) and height (4).
  // The length test comes first so that the comparisons stay inside the buffer.
  if (n < 24 || !std::equal(kPngSignature, kPngSignature + 8, b) || !std::equal(b + 12, b + 16, "IHDR")) {
    return false;
  }
  w = bigEndian32(b + 16);
  h = bigEndian32(b + 20);
  return true;
}

// Walks the marker segments up to the first start-of-frame marker (SOF0..SOF15 without DHT,
// JPG and DAC), which holds the height and width.
bool readJpegSize(const unsigned char* b, size_t n, uint32_t& w, uint32_t& h) {
  if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
  size_t at = 2;
  while (at + 4 <= n) {
    if (b[at] != 0xFF) return false;
    const unsigned char marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // These markers stand alone without a length field, so only their two bytes are skipped.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    const uint32_t length = bigEndian16(b + at + 2);
    // The length counts its own two bytes, so a smaller value is malformed.
    if (length < 2) return false;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Counted from the marker, the length is at 2, the precision at 4, the height at 5 and the
      // width at 7, so 9 bytes must be present.
      if (at + 9 > n) return false;
      h = bigEndian16(b + at + 5);
      w = bigEndian16(b + at + 7);
      return true;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // end or scan before any frame
    // A segment at 2 with length 16 leads to 2 + 2 + 16 = 20. A jump past the end is caught by the
    // loop condition.
    at += 2 + length;
  }
  return false;
}

}  // namespace

bool readImageSize(const unsigned char* bytes, size_t size, uint32_t& width, uint32_t& height, bool* isPng) {
  // With null bytes isPng is left unwritten.
  if (bytes == nullptr) return false;
  if (readPngSize(bytes, size, width, height)) {
    if (isPng) *isPng = true;
    return true;
  }
  if (isPng) *isPng = false;
  return readJpegSize(bytes, size, width, height);
}

std::string checkImageHeader(const unsigned char* bytes, size_t size, const ImageLimits& limits) {
  uint32_t w = 0, h = 0;
  bool png = false;
  if (!readImageSize(bytes, size, w, h, &png)) return "no PNG or JPEG header";
  const std::string claimed = std::to_string(w) + " x " + std::to_string(h) + " pixels";
  if (limits.exactPng) {
    if (!png) return "not a PNG";
    if (w != limits.maxWidth || h != limits.maxHeight) {
      return claimed + ", not " + std::to_string(limits.maxWidth) + " x " + std::to_string(limits.maxHeight);
    }
    return std::string();
  }
  // A zero side is refused with the bare size as the reason.
  if (w == 0 || h == 0) return claimed;
  if (w > limits.maxWidth || h > limits.maxHeight) {
    return claimed + ", more than " + std::to_string(limits.maxWidth) + " x " + std::to_string(limits.maxHeight);
  }
  return std::string();
}

std::string checkImageFile(const std::string& path, const ImageLimits& limits) {
  // A pipe or device in the file's place is refused without waiting on it.
  const int fd = openRegularFile(path);
  if (fd < 0) return "cannot be read";
  std::string head(kJpegHeaderScan, '\0');
  size_t got = 0;
  while (got < head.size()) {
    const ssize_t n = ::read(fd, &head[got], head.size() - got);
    // A read error ends the loop like the end of the file, and the bytes that did arrive are
    // judged.
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  return checkImageHeader(reinterpret_cast<const unsigned char*>(head.data()), got, limits);
}
