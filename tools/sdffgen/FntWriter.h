#ifndef SDFFGEN_FNTWRITER_H_INCLUDED
#define SDFFGEN_FNTWRITER_H_INCLUDED

#include "GlyphRenderer.h"

#include <string>

// The BMFont text description of a packed font with one page, `pageFile` being the
// atlas's file name beside the description and `spacing` the pixels between glyph boxes.
std::string writeFntText(const SdfFont& font, const std::string& pageFile, int atlasWidth,
                         int atlasHeight, int spacing);

#endif
