#ifndef IPANELFACTORY_H_INCLUDED
#define IPANELFACTORY_H_INCLUDED

#include "PanelSetupLoop.h"

#include <irrlicht.h>

#include <string>

class CommonIniEditor;
class ICommonAppContext;
class IniFile;
class IPanel;

// Creates the panels of one kind, edits their settings and draws a small preview of the kind.
// The panel manager owns the registered factories; the position in its list is the
// "FactoryIndex" stored in the layout.
class IPanelFactory {
 public:
  // context: the application; previewPath: the kind's preview picture under "media/", resolved
  // through the context (empty for none). A missing picture leaves `preview` null.
  IPanelFactory(ICommonAppContext* context, const std::string& previewPath);

  // Reads the settings of the next panel from its layout section (right before Create).
  virtual void loadSetupFromIni(IniFile* ini, std::string section) = 0;
  // Writes the settings of a new or edited panel into the section; false when cancelled.
  virtual bool setup(IniFile* ini, std::string section) = 0;
  // A new panel, owned by the caller, with its `factory` set to this factory.
  virtual IPanel* Create() = 0;
  virtual std::string getName() = 0;
  // The usual preview: the picture stretched over the largest square centred in rect.
  virtual void renderPreview(irr::core::rect<int> rect);
  virtual ~IPanelFactory() = default;

  IPanelFactory(const IPanelFactory&) = delete;
  IPanelFactory& operator=(const IPanelFactory&) = delete;

  ICommonAppContext* context;
  irr::video::ITexture* preview = nullptr;
};

#endif
