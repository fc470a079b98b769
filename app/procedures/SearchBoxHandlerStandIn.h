#ifndef SEARCHBOXHANDLERSTANDIN_H_INCLUDED
#define SEARCHBOXHANDLERSTANDIN_H_INCLUDED

#include "IProcedureFactory.h"

#include <irrlicht.h>

#include <functional>
#include <string>
#include <vector>

class IChart;
class IChartElement;
class ProcedureManager;
class SensorManager;
namespace units {
class UnitConverter;
}

// Stands in for the destination search until it exists. Bound to an edit box and a result
// list, it lists the elements whose names begin with the typed text (upper-cased) by their long
// labels, the first selected, and answers the chart index of the selected row.
//
// The location dialog binds the edit box and the list alone (at most MAX_RESULTS rows). The
// new-leg dialog binds the whole search: the rows are the direct-to factory's
// findMatchingElements, a selected row lists every factory's offers for it (registration
// order), the direct buttons put a direct-to to it into the plan (after the active leg, or where
// the plan grows least) and answer 1, the check box switches the search and the preview off.
// No recent or nearest destinations: those buttons do nothing, and finish only logs the choice.
class SearchBoxHandlerStandIn {
 public:
  static constexpr int NO_ELEMENT = -9999999;
  static constexpr int MAX_RESULTS = 50;

  // chart: the chart database of the moment (null: none); units: for the labels; log: a line
  // for the program's log (empty: none); procedures: the flight plan the direct buttons and
  // the offers use; sensors: the aircraft's position for the distance and bearing (empty or
  // null: none).
  SearchBoxHandlerStandIn(std::function<IChart*()> chart, const units::UnitConverter* units,
                          std::function<void(const std::string&)> log = {},
                          std::function<ProcedureManager*()> procedures = {},
                          std::function<SensorManager*()> sensors = {});

  // The location dialog's binding (null widgets are left out): the edit box is emptied, the
  // list cleared.
  void init(irr::gui::IGUIEditBox* edit, irr::gui::IGUIListBox* results,
            irr::gui::IGUIButton* recent);
  // The new-leg dialog's binding (null widgets are left out). The edit box gets the element's
  // name (without one the active leg's destination, else the prompt) and the list its matches,
  // the element's row selected with its offers listed. keepProcedureSelection: a new list of
  // offers for the same element keeps the selected offer.
  void init(IChartElement* element, int chartIndex, irr::gui::IGUIEditBox* edit,
            irr::gui::IGUIListBox* results, irr::gui::IGUIStaticText* info,
            irr::gui::IGUICheckBox* check, irr::gui::IGUIButton* recent,
            irr::gui::IGUIButton* nearest, irr::gui::IGUIButton* directAfterCurrent,
            irr::gui::IGUIListBox* procedures, irr::gui::IGUIButton* directShortest,
            bool keepProcedureSelection);
  // Events of the bound widgets; other events are left alone. 1 when a direct-to leg was put
  // into the plan (the dialog then ends), else 0.
  int processEvent(const irr::SEvent& event);
  // The chart index of the selected row; NO_ELEMENT without a list, rows or selection.
  int getSelectedChartElement() const;
  // The offer selected in the offers list; null when none is.
  const IndicatedProcedure* getSelectedProcedure() const;
  // The selected offer's preview by its factory, unless the check box is checked.
  void renderPreview(irr::core::rect<irr::s32> area);
  // Logs the chosen destination ("Destination chosen: " and its long label); nothing without one.
  void finish();

  const std::vector<int>& getResults() const { return results; }
  const std::vector<IndicatedProcedure>& getOffers() const { return offers; }

  // What the edit box shows when there is nothing to search for yet.
  static constexpr const wchar_t* PROMPT = L"Location identifier/name";

 private:
  void calculateDestination();
  void listOffers();
  void showDistanceAndBearing();
  void setSearchEnabled(bool enabled);
  int addDirectTo(bool afterCurrent);
  ProcedureManager* plan() const;
  IChart* database() const;

  std::function<IChart*()> chart;
  const units::UnitConverter* units;
  std::function<void(const std::string&)> log;
  std::function<ProcedureManager*()> procedures;
  std::function<SensorManager*()> sensors;
  irr::gui::IGUIEditBox* edit = nullptr;
  irr::gui::IGUIListBox* list = nullptr;
  irr::gui::IGUIStaticText* info = nullptr;
  irr::gui::IGUICheckBox* check = nullptr;
  irr::gui::IGUIButton* recent = nullptr;
  irr::gui::IGUIButton* nearest = nullptr;
  irr::gui::IGUIButton* direct = nullptr;
  irr::gui::IGUIListBox* offerList = nullptr;
  irr::gui::IGUIButton* intermediate = nullptr;
  bool keepProcedureSelection = false;
  // The new-leg binding: rows come from the direct-to factory's search.
  bool legSearch = false;
  std::vector<int> results;
  std::vector<IndicatedProcedure> offers;
  // The element the offers are for; NO_ELEMENT for none.
  int offersFor = NO_ELEMENT;
};

#endif
