/*
 * Offers a holding for a navigation point or the present position, asks for its values in a modal
 * dialog and makes the leg. The dialog is built hidden and rebuilt when the screen changes; setup
 * fills it with defaults, runs it and stores the accepted values in the factory's members. Create
 * reads those members, so it belongs after a setup that returned 1 or 2. CreateFromIni does not
 * use them and takes its values from the record.
 */
#include "HoldingProcedureFactory.h"

#include "Aircraft.h"
#include "AircraftManager.h"
#include "CMBox.h"
#include "Geodesy.h"
#include "HoldingProcedure.h"
#include "IChart.h"
#include "IChartElement.h"
#include "ICommonAppContext.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "ProcedureDialogLoop.h"
#include "Skin.h"
#include "WindowClosing.h"

#include <cmath>
#include <cwchar>

using namespace irr;

namespace {

// 3 deg/s in rad/s, as the standard-rate turn is reckoned everywhere in the flight plan.
constexpr double HOLD_STANDARD_RATE = 0.052359877566666664;
constexpr double STANDARD_SPEED = 120.0;  // knots, when no aircraft says otherwise
const char* const HOLD_HELP_PAGE = "Holdings.hti";

PanelManager* holdPanelManager(ICommonAppContext* context) {
  PanelServices* services = panelServices(context);
  return services ? services->getPanelManager() : nullptr;
}

// The number an edit box holds; false for text that is none, or has more after it, or is not
// finite.
bool readNumber(const gui::IGUIEditBox* box, double& out) {
  // A missing box counts as empty text and is therefore refused like one.
  const wchar_t* text = box ? box->getText() : L"";
  wchar_t* end = nullptr;
  const double value = std::wcstod(text, &end);
  // wcstod leaves `end` at the start when it finds no number. Trailing blanks are skipped after
  // this check, so "12 " is accepted while "12x" is refused, and `out` is written only on success.
  if (end == text || !std::isfinite(value)) return false;
  while (*end == L' ') ++end;
  if (*end != 0) return false;
  out = value;
  return true;
}

}  // namespace

HoldingProcedureFactory::HoldingProcedureFactory(ICommonAppContext* context)
    : GeneralProcedureFactory(context) {
  initScreenRelated();
}

HoldingProcedureFactory::~HoldingProcedureFactory() { removeDialog(); }

// Shared by getPossibleProcedures, so an element refused here gets no offer.
bool HoldingProcedureFactory::areProceduresPossible(IChartElement* element) {
  // No element: a holding at the present position.
  return !element || isNavigationPoint(element);
}

std::vector<IndicatedProcedure> HoldingProcedureFactory::getPossibleProcedures(
    IChartElement* element, int index) {
  if (!areProceduresPossible(element)) return {};
  IndicatedProcedure offer;
  offer.chartIndex = index;
  offer.label = "Holding";
  // The offer holds a plain pointer to this factory, so it must not be used after the factory is
  // gone.
  offer.factory = this;
  offer.parameters["cpos"] = element ? "0" : "1";
  return {offer};
}

// Knots become metres per second, and speed divided by the turn rate in rad/s gives the radius. At
// 120 kt that is 61.73 m/s, a radius of about 1179 m and a diameter of about 2358 m.
double HoldingProcedureFactory::referenceDiameter(double vno) {
  const double speed = vno >= 0.0 ? vno : STANDARD_SPEED;
  return 2.0 * speed * 1852.0 / 3600.0 / HOLD_STANDARD_RATE;
}

// Close to the fix the bearing swings quickly and says little about the direction of arrival, so
// the heading is used there. At 120 kt a fix 2000 m away gives the heading, one 3000 m away the
// bearing.
double HoldingProcedureFactory::defaultCourse(const AircraftState& aircraft,
                                              const ChartPosition* fix, double vno) {
  if (aircraft.havePosition && fix &&
      !(referenceDiameter(vno) > calcDistance2(aircraft.position, *fix))) {
    return calcBearing2(aircraft.position, *fix);
  }
  return aircraft.haveHeading ? aircraft.heading : 0.0;
}

// The finite check comes first because casting NaN or infinity to an integer is undefined. The
// text is also what readValues reads back: a bearing of 123.7 shows as "123", and an unedited
// dialog yields a leg on 123.
std::wstring HoldingProcedureFactory::courseText(double course) {
  return std::isfinite(course) ? std::to_wstring(static_cast<long long>(course)) : L"0";
}

