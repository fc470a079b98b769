#ifndef SEARCHBOXHANDLERSTANDIN_H_INCLUDED
#define SEARCHBOXHANDLERSTANDIN_H_INCLUDED

#include <irrlicht.h>

#include <functional>
#include <vector>

class IChart;
namespace units {
class UnitConverter;
}

// Stands in for the destination search until it exists: bound to an edit box and a result
// list, it lists the elements whose names begin with the typed text (upper-cased) by their long
// labels, at most MAX_RESULTS of them, the first selected, and answers the chart index of the
// selected row. No recent or nearest destinations: the recent button does nothing and finish
// only logs the choice.
class SearchBoxHandlerStandIn {
 public:
  static constexpr int NO_ELEMENT = -9999999;
  static constexpr int MAX_RESULTS = 50;

  // chart: the chart database of the moment (null: none); units: for the labels.
  SearchBoxHandlerStandIn(std::function<IChart*()> chart, const units::UnitConverter* units);

  // Binds the widgets (null ones are left out): the edit box is emptied, the list cleared.
  void init(irr::gui::IGUIEditBox* edit, irr::gui::IGUIListBox* results,
            irr::gui::IGUIButton* recent);
  // Typed text in the bound edit box gives new results; other events are left alone.
  void processEvent(const irr::SEvent& event);
  // The chart index of the selected row; NO_ELEMENT without a list, rows or selection.
  int getSelectedChartElement() const;
  // Logs the chosen destination ("Destination chosen: " and its long label); nothing without one.
  void finish();

  const std::vector<int>& getResults() const { return results; }

 private:
  void calculateDestination();

  std::function<IChart*()> chart;
  const units::UnitConverter* units;
  irr::gui::IGUIEditBox* edit = nullptr;
  irr::gui::IGUIListBox* list = nullptr;
  std::vector<int> results;
};

#endif
