#ifndef DEFAULTFONTSTANDIN_H_INCLUDED
#define DEFAULTFONTSTANDIN_H_INCLUDED

#include <string>

namespace irr {
namespace io {
class IFileSystem;
}
}  // namespace irr

class FlexibleFont;
class FlexibleFontManager;

// Stands in for two start-up steps that belong to other managers until they exist: the
// system manager's loading of a font listed in "media/sdff/fonts.ini" (LoadFFont) and the
// panel manager's choice of the application font from the settings. The context calls
// these at the place where the panel manager will load its font; once those managers
// exist, they take this over and this file goes.

// The font that the font list `fontsIni` names under `name`: the file given by its key
// "File" in the folder `sdffDir` (ending with "/"), loaded (once, then cached) by the font
// manager, with the SDF material and the key "Regular" as its default fatness. Null when
// the name is not listed, its file name leaves the folder, or the font cannot be loaded.
FlexibleFont* loadListedFontStandIn(irr::io::IFileSystem* fileSystem, FlexibleFontManager* fmgr,
                                    const std::string& fontsIni, const std::string& sdffDir,
                                    const std::string& name);

// The application font: the one the settings name under "font", else "Roboto" (the
// font of the start-up screens, so that text is never without a font), sized so that
// "O_O_O_O_" fills a standard button, times 1.1 to the power of "fontOffset" (limited to
// -20 to 20).
FlexibleFont* loadApplicationFontStandIn(irr::io::IFileSystem* fileSystem,
                                         FlexibleFontManager* fmgr, const std::string& fontsIni,
                                         const std::string& sdffDir, const std::string& fontName,
                                         const std::string& fontOffset, int buttonWidth,
                                         int buttonHeight);

#endif
