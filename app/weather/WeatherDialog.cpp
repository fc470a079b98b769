// The weather dialog of FISDataManager: requests by typed identifiers or along the flight plan,
// and the reports of the requested airports as hypertext.
#include "AMetarTafBase.h"
#include "CHyperTextElement.h"
#include "CMBox.h"
#include "FISDataManager.h"
#include "FISWebSource.h"
#include "GUI.h"
#include "GUIUtils.h"
#include "HyperTextUtils.h"
#include "IChart.h"
#include "ICommonAppContext.h"
#include "IniFile.h"
#include "PanelServices.h"
#include "ProcedureManager.h"
#include "ReportTranslation.h"
#include "Skin.h"
#include "StringUtils.h"
#include "Timing.h"
#include "UnitConverter.h"
#include "UnitFactors.h"
#include "WindowClosing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const LANDSCAPE_FILE = "media/GUI/weather.gui";
const char* const PORTRAIT_FILE = "media/GUI/weather_portrait.gui";

// Markup pieces of the dialog text.
const std::string LIST_START = "\\R";
const std::string SEPARATOR = "\\";
const std::string SPACED_SEPARATOR = "\\ ";
const std::string TEXT_START = "\\T\"";
const std::string TEXT_END = "\"\\n";
const std::string ELEMENT_END = "\\n";
const std::string HEADING_STYLE = "\\S2\\255\\255\\255\\1\\";
const std::string PLAIN_STYLE = "\\S0\\255\\255\\255\\1\\";
const std::string CLOSING_SENTENCE =
    "The displayed data depends on external sources. Brenok Zoziroru does not gurantee "
    "completeness or reliability.";

// The widest corridor asked for, in nautical miles, and metres per nautical mile.
constexpr double MAX_CORRIDOR_NM = 100.0;

// The text is put in as given, so anything from outside passes through escapeHTIText first; a
// quote is also what closes the element. Hi becomes a backslash, a T, the quoted Hi, a backslash
// and the letter n.
std::string textElement(const std::string& text) {
  return TEXT_START + text + TEXT_END;
}

}  // namespace

const std::string& FISDataManager::introductionText() {
  static const std::string text =
      PLAIN_STYLE +
      textElement(
          "The weather along your FlightPlan/Route or for designated airports can be viewed here.") +
      ELEMENT_END;
  return text;
}

const std::string& FISDataManager::waitingText() {
  static const std::string text = PLAIN_STYLE + textElement("Checking weather...") + ELEMENT_END;
  return text;
}

// Builds the dialog hidden, with the introduction as its text. Either every widget is found and
// window stays set, or removeDialog takes all of it down again, so a set window tells the other
// methods that the widget pointers can be used.
void FISDataManager::initScreenRelated() {
  irr::IrrlichtDevice* device = env.context ? env.context->getIrrlichtDevice() : nullptr;
  if (!device) return;
  irr::gui::IGUIEnvironment* guienv = device->getGUIEnvironment();
  const irr::core::dimension2du size = device->getVideoDriver()->getScreenSize();
  const int width = int(size.Width), height = int(size.Height);
  PanelServices* services = panelServices(env.context);
  const bool portrait = services ? services->isPortrait() : height > width;

  IniFile definition;
  readIniWithAssetSupport(device->getFileSystem(),
                          env.context->getPath(portrait ? PORTRAIT_FILE : LANDSCAPE_FILE).c_str(),
                          definition);
  window = guienv->addWindow(irr::core::rect<irr::s32>(0, 0, width, height), false, L"", nullptr, -1);
  window->getCloseButton()->setVisible(false);
  window->setDrawTitlebar(false);
  window->setDraggable(false);
  gui = std::make_unique<GUI>(guienv, definition,
                              irr::core::rect<irr::s32>(10, 10, width - 20, height - 20), window,
                              false);

  std::string missing;
  // Collects the failures instead of stopping at the first, so one log line names every widget
  // that is absent or of the wrong kind, such as "metar, close". The type test also makes the
  // static_casts below valid.
  auto find = [&](const char* id, irr::gui::EGUI_ELEMENT_TYPE type) -> irr::gui::IGUIElement* {
    irr::gui::IGUIElement* element = gui->getElement(id);
    // A widget of another kind would be misused: the definition is broken.
    if (!element || element->getType() != type) {
      missing += std::string(missing.empty() ? "" : ", ") + id;
      return nullptr;
    }
    return element;
  };
  using namespace irr::gui;
  irr::gui::IGUIElement* show = gui->getElement("show");
  airportEdit = static_cast<IGUIEditBox*>(find("airportEdit", EGUIET_EDIT_BOX));
  searchAirports = find("searchAirports", EGUIET_BUTTON);
  corrEdit = static_cast<IGUIEditBox*>(find("corrEdit", EGUIET_EDIT_BOX));
  searchFlightplan = find("searchFlightplan", EGUIET_BUTTON);
  metar = static_cast<IGUICheckBox*>(find("metar", EGUIET_CHECK_BOX));
  taf = static_cast<IGUICheckBox*>(find("taf", EGUIET_CHECK_BOX));
  decode = static_cast<IGUICheckBox*>(find("decode", EGUIET_CHECK_BOX));
  close = find("close", EGUIET_BUTTON);
  const irr::core::rect<irr::s32> htiRect = gui->getSpecialRectangle("htiRect");
  if (!show) missing += std::string(missing.empty() ? "" : ", ") + "show";
  if (htiRect.getArea() <= 0) missing += std::string(missing.empty() ? "" : ", ") + "htiRect";
  if (!missing.empty()) {
    writeLog("The weather dialog is not available: its definition lacks " + missing + "\n");
    removeDialog();
    return;
  }
  show->setVisible(false);
  if (env.skin) close->setID(env.skin->getButtonStyle("cancellation"));
  window->setVisible(false);

  const std::string media = env.context->getPath("media/");
  dialogText = introductionText();
  hypertext = new CHyperTextElement(device, htiRect, dialogText.data(), dialogText.size(), 0, 0,
                                    media.c_str(), window, nullptr, -1);
  // The window, as parent, holds its own reference, so the one from new is given up here. The
  // member hypertext is then a plain pointer that ends with the window, and removeDialog must null
  // it.
  hypertext->drop();
}

