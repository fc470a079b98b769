/*
 * Builds button looks that hold their own copies of the colours passed in, so callers may pass
 * temporaries, while the icon is kept as a bare pointer.
 */
#include "ButtonStyle.h"

ButtonStyle::ButtonStyle()
    : style(NORMAL), hasColors(false), texture(nullptr), textColor(0), hasTextColor(false) {}

ButtonStyle::ButtonStyle(Style style, const irr::video::SColor* colors,
                         irr::video::ITexture* texture, const irr::video::SColor* textColor)
    : style(style),
      hasColors(colors != nullptr),
      texture(texture),
      textColor(textColor ? *textColor : irr::video::SColor(0)),
      hasTextColor(textColor != nullptr) {
  for (int i = 0; i < 4; i++) this->colors[i] = colors ? colors[i] : irr::video::SColor(0);
}
