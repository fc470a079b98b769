#ifndef CHECKLISTPANEL_H_INCLUDED
#define CHECKLISTPANEL_H_INCLUDED

#include "IPanel.h"
#include "IPanelFactory.h"

#include <irrlicht.h>

#include <array>

class AircraftManager;
class Aircraft;
class CMBox;

// The checklists of an aircraft profile on the instrument screen: a chooser of the profile
// (at first the current one), its checklists with New, Edit and Remove on the left and the
// items of the selected checklist on the right. Every confirmed change is saved at once. The
// elements are placed and shown by every render; the texts are fixed English ones.
class CheckListPanel : public IPanel {
 public:
  // aircraft may be null: no profiles.
  CheckListPanel(ICommonAppContext* context, AircraftManager* aircraft);
  ~CheckListPanel() override;

  void OnPageChange() override;
  void render(irr::core::rect<int> rect) override;
  // False (consumed) only for a mouse event inside the last rendered rectangle, edges included.
  bool processEvent(irr::SEvent event) override;
  std::string getName() override { return "CheckListPanel"; }
  void OnHideGUI() override;

  void setVisible(bool visible);
  void setEnabled(bool enabled);
  void fillCheckListBox();
  void fillCheckListViewBox();

  irr::gui::IGUIComboBox* getAircraftChooser() const { return aircraftChooser; }
  irr::gui::IGUIListBox* getCheckListBox() const { return checkListBox; }
  irr::gui::IGUIListBox* getItemBox() const { return itemBox; }
  irr::gui::IGUIButton* getNewButton() const { return newButton; }
  irr::gui::IGUIButton* getEditButton() const { return editButton; }
  irr::gui::IGUIButton* getRemoveButton() const { return removeButton; }
  irr::gui::IGUIButton* getHelpButton() const { return helpButton; }

 private:
  // The profile chosen in the chooser; null when none is chosen or it does not exist.
  Aircraft* chosenAircraft() const;
  void saveAndRefresh();
  // The nine elements.
  std::array<irr::gui::IGUIElement*, 9> elements() const;
  void onButton(const irr::gui::IGUIElement* caller);

  ICommonAppContext* context;
  AircraftManager* aircraft;
  irr::gui::IGUIEnvironment* guienv;
  irr::gui::IGUIStaticText* titleLabel;
  irr::gui::IGUIStaticText* aircraftLabel;
  irr::gui::IGUIComboBox* aircraftChooser;
  irr::gui::IGUIButton* helpButton;
  irr::gui::IGUIListBox* checkListBox;
  irr::gui::IGUIButton* newButton;
  irr::gui::IGUIButton* editButton;
  irr::gui::IGUIButton* removeButton;
  irr::gui::IGUIListBox* itemBox;
  CMBox* pendingConfirmation = nullptr;
  irr::core::rect<int> panelRect;
};

// Makes the checklist panels (panel kind 13); they have no settings of their own.
class CheckListPanelFactory : public IPanelFactory {
 public:
  CheckListPanelFactory(ICommonAppContext* context, AircraftManager* aircraft);

  void loadSetupFromIni(IniFile* ini, std::string section) override;
  // No dialog: sets "SensorCount" to "0".
  bool setup(IniFile* ini, std::string section) override;
  IPanel* Create() override;
  std::string getName() override { return "CheckListPanel"; }
  // The picture stretched over the whole rectangle.
  void renderPreview(irr::core::rect<int> rect) override;

 private:
  AircraftManager* aircraft;
};

#endif
