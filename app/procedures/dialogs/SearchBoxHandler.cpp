/*
 * Turns what is typed or clicked in a destination search into rows of chart elements, measures the
 * selected one from the aircraft and gathers the legs that the procedure factories offer for it.
 * New search text goes through calculateDestination, which fills the result rows and ends in
 * calculateProcedures for the figures and offers; a new row or a toggled position box goes to
 * calculateProcedures directly. The vectors results and offers run parallel to the rows of their
 * list boxes, so each must change together with its list. The recent destinations are shared by
 * the whole process: a handler's constructor reads them from the file and finish writes them back.
 */
#include "SearchBoxHandler.h"

#include "AircraftState.h"
#include "AirportElement.h"
#include "DirectProcedure.h"
#include "FileUtils.h"
#include "RegularFile.h"
#include "Geodesy.h"
#include "IChart.h"
#include "ICommonAppContext.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "ProcedureManager.h"
#include "StringUtils.h"
#include "UnitFactors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <utility>

namespace {

// The search radius stops growing once this many airports are found. The result can hold more,
// since the radius that reaches the count is taken whole.
constexpr int NEAREST_WANTED = 5;
constexpr int NEAREST_MAX_RADIUS_NM = 50;
constexpr int NAME_MATCH_LIMIT = 100;
const char* const RECENT_FILE = "data/recent";
const char* const NO_ELEVATION = "Error: No elevation available.";
const wchar_t* const NO_DISTANCE = L"Distance [NM]: n/A\nBearing [\u00b0]: n/A";

// False for null and for any element that is not an airport, so the cast is tried only on elements
// that report the airport type.
bool isHeliport(const IChartElement* element) {
  if (!element || element->getType() != IChartElement::AIRPORT) return false;
  const auto* airport = dynamic_cast<const AirportElement*>(element);
  return airport && airport->heliport;
}

// Elements other than airports give false, so a missing elevation holds back the offers for
// airports alone.
bool hasUnknownElevation(const IChartElement* element) {
  if (!element || element->getType() != IChartElement::AIRPORT) return false;
  const auto* airport = dynamic_cast<const AirportElement*>(element);
  return airport && airport->elevation == AirportElement::kUnknownElevation;
}

// Sorting comes first because std::unique drops only neighbouring duplicates: 7, 3, 7 becomes 3,
// 7, 7 and then 3, 7. The order passed in is lost.
void sortUnique(std::vector<int>& indices) {
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
}

// An unbound widget is null and must not match an event that carries no caller, hence the first
// test. The event type is tested before GUIEvent is read because the event's payloads share one
// union.
bool isGuiEvent(const irr::SEvent& event, irr::gui::EGUI_EVENT_TYPE type,
                const irr::gui::IGUIElement* caller) {
  return caller && event.EventType == irr::EET_GUI_EVENT &&
         event.GUIEvent.EventType == type && event.GUIEvent.Caller == caller;
}

// Posts one half of a key stroke, so a full stroke takes a second call with pressed false. A local
// SEvent starts with indeterminate fields, which is why Shift and Control are set even when they
// are off.
void postKey(irr::IrrlichtDevice* device, irr::EKEY_CODE key, wchar_t character, bool control,
             bool pressed) {
  irr::SEvent event;
  event.EventType = irr::EET_KEY_INPUT_EVENT;
  event.KeyInput.Key = key;
  event.KeyInput.Char = character;
  event.KeyInput.Shift = false;
  event.KeyInput.Control = control;
  event.KeyInput.PressedDown = pressed;
  device->postEventFromUser(event);
}

void enable(irr::gui::IGUIElement* element, bool on) {
  if (element) element->setEnabled(on);
}

}  // namespace

// --- The recent destinations ---------------------------------------------------------------

RecentDestinations::RecentDestinations() { slots.fill(NO_ELEMENT); }

// The result does not depend on where start stood before, because all slots are emptied and
// entries are counted from start. A file with two values A and B ends with A as entry 13 and B as
// entry 14. An incomplete group of bytes at the end fails the read and is dropped.
void RecentDestinations::load(const std::string& path) {
  slots.fill(NO_ELEMENT);
  std::ifstream in;
  openRegularFile(in, path);
  unsigned char bytes[4];
  // Every value goes to the slot after the last one, so the last 15 of the file remain in file
  // order and a short file fills the back entries.
  while (in && in.read(reinterpret_cast<char*>(bytes), 4)) {
    // Assembling the value byte by byte makes the file independent of the machine's byte order.
    // The casts come before the shifts so that the top byte is not shifted into the sign bit of an
    // int.
    const uint32_t value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                           uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    slots[size_t(start)] = int32_t(value);
    start = (start + 1) % COUNT;
  }
}

