// sdffgen: makes a signed-distance-field font (a BMFont text description and its atlas
// PNG with the distance in alpha) from a TrueType or OpenType font.
//
//   sdffgen --font FILE.ttf --out DIR --name NAME [--size PX] [--spread PX]
//           [--supersampling N] [--chars LIST] [--threads N] [--fallback FILE.ttf]
//
// Characters the font lacks are taken from the --fallback font, when one is given.
//
// Writes DIR/NAME.fnt and DIR/NAME.png, each through a temporary file renamed into
// place, so a build that stops half way never leaves half a font.

#include "AtlasPacker.h"
#include "CharacterSet.h"
#include "FntWriter.h"
#include "GlyphRenderer.h"
#include "PngWriter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

int usage(const char* message) {
  std::cerr << "sdffgen: " << message << "\n"
            << "usage: sdffgen --font FILE --out DIR --name NAME [--size PX] [--spread PX]"
               " [--supersampling N] [--chars LIST] [--threads N] [--fallback FILE]\n";
  return 2;
}

bool parseInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 6) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::atoi(s.c_str());
  return true;
}

bool writeFile(const std::string& path, const void* data, size_t size) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(static_cast<const char*>(data), std::streamsize(size));
    f.flush();
    if (!f) {
      f.close();
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

// File names stay plain: the name becomes the page file written into the description.
bool isPlainName(const std::string& s) {
  if (s.empty() || s == "." || s == "..") return false;
  for (char c : s)
    if (c == '/' || c == '\\' || c == '"' || c == '\n' || c == '\r' || c == ' ') return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  std::string fontFile, outDir, name, fallbackFile;
  SdfOptions options;
  std::vector<uint32_t> chars = defaultCharacterSet();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return usage(("missing value after " + arg).c_str());
    const std::string value = argv[++i];
    if (arg == "--font") {
      fontFile = value;
    } else if (arg == "--fallback") {
      fallbackFile = value;
    } else if (arg == "--out") {
      outDir = value;
    } else if (arg == "--name") {
      name = value;
    } else if (arg == "--size") {
      if (!parseInt(value, options.size)) return usage("bad --size");
    } else if (arg == "--spread") {
      if (!parseInt(value, options.spread)) return usage("bad --spread");
    } else if (arg == "--supersampling") {
      if (!parseInt(value, options.supersampling)) return usage("bad --supersampling");
    } else if (arg == "--threads") {
      if (!parseInt(value, options.threads)) return usage("bad --threads");
    } else if (arg == "--chars") {
      if (!parseCharacterSet(value, chars)) return usage("bad --chars");
    } else {
      return usage(("unknown option " + arg).c_str());
    }
  }
  if (fontFile.empty() || outDir.empty() || name.empty()) return usage("--font, --out and --name are needed");
  if (!isPlainName(name)) return usage("--name must be a plain file name");

  SdfFont font;
  std::string error;
  if (!renderSdfFont(fontFile, chars, options, font, error, fallbackFile)) {
    std::cerr << "sdffgen: " << error << "\n";
    return 1;
  }
  int w = 0, h = 0;
  constexpr int spacing = 2;
  if (!packAtlas(font.glyphs, spacing, 4096, w, h)) {
    std::cerr << "sdffgen: the glyphs do not fit into a 4096 x 4096 atlas\n";
    return 1;
  }
  // White glyphs: the colour comes from the text, the shape from the distance in alpha.
  std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 2, 0);
  for (size_t i = 0; i < pixels.size(); i += 2) pixels[i] = 255;
  for (const SdfGlyph& g : font.glyphs) {
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        pixels[(size_t(g.atlasY + y) * w + size_t(g.atlasX + x)) * 2 + 1] =
            g.alpha[size_t(y) * g.width + x];
      }
    }
  }
  const std::vector<uint8_t> png = encodePngGreyAlpha(pixels, w, h);
  if (png.empty()) {
    std::cerr << "sdffgen: PNG encoding failed\n";
    return 1;
  }
  const std::string base = outDir + "/" + name;
  const std::string fnt = writeFntText(font, name + ".png", w, h, spacing);
  if (!writeFile(base + ".png", png.data(), png.size()) ||
      !writeFile(base + ".fnt", fnt.data(), fnt.size())) {
    std::cerr << "sdffgen: cannot write " << base << ".fnt/.png\n";
    return 1;
  }
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "sdffgen: " << name << ": " << font.glyphs.size() << " glyphs, "
            << font.kerning.size() << " kerning pairs, atlas " << w << "x" << h << ", "
            << int(secs * 1000) << " ms\n";
  return 0;
}
