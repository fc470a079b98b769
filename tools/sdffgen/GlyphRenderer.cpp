/*
 * Turns a font file and a list of code points into glyph metrics, distance fields and kerning.
 * Outlines are rendered `supersampling` times larger than the output, cut to a binary mask and
 * passed to DistanceField::compute, while the metrics are scaled back to output pixels.
 * renderSdfFont first settles which glyphs exist and which font supplies them, so the glyph vector
 * keeps its size while the workers fill its elements. After the join, failed glyphs are dropped
 * and kerning is read for the rest.
 */
#include "GlyphRenderer.h"

#include "DistanceField.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>
#include <iostream>
#include <memory>
#include <cmath>
#include <thread>

namespace {

// Rounds towards minus infinity, where plain division truncates: floorDiv(-7, 5) is -(11 / 5) =
// -2, not -1. Needs b > 0.
int floorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int ceilDiv(int a, int b) {
  return -floorDiv(-a, b);
}

// The FreeType library and face of one worker; FreeType objects are not shared across
// threads.
class Face {
public:
  Face() = default;
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  ~Face() {
    // The face belongs to the library, so it has to go first.
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
  // Call once per object: a second call would overwrite the handles. After a failure the
  // destructor releases whatever was opened.
  bool open(const std::string& file, int pixelSize) {
    if (FT_Init_FreeType(&lib) != 0) return false;
    if (FT_New_Face(lib, file.c_str(), 0, &face) != 0) {
      face = nullptr;
      return false;
    }
    if (!FT_IS_SCALABLE(face)) return false;
    return FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) == 0;
  }
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
};

// Renders one glyph at the fine size, thresholds it into a padded mask aligned to the
// output grid and turns it into a distance field. False when FreeType fails.
bool renderGlyph(Face& f, const SdfOptions& o, int base, SdfGlyph& g) {
  const FT_UInt index = FT_Get_Char_Index(f.face, g.codePoint);
  if (FT_Load_Glyph(f.face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = f.face->glyph;
  const int k = o.supersampling;
  // The linear advance is 16.16 fixed point in fine pixels: 120.0 at k = 5 becomes 24 output
  // pixels.
  g.xadvance = int(std::lround(double(slot->linearHoriAdvance) / 65536.0 / k));
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_contours == 0) {
    g.width = g.height = 0;
    g.xoffset = 0;
    g.yoffset = base;
    return true;
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bm = slot->bitmap;
  const int bw = int(bm.width), bh = int(bm.rows);
  // Fine-grid box of the bitmap relative to the pen on the baseline, y downwards.
  const int left = slot->bitmap_left, top = -slot->bitmap_top;
  // One pixel beyond the spread lets the field reach 0 inside the box: with spread 4, the border
  // pixels' centres lie at least 4.5 pixels from the ink.
  const int pad = o.spread + 1;
  // Rounding outwards makes each output pixel cover k whole samples. With k = 5, left = 7, bw = 11
  // and pad = 5, the box runs from 1 - 5 = -4 to 4 + 5 = 9, so it is 13 wide.
  const int outLeft = floorDiv(left, k) - pad;
  const int outTop = floorDiv(top, k) - pad;
  const int outRight = ceilDiv(left + bw, k) + pad;
  const int outBottom = ceilDiv(top + bh, k) + pad;
  g.width = outRight - outLeft;
  g.height = outBottom - outTop;
  g.xoffset = outLeft;
  g.yoffset = base + outTop;

  const int mw = g.width * k, mh = g.height * k;
  std::vector<uint8_t> mask(size_t(mw) * size_t(mh), 0);
  // Position of the bitmap inside the mask, never negative because the box was rounded outwards
  // and padded. In the example above it is 7 + 20 = 27, and 27 + 11 stays within the 65 samples.
  const int dx = left - outLeft * k, dy = top - outTop * k;
  for (int y = 0; y < bh; ++y) {
    // Rows are `pitch` bytes apart, which can differ from the bitmap's width.
    const unsigned char* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
    uint8_t* dst = &mask[size_t(y + dy) * mw + dx];
    for (int x = 0; x < bw; ++x) dst[x] = row[x] >= 128 ? 1 : 0;
  }
  g.alpha.assign(size_t(g.width) * size_t(g.height), 0);
  DistanceField::compute(mask, g.width, g.height, k, float(o.spread), g.alpha.data(),
                         size_t(g.width));
  return true;
}

}  // namespace

bool renderSdfFont(const std::string& fontFile, const std::vector<uint32_t>& codePoints,
                   const SdfOptions& o, SdfFont& font, std::string& error,
                   const std::string& fallbackFile) {
  // These limits come before any use of the values: supersampling is a divisor later, and the fine
  // size stays at or below 512 * 15 = 7680 pixels.
  if (o.size < 4 || o.size > 512 || o.spread < 1 || o.spread > 64 || o.supersampling < 1 ||
      o.supersampling > 15 || o.supersampling % 2 == 0) {
    error = "size, spread or supersampling out of range (supersampling is odd)";
    return false;
  }
  Face main;
  if (!main.open(fontFile, o.size * o.supersampling)) {
    error = "cannot open a scalable font in " + fontFile;
    return false;
  }
  Face fallback;
  if (!fallbackFile.empty() && !fallback.open(fallbackFile, o.size * o.supersampling)) {
    error = "cannot open a scalable font in " + fallbackFile;
    return false;
  }
  FT_Face face = main.face;
  if (FT_Get_Char_Index(face, ' ') == 0) {
    error = "the font has no space glyph";
    return false;
  }
  // Failures above leave the caller's font untouched; from here on it is overwritten.
  font = SdfFont();
  font.face = std::string(face->family_name ? face->family_name : "") +
              (face->style_name && std::string(face->style_name) != "Regular"
                   ? std::string(" ") + face->style_name
                   : std::string());
  font.size = o.size;
  font.padding = o.spread + 1;
  const double em = double(face->units_per_EM);
  // Font units to output pixels: an ascender of 1900 at 2048 units per em and size 48 gives 44.5.
  // With a gap of lround(7.2) = 7, base becomes 7 + 45 = 52. The descender is negative below the
  // baseline, hence the sign change.
  const double ascender = face->ascender * o.size / em;
  const double descender = -face->descender * o.size / em;
  const double height = std::max(double(face->height) * o.size / em, ascender + descender);
  const int gap = int(std::lround(o.lineGap * o.size));
  font.base = gap + int(std::lround(ascender));
  font.lineHeight = int(std::lround(height)) + 2 * gap;

  // The space is the layout's fallback glyph: always there.
  std::vector<uint32_t> wanted(codePoints);
  wanted.push_back(' ');
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  for (uint32_t c : wanted) {
    SdfGlyph g;
    g.codePoint = c;
    // Index 0 means the face has no such glyph. The main font wins; a code point in neither font
    // is skipped without a message.
    if (FT_Get_Char_Index(face, c) == 0) {
      if (!fallback.face || FT_Get_Char_Index(fallback.face, c) == 0) continue;
      g.fromFallback = true;
    }
    font.glyphs.push_back(std::move(g));
  }

  // The glyphs are independent: workers take them one at a time, each with its own faces.
  unsigned workers = o.threads > 0 ? unsigned(o.threads) : std::thread::hardware_concurrency();
  // hardware_concurrency may return 0, which the lower bound turns into one worker.
  workers = std::max(1u, std::min(workers, 16u));
  std::atomic<size_t> next{0};
  auto work = [&](Face* f, Face* fb) {
    // The atomic increment gives each index to one worker, so no two threads write the same glyph.
    for (size_t i = next++; i < font.glyphs.size(); i = next++) {
      SdfGlyph& g = font.glyphs[i];
      g.rendered = renderGlyph(g.fromFallback ? *fb : *f, o, font.base, g);
    }
  };
  std::vector<std::unique_ptr<Face>> faces;
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread works too. A face that fails to open here only means
  // fewer threads.
  for (unsigned t = 1; t < workers; ++t) {
    auto f = std::make_unique<Face>();
    auto fb = std::make_unique<Face>();
    if (!f->open(fontFile, o.size * o.supersampling)) break;
    if (fallback.face && !fb->open(fallbackFile, o.size * o.supersampling)) break;
    faces.push_back(std::move(f));
    // Pushed even when unopened, to keep the faces in pairs. The unique_ptr keeps each Face at its
    // address when the vector grows.
    faces.push_back(std::move(fb));
    threads.emplace_back(work, faces[faces.size() - 2].get(), faces.back().get());
  }
  work(&main, &fallback);
  for (auto& t : threads) t.join();
  std::vector<SdfGlyph> rendered;
  for (SdfGlyph& g : font.glyphs) {
    if (g.rendered) {
      rendered.push_back(std::move(g));
    } else if (g.codePoint == ' ') {
      error = "FreeType cannot load the space glyph";
      return false;
    } else {
      std::cerr << "sdffgen: U+" << std::hex << g.codePoint << std::dec
                << " cannot be rendered and is left out\n";
    }
  }
  font.glyphs.swap(rendered);

  if (FT_HAS_KERNING(face)) {
    std::vector<FT_UInt> indices;
    // Parallel to font.glyphs, so it must be built after the failed glyphs are gone.
    for (const SdfGlyph& g : font.glyphs) indices.push_back(FT_Get_Char_Index(face, g.codePoint));
    for (size_t a = 0; a < font.glyphs.size(); ++a) {
      for (size_t b = 0; b < font.glyphs.size(); ++b) {
        // Pairs are the font's own; a glyph from the fallback has none in it.
        if (font.glyphs[a].fromFallback || font.glyphs[b].fromFallback) continue;
        FT_Vector v;
        if (FT_Get_Kerning(face, indices[a], indices[b], FT_KERNING_UNSCALED, &v) != 0) continue;
        // Unscaled kerning is in font units: -100 at 2048 per em and size 48 rounds to -2 pixels.
        // Pairs that round to 0 are not stored.
        const int amount = int(std::lround(v.x * o.size / em));
        if (amount != 0)
          font.kerning[{font.glyphs[a].codePoint, font.glyphs[b].codePoint}] = amount;
      }
    }
  }
  return true;
}
