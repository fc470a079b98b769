/*
 * Places glyphs on horizontal shelves, tallest first, and picks the power-of-two atlas of least
 * area by trying each width from 64 up to the limit. Every trial overwrites the positions in the
 * caller's glyphs, even when packing fails in the end.
 */
#include "AtlasPacker.h"

#include <algorithm>
#include <numeric>

namespace {

// Packs into a fixed width; returns the used height, or -1 when a glyph is wider.
int shelfPack(std::vector<SdfGlyph>& glyphs, const std::vector<size_t>& order, int spacing,
              int width) {
  int x = spacing, y = spacing, shelf = 0;
  for (size_t i : order) {
    SdfGlyph& g = glyphs[i];
    // Checked before wrapping, so a glyph moved to a new shelf is sure to fit.
    if (g.width + 2 * spacing > width) return -1;
    if (x + g.width + spacing > width) {
      y += shelf + spacing;
      x = spacing;
      shelf = 0;
    }
    g.atlasX = x;
    g.atlasY = y;
    x += g.width + spacing;
    shelf = std::max(shelf, g.height);
  }
  return y + shelf + spacing;
}

int nextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p *= 2;
  return p;
}

}  // namespace

bool packAtlas(std::vector<SdfGlyph>& glyphs, int spacing, int maxSide, int& atlasWidth,
               int& atlasHeight) {
  std::vector<size_t> order(glyphs.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return glyphs[a].height > glyphs[b].height;
  });
  long long bestArea = -1;
  int bestWidth = 0;
  for (int width = 64; width <= maxSide; width *= 2) {
    const int used = shelfPack(glyphs, order, spacing, width);
    if (used < 0) continue;
    const int height = nextPowerOfTwo(used);
    if (height > maxSide) continue;
    const long long area = (long long)width * height;
    // Equal areas: the squarer atlas.
    if (bestArea < 0 || area < bestArea || (area == bestArea && width <= height)) {
      // Widths ascend, so at equal area 128 x 128 replaces 64 x 256, but 256 x 64 does not replace
      // it.
      bestArea = area;
      bestWidth = width;
    }
  }
  if (bestArea < 0) return false;
  atlasWidth = bestWidth;
  // Packs again because the glyphs still hold positions from the last width tried, not the best.
  atlasHeight = nextPowerOfTwo(shelfPack(glyphs, order, spacing, bestWidth));
  return true;
}