// Entries are counted from start and wrap around: with start at 14, entry 2 is in slot 1.
int RecentDestinations::entry(int i) const {
  if (i < 0 || i >= COUNT) return NO_ELEMENT;
  return slots[size_t((start + i) % COUNT)];
}

// An index already in the ring is taken out before it is put in front, so it never appears twice
// through this method. With A, B, C, D in front, recording C moves D and all later entries up one
// place, then C goes in before A, giving C, A, B, D. Entry 14 needs no search, since the new front
// takes over its slot anyway.
void RecentDestinations::record(int chartIndex) {
  for (int k = 0; k < COUNT - 1; ++k) {
    if (entry(k) != chartIndex) continue;
    // Close the gap: entry 14 is duplicated at 13 and overwritten by the new front below.
    for (int j = k; j < COUNT - 1; ++j) slots[size_t((start + j) % COUNT)] = entry(j + 1);
    break;
  }
  // COUNT is added before subtracting so that the remainder cannot be negative: start 0 steps back
  // to 14.
  start = (start + COUNT - 1) % COUNT;
  slots[size_t(start)] = chartIndex;
}

// Writes the entries in ring order, not slot order, so loading the 15 values again restores the
// same sequence wherever start stands. The empty marker -9999999 becomes the bytes 81 69 67 FF in
// hexadecimal.
std::string RecentDestinations::serialize() const {
  std::string bytes;
  bytes.reserve(COUNT * 4);
  for (int i = 0; i < COUNT; ++i) {
    const uint32_t value = uint32_t(int32_t(entry(i)));
    for (int b = 0; b < 4; ++b) bytes.push_back(char((value >> (8 * b)) & 0xFF));
  }
  return bytes;
}

bool RecentDestinations::save(const std::string& path) const {
  return saveFileAtomically(path, serialize());
}

// The ring is created empty at the first call and then lives until the process ends; it has
// contents only after a load or a record.
RecentDestinations& recentDestinations() {
  static RecentDestinations ring;
  return ring;
}

// --- Finding destinations ------------------------------------------------------------------

void orderByDistance(IChartElementSource& chart, const std::optional<ChartPosition>& position,
                    std::vector<int>& indices) {
  // Each element is fetched once: the comparator would fetch it at every comparison.
  std::vector<std::pair<double, int>> keyed;
  keyed.reserve(indices.size());
  for (const int index : indices) {
    const IChartElement* element = chart.getChartElement(index);
    if (!element) continue;
    double distance = position ? calcDistance2(*position, element->getPosition()) : 0.0;
    // A NaN would break the strict ordering that std::sort requires. As infinity, an element that
    // cannot be measured sorts behind the others.
    if (!std::isfinite(distance)) distance = HUGE_VAL;
    keyed.emplace_back(distance, index);
  }
  if (position) {
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
  }
  indices.clear();
  for (const auto& entry : keyed) indices.push_back(entry.second);
}

// Each pass searches again from the centre and replaces the candidates of the pass before. If 12
// NM holds three airports and 13 NM holds six, all six are returned; if 50 NM still holds fewer
// than five, those few are returned.
std::vector<int> findNearestAirports(IChartElementSource& chart,
                                     const std::optional<ChartPosition>& position) {
  std::vector<int> candidates;
  // Without a position "nearest" would mean nearest to 0 N 0 E.
  if (!position) return candidates;
  for (int radius = 1;
       radius <= NEAREST_MAX_RADIUS_NM && int(candidates.size()) < NEAREST_WANTED; ++radius) {
    candidates = chart.findChartElementsInVicinity(*position, radius, true, false);
    // Heliports go before the count is tested; otherwise they could end the search with too few
    // airports.
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&chart](int index) {
                                      return isHeliport(chart.getChartElement(index));
                                    }),
                     candidates.end());
    // An airport is listed once per leaf of the search square: count each once.
    sortUnique(candidates);
  }
  orderByDistance(chart, position, candidates);
  return candidates;
}

