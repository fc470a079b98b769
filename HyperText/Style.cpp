/*
 * Gives a style its starting values and compares two styles field by field, the fonts by pointer.
 */
#include "Style.h"

#include <cmath>

Style::Style(FlexibleFont* ffont)
    : ffont(ffont),
      scale(1.0f),
      text(255, 0, 0, 0),
      normal(255, 0, 0, 0),
      mouseOver(255, 0, 0, 0),
      pressed(255, 0, 0, 0),
      useBackgroundColor(false),
      border(false),
      hcenter(false) {}

bool Style::operator==(const Style& other) const {
  // Scales 1.000, 1.008 and 1.016 match only neighbour to neighbour, so two styles equal to a
  // third may still differ.
  return ffont == other.ffont && std::fabs(scale - other.scale) < 0.01f && text == other.text &&
         normal == other.normal && mouseOver == other.mouseOver && pressed == other.pressed &&
         useBackgroundColor == other.useBackgroundColor && border == other.border &&
         hcenter == other.hcenter;
}