// Drops the previous widgets before building new ones. Without a device all widget pointers stay
// null, and setup then returns 0 instead of showing anything.
void HoldingProcedureFactory::initScreenRelated() {
  removeDialog();
  irr::IrrlichtDevice* device = context ? context->getIrrlichtDevice() : nullptr;
  if (!device) return;
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  const core::dimension2du screen = device->getVideoDriver()->getScreenSize();
  const s32 w = s32(screen.Width), h = s32(screen.Height);
  screenWidth = w;
  screenHeight = h;
  const s32 bh = context->getRecommendedButtonHeight();
  // Centres the three input rows, each `bh` high with gaps of 5; the General button hangs below
  // them. With h = 600 and bh = 40 the rows start at 235, 280 and 325, and the button at 375.
  const s32 top = h / 2 - (3 * bh + 10) / 2;
  PanelManager* panels = holdPanelManager(context);
  Skin* skin = panels ? panels->getEnvironment().skin : nullptr;
  // The style is passed as the button's id; -1, Irrlicht's default id, stands in when there is no
  // skin.
  const auto style = [skin](const char* name) { return skin ? skin->getButtonStyle(name) : -1; };

  window = env->addWindow(core::recti(0, 0, w, h), false, L"", nullptr, -1);
  // The window fills the screen and has no title bar or close button, which leaves the Back button
  // as its way out.
  window->getCloseButton()->setVisible(false);
  window->setDrawTitlebar(false);
  window->setDraggable(false);

  gui::IGUIStaticText* label =
      env->addStaticText(L"Holding Course [\u00b0]: ",
                         core::recti(w / 8, top, w / 2 - 5, top + bh), false, true, window);
  label->setTextAlignment(gui::EGUIA_LOWERRIGHT, gui::EGUIA_CENTER);
  courseBox = env->addEditBox(L"0", core::recti(w / 2 + 5, top, 3 * w / 4 - 5, top + bh), true,
                              window, -1);
  label = env->addStaticText(L"Leg Length [NM]: ",
                             core::recti(w / 8, top + bh + 5, w / 2 - 5, top + 2 * bh + 5), false,
                             true, window);
  label->setTextAlignment(gui::EGUIA_LOWERRIGHT, gui::EGUIA_CENTER);
  lengthBox = env->addEditBox(
      L"2", core::recti(w / 2 + 5, top + bh + 5, 3 * w / 4 - 5, top + 2 * bh + 5), true, window,
      -2);
  rightBox = env->addCheckBox(
      true, core::recti(w / 4, top + 2 * bh + 10, w / 2 - 5, top + 3 * bh + 10), window, -1,
      L"Right Turns");
  leftBox = env->addCheckBox(
      false, core::recti(w / 2 + 5, top + 2 * bh + 10, 3 * w / 4 - 5, top + 3 * bh + 10), window,
      -1, L"Left Turns");
  generalButton = env->addButton(
      core::recti(w / 4, top + 3 * bh + 20, 3 * w / 4 - 5, top + 4 * bh + 20), window, -1,
      L"General");

  // The bottom row is laid out in 36ths of the width with gaps of 2/36. For w = 720 the buttons
  // span 10-180, 220-340, 380-500 and 540-710.
  const s32 y1 = h - 10 - bh, y2 = h - 10;
  backButton = env->addButton(core::recti(10, y1, 2 * w / 9 + w / 36, y2), window,
                              style("cancellation"), L"Back");
  helpButton = env->addButton(core::recti(w / 3 - w / 36, y1, w / 36 + 4 * w / 9, y2), window, -1,
                              L"Help");
  insertButton = env->addButton(core::recti(5 * w / 9 - w / 36, y1, w / 36 + 6 * w / 9, y2),
                                window, style("confirmation"), L"Insert");
  addButton = env->addButton(core::recti(7 * w / 9 - w / 36, y1, w - 10, y2), window,
                             style("confirmation"), L"Add Directly");
  window->setVisible(false);
}

// Removing the window takes its child widgets with it, so all their pointers are cleared together.
// Code that can run after a rebuild has to read the members again, not keep copies.
void HoldingProcedureFactory::removeDialog() {
  if (window) window->remove();
  window = nullptr;
  courseBox = lengthBox = nullptr;
  rightBox = leftBox = nullptr;
  backButton = helpButton = generalButton = insertButton = addButton = nullptr;
}

