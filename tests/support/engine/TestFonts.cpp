/*
 * Sets up a font manager with a BMFont loader and fetches generated fonts through it, optionally
 * scaled to a line height.
 */
#include "TestFonts.h"

#include "BMFontLoader.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"

FlexibleFontManager* makeFontManager(irr::IrrlichtDevice* device) {
  FlexibleFontManager* fonts = new FlexibleFontManager(device);
  BMFontLoader* loader = new BMFontLoader(fonts);
  fonts->addFontLoader(loader);
  // Gives up the reference that new created here.
  loader->drop();
  return fonts;
}

FlexibleFont* loadGeneratedFont(FlexibleFontManager* fonts, const std::string& file) {
  const std::string path = std::string(VELTRIN_BIN_DIR) + "/media/sdff/" + file;
  FlexibleFont* font = fonts->getFont(path.c_str());
  if (font) font->setDefaultMaterialType(fonts->getSDFFMaterialType());
  return font;
}

FlexibleFont* loadGeneratedFont(FlexibleFontManager* fonts, const std::string& file,
                                float lineHeight) {
  FlexibleFont* font = loadGeneratedFont(fonts, file);
  // A zero line height would make the division below fail, so such a font is returned unscaled.
  if (!font || font->getFontDefintion().lineHeight == 0) return font;
  // For example, 20 pixels wanted from a font with line height 40 gives a scale of 0.5.
  const irr::f32 scale = lineHeight / irr::f32(font->getFontDefintion().lineHeight);
  font->setDefaultScale(irr::core::vector2df(scale, scale));
  return font;
}