// The two marker texts must be matched before the name search, which would otherwise look for an
// element of that name. Recent entries keep the ring's order and are not sorted by distance. Name
// matches without a known position stay in ascending index order, as sortUnique leaves them.
std::vector<int> findDestinations(IChart& chart, const std::string& upperText,
                                  const std::optional<ChartPosition>& position,
                                  const RecentDestinations& recent) {
  std::vector<int> candidates;
  if (upperText == "---NRST---") return findNearestAirports(chart, position);
  if (upperText == "---RECENT---") {
    for (int i = 0; i < RecentDestinations::COUNT; ++i) {
      const int index = recent.entry(i);
      // The file may name elements of a package that is gone, or be no ring at all.
      if (index != RecentDestinations::NO_ELEMENT && chart.getChartElement(index))
        candidates.push_back(index);
    }
    return candidates;
  }
  candidates = chart.getMatchingChartElements(upperText, NAME_MATCH_LIMIT);
  sortUnique(candidates);
  orderByDistance(chart, position, candidates);
  return candidates;
}

std::wstring formatDistanceBearing(double distanceNM, double bearingDegrees) {
  if (!std::isfinite(distanceNM) || !std::isfinite(bearingDegrees)) return NO_DISTANCE;
  // Adding 0.5 and taking the floor rounds to the nearest degree: 274.5 gives 275. The angle is
  // normalised before rounding and not after, which is why 359.5 shows as 360 and not as 0.
  const int bearing = int(std::floor(Angle0to360(bearingDegrees) + 0.5));
  wchar_t text[96];
  std::swprintf(text, 96, L"Distance [NM]: %.1f\nBearing [\u00b0]: %d", distanceNM, bearing);
  return text;
}

std::wstring distanceBearingText(const std::optional<ChartPosition>& from, const ChartPosition& to) {
  if (!from) return NO_DISTANCE;
  // The division by METRES_PER_NM turns the distance into the nautical miles that the text
  // promises; the bearing runs from the first position to the second.
  return formatDistanceBearing(calcDistance2(*from, to) / METRES_PER_NM, calcBearing2(*from, to));
}

// The map holds pointers into combined, which must stay unchanged until the copies are made. A
// later offer with the same label overwrites the earlier pointer. Labels "ILS", "Direct", "ARC"
// come out as "ARC", "ILS", "Direct", so a caller that selects the last row gets "Direct" whenever
// it is offered.
std::vector<IndicatedProcedure> orderOffers(const std::vector<IndicatedProcedure>& combined) {
  std::map<std::string, const IndicatedProcedure*> byLabel;
  for (const IndicatedProcedure& offer : combined) byLabel[offer.label] = &offer;
  std::vector<IndicatedProcedure> ordered;
  const IndicatedProcedure* direct = nullptr;
  for (const auto& entry : byLabel) {
    if (entry.first == "Direct") {
      direct = entry.second;
    } else {
      ordered.push_back(*entry.second);
    }
  }
  if (direct) ordered.push_back(*direct);
  return ordered;
}

// The focus has to be set first, because the GUI hands key events to the focused element. Each key
// is pressed and released, so that none is left held down.
void focusTargetBox(irr::IrrlichtDevice* device, irr::gui::IGUIElement* element) {
  if (!device || !element) return;
  if (irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment()) gui->setFocus(element);
  postKey(device, irr::KEY_END, 0, false, true);
  postKey(device, irr::KEY_END, 0, false, false);
  postKey(device, irr::KEY_KEY_A, L'a', true, true);
  postKey(device, irr::KEY_KEY_A, L'a', true, false);
}

// --- The handler ---------------------------------------------------------------------------

SearchBoxHandler::SearchBoxHandler(ICommonAppContext* context) : context(context) {
  // Every handler reloads the shared ring: its file holds every change made so far.
  if (context) recentDestinations().load(context->getPath(RECENT_FILE));
}

SearchBoxHandler::~SearchBoxHandler() = default;

// Looked up at each use instead of being stored; null as soon as one link of the chain is missing,
// so callers must test the result.
IChart* SearchBoxHandler::chart() const {
  PanelServices* services = panelServices(context);
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  return panels ? panels->getChart() : nullptr;
}

ProcedureManager* SearchBoxHandler::procedureManager() const {
  PanelServices* services = panelServices(context);
  return services ? services->getProcedureManager() : nullptr;
}

