/*
 * Runs a destination search on widgets that belong to the caller and, in leg search, lists the
 * procedures offered for the selected destination. One of the two init overloads has to bind the
 * widgets first; after that processEvent turns GUI events into a new search, a new offer list or a
 * direct leg in the plan. The results and offers vectors match the rows of their list boxes, so a
 * selected row serves as the index and both sides must change together. Chart, plan and sensors
 * are asked for through callbacks at each use, and the chart and plan are checked for null each
 * time.
 */
#include "SearchBoxHandlerStandIn.h"

#include "AircraftState.h"
#include "DirectProcedure.h"
#include "GeneralProcedureFactory.h"
#include "Geodesy.h"
#include "IChart.h"
#include "ProcedureManager.h"
#include "StringUtils.h"
#include "UnitConverter.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double METRES_PER_NM = 1852.0;

bool isFrom(const irr::SEvent& event, irr::gui::EGUI_EVENT_TYPE type,
            const irr::gui::IGUIElement* element) {
  // Without the null test, an event that has no caller would match a widget that is not bound.
  return element && event.EventType == irr::EET_GUI_EVENT &&
         event.GUIEvent.EventType == type && event.GUIEvent.Caller == element;
}

// The name the search finds the element by: its first search name, else its short label.
std::string searchName(const IChartElement& element, const units::UnitConverter* units) {
  if (element.getTrieInsertionNameCount() > 0) return element.getTrieInsertionName(0);
  return element.getIndicatedLabel(false, units);
}

// Marks the whole text, so that what is typed next replaces it (the box's own Ctrl+A).
void selectAll(irr::gui::IGUIEditBox* box) {
  // The key event goes straight to the box and not through the GUI environment, so the box need
  // not have the focus.
  if (!box) return;
  irr::SEvent e;
  e.EventType = irr::EET_KEY_INPUT_EVENT;
  e.KeyInput.Key = irr::KEY_KEY_A;
  e.KeyInput.Char = L'a';
  e.KeyInput.Shift = false;
  e.KeyInput.Control = true;
  e.KeyInput.PressedDown = true;
  box->OnEvent(e);
}

}  // namespace

// A callback may be left empty: it is tested before each call, and an empty chart or plan callback
// counts as a null result.
SearchBoxHandlerStandIn::SearchBoxHandlerStandIn(std::function<IChart*()> chart,
                                                 const units::UnitConverter* units,
                                                 std::function<void(const std::string&)> log,
                                                 std::function<ProcedureManager*()> procedures,
                                                 std::function<SensorManager*()> sensors)
    : chart(std::move(chart)), units(units), log(std::move(log)),
      procedures(std::move(procedures)), sensors(std::move(sensors)) {}

IChart* SearchBoxHandlerStandIn::database() const {
  return chart ? chart() : nullptr;
}

ProcedureManager* SearchBoxHandlerStandIn::plan() const {
  return procedures ? procedures() : nullptr;
}

// Binds a plain search without legs. The widgets of an earlier leg search are forgotten, and with
// legSearch off processEvent reacts to text changes only. The button is not used.
void SearchBoxHandlerStandIn::init(irr::gui::IGUIEditBox* editBox,
                                   irr::gui::IGUIListBox* resultList, irr::gui::IGUIButton*) {
  edit = editBox;
  list = resultList;
  info = nullptr;
  check = nullptr;
  recent = nearest = direct = intermediate = nullptr;
  offerList = nullptr;
  legSearch = false;
  results.clear();
  offers.clear();
  // No element matches the old offers any more, so the next listOffers does not carry over a row
  // from an earlier binding.
  offersFor = NO_ELEMENT;
  if (list) list->clear();
  if (edit) edit->setText(L"");
}

