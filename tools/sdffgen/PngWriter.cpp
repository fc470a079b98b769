/*
 * Assembles a PNG in memory: rows are filtered, deflated in one call, then framed as chunks behind
 * the file signature. Callers detect failure by the empty result.
 */
#include "PngWriter.h"

#include <zlib.h>

namespace {

// Most significant byte first, the order PNG uses for its integers.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

void chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
  put32(out, uint32_t(size));
  // The checksum covers type and data but not the length, so the start is taken after the length
  // is written.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  put32(out, uint32_t(crc32(0L, out.data() + start, uInt(out.size() - start))));
}

}  // namespace

std::vector<uint8_t> encodePngGreyAlpha(const std::vector<uint8_t>& pixels, int width, int height) {
  constexpr size_t bpp = 2;
  if (width <= 0 || height <= 0 || width > (1 << 24) || height > (1 << 24) ||
      pixels.size() != size_t(width) * size_t(height) * bpp)
    return {};
  const size_t stride = size_t(width) * bpp;
  // One extra byte per row holds the filter type.
  std::vector<uint8_t> raw((stride + 1) * size_t(height));
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = &pixels[size_t(y) * stride];
    uint8_t* dst = &raw[size_t(y) * (stride + 1)];
    dst[0] = 1;  // Sub: each byte minus the same channel of the pixel to its left
    for (size_t i = 0; i < bpp; ++i) dst[1 + i] = row[i];
    // The difference wraps modulo 256, which decoding undoes: 3 after 255 is stored as 4, and 255
    // + 4 wraps back to 3.
    for (size_t i = bpp; i < stride; ++i) dst[1 + i] = uint8_t(row[i] - row[i - bpp]);
  }
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  // compress2 replaces packedSize with the real length, so the IDAT chunk uses that and not
  // packed.size().
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK) return {};

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  uint8_t ihdr[13];
  for (int i = 0; i < 4; ++i) {
    ihdr[i] = uint8_t(uint32_t(width) >> (24 - 8 * i));
    ihdr[4 + i] = uint8_t(uint32_t(height) >> (24 - 8 * i));
  }
  ihdr[8] = 8;   // bits per channel
  ihdr[9] = 4;   // grey and alpha
  ihdr[10] = 0;  // deflate
  ihdr[11] = 0;  // adaptive filtering
  ihdr[12] = 0;  // no interlace
  chunk(png, "IHDR", ihdr, sizeof(ihdr));
  chunk(png, "IDAT", packed.data(), packedSize);
  chunk(png, "IEND", nullptr, 0);
  return png;
}
