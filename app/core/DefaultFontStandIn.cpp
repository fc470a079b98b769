/*
 * Loads a font by name with "Roboto" as the fallback, then sets its default scale from the button
 * size and the user's offset.
 */
#include "DefaultFontStandIn.h"

#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "StringUtils.h"
#include "SystemManager.h"

#include <irrlicht.h>

#include <algorithm>
#include <cmath>

FlexibleFont* loadApplicationFontStandIn(SystemManager* systemManager, FlexibleFontManager* fmgr,
                                         const std::string& fontName,
                                         const std::string& fontOffset, int buttonWidth,
                                         int buttonHeight, std::vector<std::string>* problems) {
  std::string problem;
  FlexibleFont* font = LoadFFont(systemManager, fmgr, fontName, &problem);
  if (!font && problems) problems->push_back(problem);
  if (!font && fontName != "Roboto") {
    font = LoadFFont(systemManager, fmgr, "Roboto", &problem);
    // The same cause (a list that is missing) is said once.
    if (!font && problems && (problems->empty() || problems->back() != problem))
      problems->push_back(problem);
  }
  if (!font) return nullptr;
  // The limits keep the factor between about 0.15 and 6.7: an offset of 2 gives 1.21, and 50
  // counts as 20.
  const int offset = std::max(-20, std::min(20, convertStringTo<int>(fontOffset)));
  // At least 1 in each direction, since a negative size would turn into a huge unsigned number.
  const irr::core::dimension2du button(irr::u32(std::max(buttonWidth, 1)),
                                       irr::u32(std::max(buttonHeight, 1)));
  const float scale = font->calculateOptimalScale(L"O_O_O_O_", button) *
                      float(std::pow(1.1, double(offset)));
  font->setDefaultScale(irr::core::vector2df(scale, scale));
  return font;
}