// Also called for a half-built dialog, so every step copes with null. The widget pointers lead to
// children of the window and would dangle after its removal; hence all are cleared together.
void FISDataManager::removeDialog() {
  // The definition's widgets first, while their window is still there.
  gui.reset();
  if (window) window->remove();
  window = nullptr;
  airportEdit = corrEdit = nullptr;
  searchAirports = searchFlightplan = close = nullptr;
  metar = taf = decode = nullptr;
  hypertext = nullptr;
}

// The layout depends on the screen's size, so the dialog is built anew rather than resized. It
// comes back hidden and with the introduction in it.
void FISDataManager::OnScreenChanged() {
  removeDialog();
  initScreenRelated();
}

// Keeps the text element from using a font that is going away; OnShowWeatherDialog hands it the
// current one again.
void FISDataManager::OnFontDelete() {
  if (hypertext) hypertext->setFlexibleFont(nullptr);
}

bool FISDataManager::isDialogVisible() const {
  return window && window->isVisible();
}

irr::gui::IGUIElement* FISDataManager::getDialogElement(const std::string& id) const {
  return gui && window ? gui->getElement(id) : nullptr;
}

// Returns false when no dialog could be built, before the menu is touched, so the menu does not
// vanish with nothing in its place.
bool FISDataManager::OnShowWeatherDialog() {
  if (!window) return false;
  if (env.setMenuVisible) env.setMenuVisible(false);
  window->setVisible(true);
  irr::gui::IGUIEnvironment* guienv = env.context->getIrrlichtDevice()->getGUIEnvironment();
  guienv->getRootGUIElement()->bringToFront(window);
  guienv->setFocus(window);
  // The back key and Escape close it as its Close does (which also brings the menu back).
  setKeyCloseButton(window, static_cast<irr::gui::IGUIButton*>(close));
  hypertext->setFlexibleFont(env.font ? env.font() : nullptr);
  return true;
}

// The member is assigned first and the element gets a pointer into it, not into the argument,
// which may be a temporary. While no dialog exists only the member changes.
void FISDataManager::setText(const std::string& text) {
  dialogText = text;
  if (hypertext) hypertext->setHTI(dialogText.data(), dialogText.size());
}

void FISDataManager::messageBox(const std::string& text) {
  writeOut("weather: " + text + "\n");
  irr::IrrlichtDevice* device = env.context ? env.context->getIrrlichtDevice() : nullptr;
  if (!device) return;
  new CMBox(device, convertUtf8ToWString(text), 0.75f, 0.75f, L"OK", nullptr, -1, -1, true,
            irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT);
}

