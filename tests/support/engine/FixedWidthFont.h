#ifndef FIXEDWIDTHFONT_H_INCLUDED
#define FIXEDWIDTHFONT_H_INCLUDED

// A font without glyphs for tests of what is measured and drawn: every character as wide and
// every line as high as set (10 x 20 pixels unless given), so that widths read as character
// counts. Drawing does nothing; a test's font that records calls overrides draw. Header only.

#include <IGUIFont.h>

#include <algorithm>

class FixedWidthFont : public irr::gui::IGUIFont {
 public:
  explicit FixedWidthFont(irr::u32 width = 10, irr::u32 height = 20)
      : width(width), height(height) {}

  void draw(const irr::core::stringw&, const irr::core::rect<irr::s32>&, irr::video::SColor, bool,
            bool, const irr::core::rect<irr::s32>*) override {}
  irr::core::dimension2d<irr::u32> getDimension(const wchar_t* text) const override {
    irr::u32 widest = 0, current = 0, lines = 1;
    for (const wchar_t* c = text; *c; ++c) {
      if (*c == L'\n') {
        ++lines;
        current = 0;
      } else {
        widest = std::max(widest, current += width);
      }
    }
    return {widest, lines * height};
  }
  irr::s32 getCharacterFromPos(const wchar_t*, irr::s32) const override { return -1; }
  void setKerningWidth(irr::s32) override {}
  void setKerningHeight(irr::s32) override {}
  irr::s32 getKerningWidth(const wchar_t*, const wchar_t*) const override { return 0; }
  irr::s32 getKerningHeight() const override { return 0; }
  void setInvisibleCharacters(const wchar_t*) override {}

 private:
  irr::u32 width, height;
};

#endif
