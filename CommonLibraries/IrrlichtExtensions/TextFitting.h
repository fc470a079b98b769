#ifndef TEXTFITTING_H_INCLUDED
#define TEXTFITTING_H_INCLUDED

#include <SColor.h>
#include <dimension2d.h>
#include <irrString.h>
#include <rect.h>

namespace irr::gui {
class IGUIFont;
}

// A text laid out for a box: word-wrapped to the box's width and, with a scalable
// (signed-distance-field) font, shrunk so that all of it shows. It is never drawn larger
// than the font's default size, and a word is never split over two lines.
struct FittedText {
  irr::core::stringw text;        // with the line breaks of the wrap
  irr::f32 scale = 1.f;           // of the font's default size, at most 1
  irr::core::dimension2du extent;  // of the laid-out text at that scale, in pixels
};

// Without wrap only the existing line breaks count. A font that cannot scale keeps
// scale 1, and what does not fit is clipped when drawn.
FittedText fitText(const irr::core::stringw& text, const irr::core::dimension2du& box,
                   irr::gui::IGUIFont* font, bool wrap = true);

// Draws a fitted text into box at its scale, aligned as asked, clipped to clip (may be null).
void drawFittedText(irr::gui::IGUIFont* font, const FittedText& fitted,
                    const irr::core::recti& box, irr::video::SColor colour, bool hcenter,
                    bool vcenter, const irr::core::recti* clip);

// The fit of one text kept while the text, the box's size, the font (with its default scale)
// and the wrap stay the same: fitting searches the scale with repeated wraps, too much to do
// every frame.
class FittedTextCache {
 public:
  const FittedText& get(const irr::core::stringw& text, const irr::core::dimension2du& box,
                        irr::gui::IGUIFont* font, bool wrap = true);

 private:
  FittedText fitted;
  irr::core::stringw fittedText;
  irr::core::dimension2du fittedFor;
  irr::gui::IGUIFont* fittedFont = nullptr;
  irr::f32 fittedFontScale = 0.f;
  bool fittedWrap = true;
  bool valid = false;
};

// Fits and draws in one step.
void drawTextFitted(irr::gui::IGUIFont* font, const irr::core::stringw& text,
                    const irr::core::recti& box, irr::video::SColor colour, bool hcenter,
                    bool vcenter, const irr::core::recti* clip, bool wrap = true);

#endif
