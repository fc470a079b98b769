#include "DefaultFontStandIn.h"

#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "GUIUtils.h"
#include "IniFile.h"
#include "StringUtils.h"

#include <irrlicht.h>

#include <algorithm>
#include <cmath>

FlexibleFont* loadListedFontStandIn(irr::io::IFileSystem* fileSystem, FlexibleFontManager* fmgr,
                                    const std::string& fontsIni, const std::string& sdffDir,
                                    const std::string& name) {
  if (!fileSystem || !fmgr) return nullptr;
  IniFile list;
  readIniWithAssetSupport(fileSystem, fontsIni.c_str(), list);
  const std::string file = list.get(name, "File");
  // The list names a file beside it, nothing elsewhere.
  if (file.empty() || file.find('/') != std::string::npos ||
      file.find('\\') != std::string::npos || file == "." || file == "..") {
    return nullptr;
  }
  FlexibleFont* font = fmgr->getFont((sdffDir + file).c_str());
  if (!font) return nullptr;
  font->setDefaultMaterialType(fmgr->getSDFFMaterialType());
  const float fatness = convertStringTo<float>(list.get(name, "Regular"));
  font->setDefaultFatness(std::isfinite(fatness) ? fatness : 0.f);
  return font;
}

FlexibleFont* loadApplicationFontStandIn(irr::io::IFileSystem* fileSystem,
                                         FlexibleFontManager* fmgr, const std::string& fontsIni,
                                         const std::string& sdffDir, const std::string& fontName,
                                         const std::string& fontOffset, int buttonWidth,
                                         int buttonHeight) {
  FlexibleFont* font = loadListedFontStandIn(fileSystem, fmgr, fontsIni, sdffDir, fontName);
  if (!font) font = loadListedFontStandIn(fileSystem, fmgr, fontsIni, sdffDir, "Roboto");
  if (!font) return nullptr;
  const int offset = std::max(-20, std::min(20, convertStringTo<int>(fontOffset)));
  const irr::core::dimension2du button(irr::u32(std::max(buttonWidth, 1)),
                                       irr::u32(std::max(buttonHeight, 1)));
  const float scale = font->calculateOptimalScale(L"O_O_O_O_", button) *
                      float(std::pow(1.1, double(offset)));
  font->setDefaultScale(irr::core::vector2df(scale, scale));
  return font;
}
