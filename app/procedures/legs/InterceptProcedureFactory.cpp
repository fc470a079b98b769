/*
 * Offers, sets up and builds legs that join an airway or a radial at a navigation point. The
 * window and its controls are built for the current screen size and stay hidden until setup runs
 * the dialog. There findAirways fills the list, and readValues turns the controls into the course,
 * intercept angle and direction held in members. Create makes its leg from those members, so it
 * belongs after a setup that returned something other than 0. CreateFromIni uses none of that
 * state and takes the leg from the saved record.
 */
#include "InterceptProcedureFactory.h"

#include "AirwayElement.h"
#include "AreaLeaf.h"
#include "AreaNode.h"
#include "CMBox.h"
#include "GUI.h"
#include "GUIUtils.h"
#include "Geodesy.h"
#include "IArea.h"
#include "IChart.h"
#include "IChartElement.h"
#include "ICommonAppContext.h"
#include "IniFile.h"
#include "InterceptProcedure.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "ProcedureDialogLoop.h"
#include "Skin.h"
#include "WindowClosing.h"
#include "StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <list>

using namespace irr;

namespace {

// An airway segment is connected to the element when one of its ends lies this close to it.
constexpr double kConnectedMetres = 100.0;
// The airways are looked for in the leaves within 20 NM of the element.
constexpr double kSearchMetres = 37040.0;
// Metres to one degree of latitude; the search distance above comes to 37040 / 111194.94, about
// 0.333 degrees.
constexpr double kMetresPerDegree = 111194.940345393;

// The dialog's controls: a definition that lacks one of them is no dialog.
const char* const kControls[] = {
    "cairway", "tconnawy",   "lbox",    "cawyto",     "cawyfrom", "tawyintoff",
    "eawyintoff", "cradial", "tradial", "eradial",    "cradto",   "cradfrom",
    "tradintoff", "eradintoff", "back", "help",       "next",     "binsert",
    "bgeneral"};
// Shown only while "cairway" is ticked. The two mode boxes and the buttons are in neither group,
// so switching the mode never hides them.
const char* const kAirwayControls[] = {"tconnawy", "lbox", "cawyto", "cawyfrom", "tawyintoff",
                                       "eawyintoff"};
const char* const kRadialControls[] = {"tradial", "eradial", "cradto", "cradfrom", "tradintoff",
                                       "eradintoff"};

// Null when there are no panel services; callers test the result before using it.
PanelManager* interceptPanelManager(ICommonAppContext* context) {
  PanelServices* services = panelServices(context);
  return services ? services->getPanelManager() : nullptr;
}

// The number an edit box's text starts with (leading blanks skipped); false when it starts with
// none or the number is not finite ("1e999").
bool leadingNumber(const gui::IGUIElement* box, double& out) {
  if (!box) return false;
  const std::string text = convertWStringToUtf8String(box->getText());
  const char* begin = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  // Text after the number is ignored, so "45 deg" reads as 45. On failure out keeps the caller's
  // value, which readValues relies on for the intercept angle.
  if (end == begin || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// Goes through the area and its children; every airway segment of a leaf with an end within
// kConnectedMetres of the centre is appended (once per leaf it lies in).
void appendAirwaysInVicinity(IChart* chart, IArea* area, const ChartPosition& centre,
                             std::list<int>& found, PanelServices* services) {
  if (!area) return;
  if (!area->isLeaf()) {
    // The children are chart indices, not pointers; one whose area is null ends at the check
    // above.
    for (int child : static_cast<AreaNode*>(area)->getChildren())
      appendAirwaysInVicinity(chart, chart->getArea(child), centre, found, services);
    return;
  }
  const auto* leaf = static_cast<AreaLeaf*>(area);
  const std::vector<int32_t>& elements = leaf->getElements();
  for (size_t i = 0; i < elements.size(); ++i) {
    // The static byte tells the type without loading the element; one not there yet does not.
    const int typeByte = leaf->getStaticTypeByte(i);
    // The low six bits hold the type. A negative byte means the type is not known yet, so the
    // element is loaded and its own type decides below.
    if (typeByte >= 0 && (typeByte & 0x3f) != IChartElement::AIRWAY_SEGMENT) continue;
    IChartElement* element = chart->getChartElement(elements[i]);
    // Tested on the loaded element too, because the cast below is valid only for an airway
    // segment.
    if (!element || element->getType() != IChartElement::AIRWAY_SEGMENT) continue;
    const auto* airway = static_cast<AirwayElement*>(element);
    if (calcDistance2(airway->start, centre) < kConnectedMetres ||
        calcDistance2(airway->end, centre) < kConnectedMetres) {
      if (services) services->writeLog("Connected airway " + airway->name + " found.\n");
      found.push_back(elements[i]);
    }
  }
}

}  // namespace

InterceptProcedureFactory::InterceptProcedureFactory(ICommonAppContext* context)
    : GeneralProcedureFactory(context) {
  initScreenRelated();
}

InterceptProcedureFactory::~InterceptProcedureFactory() {
  removeDialog();
}

// The controls were built on the window, so their holder goes first. Both pointers end up null,
// which getElement and a repeated call depend on.
void InterceptProcedureFactory::removeDialog() {
  gui.reset();
  if (window) window->remove();
  window = nullptr;
}

// Without a device nothing is built: window and gui stay null and getElement finds no controls.
void InterceptProcedureFactory::initScreenRelated() {
  IrrlichtDevice* device = context ? context->getIrrlichtDevice() : nullptr;
  if (!device) return;
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  const core::recti area = screenRect(device->getVideoDriver());
  window = env->addWindow(area, false, L"", nullptr, -1);
  window->setDrawTitlebar(false);
  window->getCloseButton()->setVisible(false);
  window->setDraggable(false);
  window->setVisible(false);

  PanelServices* services = panelServices(context);
  // The panel's own orientation decides which definition is read; the screen's proportions serve
  // only when there are no services.
  const bool portrait = services ? services->isPortrait() : area.getHeight() > area.getWidth();
  IniFile definition;
  const std::string file = portrait ? "media/GUI/intercept_portrait.gui" : "media/GUI/intercept.gui";
  readIniWithAssetSupport(device->getFileSystem(), context->getPath(file).c_str(), definition);
  gui = std::make_unique<GUI>(env, definition, area, window, true);
  // Where the attitude indicator and the compass are placed while the dialog is open;
  // placeOverlays passes them on.
  attPort = gui->getSpecialRectangle("attPort");
  compPort = gui->getSpecialRectangle("compPort");

  PanelManager* panels = interceptPanelManager(context);
  if (Skin* skin = panels ? panels->getSkin() : nullptr) {
    if (auto* back = getElement("back")) back->setID(skin->getButtonStyle("cancellation"));
    for (const char* id : {"next", "binsert"})
      if (auto* button = getElement(id)) button->setID(skin->getButtonStyle("confirmation"));
  }
  if (auto* list = getElement("lbox"); list && list->getType() == gui::EGUIET_LIST_BOX) {
    gui::IGUIElement* back = getElement("back");
    // List rows are at least as tall as the "back" button and as the recommended button height,
    // whichever is larger.
    const s32 height = std::max(back ? back->getRelativePosition().getHeight() : 0,
                                context->getRecommendedButtonHeight());
    static_cast<gui::IGUIListBox*>(list)->setItemHeight(height);
  }
  // Comes after the controls exist, since it writes the starting values into them; the visibility
  // then follows the ticks just set.
  setDefaults();
  updateGuiVisibility();
}

// The rebuild ends in setDefaults, so choices made in the old controls are lost.
void InterceptProcedureFactory::OnScreenChanged() {
  removeDialog();
  initScreenRelated();
}

gui::IGUIElement* InterceptProcedureFactory::getElement(const char* id) const {
  return gui ? gui->getElement(id) : nullptr;
}

// A missing control or one of another type counts as not ticked; the type test has to precede the
// cast.
bool InterceptProcedureFactory::isChecked(const char* id) const {
  gui::IGUIElement* box = getElement(id);
  return box && box->getType() == gui::EGUIET_CHECK_BOX &&
         static_cast<gui::IGUICheckBox*>(box)->isChecked();
}

// Setting the tick from code sends no change event in Irrlicht, so the dialog's event handler can
// call this without triggering itself.
void InterceptProcedureFactory::setChecked(const char* id, bool checked) {
  gui::IGUIElement* box = getElement(id);
  if (box && box->getType() == gui::EGUIET_CHECK_BOX)
    static_cast<gui::IGUICheckBox*>(box)->setChecked(checked);
}

// Members and controls are reset together, and the list box is emptied along with rowIndices so
// that row numbers and indices stay in step. It also clears chartIndex, so setup stores the
// offer's index afterwards.
void InterceptProcedureFactory::setDefaults() {
  chartIndex = 0;
  courseToElement = 0.0;
  interceptOffset = InterceptProcedure::kDefaultOffset;
  to = true;
  airways.clear();
  rowIndices.clear();
  if (auto* list = getElement("lbox"); list && list->getType() == gui::EGUIET_LIST_BOX)
    static_cast<gui::IGUIListBox*>(list)->clear();
  setChecked("cairway", true);
  setChecked("cradial", false);
  setChecked("cawyto", true);
  setChecked("cawyfrom", false);
  setChecked("cradto", true);
  setChecked("cradfrom", false);
  for (const char* id : {"eawyintoff", "eradintoff"})
    if (auto* edit = getElement(id)) edit->setText(L"45");
  if (auto* radial = getElement("eradial")) radial->setText(L"0");
}

void InterceptProcedureFactory::updateGuiVisibility() {
  const bool airway = isChecked("cairway");
  const bool radial = isChecked("cradial");
  for (const char* id : kAirwayControls)
    if (auto* element = getElement(id)) element->setVisible(airway);
  for (const char* id : kRadialControls)
    if (auto* element = getElement(id)) element->setVisible(radial);
}

bool InterceptProcedureFactory::areProceduresPossible(IChartElement* element) {
  return isNavigationPoint(element);
}

// One offer per navigation point, without parameters: setup needs only its chart index.
std::vector<IndicatedProcedure> InterceptProcedureFactory::getPossibleProcedures(
    IChartElement* element, int chartIndex) {
  if (!areProceduresPossible(element)) return {};
  IndicatedProcedure offer;
  offer.chartIndex = chartIndex;
  offer.label = "Intercept Airway/Radial";
  offer.factory = this;
  return {offer};
}

// The values come from the last accepted readValues. A leg whose element did not load would lie at
// (0, 0), so it is deleted and null returned.
IProcedure* InterceptProcedureFactory::Create() {
  PanelManager* panels = interceptPanelManager(context);
  IChart* chart = panels ? panels->getChart() : nullptr;
  if (!chart) return nullptr;
  auto* leg = new InterceptProcedure(chart, chartIndex, courseToElement, interceptOffset, to, this);
  if (leg->targetFound()) return leg;
  delete leg;
  return nullptr;
}

IProcedure* InterceptProcedureFactory::CreateFromIni(IChart* chart, IniFile* file,
                                                     const std::string& section, unsigned index) {
  auto* leg = new InterceptProcedure(chart, this, file, section, index);
  // A line through no place is no leg.
  if (leg->isRecordUsable() && leg->getLocationType() != 0) return leg;
  delete leg;
  return nullptr;
}

// Expects airways and rowIndices to be empty, as setDefaults leaves them. Searches a box around
// the centre, then turns the segments found into sorted list rows.
void InterceptProcedureFactory::findAirways(IChart* chart, const ChartPosition& centre,
                                            bool centreIsElement) {
  const double halfHeight = kSearchMetres / kMetresPerDegree;
  // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees the half width is
  // about 0.666, twice the half height. Towards the poles the division would grow without bound,
  // so beyond 89.9 degrees it stays at the value reached there, which already spans more than the
  // full circle.
  const double halfWidth =
      std::fabs(centre.latitude) > 89.9
          ? 190.85733515763965
          : kSearchMetres / (kMetresPerDegree * std::cos(centre.latitude * PI / 180.0));
  const ChartPosition nw(centre.longitude - halfWidth, centre.latitude + halfHeight);
  const ChartPosition se(centre.longitude + halfWidth, centre.latitude - halfHeight);
  std::list<int> found;
  PanelServices* services = panelServices(context);
  for (int leaf : chart->getOverlappingLeafes(nw, se))
    appendAirwaysInVicinity(chart, chart->getArea(leaf), centre, found, services);

  for (int index : found) {
    auto* airway = static_cast<AirwayElement*>(chart->getChartElement(index));
    if (!airway) continue;
    // Outbound: from the end at the element to the other one.
    long course = -1;
    if (centreIsElement) {
      const bool startAtElement = calcDistance2(airway->start, centre) < kConnectedMetres;
      course = std::lround(startAtElement ? calcBearing2(airway->start, airway->end)
                                          : calcBearing2(airway->end, airway->start));
    }
    // The row text is the key, so a segment that lies in several leaves and was found several
    // times gives one row.
    airways[airway->name + " (Course " + std::to_string(course) + ")"] = index;
  }
  // The cast relies on setup having checked the control's type.
  auto* list = static_cast<gui::IGUIListBox*>(getElement("lbox"));
  // The map runs in order of the row text; adding the row and its index in the same pass makes the
  // row number the position in rowIndices.
  for (const auto& row : airways) {
    list->addItem(convertUtf8ToWString(row.first).c_str());
    rowIndices.push_back(row.second);
  }
  if (!rowIndices.empty()) list->setSelected(0);
}

void InterceptProcedureFactory::message(const wchar_t* text) {
  IrrlichtDevice* device = context ? context->getIrrlichtDevice() : nullptr;
  if (device) new CMBox(device, text, 0.75f, 0.75f, L"OK", nullptr);
}

// False leaves the dialog open, mostly after a message. The members may have changed by then, but
// the next attempt writes them again before setup can report success.
bool InterceptProcedureFactory::readValues(IChart* chart, const ChartPosition& centre) {
  const bool airwayMode = isChecked("cairway");
  if (airwayMode) {
    const s32 row = static_cast<gui::IGUIListBox*>(getElement("lbox"))->getSelected();
    // Irrlicht gives -1 when no row is selected, as in an empty list.
    if (row < 0 || size_t(row) >= rowIndices.size()) {
      message(L"You need to specify an airway.");
      return false;
    }
    auto* airway = dynamic_cast<AirwayElement*>(chart->getChartElement(rowIndices[size_t(row)]));
    if (!airway) {
      if (PanelServices* services = panelServices(context))
        services->writeLog("Error: Airway not found.\n");
      return false;
    }
    // Along the segment towards the element.
    courseToElement = calcDistance2(airway->end, centre) > calcDistance2(airway->start, centre)
                          ? calcBearing2(airway->end, airway->start)
                          : calcBearing2(airway->start, airway->end);
    to = isChecked("cawyto");
  } else {
    double radial = 0.0;
    if (!leadingNumber(getElement("eradial"), radial)) {
      // An unreadable radial is refused: flying radial 0 in its place would be a wrong course.
      message(L"The radial must be a number of degrees.");
      return false;
    }
    // A radial points away from the element, the stored course towards it: radial 90 becomes 270,
    // and radial 350 gives 530, folded to 170. The leg's name adds 180 again and shows the radial
    // as entered.
    courseToElement = Angle0to360(radial + 180.0);
    to = isChecked("cradto");
  }
  double offset = 0.0;
  // The result is not tested: an unreadable angle leaves 0, which the lower limit below refuses.
  // Both limits themselves, 25 and 90, are accepted.
  leadingNumber(getElement(airwayMode ? "eawyintoff" : "eradintoff"), offset);
  interceptOffset = offset;
  if (offset < InterceptProcedure::kMinOffset) {
    message(L"The interception course offset must be >= 25°.");
    return false;
  }
  // Wider angles turn away from the line.
  if (offset > InterceptProcedure::kMaxOffset) {
    message(L"The interception course offset must be <= 90°.");
    return false;
  }
  return true;
}

void InterceptProcedureFactory::placeOverlays() {
  if (PanelManager* panels = interceptPanelManager(context)) {
    panels->setAttitudeIndicatorOverlay(true, &attPort);
    panels->setCompassOverlay(true, &compPort);
  }
}

// Also called after the manual page and the general dialog, to bring the window back with focus
// and its closing key. Needs the window and "back" to exist, which setup has checked.
void InterceptProcedureFactory::showDialog() {
  window->setVisible(true);
  gui::IGUIEnvironment* env = context->getIrrlichtDevice()->getGUIEnvironment();
  setKeyCloseButtonOfItsWindow(env, static_cast<gui::IGUIButton*>(getElement("back")));
  // With the focus the window also comes to the front, over the new-leg dialog behind it.
  env->setFocus(window);
}

// Returns 1 for "next", 2 for "binsert" and 0 for every other ending. The leg itself is made later
// by Create.
int InterceptProcedureFactory::setup(IndicatedProcedure& offer, IChartElement* element) {
  (void)element;
  PanelManager* panels = interceptPanelManager(context);
  IChart* chart = panels ? panels->getChart() : nullptr;
  if (!chart || !context->getIrrlichtDevice()) return 0;
  // Checked before anything is shown, because the code below and readValues use some controls
  // without testing for null.
  for (const char* id : kControls) {
    if (!getElement(id)) {
      message(L"The intercept dialog is damaged: its definition lacks a control.");
      return 0;
    }
  }
  if (getElement("lbox")->getType() != gui::EGUIET_LIST_BOX) {
    message(L"The intercept dialog is damaged: its definition lacks a control.");
    return 0;
  }

  placeOverlays();
  setDefaults();
  setGeneralStandardValues();
  // Must follow setDefaults, which sets the index to 0.
  chartIndex = offer.chartIndex;
  updateGuiVisibility();

  IChartElement* target = chart->getChartElement(chartIndex);
  ChartPosition centre(0.0, 0.0);
  if (target) {
    centre = target->getPosition();
  } else {
    int altitude = 0;
    // Without the element the search is centred on the position filled in here; the altitude is
    // only needed for the call.
    fillAltAndPos(centre.latitude, centre.longitude, altitude);
  }
  findAirways(chart, centre, target != nullptr);
  showDialog();

  const core::recti area = window->getRelativePosition();
  int result = 0;
  ProcedureDialog dialog;
  dialog.beforeFrame = [&] {
    // Puts the window back to its opening place before each frame.
    window->setRelativePosition(area);
    return DialogStep::Continue;
  };
  dialog.onEvent = [&](const SEvent& event) {
    if (event.EventType != EET_GUI_EVENT) return DialogStep::Continue;
    const gui::IGUIElement* caller = event.GUIEvent.Caller;
    if (event.GUIEvent.EventType == gui::EGET_CHECKBOX_CHANGED) {
      // Two pairs of choices behave as radio buttons: the changed one ticked, the other not.
      static const std::pair<const char*, const char*> pairs[] = {
          {"cairway", "cradial"}, {"cawyto", "cawyfrom"}, {"cradto", "cradfrom"}};
      for (const auto& pair : pairs) {
        if (caller == getElement(pair.first) || caller == getElement(pair.second)) {
          // Only the control that was clicked matters, not its new state: clicking a ticked
          // "cradial" unticks it for a moment and this ticks it again, so one of the pair is
          // always on.
          const bool first = caller == getElement(pair.first);
          setChecked(pair.first, first);
          setChecked(pair.second, !first);
          updateGuiVisibility();
        }
      }
      return DialogStep::Continue;
    }
    if (event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED) return DialogStep::Continue;
    // The result is still 0 here, which means cancelled.
    if (caller == getElement("back")) return DialogStep::EndNow;
    if (caller == getElement("help")) {
      panels->showManualPage("Intercept.hti");
      showDialog();
    } else if (caller == getElement("bgeneral")) {
      // Hidden so that it does not stay on screen with the general dialog, and shown again once
      // that returns.
      window->setVisible(false);
      generalDialog();
      // The general dialog takes the overlays away when it ends.
      placeOverlays();
      showDialog();
    } else if (caller == getElement("next") || caller == getElement("binsert")) {
      // Refused values keep the dialog open with the entries as they are, so they can be
      // corrected.
      if (readValues(chart, centre)) {
        result = caller == getElement("next") ? 1 : 2;
        return DialogStep::EndNow;
      }
    }
    return DialogStep::Continue;
  };
  // Reads the member at each call, so a window rebuilt by OnScreenChanged is the one handed out.
  dialog.window = [this]() -> gui::IGUIElement* { return window; };
  // The callbacks refer to locals of this method, so the dialog has to end before setup returns.
  const DialogEnd end = runProcedureDialog(context, dialog);
  if (window) window->setVisible(false);
  // Only this ending takes the overlays away here; after the others they stay as they are.
  if (end == DialogEnd::DeviceStopped) {
    panels->setAttitudeIndicatorOverlay(false, nullptr);
    panels->setCompassOverlay(false, nullptr);
  }
  // An ending the dialog did not ask for counts as cancelled, whatever result holds.
  return end == DialogEnd::ByDialog ? result : 0;
}
