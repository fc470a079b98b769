#ifndef MAP2DFACTORY_H_INCLUDED
#define MAP2DFACTORY_H_INCLUDED

#include "IPanelFactory.h"
#include "Map2DSettings.h"

#include <string>

// The factory of the 2D moving map: reads a panel's 30 settings from its layout section, edits
// them with the settings editor, makes Map2D panels from them and draws the kind's preview.
class Map2DFactory : public IPanelFactory {
 public:
  explicit Map2DFactory(ICommonAppContext* context);

  void loadSetupFromIni(IniFile* ini, std::string section) override;
  bool setup(IniFile* ini, std::string section) override;
  IPanel* Create() override;
  std::string getName() override { return "2D-Map"; }
  // The preview picture stretched over the whole rectangle.
  void renderPreview(irr::core::rect<int> rect) override;

  // The settings editor's field table: key, label, default, type of each of the 30 settings.
  static const std::string& fieldTable();
  // A section's settings as loadSetupFromIni reads them (a missing section reads as empty).
  static void readSettings(const IniFile& ini, const std::string& section,
                           DisplaySettings& display, Map2DOptions& options);
  // The background kind of its settings text; anything else is vfr.
  static IArea::BgType bgTypeOfText(const std::string& text);
  static const char* textOfBgType(IArea::BgType type);

  // The settings of the next panel; the constructor's values hold until the first read.
  DisplaySettings display;
  Map2DOptions options;
};

#endif