// A box is shown only over the open dialog; otherwise the failure goes to the log and, if there is
// one, the banner, so that no box covers another screen.
void FISDataManager::reportFailure(const std::string& text) {
  if (isDialogVisible()) {
    messageBox(text);
    return;
  }
  writeLog("Weather request failed: " + text + "\n");
  if (env.showBanner) env.showBanner("Weather: " + text);
}

void FISDataManager::writeLog(const std::string& text) {
  if (PanelServices* services = panelServices(env.context)) {
    services->writeLog(text);
  } else {
    writeOut(text);
  }
}

// Clicks are told apart by comparing the caller with the stored pointers. Those and airportEdit
// need no null test here, because initScreenRelated leaves window set only when all of them were
// found.
void FISDataManager::processEvent(const irr::SEvent& event) {
  if (!window || event.EventType != irr::EET_GUI_EVENT ||
      event.GUIEvent.EventType != irr::gui::EGET_BUTTON_CLICKED)
    return;
  const irr::gui::IGUIElement* caller = event.GUIEvent.Caller;
  if (caller == close) {
    if (env.setMenuVisible) env.setMenuVisible(true);
    window->setVisible(false);
  } else if (caller == searchAirports) {
    const std::string text = convertWStringToUtf8String(airportEdit->getText());
    if (text.empty()) {
      messageBox("Error: No airport identifier provided.");
    } else {
      requestFISData(text);
    }
  } else if (caller == searchFlightplan) {
    requestCorridor(convertWStringToUtf8String(corrEdit->getText()));
  }
}

// Cuts the input into runs of letters and digits, whatever stands between them, and keeps those
// the chart knows: "kjfk, eddf" gives KJFK and EDDF. An unknown identifier is dropped without a
// message; if none is left, handleRequestedIndices goes back to the introduction.
void FISDataManager::requestFISData(const std::string& identifiers) {
  if (requestInProgress) {
    messageBox("Weather receiving already in progress. Please wait...");
    return;
  }
  requestedIndices.clear();
  IChart* chart = env.chart ? env.chart() : nullptr;
  const std::string upper = convertStringToUpper(identifiers);
  std::string token;
  for (size_t i = 0; i <= upper.size(); ++i) {
    // One step past the end a blank is supplied, so the last identifier is closed like the others.
    const char c = i < upper.size() ? upper[i] : ' ';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      token += c;
      continue;
    }
    if (token.empty()) continue;
    const int index = getExactEleIdx(chart, token);
    if (index != NO_ELEMENT) requestedIndices.push_back({index, token});
    token.clear();
  }
  handleRequestedIndices();
}

// Returns metres, with 0 for no usable width. Text after the number is ignored: "12 nm" gives 12
// miles. "250" gives 100 miles with clamped set, and "nan" or "-5" gives 0, as the test below is
// written to catch not-a-number too.
double FISDataManager::corridorWidth(const std::string& text, bool& clamped) {
  clamped = false;
  const char* start = text.c_str();
  while (*start == ' ' || *start == '\t') ++start;
  char* end = nullptr;
  const double miles = std::strtod(start, &end);
  // Not a number, none at all or no width: there is no corridor to search.
  if (end == start || !(miles > 0.0)) return 0.0;
  if (miles > MAX_CORRIDOR_NM) {
    clamped = true;
    return MAX_CORRIDOR_NM * METRES_PER_NM;
  }
  return miles * METRES_PER_NM;
}

void FISDataManager::requestCorridor(const std::string& corridor) {
  if (requestInProgress) {
    messageBox("Weather receiving already in progress. Please wait...");
    return;
  }
  bool clamped = false;
  const double width = corridorWidth(corridor, clamped);
  if (clamped && corrEdit) corrEdit->setText(L"100");
  if (width <= 0.0) {
    messageBox("Error: No flightplan specified along airports.");
    return;
  }
  PanelServices* services = panelServices(env.context);
  ProcedureManager* plan = services ? services->getProcedureManager() : nullptr;
  IChart* chart = env.chart ? env.chart() : nullptr;
  const std::vector<int> airports =
      plan ? plan->findAirportsInCorridor(width, false, false, false, false, false)
           : std::vector<int>();
  // The hits are gathered apart and moved in only when there are some, so a search that finds
  // nothing leaves the previous request's airports in place. An airport without an insertion name
  // has no identifier to ask for and is skipped.
  std::vector<RequestedIndex> found;
  for (int index : airports) {
    IChartElement* element = chart ? chart->getChartElement(index) : nullptr;
    if (element && element->getTrieInsertionNameCount() > 0)
      found.push_back({index, element->getTrieInsertionName(0)});
  }
  if (found.empty()) {
    messageBox("Error: No flightplan specified along airports.");
    return;
  }
  requestedIndices = std::move(found);
  handleRequestedIndices();
}

