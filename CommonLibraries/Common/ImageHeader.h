#ifndef IMAGEHEADER_H_INCLUDED
#define IMAGEHEADER_H_INCLUDED

// The size an image file claims in its header, read before anything is decoded: a decoder
// allocates what the header says, so a small hostile file could otherwise take gigabytes.

#include <cstddef>
#include <cstdint>
#include <string>

struct ImageLimits {
  uint32_t maxWidth = 0;
  uint32_t maxHeight = 0;
  // When set, the image must be exactly maxWidth x maxHeight and a PNG.
  bool exactPng = false;
};

// Limits for images of no stated kind (program media): generous, but far from what exhausts memory.
constexpr ImageLimits kAnyImageLimits{8192, 8192, false};

// Width and height of a PNG (from IHDR) or JPEG (from its first frame header) held in `bytes`.
// False when the bytes are neither or the header is cut short; `isPng` tells which it was.
bool readImageSize(const unsigned char* bytes, size_t size, uint32_t& width, uint32_t& height,
                   bool* isPng = nullptr);

// Empty when the image in `bytes` may be decoded under `limits`; otherwise why not (one phrase,
// for a log line that names the file).
std::string checkImageHeader(const unsigned char* bytes, size_t size, const ImageLimits& limits);

// The same for the start of a file on disk (read with POSIX calls, so any thread may call it).
std::string checkImageFile(const std::string& path, const ImageLimits& limits);

#endif
