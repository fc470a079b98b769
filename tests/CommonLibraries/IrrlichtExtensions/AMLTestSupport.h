#ifndef AMLTESTSUPPORT_H_INCLUDED
#define AMLTESTSUPPORT_H_INCLUDED

// What the AML page tests share: a screen (null device or real window) with an extendable
// skin, a 2D drawer and an SDF font as the skin's default font.

#include "Drawer2D.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "IExtendableSkin.h"
#include "TestFonts.h"

#include <irrlicht.h>

#include <fstream>
#include <string>

// The device's GUI with an extendable skin over the classic one and `font` as its font.
class AMLTestScreen {
 public:
  explicit AMLTestScreen(irr::IrrlichtDevice* device) : device(device) {
    env = device->getGUIEnvironment();
    driver = device->getVideoDriver();
    Drawer2D::initStaticVars();
    drawer = new Drawer2D(device);
    plain = env->createSkin(irr::gui::EGST_WINDOWS_CLASSIC);
    skin = new IExtendableSkin(plain, drawer);
    env->setSkin(skin);
    skin->drop();
    fmgr = makeFontManager(device);
  }
  ~AMLTestScreen() {
    env->clear();  // the pages, before skin and fonts go
    env->setSkin(plain);
    plain->drop();
    if (ownFont) ownFont->drop();
    delete fmgr;
    delete drawer;
  }
  // A font made by hand for the null device: every printable ASCII character 10 pixels
  // wide, lines 20 high.
  FlexibleFont* makeHandFont() {
    ownFont = new FlexibleFont(fmgr);
    IFontLoader::Font& d = ownFont->getFontDefintion();
    d.lineHeight = 20;
    d.base = 16;
    d.size = 16;
    d.pageSize = irr::core::dimension2du(256, 256);
    for (irr::u32 c = 32; c < 127; ++c) {
      IFontLoader::FontCharacter fc;
      fc.width = c == 32 ? 0 : 8;
      fc.height = 14;
      fc.xadvance = 10;
      d.characters[c] = fc;
    }
    return ownFont;
  }
  void useFont(FlexibleFont* f) {
    font = f;
    skin->setFont(f);
  }

  irr::IrrlichtDevice* device;
  irr::gui::IGUIEnvironment* env;
  irr::video::IVideoDriver* driver;
  Drawer2D* drawer;
  irr::gui::IGUISkin* plain;
  IExtendableSkin* skin;
  FlexibleFontManager* fmgr;
  FlexibleFont* font = nullptr;
  FlexibleFont* ownFont = nullptr;
};

inline void writeTextFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

#endif
