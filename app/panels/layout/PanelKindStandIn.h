#ifndef PANELKINDSTANDIN_H_INCLUDED
#define PANELKINDSTANDIN_H_INCLUDED

#include "IPanel.h"
#include "IPanelFactory.h"

#include <string>

// Stands in for a panel kind that is not built yet: its factory keeps the kind's name (its
// place in the factory list is part of the file format) and its panels draw a framed box
// labelled with that name, as does its preview. The kind has no options.
class PanelKindStandInFactory : public IPanelFactory {
 public:
  PanelKindStandInFactory(ICommonAppContext* context, std::string name);

  void loadSetupFromIni(IniFile* ini, std::string section) override;
  bool setup(IniFile* ini, std::string section) override;
  IPanel* Create() override;
  std::string getName() override { return name; }
  void renderPreview(irr::core::rect<int> rect) override;

  // The framed, labelled box of the kind.
  void drawBox(const irr::core::rect<int>& rect);

 private:
  std::string name;
  std::wstring label;
};

class PanelKindStandIn : public IPanel {
 public:
  explicit PanelKindStandIn(PanelKindStandInFactory* kind);
  void OnPageChange() override {}
  void render(irr::core::rect<int> rect) override;
  bool processEvent(irr::SEvent event) override;
  std::string getName() override;

 private:
  PanelKindStandInFactory* kind;
};

#endif
