/*
 * Turns text typed into a bound edit box into rows of a list box, and the selected row back into a
 * chart index. Each change event of the edit box reruns the search, which refills the rows and
 * results side by side, so a row number is also a position in results. The chart callback is asked
 * anew for every search and at finish, so the database may change or be absent between calls.
 */
#include "dialogs/SearchBoxHandlerStandIn.h"

#include "IChart.h"
#include "Logger.h"
#include "StringUtils.h"

SearchBoxHandlerStandIn::SearchBoxHandlerStandIn(std::function<IChart*()> chart,
                                                 const units::UnitConverter* units)
    : chart(std::move(chart)), units(units) {}

void SearchBoxHandlerStandIn::init(irr::gui::IGUIEditBox* editBox,
                                   irr::gui::IGUIListBox* resultList, irr::gui::IGUIButton*) {
  edit = editBox;
  list = resultList;
  results.clear();
  if (list) list->clear();
  if (edit) edit->setText(L"");
}

void SearchBoxHandlerStandIn::processEvent(const irr::SEvent& event) {
  if (event.EventType == irr::EET_GUI_EVENT &&
      event.GUIEvent.EventType == irr::gui::EGET_EDITBOX_CHANGED && edit &&
      event.GUIEvent.Caller == edit) {
    calculateDestination();
  }
}

void SearchBoxHandlerStandIn::calculateDestination() {
  if (!edit || !list) return;
  const std::string text = convertStringToUpper(convertWStringToUtf8String(edit->getText()));
  // An empty text keeps the rows: the user is about to type anew.
  if (text.empty()) return;
  // Both are emptied before the database is asked for, so without one no old index stays behind.
  results.clear();
  list->clear();
  IChart* database = chart ? chart() : nullptr;
  if (!database) return;
  for (int index : database->getMatchingChartElements(text, MAX_RESULTS)) {
    if (int(results.size()) >= MAX_RESULTS) break;
    const IChartElement* element = database->getChartElement(index);
    if (!element) continue;
    // Index and row are added as a pair; an element skipped above leaves no gap between them.
    results.push_back(index);
    list->addItem(convertUtf8ToWString(element->getIndicatedLabel(true, units)).c_str());
  }
  if (!results.empty()) list->setSelected(0);
}

int SearchBoxHandlerStandIn::getSelectedChartElement() const {
  if (!list) return NO_ELEMENT;
  const int row = list->getSelected();
  // With three results, row 2 gives results[2]; no selection (-1) gives NO_ELEMENT.
  return row >= 0 && row < int(results.size()) ? results[size_t(row)] : NO_ELEMENT;
}

void SearchBoxHandlerStandIn::finish() {
  IChart* database = chart ? chart() : nullptr;
  const IChartElement* element =
      database ? database->getChartElement(getSelectedChartElement()) : nullptr;
  if (element) logLine("Destination chosen: " + element->getIndicatedLabel(true, units) + "\n");
}
