#ifndef MAP3DFACTORY_H_INCLUDED
#define MAP3DFACTORY_H_INCLUDED

#include "IPanelFactory.h"
#include "Map3DSettings.h"

#include <string>

// The panel kind "3D-Map": reads a layout section into the settings of the next 3D view, edits
// them in the generic settings editor and makes the views.
class Map3DFactory : public IPanelFactory {
 public:
  explicit Map3DFactory(ICommonAppContext* context);

  void loadSetupFromIni(IniFile* ini, std::string section) override;
  // The editor over the 22 keys; the section's "SensorCount" becomes "0".
  bool setup(IniFile* ini, std::string section) override;
  // A view with its own copy of the settings.
  IPanel* Create() override;
  std::string getName() override { return "3D-Map"; }

  const Map3DSettings& getSettings() const { return settings; }

  // The editor's field table: key, label, default and type of each of the 22 keys.
  static const std::wstring& fieldTable();

 private:
  Map3DSettings settings;
};

#endif
