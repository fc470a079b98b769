// libFuzzer target for the image header check that runs before any image is decoded. Besides
// memory errors it checks that an accepted image claims a size within the limits, and that an
// image of exactly the tile size is accepted as a tile only when it is a PNG.
// Libraries: Common
// Seeds: tests/fixtures/imageheaders
#include "ImageHeader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ImageLimits background{4096, 4096, false};
  uint32_t width = 0, height = 0;
  bool png = false;
  const bool known = readImageSize(data, size, width, height, &png);
  const bool accepted = checkImageHeader(data, size, background).empty();
  if (accepted && (!known || width == 0 || height == 0 || width > 4096 || height > 4096)) std::abort();
  const bool tile = checkImageHeader(data, size, ImageLimits{256, 256, true}).empty();
  if (tile != (known && png && width == 256 && height == 256)) std::abort();
  return 0;
}
