/*
 * Formats a packed font as line-based BMFont text: the font-wide lines first, then one line per
 * glyph and one per kerning pair. It reads the atlas positions, so the packer has to run before
 * it.
 */
#include "FntWriter.h"

#include <sstream>

namespace {

// Quoted values end at the next double quote: keep them out of names.
std::string quotable(const std::string& s) {
  // Replaces character for character; a line break would also cut the description line in two.
  std::string r;
  for (char c : s) r += (c == '"' || c == '\n' || c == '\r') ? '\'' : c;
  return r;
}

}  // namespace

std::string writeFntText(const SdfFont& font, const std::string& pageFile, int atlasWidth,
                         int atlasHeight, int spacing) {
  std::ostringstream s;
  const int p = font.padding;
  s << "info face=\"" << quotable(font.face) << "\" size=" << font.size
    << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=" << p << ','
    << p << ',' << p << ',' << p << " spacing=" << spacing << ',' << spacing << " outline=0\n";
  // The channel values declare the glyph shape in alpha and a constant one in the colours,
  // matching the white pixels main fills in.
  s << "common lineHeight=" << font.lineHeight << " base=" << font.base << " scaleW=" << atlasWidth
    << " scaleH=" << atlasHeight << " pages=1 packed=0 alphaChnl=0 redChnl=4 greenChnl=4 blueChnl=4\n";
  s << "page id=0 file=\"" << quotable(pageFile) << "\"\n";
  s << "chars count=" << font.glyphs.size() << '\n';
  for (const SdfGlyph& g : font.glyphs) {
    s << "char id=" << g.codePoint << " x=" << g.atlasX << " y=" << g.atlasY
      << " width=" << g.width << " height=" << g.height << " xoffset=" << g.xoffset
      << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
  }
  // The map iterates by first, then second code point, so the order is repeatable.
  if (!font.kerning.empty()) {
    s << "kernings count=" << font.kerning.size() << '\n';
    for (const auto& k : font.kerning) {
      s << "kerning first=" << k.first.first << " second=" << k.first.second
        << " amount=" << k.second << '\n';
    }
  }
  return s.str();
}