void HoldingProcedureFactory::OnScreenChanged() {
  GeneralProcedureFactory::OnScreenChanged();
  initScreenRelated();
}

void HoldingProcedureFactory::message(const wchar_t* text) {
  irr::IrrlichtDevice* device = context ? context->getIrrlichtDevice() : nullptr;
  if (device) new CMBox(device, text, 0.75f, 0.75f, L"OK", nullptr);
}

// Checks both boxes before storing anything, so refused input leaves the previous course, length
// and side untouched. The course has no range limit and is wrapped instead: 450 becomes 90.
bool HoldingProcedureFactory::readValues() {
  double course = 0.0, length = 0.0;
  if (!readNumber(courseBox, course)) {
    message(L"The holding course must be a number of degrees.");
    return false;
  }
  // HoldingProcedure would silently replace a length above the maximum with its default, so 60 is
  // refused here instead of becoming 2. The message spells out the limit and must change along
  // with MAX_LEG_LENGTH.
  if (!readNumber(lengthBox, length) || !(length > 0.0) ||
      length > HoldingProcedure::MAX_LEG_LENGTH) {
    message(L"The leg length must be greater than 0 NM and at most 50 NM.");
    return false;
  }
  holdingCourse = Angle0to360(course);
  legLength = length;
  rightTurns = rightBox && rightBox->isChecked();
  return true;
}

