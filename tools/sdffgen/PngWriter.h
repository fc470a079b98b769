#ifndef SDFFGEN_PNGWRITER_H_INCLUDED
#define SDFFGEN_PNGWRITER_H_INCLUDED

#include <cstdint>
#include <string>
#include <vector>

// Encodes 8-bit grey-and-alpha pixels (width * height * 2 bytes, rows top to bottom) as
// a PNG file image: one IDAT chunk, zlib-compressed rows with the Sub filter. Returns an
// empty vector when the size does not match or compression fails.
std::vector<uint8_t> encodePngGreyAlpha(const std::vector<uint8_t>& pixels, int width, int height);

#endif
