#ifndef NOSETUPGUIPANELFACTORY_H_INCLUDED
#define NOSETUPGUIPANELFACTORY_H_INCLUDED

#include "IPanelFactory.h"

#include <string>

// The base of panel kinds without options: a name and a preview picture, no settings to read,
// no dialog. Derived kinds supply Create.
class NoSetupGUIPanelFactory : public IPanelFactory {
 public:
  // previewPath: the preview picture relative to the program directory.
  NoSetupGUIPanelFactory(ICommonAppContext* context, const std::string& previewPath,
                         const std::string& name);

  void loadSetupFromIni(IniFile* ini, std::string section) override;
  // Writes nothing, shows nothing, accepts.
  bool setup(IniFile* ini, std::string section) override;
  std::string getName() override { return name; }
  // The preview stretched over the whole rectangle (no square), nothing without a picture.
  void renderPreview(irr::core::rect<int> rect) override;

 private:
  std::string name;
};

#endif
