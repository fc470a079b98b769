#ifndef DETAILSPANEL_H_INCLUDED
#define DETAILSPANEL_H_INCLUDED

#include "IDetailsPanel.h"

#include <irrlicht.h>

#include <string>

class CHyperTextElement;
class IChart;
class IChartElement;
class ICommonAppContext;
class PanelManager;
class ProcedureManager;

// What one chart element is: its label as the caption of a button that opens a search for
// another element, a sketch by its renderer, its COM and NAV frequencies, its description page
// and the decoded METAR and TAF held for it, with buttons for an outside web map and the help
// page. Two uses: the panel manager's own instance (ownInstance) runs the modal details view
// and has Ok and a go-to button; the "Details" panel kind of a layout follows the flight plan's
// destination until the user chooses an element. Chart elements are looked up by index anew
// whenever needed: the database's cache owns them.
class DetailsPanel : public IDetailsPanel {
 public:
  // The no-element marker of chart indices.
  static constexpr int NO_ELEMENT = -9999999;

  DetailsPanel(ICommonAppContext* context, bool ownInstance);
  ~DetailsPanel() override;
  DetailsPanel(const DetailsPanel&) = delete;
  DetailsPanel& operator=(const DetailsPanel&) = delete;

  // --- IPanel
  void OnPageChange() override;
  void render(irr::core::rect<int> rect) override;
  // False (consumed) only for a click on the caption button.
  bool processEvent(irr::SEvent event) override;
  std::string getName() override { return "Details"; }
  // Chart indices may mean other elements now: follow the destination again.
  void OnChartChanged() override;
  void OnProcedureChanged() override;
  void OnHideGUI() override;
  void OnFISDataChanged(bool changed) override;

  // --- IDetailsPanel
  void setChartElement(bool backPressedState, IChartElement* element, int index) override;
  bool getBackPressedState() override { return backPressed; }
  void leave() override { backPressed = true; }
  // Whether the weather box shows weather (not "No weather available.").
  bool showsWeather() const { return !weatherPage.empty() && weatherPage != htiString2; }

  // Shows or hides the page's elements (the go-to button only with procedures possible); the
  // search window keeps its state.
  void setVisible(bool visible);
  void setSearchBoxEnabled(bool enabled);
  // Announces and opens the outside web map at the shown element (nothing opens without one).
  void gotoMaps();

  // For the tests and the panel manager's view.
  int getShownIndex() const { return shownIndex; }
  int getChosenIndex() const { return chosenIndex; }
  bool isUsingCurrentDestination() const { return useCurrentDestination; }
  bool areProceduresPossible() const { return proceduresPossible; }
  irr::gui::IGUIButton* getSelectButton() const { return selectButton; }
  irr::gui::IGUIButton* getMapsButton() const { return mapsButton; }
  irr::gui::IGUIButton* getGotoButton() const { return gotoButton; }
  irr::gui::IGUIButton* getHelpButton() const { return helpButton; }
  irr::gui::IGUIButton* getOkButton() const { return okButton; }
  irr::gui::IGUIListBox* getFrequencyList() const { return frequencyList; }
  CHyperTextElement* getDescriptionText() const { return descriptionText; }
  CHyperTextElement* getWeatherText() const { return weatherText; }
  irr::gui::IGUIWindow* getSearchWindow() const { return searchWindow; }
  irr::gui::IGUICheckBox* getCurrentDestinationBox() const { return currentDestinationBox; }
  irr::gui::IGUIEditBox* getSearchEdit() const { return searchEdit; }
  irr::gui::IGUIListBox* getSearchList() const { return searchList; }
  irr::gui::IGUIButton* getRecentButton() const { return recentButton; }
  irr::gui::IGUIButton* getNearestButton() const { return nearestButton; }
  irr::gui::IGUIButton* getCancelButton() const { return cancelButton; }
  irr::gui::IGUIButton* getSearchOkButton() const { return searchOkButton; }
  // The hypertext the weather page shows now.
  const std::string& getWeatherPage() const { return weatherPage; }
  // The hypertext the description shows now.
  const std::string& getDescriptionPage() const { return descriptionPage; }
  // The sketch area of the last render; empty without an element.
  const irr::core::rect<int>& getSketchArea() const { return sketchArea; }

  // The description page while no element is shown, and the weather page without weather.
  static const std::string htiString;
  static const std::string htiString2;
  // The description page when an element was asked for that is not there (nothing selected).
  static const std::string htiNothingSelected;

 private:
  PanelManager* panelManager() const;
  IChart* chart() const;
  ProcedureManager* procedures() const;
  IChartElement* lookUp(int index) const;
  // The chart index of the flight plan's destination: the first leg at or after the active
  // one that leads to a chart element, else the active leg's element; NO_ELEMENT for none.
  int destinationIndex() const;
  void fillCaption(IChartElement* element);
  void rebuildWeatherPage();
  void showPage(CHyperTextElement* text, const std::string& page);
  // Keeps the page and shows it once the text element exists.
  void showDescription(const std::string& page);
  void onSearchOk();
  void onHelp();
  void onGoto();
  void openSearchWindow();

  ICommonAppContext* context;
  irr::gui::IGUIEnvironment* environment;
  irr::gui::IGUIButton* selectButton = nullptr;
  irr::gui::IGUIButton* mapsButton = nullptr;
  irr::gui::IGUIButton* gotoButton = nullptr;
  irr::gui::IGUIButton* helpButton = nullptr;
  irr::gui::IGUIListBox* frequencyList = nullptr;
  CHyperTextElement* descriptionText = nullptr;
  CHyperTextElement* weatherText = nullptr;
  irr::gui::IGUIButton* okButton = nullptr;
  irr::gui::IGUIWindow* searchWindow = nullptr;
  irr::gui::IGUICheckBox* currentDestinationBox = nullptr;
  irr::gui::IGUIEditBox* searchEdit = nullptr;
  irr::gui::IGUIListBox* searchList = nullptr;
  irr::gui::IGUIButton* recentButton = nullptr;
  irr::gui::IGUIButton* nearestButton = nullptr;
  irr::gui::IGUIButton* cancelButton = nullptr;
  irr::gui::IGUIButton* searchOkButton = nullptr;
  bool proceduresPossible = false;
  int screenWidth = 0;
  int screenHeight = 0;
  bool useCurrentDestination = true;
  int chosenIndex = NO_ELEMENT;
  int shownIndex = NO_ELEMENT;
  bool backPressed = true;
  bool weatherDirty = false;
  std::string weatherPage;
  std::string descriptionPage;
  irr::core::rect<int> sketchArea;
};

#endif
