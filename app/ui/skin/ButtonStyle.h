#ifndef BUTTONSTYLE_H_INCLUDED
#define BUTTONSTYLE_H_INCLUDED

#include <ITexture.h>
#include <SColor.h>

#include <array>

// The look of one kind of button in one skin mode: its background, colours, optional icon
// and optional text colour.
class ButtonStyle {
 public:
  enum Style : irr::s32 {
    // The skin's nine-part button texture tinted with the first colour.
    NORMAL = 0,
    // The plain button image stretched over the rectangle, the four colours at its
    // corners (upper left, upper right, lower left, lower right).
    ROW = 1
  };

  ButtonStyle();
  // colors: four colours or null; textColor: null for none. Both are copied. texture: the
  // icon drawn over the background, or null; not owned.
  ButtonStyle(Style style, const irr::video::SColor* colors, irr::video::ITexture* texture,
              const irr::video::SColor* textColor);

  Style style;
  irr::video::SColor colors[4];
  bool hasColors;
  irr::video::ITexture* texture;
  irr::video::SColor textColor;
  bool hasTextColor;
};

// A style's look in the dark mode (index 0) and in the light mode (index 1).
using ButtonStylePair = std::array<ButtonStyle, 2>;

#endif