// Prepares defaults, runs the modal loop and returns what the pilot chose. The members Create
// needs are completed only when Insert or Add Directly is accepted.
int HoldingProcedureFactory::setup(IndicatedProcedure& offer, IChartElement* element) {
  std::string& cpos = offer.parameters["cpos"];
  // The parameter outranks the argument: with "1" the element is ignored. A null element with
  // another value is handled as the present position too.
  if (cpos == "1") element = nullptr;
  PanelServices* services = panelServices(context);
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  if (!window || !panels) return 0;

  setGeneralStandardValues();
  const AircraftState state =
      readAircraftState(services ? services->getSensorManager() : nullptr);
  // A holding at the present position needs one: none at a stale or a default place.
  if (!element && !state.havePosition) {
    message(L"No position available.");
    return 0;
  }
  // Create uses this position for a holding without an element, so the leg lies where the aircraft
  // was when the dialog opened, not where it is when the button is pressed.
  if (state.havePosition) position = state.position;
  AircraftManager* aircraft = services->getAircraftManager();
  const Aircraft* current =
      aircraft ? aircraft->getAircraft(aircraft->getCurrentAircraftIndex()) : nullptr;
  const ChartPosition fix = element ? element->getPosition() : ChartPosition();
  // -1 stands for no known aircraft and makes referenceDiameter use the standard speed. Without an
  // element the null fix leads to the heading.
  holdingCourse = defaultCourse(state, element ? &fix : nullptr, current ? current->Vno : -1.0);
  courseBox->setText(courseText(holdingCourse).c_str());
  int altitudeFeet = 0;
  fillAltAndPos(position.latitude, position.longitude, altitudeFeet);
  // Length and side start from these defaults at each setup; the values of the last holding are
  // not carried over.
  legLength = 2.0;
  lengthBox->setText(L"2");
  rightTurns = true;
  rightBox->setChecked(true);
  leftBox->setChecked(false);

  setKeyCloseButton(window, backButton);
  // The overlays belong to this dialog; a window opened over it (help, the general values)
  // takes them, so they are taken back when it closes.
  const auto takeScreen = [&] {
    // Two adjacent squares at the top right, each a sixth of the screen wide. For a width of 1200
    // the compass spans 795 to 995 and the attitude indicator 995 to 1195, both from 10 to 210 in
    // height.
    const core::recti attitude(screenWidth - screenWidth / 6 - 5, 10, screenWidth - 5,
                               screenWidth / 6 + 10);
    const core::recti compass(screenWidth - screenWidth / 3 - 5, 10,
                              screenWidth - screenWidth / 6 - 5, screenWidth / 6 + 10);
    panels->setAttitudeIndicatorOverlay(true, &attitude);
    panels->setCompassOverlay(true, &compass);
  };
  takeScreen();
  window->setVisible(true);
  context->getIrrlichtDevice()->getGUIEnvironment()->setFocus(window);

  int result = 0;
  ProcedureDialog dialog;
  dialog.onEvent = [&](const SEvent& event) {
    if (event.EventType != EET_GUI_EVENT) return DialogStep::Continue;
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    if (event.GUIEvent.EventType == gui::EGET_CHECKBOX_CHANGED &&
        (caller == rightBox || caller == leftBox)) {
      // The two boxes are one choice: the one clicked is ticked.
      rightBox->setChecked(caller == rightBox);
      // Derived from the right box, so exactly one box is ticked even when the ticked one is
      // clicked again. Irrlicht sends no event for setChecked, so this does not call the handler
      // again.
      leftBox->setChecked(!rightBox->isChecked());
      rightTurns = rightBox->isChecked();
      return DialogStep::Continue;
    }
    if (event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED) return DialogStep::Continue;
    if (caller == backButton) return DialogStep::EndNow;
    if (caller == helpButton) {
      panels->showManualPage(HOLD_HELP_PAGE);
      takeScreen();
      return DialogStep::Continue;
    }
    if (caller == generalButton) {
      generalDialog();
      // The general dialog may outlast a rebuild of this one, which can leave `window` null, hence
      // the check.
      if (window) takeScreen();
      return DialogStep::Continue;
    }
    // readValues runs for these two buttons only. When it fails, control falls through to Continue
    // and the dialog stays open with the typed text.
    if ((caller == insertButton || caller == addButton) && readValues()) {
      freePosition = element ? 0 : 1;
      chartIndex = offer.chartIndex;
      result = caller == addButton ? 1 : 2;
      return DialogStep::EndNow;
    }
    return DialogStep::Continue;
  };
  // Puts the window back over the whole screen before each frame, and ends the dialog if the
  // window no longer exists.
  dialog.beforeFrame = [this]() {
    if (!window) return DialogStep::EndNow;
    window->setRelativePosition(core::recti(0, 0, screenWidth, screenHeight));
    window->updateAbsolutePosition();
    return DialogStep::Continue;
  };
  dialog.window = [this]() -> gui::IGUIElement* { return window; };
  // The callbacks capture locals of this method by reference, so they must not be kept beyond this
  // call.
  const DialogEnd end = runProcedureDialog(context, dialog);
  if (window) window->setVisible(false);
  // The overlays are switched off here only when the device stopped; after other ends they remain
  // as last set.
  if (end == DialogEnd::DeviceStopped) {
    panels->setAttitudeIndicatorOverlay(false, nullptr);
    panels->setCompassOverlay(false, nullptr);
  }
  // A result counts only if the dialog itself ended the loop; any other end reads as cancelled.
  return end == DialogEnd::ByDialog ? result : 0;
}

// Makes a leg from the stored values and hands it to the caller, who gets null when the chart or
// the element is not available.
IProcedure* HoldingProcedureFactory::Create() {
  PanelServices* services = panelServices(context);
  HoldingProcedure* leg = nullptr;
  if (freePosition == 1) {
    leg = new HoldingProcedure(position, holdingCourse, legLength, rightTurns, this);
    // Changes the kind from 1 to 0, which drops the entry and makes the leg undraggable. The name
    // given by the constructor stays.
    leg->setFreePosition(position);
  } else {
    PanelManager* panels = services ? services->getPanelManager() : nullptr;
    IChart* chart = panels ? panels->getChart() : nullptr;
    if (!chart) return nullptr;
    leg = new HoldingProcedure(chart, chartIndex, holdingCourse, legLength, rightTurns, this);
    if (!leg->targetFound()) {
      delete leg;
      return nullptr;
    }
  }
  leg->setLog(services);
  return leg;
}

IProcedure* HoldingProcedureFactory::CreateFromIni(IChart* chart, IniFile* file,
                                                   const std::string& section, unsigned index) {
  auto* leg = new HoldingProcedure(chart, this, file, section, index);
  // The base constructor marks a record unusable when there is no file, or when kind 1 or 2 lacks
  // a readable position. Such a leg is deleted here and never reaches the caller.
  if (!leg->isRecordUsable()) {
    delete leg;
    return nullptr;
  }
  leg->setLog(panelServices(context));
  return leg;
}
