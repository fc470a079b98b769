/*
 * Compares the panel's switches as one block and supplies the constant look for each chart style.
 */
#include "Map2DSettings.h"

#include <cstring>

bool DisplaySettings::operator==(const DisplaySettings& o) const {
  // Comparing raw bytes relies on the header's size assertion: 24 one-byte switches leave no
  // padding that could differ.
  return std::memcmp(this, &o, sizeof(DisplaySettings)) == 0;
}

namespace {
using irr::video::SColor;
// Values are matched to Map2DStyle's fields by position, so both must change together. Rows 1 and
// 2 differ only in the final tiles flag.
const Map2DStyle kStyles[3] = {
    {SColor(0xff518949), SColor(0xff00326c), SColor(0xff000000), 0.5f, 0.5f, 255, 255,
     SColor(0xffffffff), 0.0f, SColor(0xa0ffffff), SColor(0xc8ffffff), SColor(0xffffffff),
     SColor(0x80ffffff), false},
    {SColor(0xffe8ffdb), SColor(0xffa1cfe6), SColor(0xffe8ffdb), 0.0f, 0.5f, 255, 255,
     SColor(0xff202020), 0.02f, SColor(0xff808080), SColor(0xff808080), SColor(0xff000000),
     SColor(0x40606060), false},
    {SColor(0xffe8ffdb), SColor(0xffa1cfe6), SColor(0xffe8ffdb), 0.0f, 0.5f, 255, 255,
     SColor(0xff202020), 0.02f, SColor(0xff808080), SColor(0xff808080), SColor(0xff000000),
     SColor(0x40606060), true},
};
}  // namespace

const Map2DStyle& map2dStyle(int style2D) {
  return kStyles[(style2D >= 0 && style2D < 3) ? style2D : 0];
}