void SearchBoxHandlerStandIn::init(IChartElement* element, int chartIndex,
                                   irr::gui::IGUIEditBox* editBox,
                                   irr::gui::IGUIListBox* resultList,
                                   irr::gui::IGUIStaticText* infoText,
                                   irr::gui::IGUICheckBox* checkBox,
                                   irr::gui::IGUIButton* recentButton,
                                   irr::gui::IGUIButton* nearestButton,
                                   irr::gui::IGUIButton* directAfterCurrent,
                                   irr::gui::IGUIListBox* procedureList,
                                   irr::gui::IGUIButton* directShortest, bool keepSelection) {
  edit = editBox;
  list = resultList;
  info = infoText;
  check = checkBox;
  recent = recentButton;
  nearest = nearestButton;
  direct = directAfterCurrent;
  offerList = procedureList;
  intermediate = directShortest;
  keepProcedureSelection = keepSelection;
  legSearch = true;
  results.clear();
  offers.clear();
  offersFor = NO_ELEMENT;
  if (list) list->clear();
  if (offerList) offerList->clear();
  if (info) info->setText(L"");
  // The checkbox keeps the state it came with; if it is already ticked, the search starts
  // disabled.
  setSearchEnabled(!check || !check->isChecked());

  // Without an element the destination of the active leg is the one to start from.
  ProcedureManager* manager = plan();
  // The index is replaced together with the element, because the row loop below looks for it in
  // the results.
  if (!element && manager) {
    const IProcedure* current = manager->getCurrentProcedure();
    IChart* chartNow = database();
    if (current && current->getLocationType() == 2 && chartNow) {
      chartIndex = current->getLocationChartIndex();
      element = chartNow->getChartElement(chartIndex);
    }
  }
  // With nothing to start from, no search runs and both lists stay empty until the user types over
  // the marked prompt.
  if (!element) {
    if (edit) edit->setText(PROMPT);
    selectAll(edit);
    return;
  }
  if (edit) edit->setText(convertUtf8ToWString(searchName(*element, units)).c_str());
  selectAll(edit);
  // Setting the text from code raises no change event in Irrlicht, so the search has to be started
  // by hand.
  calculateDestination();
  // The element itself, when the search lists it (a name shared by many may push it out).
  if (list) {
    // If no row matches, the first one stays selected, as calculateDestination left it.
    for (size_t row = 0; row < results.size(); ++row) {
      if (results[row] == chartIndex) list->setSelected(int(row));
    }
  }
  listOffers();
}

// Returns 1 only after a direct leg went into the plan, and 0 for everything else, handled or not.
int SearchBoxHandlerStandIn::processEvent(const irr::SEvent& event) {
  if (isFrom(event, irr::gui::EGET_EDITBOX_CHANGED, edit)) {
    calculateDestination();
    // A new search changes the selected destination, so the offers of the previous one must be
    // replaced too.
    if (legSearch) listOffers();
    return 0;
  }
  if (!legSearch) return 0;
  if (isFrom(event, irr::gui::EGET_LISTBOX_CHANGED, list) ||
      isFrom(event, irr::gui::EGET_LISTBOX_SELECTED_AGAIN, list)) {
    listOffers();
    return 0;
  }
  if (isFrom(event, irr::gui::EGET_CHECKBOX_CHANGED, check)) {
    setSearchEnabled(!check->isChecked());
    return 0;
  }
  // Has to follow the checkbox's own event: tested earlier, it would swallow the very tick that
  // disables the widgets.
  if (check && check->isChecked()) return 0;
  if (isFrom(event, irr::gui::EGET_BUTTON_CLICKED, direct)) return addDirectTo(true);
  if (isFrom(event, irr::gui::EGET_BUTTON_CLICKED, intermediate)) return addDirectTo(false);
  // The recent and the nearest destinations come with the destination search.
  return 0;
}

void SearchBoxHandlerStandIn::calculateDestination() {
  if (!edit || !list) return;
  const std::wstring text = edit->getText();
  // An empty text keeps the rows: the user is about to type anew.
  if (text.empty() && !legSearch) return;
  ProcedureManager* manager = plan();
  auto* factory =
      manager ? dynamic_cast<GeneralProcedureFactory*>(
                    manager->findProcedureFactorybyType(IProcedure::Direct))
              : nullptr;
  // Leg search uses the search of the plan's direct factory. Without a plan, or when the factory
  // is of another type, the static search steps in, with metric units if none were given.
  if (legSearch && factory) {
    factory->findMatchingElements(edit, list, results);
  } else {
    const units::UnitConverter metric(false);
    GeneralProcedureFactory::findMatchingElements(database(), units ? *units : metric, text,
                                                  MAX_RESULTS, list, results);
  }
  // Selecting the first row gives listOffers a destination to work on.
  if (!results.empty()) list->setSelected(0);
}

void SearchBoxHandlerStandIn::listOffers() {
  const int index = getSelectedChartElement();
  // The selected row and the old offersFor are read before both are overwritten. If row 2 was
  // selected and the same element is listed again, row 2 is selected again, provided there are
  // still at least three offers; another element starts without a selection.
  const int selectedRow = offerList ? offerList->getSelected() : -1;
  const bool keep = keepProcedureSelection && index == offersFor && selectedRow >= 0;
  offers.clear();
  offersFor = index;
  if (offerList) offerList->clear();
  // Reads offersFor, so it must come after the assignment above.
  showDistanceAndBearing();
  IChart* chartNow = database();
  IChartElement* element = chartNow ? chartNow->getChartElement(index) : nullptr;
  ProcedureManager* manager = plan();
  if (!element || !manager) return;
  for (unsigned i = 0; i < manager->getProcedureFactoryCount(); ++i) {
    IProcedureFactory* factory = manager->getProcedureFactory(int(i));
    if (!factory) continue;
    for (IndicatedProcedure& offer : factory->getPossibleProcedures(element, index)) {
      // Only the factory that made it may set it up.
      offer.factory = factory;
      offers.push_back(std::move(offer));
    }
  }
  if (!offerList) return;
  for (const IndicatedProcedure& offer : offers)
    offerList->addItem(convertUtf8ToWString(offer.label).c_str());
  if (keep && selectedRow < int(offers.size())) offerList->setSelected(selectedRow);
}