// An empty result means that no usable position is known, which keeps a default position from
// being measured as if it were real.
std::optional<ChartPosition> SearchBoxHandler::currentPosition() const {
  PanelServices* services = panelServices(context);
  const AircraftState state = readAircraftState(services ? services->getSensorManager() : nullptr);
  if (!state.havePosition) return std::nullopt;
  return state.position;
}

// The order matters here: the remembered offer row is read before the procedure list is cleared,
// and the text is set before the focus call so that the selection covers it. Without an element
// the hint text stays in the box and is searched like a typed name.
void SearchBoxHandler::init(IChartElement* element_, int index_, irr::gui::IGUIEditBox* edit_,
                            irr::gui::IGUIListBox* results_, irr::gui::IGUIStaticText* info_,
                            irr::gui::IGUICheckBox* position_, irr::gui::IGUIButton* recent_,
                            irr::gui::IGUIButton* nearest_,
                            irr::gui::IGUIButton* directAfterCurrent_,
                            irr::gui::IGUIListBox* procedures_,
                            irr::gui::IGUIButton* directShortest_, bool keepSelection) {
  element = element_;
  index = index_;
  edit = edit_;
  resultList = results_;
  info = info_;
  positionBox = position_;
  recentButton = recent_;
  nearestButton = nearest_;
  directButton = directAfterCurrent_;
  procedureList = procedures_;
  shortestButton = directShortest_;

  offers.clear();
  results.clear();
  if (resultList) {
    resultList->clear();
    resultList->setEnabled(true);
  }
  if (edit) {
    edit->setText(HINT);
    edit->setEnabled(true);
    edit->setID(SEARCH_BOX_ID);
  }
  if (positionBox) positionBox->setChecked(false);
  enable(directButton, true);
  enable(shortestButton, true);
  if (info) info->setText(NO_DISTANCE);

  IChart* database = chart();
  if (!element) {
    ProcedureManager* manager = procedureManager();
    const IProcedure* current = manager ? manager->getCurrentProcedure() : nullptr;
    // The manager's null procedure stands for no active leg and is passed over. The chart index is
    // requested only from a leg whose location type is 2.
    if (current && current != manager->getNullProcedure() && current->getLocationType() == 2 &&
        database) {
      index = current->getLocationChartIndex();
      element = database->getChartElement(index);
    }
  }
  if (!element) {
    rememberedRow = 0;
    rememberedIndex = NO_ELEMENT;
  } else {
    const int previousIndex = rememberedIndex;
    // The row is read from the list just bound, which still holds its old selection at this point.
    // With keepSelection the row number is carried over even if the index differs, because
    // rememberedIndex is set to the new index below.
    if (!procedureList) {
      rememberedRow = 0;
    } else if (rememberedIndex == index || keepSelection) {
      rememberedRow = procedureList->getSelected();
    } else {
      // No row of this element's list: the offers then select their last row, "Direct". (The
      // previous list's last row would pick an arbitrary offer of a list of another length.)
      rememberedRow = -1;
    }
    std::printf("oldSelected: %i, tidx: %i, oldElement: %i\n", rememberedRow, index,
                previousIndex);
    rememberedIndex = index;
    // An element without names leaves the hint in the box; it is still listed, since
    // calculateDestination receives it directly.
    if (edit && element->getTrieInsertionNameCount() > 0)
      edit->setText(convertUtf8ToWString(element->getTrieInsertionName(0)).c_str());
  }

  if (procedureList) procedureList->clear();
  focusTargetBox(context ? context->getIrrlichtDevice() : nullptr, edit);
  calculateDestination(element, index);
  // calculateDestination returns early when the edit box or result list is unbound or the text is
  // empty, so the figures and offers are brought up to date here in any case.
  calculateProcedures();
}

