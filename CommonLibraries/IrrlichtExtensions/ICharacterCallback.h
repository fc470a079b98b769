#ifndef ICHARACTERCALLBACK_H_INCLUDED
#define ICHARACTERCALLBACK_H_INCLUDED

#include "IFontLoader.h"

// The visitor of the text layout walk (FlexibleFont::iterateOverString): told every
// laid-out glyph and the end of every line.
class ICharacterCallback {
public:
  virtual ~ICharacterCallback() = default;

  // `fc` is the glyph drawn for the character at idxInString; (finalX, finalY) is the
  // glyph rectangle's upper-left corner in unscaled pixels.
  virtual void OnCharacter(const IFontLoader::FontCharacter& fc, irr::u32 idxInString,
                           irr::s32 finalX, irr::s32 finalY) = 0;

  // The pen position at the end of a line (before a line feed, and at the text's end).
  virtual void OnLineFinished(irr::s32 curX) { (void)curX; }
};

#endif