void SearchBoxHandlerStandIn::showDistanceAndBearing() {
  if (!info) return;
  // Emptied first, so that an early return leaves no values of the previous destination on show.
  info->setText(L"");
  IChart* chartNow = database();
  const IChartElement* element = chartNow ? chartNow->getChartElement(offersFor) : nullptr;
  const AircraftState state = readAircraftState(sensors ? sensors() : nullptr);
  if (!element || !state.havePosition) return;
  const ChartPosition target = element->getPosition();
  const double distance = calcDistance2(state.position, target) / METRES_PER_NM;
  const double bearing = calcBearing2(state.position, target);
  if (!std::isfinite(distance) || !std::isfinite(bearing)) return;
  wchar_t text[64];
  // The remainder is taken after rounding: 27780 metres at 359.7 degrees reads 15.0 NM, 000, not
  // 360.
  std::swprintf(text, 64, L"%.1f NM, %03d\u00b0", distance, int(std::lround(bearing)) % 360);
  info->setText(text);
}

void SearchBoxHandlerStandIn::setSearchEnabled(bool enabled) {
  // The checkbox is left out on purpose of this list, since it must stay usable to switch the
  // search on again. The casts give the list one common element type.
  for (irr::gui::IGUIElement* element :
       {static_cast<irr::gui::IGUIElement*>(edit), static_cast<irr::gui::IGUIElement*>(list),
        static_cast<irr::gui::IGUIElement*>(recent), static_cast<irr::gui::IGUIElement*>(nearest),
        static_cast<irr::gui::IGUIElement*>(direct),
        static_cast<irr::gui::IGUIElement*>(offerList),
        static_cast<irr::gui::IGUIElement*>(intermediate)}) {
    if (element) element->setEnabled(enabled);
  }
}

int SearchBoxHandlerStandIn::addDirectTo(bool afterCurrent) {
  ProcedureManager* manager = plan();
  IChart* chartNow = database();
  const int index = getSelectedChartElement();
  // Checked before the leg is created, so a return of 0 leaves the plan untouched.
  if (!manager || !chartNow || !chartNow->getChartElement(index)) return 0;
  auto* leg = new DirectProcedure(chartNow, index,
                                  manager->findProcedureFactorybyType(IProcedure::Direct));
  if (afterCurrent) {
    manager->addProcedureAfterCurrent(leg);
  } else {
    manager->insertShortest(leg);
  }
  // Comes after the insertion so that the course list takes in the new leg.
  manager->calculateCourseList(true, false);
  return 1;
}

int SearchBoxHandlerStandIn::getSelectedChartElement() const {
  if (!list) return NO_ELEMENT;
  const int row = list->getSelected();
  return row >= 0 && row < int(results.size()) ? results[size_t(row)] : NO_ELEMENT;
}

// The pointer leads into offers and is valid only until the next listOffers or init; copy the
// offer to keep it longer.
const IndicatedProcedure* SearchBoxHandlerStandIn::getSelectedProcedure() const {
  if (!offerList) return nullptr;
  const int row = offerList->getSelected();
  return row >= 0 && row < int(offers.size()) ? &offers[size_t(row)] : nullptr;
}

void SearchBoxHandlerStandIn::renderPreview(irr::core::rect<irr::s32> area) {
  if (check && check->isChecked()) return;
  const IndicatedProcedure* offer = getSelectedProcedure();
  if (!offer || !offer->factory) return;
  // The factory takes a pointer it may write through, so it gets a copy and the listed offer stays
  // as it is.
  IndicatedProcedure copy = *offer;
  offer->factory->renderPreview(&copy, area);
}

// Only logs the choice; the widgets stay bound and the plan is not changed.
void SearchBoxHandlerStandIn::finish() {
  IChart* chartNow = database();
  const IChartElement* element = chartNow ? chartNow->getChartElement(getSelectedChartElement())
                                          : nullptr;
  if (element && log) log("Destination chosen: " + element->getIndicatedLabel(true, units) + "\n");
}