// A given element bypasses the name search, so exactly the element meant is listed and not others
// that share its name. The two marker texts still win over it. Event handling passes null to
// search by the text alone.
void SearchBoxHandler::calculateDestination(IChartElement* given, int givenIndex) {
  if (!edit || !resultList) return;
  const std::string text = convertStringToUpper(convertWStringToUtf8String(edit->getText()));
  // An empty box is the start of new typing: what was found stays until then.
  if (text.empty()) return;
  IChart* database = chart();
  const std::optional<ChartPosition> position = currentPosition();

  std::vector<int> candidates;
  if (database) {
    if (text == "---NRST---" || text == "---RECENT---" || !given) {
      candidates = findDestinations(*database, text, position, recentDestinations());
    } else {
      candidates.push_back(givenIndex);
    }
  }

  // The lists and the vectors behind them are emptied together, so no old row can point into new
  // data.
  resultList->clear();
  results.clear();
  if (procedureList) procedureList->clear();
  offers.clear();
  const units::UnitConverter& units = panelUnits(panelServices(context));
  for (const int candidate : candidates) {
    const IChartElement* found = database ? database->getChartElement(candidate) : nullptr;
    // An index without an element gets neither a vector entry nor a row, which keeps both at the
    // same numbering.
    if (!found) continue;
    results.push_back(candidate);
    const irr::u32 row =
        resultList->addItem(convertUtf8ToWString(found->getIndicatedLabel(true, &units)).c_str());
    if (given && candidate == givenIndex) resultList->setSelected(int(row));
  }
  // Applies when no given element was selected above. The first row is the nearest match when a
  // position is known, or the newest entry of a recent search.
  if (!results.empty() && resultList->getSelected() < 0) resultList->setSelected(0);
  // Also without a row: the figures of the element found before would stand for the text typed.
  calculateProcedures();
}

// Rebuilds the figures and offers from the current selection without touching the result rows.
// While the position box is checked, the factories are asked with a null element and index 0, and
// the figures show n/A.
void SearchBoxHandler::calculateProcedures() {
  const std::optional<ChartPosition> position = currentPosition();
  const bool checked = positionBox && positionBox->isChecked();
  offers.clear();
  if (procedureList) procedureList->clear();

  IChartElement* target = nullptr;
  int targetIndex = 0;
  if (!checked) {
    const int selected = getSelectedChartElement();
    IChart* database = chart();
    // A row whose element left the database (a package update) has nothing to measure or offer.
    target = database && selected != NO_ELEMENT ? database->getChartElement(selected) : nullptr;
    targetIndex = selected;
  }
  // The figures belong to the row chosen, and to nothing while none is.
  if (info) {
    info->setText(target ? distanceBearingText(position, target->getPosition()).c_str()
                         : NO_DISTANCE);
  }
  if (!procedureList || (!checked && !target)) return;
  // The message is a row in the list with no offer behind it: offers stays empty, so
  // getSelectedProcedure returns null even if that row is clicked.
  if (target && hasUnknownElevation(target)) {
    procedureList->addItem(convertUtf8ToWString(NO_ELEVATION).c_str());
    return;
  }

  std::vector<IndicatedProcedure> combined;
  if (ProcedureManager* manager = procedureManager()) {
    for (unsigned i = 0; i < manager->getProcedureFactoryCount(); ++i) {
      IProcedureFactory* factory = manager->getProcedureFactory(int(i));
      if (!factory) continue;
      for (IndicatedProcedure& offer : factory->getPossibleProcedures(target, targetIndex)) {
        // Only the factory that made an offer may set it up or draw it.
        offer.factory = factory;
        combined.push_back(std::move(offer));
      }
    }
  }
  // The rows are added in the order of offers, so a list row can be used directly as an index.
  offers = orderOffers(combined);
  for (const IndicatedProcedure& offer : offers)
    procedureList->addItem(convertUtf8ToWString(offer.label).c_str());
  if (offers.empty()) return;

  const int current = getSelectedChartElement();
  // The remembered row counts only for the element it belongs to and only if the new list is long
  // enough. With four offers, a remembered row 1 is selected again, while -1 or another element
  // leads to row 3.
  if (rememberedRow >= 0 && rememberedRow < int(offers.size()) && rememberedIndex == current) {
    procedureList->setSelected(rememberedRow);
  } else {
    procedureList->setSelected(int(offers.size()) - 1);
  }
  // Both values are stored together, since a row number means nothing without the element whose
  // offers it counts.
  rememberedRow = procedureList->getSelected();
  rememberedIndex = current;
}

