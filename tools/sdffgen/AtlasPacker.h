#ifndef SDFFGEN_ATLASPACKER_H_INCLUDED
#define SDFFGEN_ATLASPACKER_H_INCLUDED

#include "GlyphRenderer.h"

// Places the glyph boxes on shelves, tallest first, `spacing` pixels apart, and sets
// their atlas positions. The atlas is a power of two on each side, at most maxSide,
// chosen with the smallest area. Returns false when the glyphs do not fit.
bool packAtlas(std::vector<SdfGlyph>& glyphs, int spacing, int maxSide, int& atlasWidth,
               int& atlasHeight);

#endif
