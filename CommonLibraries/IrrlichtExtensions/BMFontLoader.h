#ifndef BMFONTLOADER_H_INCLUDED
#define BMFONTLOADER_H_INCLUDED

#include "IFontLoader.h"

#include <map>
#include <string>
#include <vector>

namespace irr {
class IrrlichtDevice;
}

class FlexibleFontManager;

// Reads font descriptions in the BMFont text format (".fnt", one texture page) and makes
// FlexibleFonts of them. The file is outside input: a description that lacks a required
// key, has no page or more than one, names a page outside its own folder, or whose page
// cannot be loaded, a font of size 0 and a font without a space glyph of non-zero advance
// are refused (null). Glyph and kerning records with values out of range (a code beyond
// Unicode, a rectangle outside the page, offsets or advances beyond 32768 pixels) are
// dropped with a message on standard error.
class BMFontLoader : public IFontLoader {
public:
  // One parsed line: its record type and its key=value attributes.
  struct BMFontLine {
    std::string type;
    std::map<std::string, std::string> values;
  };

  explicit BMFontLoader(FlexibleFontManager* fmgr);

  // True for a path whose text after the last '.' is "fnt" in any letter case.
  bool isALoadableFileExtension(const irr::io::path& path) const override;

  using IFontLoader::loadFont;
  FlexibleFont* loadFont(irr::io::IReadFile* file) override;

  // Splits a description into line records; the text need not end with a line feed.
  static std::vector<BMFontLine> parseLines(const char* data, size_t size);

  // Sets minTexBB and maxTexBB of every glyph from its pixel rectangle and the page size
  // (offset by one pixel at the upper left when offsetForFiltering). Nothing when the
  // page size is zero.
  static void convertFontCoords2TexCoords(Font& font, bool offsetForFiltering);

  // Descriptions larger than this are refused unread.
  static constexpr long MAX_FILE_SIZE = 16 * 1024 * 1024;
  // Limit of offsets, advances, kerning amounts and line metrics, in pixels.
  static constexpr irr::s32 MAX_METRIC = 32768;

private:
  FlexibleFontManager* fmgr;
  irr::IrrlichtDevice* device;
};

#endif