// Events that only refresh the lists return false although they were handled, so true keeps its
// one meaning for the caller: a leg was inserted.
bool SearchBoxHandler::processEvent(const irr::SEvent& event) {
  if (event.EventType != irr::EET_GUI_EVENT) return false;
  if (isGuiEvent(event, irr::gui::EGET_EDITBOX_CHANGED, edit)) {
    calculateDestination(nullptr, 0);
    return false;
  }
  if (isGuiEvent(event, irr::gui::EGET_LISTBOX_CHANGED, resultList)) {
    calculateProcedures();
    return false;
  }
  if (isGuiEvent(event, irr::gui::EGET_CHECKBOX_CHANGED, positionBox)) {
    // Using the position replaces the search, so the text box, the results and both direct buttons
    // are disabled while the box is checked. Unchecking it also returns the focus to the text box.
    const bool searching = !positionBox->isChecked();
    enable(edit, searching);
    enable(resultList, searching);
    enable(directButton, searching);
    enable(shortestButton, searching);
    if (searching && edit) focusTargetBox(context ? context->getIrrlichtDevice() : nullptr, edit);
    if (procedureList) procedureList->clear();
    calculateProcedures();
    return false;
  }
  if (isGuiEvent(event, irr::gui::EGET_BUTTON_CLICKED, recentButton)) {
    // The marker text goes into the box because calculateDestination reads its search from there.
    if (edit) edit->setText(RECENT);
    calculateDestination(nullptr, 0);
    return false;
  }
  if (isGuiEvent(event, irr::gui::EGET_BUTTON_CLICKED, nearestButton)) {
    if (edit) edit->setText(NEAREST);
    calculateDestination(nullptr, 0);
    return false;
  }
  if (isGuiEvent(event, irr::gui::EGET_BUTTON_CLICKED, directButton)) return insertDirect(true);
  if (isGuiEvent(event, irr::gui::EGET_BUTTON_CLICKED, shortestButton)) return insertDirect(false);
  return false;
}

// Every check that can fail comes before the leg is allocated, so a false return leaves the flight
// plan untouched and nothing to free.
bool SearchBoxHandler::insertDirect(bool afterCurrent) {
  if (!resultList || resultList->getSelected() < 0) return false;
  const int selected = getSelectedChartElement();
  ProcedureManager* manager = procedureManager();
  IChart* database = chart();
  if (selected == NO_ELEMENT || !manager || !database) return false;
  auto* leg = new DirectProcedure(database, selected,
                                  manager->findProcedureFactorybyType(IProcedure::Direct));
  // The manager owns the leg from here on (it drops one whose element does not load).
  if (afterCurrent) {
    manager->addProcedureAfterCurrent(leg);
  } else {
    manager->insertShortest(leg);
  }
  // Runs after the insertion, for either button, so that the courses are computed with the new leg
  // in the plan.
  manager->calculateCourseList(true, false);
  return true;
}

// Translates the selected row through results. The bounds test covers both no selection, reported
// as a negative row, and a row with no entry behind it.
int SearchBoxHandler::getSelectedChartElement() const {
  if (!resultList) return NO_ELEMENT;
  const int row = resultList->getSelected();
  return row >= 0 && row < int(results.size()) ? results[size_t(row)] : NO_ELEMENT;
}

// The pointer goes into offers, which calculateProcedures clears and refills, so it must not be
// kept across an event.
IndicatedProcedure* SearchBoxHandler::getSelectedProcedure() {
  if (!procedureList) return nullptr;
  const int row = procedureList->getSelected();
  return row >= 0 && row < int(offers.size()) ? &offers[size_t(row)] : nullptr;
}

void SearchBoxHandler::renderPreview(irr::core::rect<irr::s32> rect) {
  if (positionBox && positionBox->isChecked()) return;
  IndicatedProcedure* offer = getSelectedProcedure();
  if (offer && offer->factory) offer->factory->renderPreview(offer, rect);
}

// The element is looked up again, because the database may have changed since the row was filled;
// an index that no longer resolves is neither recorded nor logged.
void SearchBoxHandler::finish() {
  const int selected = getSelectedChartElement();
  IChart* database = chart();
  const IChartElement* chosen =
      database && selected != NO_ELEMENT ? database->getChartElement(selected) : nullptr;
  if (!chosen) return;
  RecentDestinations& ring = recentDestinations();
  ring.record(selected);
  // A file that cannot be written leaves the ring as it is now, for this run.
  if (context) ring.save(context->getPath(RECENT_FILE));
  if (PanelServices* services = panelServices(context)) {
    services->writeLog("Destination chosen: " +
                       chosen->getIndicatedLabel(true, &panelUnits(services)) + "\n");
  }
}
