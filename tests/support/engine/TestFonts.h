#ifndef TESTFONTS_H_INCLUDED
#define TESTFONTS_H_INCLUDED

// The font set-up of the GUI and window tests (needs the engine).

#include <IrrlichtDevice.h>

#include <string>

class FlexibleFont;
class FlexibleFontManager;

// A font manager on the device that reads BMFont files, as the program sets it up. The caller
// deletes it before the device goes.
FlexibleFontManager* makeFontManager(irr::IrrlichtDevice* device);

// A font the build generated into the program directory ("media/sdff/<file>"), drawn with
// the SDF material. Owned by the manager's cache; nullptr when it is missing.
FlexibleFont* loadGeneratedFont(FlexibleFontManager* fonts, const std::string& file);
// The same, scaled so that its lines lie `lineHeight` pixels apart (unscaled when the font
// gives no line height).
FlexibleFont* loadGeneratedFont(FlexibleFontManager* fonts, const std::string& file,
                                float lineHeight);

#endif
