#ifndef STYLE_H_INCLUDED
#define STYLE_H_INCLUDED

#include <SColor.h>

class FlexibleFont;

// The text style handed down the element tree of a hypertext page. Each element passes a
// changed copy to its children, so a change affects only its subtree.
class Style {
 public:
  explicit Style(FlexibleFont* ffont = nullptr);

  // Same font, scales within 0.01, equal colours and flags.
  bool operator==(const Style& other) const;
  bool operator!=(const Style& other) const { return !(*this == other); }

  FlexibleFont* ffont;        // font of the text; null lays out and draws no text (not owned)
  irr::f32 scale;             // text scale
  irr::video::SColor text;    // text colour, also for underlines, borders and "Loading..."
  irr::video::SColor normal;  // background of text runs, tint of figures
  irr::video::SColor mouseOver;
  irr::video::SColor pressed;
  bool useBackgroundColor;
  bool border;   // outline around text runs and figures, text padded by 3 pixels
  bool hcenter;  // centre each line of text runs and their boxes
};

#endif
