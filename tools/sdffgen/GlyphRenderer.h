#ifndef SDFFGEN_GLYPHRENDERER_H_INCLUDED
#define SDFFGEN_GLYPHRENDERER_H_INCLUDED

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// One glyph as the atlas needs it: the distance field of its padded box and where that
// box sits relative to the pen, all in output pixels.
struct SdfGlyph {
  uint32_t codePoint = 0;
  int width = 0;   // distance-field box, 0 x 0 for a glyph without outline (space)
  int height = 0;
  int xoffset = 0;  // box origin relative to the pen, y down from the line top
  int yoffset = 0;
  int xadvance = 0;
  std::vector<uint8_t> alpha;  // width * height distance values
  bool rendered = false;
  bool fromFallback = false;  // drawn from the fallback font, which has it where the font has not
  int atlasX = 0;               // filled by the packer
  int atlasY = 0;
};

struct SdfFont {
  std::string face;  // family and style name
  int size = 0;      // pixels per em of the output
  int lineHeight = 0;
  int base = 0;
  int padding = 0;
  std::vector<SdfGlyph> glyphs;                        // ascending code points
  std::map<std::pair<uint32_t, uint32_t>, int> kerning;  // (first, second) -> pixels
};

struct SdfOptions {
  int size = 48;           // output pixels per em
  int spread = 4;          // output pixels from the outline to 0 or 255
  int supersampling = 5;   // outlines are rendered this many times finer (odd)
  double lineGap = 0.15;   // extra room above and below each line, in em
  int threads = 0;         // 0: one per processor
};

// Renders the code points that the font file has, and always the space, with FreeType
// and computes their distance fields. A code point the font lacks comes from the fallback
// font file when one is given (same pixels per em, on the font's baseline), else it is left
// out, as are those FreeType cannot render (with a message on standard error). Returns false
// with a message in `error` when a file cannot be read or the font has no glyph for the space.
bool renderSdfFont(const std::string& fontFile, const std::vector<uint32_t>& codePoints,
                   const SdfOptions& options, SdfFont& font, std::string& error,
                   const std::string& fallbackFile = std::string());

#endif
