#ifndef FORGEDPNG_H_INCLUDED
#define FORGEDPNG_H_INCLUDED

// PNG files made byte by byte for tests of image checks: a header of any size, and a real
// image of huge dimensions that compresses to little (every pixel black).

#include <zlib.h>

#include <cstdint>
#include <string>

namespace forged_png {

inline void put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

inline void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, uint32_t(data.size()));
  const std::string typed = std::string(type, 4) + data;
  out += typed;
  put32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// Signature and IHDR of a `width` x `height` image (1-bit grey when `depth` is 1, otherwise
// 8-bit RGBA), then `rest`.
inline std::string header(uint32_t width, uint32_t height, const std::string& rest = std::string(),
                          int depth = 8) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  put32(ihdr, width);
  put32(ihdr, height);
  ihdr += char(depth == 1 ? 1 : 8);
  ihdr += char(depth == 1 ? 0 : 6);
  ihdr += std::string(3, '\0');
  chunk(out, "IHDR", ihdr);
  return out + rest;
}

// A complete, valid 1-bit grey PNG of width x height black pixels. 30000 x 30000 gives about
// 110 kB, which a decoder expands to 3.6 GB of 32-bit pixels.
inline std::string blackImage(uint32_t width, uint32_t height) {
  const std::string row(1 + (width + 7) / 8, '\0');  // filter byte 0, then the pixels
  z_stream z{};
  deflateInit(&z, Z_BEST_SPEED);
  std::string idat;
  char buffer[1 << 16];
  for (uint32_t y = 0; y <= height; ++y) {
    const bool last = y == height;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
    z.avail_in = last ? 0 : uInt(row.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      idat.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  std::string out = header(width, height, std::string(), 1);
  chunk(out, "IDAT", idat);
  chunk(out, "IEND", std::string());
  return out;
}

}  // namespace forged_png

#endif
