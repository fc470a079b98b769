#ifndef DEFAULTFONTSTANDIN_H_INCLUDED
#define DEFAULTFONTSTANDIN_H_INCLUDED

#include <string>
#include <vector>

class FlexibleFont;
class FlexibleFontManager;
class SystemManager;

// Stands in for the panel manager's choice of the application font from the settings,
// until the panel manager exists; the context calls it where the panel manager will load
// its font. Then this file goes.

// The application font: the one the settings name under "font", else "Roboto" (the
// font of the start-up screens, so that text is never without a font), sized so that
// "O_O_O_O_" fills a standard button, times 1.1 to the power of "fontOffset" (limited to
// -20 to 20). Null when neither loads. `problems`, when given, gets one line for each font
// that could not be loaded, naming the file at fault.
FlexibleFont* loadApplicationFontStandIn(SystemManager* systemManager, FlexibleFontManager* fmgr,
                                         const std::string& fontName,
                                         const std::string& fontOffset, int buttonWidth,
                                         int buttonHeight,
                                         std::vector<std::string>* problems = nullptr);

#endif
