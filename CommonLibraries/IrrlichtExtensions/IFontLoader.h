#ifndef IFONTLOADER_H_INCLUDED
#define IFONTLOADER_H_INCLUDED

#include <IReferenceCounted.h>
#include <ITexture.h>
#include <dimension2d.h>
#include <path.h>
#include <vector2d.h>

#include <map>
#include <string>

namespace irr {
namespace io {
class IFileSystem;
class IReadFile;
}  // namespace io
}  // namespace irr

class FlexibleFont;

// A reader of one kind of font file. The font manager asks its loaders in registration
// order for the first one that accepts a file's extension.
class IFontLoader : public virtual irr::IReferenceCounted {
public:
  // One glyph: its rectangle on the page, where it sits relative to the pen and how far
  // the pen moves after it.
  struct FontCharacter {
    irr::u32 x = 0, y = 0, width = 0, height = 0;  // texture pixels
    irr::core::vector2df minTexBB, maxTexBB;        // the same rectangle in 0..1
    irr::s32 xoffset = 0, yoffset = 0;             // pixels; y down from the line top
    irr::u32 xadvance = 0;                          // pixels
  };

  struct Font {
    irr::u32 lineHeight = 0;  // distance between lines
    irr::u32 base = 0;        // line top to baseline
    irr::u32 size = 0;        // the size the page was made for
    std::map<irr::u32, FontCharacter> characters;
    // (first character, second character) as a two-character text -> pixels
    std::map<std::wstring, irr::s32> kerning;
    // Grabbed by the loader and dropped by the font that holds the definition, so the page
    // outlives its removal from the driver's texture cache.
    irr::video::ITexture* page = nullptr;
    // The page's image size in pixels as loaded, before the driver scales it; the
    // texture coordinates of the glyphs are taken from it.
    irr::core::dimension2du pageSize;
    std::wstring name;
  };

  explicit IFontLoader(irr::io::IFileSystem* fsys);
  ~IFontLoader() override;

  virtual bool isALoadableFileExtension(const irr::io::path& path) const = 0;

  // A new font with one reference for the caller, or null.
  virtual FlexibleFont* loadFont(irr::io::IReadFile* file) = 0;

  // Opens the path through the engine's file system; null when it cannot be opened or
  // read as a font.
  FlexibleFont* loadFont(const irr::io::path& path);

protected:
  irr::io::IFileSystem* fsys;
};

#endif