// Splits the airports of requestedIndices into those shown from the cache and those a server must
// be asked for, and gathers the latter in requestedIdentifiers. With nothing to ask, the text is
// set at once; else the request is started and the waiting text shown. The time is read once, so
// that all records are judged by the same moment.
void FISDataManager::handleRequestedIndices() {
  const double now = getSecs();
  requestedIdentifiers.clear();
  raiseCacheCapacity(int(std::min<size_t>(requestedIndices.size(), MAX_CACHE_CAPACITY)));
  writeOut("requestedIndices.size(): " + std::to_string(requestedIndices.size()) + "\n");
  for (const RequestedIndex& requested : requestedIndices) {
    CachedFISData* record = getCachedFISData(requested.index);
    if (record && record->isValid(now)) continue;
    const std::string key = weatherStationKey(requested.identifier);
    // No server can be asked for it; what FIS-B brings is still shown.
    if (key.empty()) continue;
    // An outdated record is emptied and reused, a missing one is added. Both carry the present
    // time before an answer has come. This happens only after the key test, so an airport no
    // server can be asked for keeps what it has.
    if (record) {
      record->deleteReports();
      record->resetReceiveTime(now);
    } else {
      cache.addElement(requested.index, new CachedFISData(now));
    }
    requestedIdentifiers[key] = requested.index;
  }
  if (requestedIdentifiers.empty()) {
    // Airports without anything to ask for are shown from the cache; no airport at all, as after
    // only unknown identifiers, brings the introduction back.
    if (!requestedIndices.empty()) {
      calcHTI();
    } else {
      setText(introductionText());
    }
    return;
  }
  if (const char* problem = FISWebSource::serverProblem(env.weatherServer)) {
    // Only the web part is missing: what FIS-B brought for these airports still shows.
    messageBox(problem);
    requestedIdentifiers.clear();
    calcHTI();
    return;
  }
  if (irr::IrrlichtDevice* device = env.context ? env.context->getIrrlichtDevice() : nullptr)
    showState(device, L"Please wait...");
  if (source->requestFISData(requestedIdentifiers)) {
    requestInProgress = true;
    setText(waitingText());
    return;
  }
  messageBox(source->getLastErrorMessage());
  forgetRequested();
  requestInProgress = false;
}

void FISDataManager::calcHTI() {
  buildText(std::string());
}

// Writes, in this order, the problem if there is one, the airports with translatable reports under
// their chart labels, and the closing sentence. An airport without a cache entry or translatable
// report is left out; one whose reports yield no text with the present check boxes gets a dash.
// Without the dialog's boxes both report kinds count as off and the text as raw.
void FISDataManager::buildText(const std::string& problem) {
  std::string text = LIST_START;
  const bool withMetar = metar && metar->isChecked();
  const bool withTaf = taf && taf->isChecked();
  const bool raw = !(decode && decode->isChecked());
  PanelServices* services = panelServices(env.context);
  const units::UnitConverter& units = panelUnits(services);
  IChart* chart = env.chart ? env.chart() : nullptr;
  bool written = false, heading = false;
  if (!problem.empty()) {
    text += PLAIN_STYLE + textElement(escapeHTIText(problem) + "\n") + ELEMENT_END;
    written = true;
  }
  for (const RequestedIndex& requested : requestedIndices) {
    CachedFISData* record = getCachedFISData(requested.index);
    if (!record || !record->isAnyTranslatable()) continue;
    IChartElement* element = chart ? chart->getChartElement(requested.index) : nullptr;
    if (written) text += SEPARATOR;
    if (element) {
      text += HEADING_STYLE +
              textElement(escapeHTIText(element->getIndicatedLabel(true, &units)) + "\n") +
              ELEMENT_END + SEPARATOR;
      heading = true;
    }
    const std::string reports = calcHTITranslation(record, withMetar, withTaf, raw);
    text += reports.empty() ? textElement("-") : reports;
    written = true;
  }
  // A failure already says why nothing came.
  if (!heading && problem.empty()) {
    // After any airport without a heading, the text needs its separator.
    if (written) text += SEPARATOR;
    text += textElement("No data found.");
  }
  text += SPACED_SEPARATOR + textElement("\n" + CLOSING_SENTENCE) + ELEMENT_END;
  writeOut("resHti:\n" + text + "\n");
  setText(text);
}
