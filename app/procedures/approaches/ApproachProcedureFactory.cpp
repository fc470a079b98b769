/*
 * Offers an approach to both ends of an airport's runways, lets the user shape the chosen one in a
 * dialog and builds the leg. setup copies runway and elevation from the offer and airport, applies
 * the first profile and runs the dialog; Create then has the selected profile build the leg from
 * this object, so it depends on what setup left behind. Final length, altitude and descent rate
 * are coupled, and the handlers decide which one gives way. The window is rebuilt on a screen
 * change, so widget pointers can be null or replaced. renderPreview needs no dialog and works from
 * the offer.
 */
#include "ApproachProcedureFactory.h"

#include "AircraftState.h"
#include "AirportElement.h"
#include "ApproachPreview.h"
#include "ChartServices.h"
#include "CMBox.h"
#include "Drawer2D.h"
#include "FinalApproach.h"
#include "GUI.h"
#include "GUIUtils.h"
#include "IApproachProfile.h"
#include "IChart.h"
#include "IChartElementRenderer.h"
#include "ICommonAppContext.h"
#include "IniFile.h"
#include "Instrument.h"
#include "LongFinal.h"
#include "NumberEditBox.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "ProcedureDialogLoop.h"
#include "RunwayGeometry.h"
#include "Skin.h"
#include "WindowClosing.h"
#include "TrafficPattern.h"
#include "TrafficPatternApproach.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using namespace irr;

namespace {

// Null when the context has no panel services, so callers test the result before use.
PanelManager* panelManager(ICommonAppContext* context) {
  PanelServices* services = panelServices(context);
  return services ? services->getPanelManager() : nullptr;
}

// The runway index of an offer: "RWY" as a decimal integer, 0 when it is missing or no number;
// -1 for a number out of the int range, which indexes no runway.
int offeredRunway(const IndicatedProcedure& offer) {
  const auto it = offer.parameters.find("RWY");
  if (it == offer.parameters.end()) return 0;
  const char* text = it->second.c_str();
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text) return 0;
  if (value < 0 || value > std::numeric_limits<int>::max()) return -1;
  return int(value);
}

// value rounded half away from zero, times unit, kept inside the int range (a damaged elevation
// must not overflow the dialog's numbers); 0 for NaN.
int roundedTo(double value, int unit) {
  // NaN must be caught first, since it would pass through clamp and has no defined conversion to
  // int. The limit is divided by the unit so that the multiplication still fits: for unit 100 it
  // is 21474836, giving at most 2147483600.
  if (std::isnan(value)) return 0;
  const double limit = double(std::numeric_limits<int>::max() / unit);
  return int(std::clamp(std::round(value), -limit, limit)) * unit;
}

// A missing "otherSide" counts as the opposite end, as does a value other than "0".
bool offeredEnd0(const IndicatedProcedure& offer) {
  const auto it = offer.parameters.find("otherSide");
  return it != offer.parameters.end() && it->second == "0";
}

// The designator of an end: its stored name, else the one of its landing direction.
std::string endName(const Runway& runway, bool end0) {
  const std::string& stored = runway.name[end0 ? 0 : 1];
  if (!stored.empty()) return stored;
  return dir2Label(float(end0 ? runway.direction : runway.direction + 180));
}

}  // namespace

ApproachProcedureFactory::ApproachProcedureFactory(ICommonAppContext* context)
    : GeneralProcedureFactory(context) {
  // The order here is the order of the list rows, and selectedProfile indexes both. prepare
  // selects index 0, so the first entry is what the dialog opens with. The profiles must exist
  // before initScreenRelated, which copies their labels into the list.
  profiles.push_back(std::make_unique<LongFinal>(10));
  profiles.push_back(std::make_unique<LongFinal>(5));
  profiles.push_back(std::make_unique<TrafficPattern>(true, L"Left Traffic Pattern"));
  profiles.push_back(std::make_unique<TrafficPattern>(false, L"Right Traffic Pattern"));
  device = context ? context->getIrrlichtDevice() : nullptr;
  if (device) {
    env = device->getGUIEnvironment();
    driver = device->getVideoDriver();
    arrowTexture = loadMediaTexture(context, "media/runArrow.png");
    planeTexture = loadMediaTexture(context, "media/plane.png");
  }
  initScreenRelated();
}

// The GUI environment holds the window, so it would stay on the screen's element tree if it were
// not removed here.
ApproachProcedureFactory::~ApproachProcedureFactory() { removeScreenRelated(); }

// ---- Offers and legs

bool ApproachProcedureFactory::areProceduresPossible(IChartElement* element) {
  return element && element->getType() == IChartElement::AIRPORT;
}

// The parameters are the whole link between an offer and its runway: the second runway yields two
// offers with "RWY" set to "1" and "otherSide" set to "0" and "1". offeredRunway and offeredEnd0
// read them back in prepare and renderPreview, so keys and values must change together. The list
// is empty for an element that is no airport.
std::vector<IndicatedProcedure> ApproachProcedureFactory::getPossibleProcedures(
    IChartElement* element, int chartIndex) {
  std::vector<IndicatedProcedure> offers;
  if (!areProceduresPossible(element)) return offers;
  const auto* airport = static_cast<const AirportElement*>(element);
  for (size_t i = 0; i < airport->runways.size(); ++i) {
    for (const bool end0 : {true, false}) {
      IndicatedProcedure offer;
      offer.chartIndex = chartIndex;
      offer.label = "RWY " + endName(airport->runways[i], end0) + " Approach";
      offer.factory = this;
      offer.parameters["RWY"] = std::to_string(i);
      offer.parameters["otherSide"] = end0 ? "0" : "1";
      offers.push_back(std::move(offer));
    }
  }
  return offers;
}

// Null when no profile is selected or the leg made is not a valid approach; a rejected leg is
// deleted here, otherwise the caller takes it over.
IProcedure* ApproachProcedureFactory::Create() {
  if (selectedProfile < 0 || size_t(selectedProfile) >= profiles.size()) return nullptr;
  IProcedure* leg = profiles[size_t(selectedProfile)]->create(this);
  // The airport or its runway has gone from the chart since the setup: there is nothing to fly.
  const auto* approach = dynamic_cast<const IApproach*>(leg);
  if (leg && (!approach || !approach->isValid())) {
    delete leg;
    return nullptr;
  }
  return leg;
}

IProcedure* ApproachProcedureFactory::CreateFromIni(IChart* chart, IniFile* file,
                                                    const std::string& section, unsigned index) {
  (void)chart;
  if (!file) return nullptr;
  // The stored appId decides the class, and that class's constructor reads the rest of the record.
  // An appId that belongs to neither approach gives null.
  const std::string& appId = file->get(section, IProcedure::recordKey(index, "appId"));
  if (appId == FinalApproach::appId)
    return new FinalApproach(context, file, section, index, this);
  if (appId == TrafficPatternApproach::appId)
    return new TrafficPatternApproach(context, file, section, index, this);
  return nullptr;
}

// ---- The dialog's values

int ApproachProcedureFactory::roundToHundred(double value) {
  // For example 5364 becomes 53.64, is rounded to 54 and returned as 5400.
  return roundedTo(value / 100.0, 100);
}

// Stores the value and shows it, but recalculates nothing, so a profile can set length, rate and
// altitude one after another without them disturbing each other. The box is null while no window
// exists; the member holds the value even then.
void ApproachProcedureFactory::setFinalLength(int lengthNM) {
  finalLength = lengthNM;
  if (finalBox) finalBox->setValue(lengthNM);
}

void ApproachProcedureFactory::setAltitude(int altitudeFeet) {
  altitude = altitudeFeet;
  if (altitudeBox) altitudeBox->setValue(altitudeFeet);
}

std::wstring ApproachProcedureFactory::descentRateText() const {
  return L"=> Descent Rate: " + std::to_wstring(descentRate) + L" ft/NM";
}

// Derives the rate from length and altitude. The factor 0.1 pairs with the unit 10 of roundedTo:
// 5000 ft over an elevation of 400 ft on 10 NM gives 46, thus 460 ft/NM. A length of 0 gives a
// rate of 0 instead of a division by zero, and handleEvent refuses to go on with that.
void ApproachProcedureFactory::updateDescentRate() {
  descentRate = 0;
  if (finalLength != 0) {
    const double perNM = (double(altitude) - double(elevation)) * 0.1 / double(finalLength);
    descentRate = roundedTo(perNM, 10);
  }
  if (gui::IGUIElement* text = getElement("tdescentrate")) text->setText(descentRateText().c_str());
}

// A new length keeps the descent rate and moves the altitude: at 400 ft elevation and 500 ft/NM, 7
// NM gives 3900 ft. The rate is not recalculated from the rounded altitude, so repeated steps do
// not make it drift, and a length of 0 leaves it as it was.
void ApproachProcedureFactory::finalLengthChanged(int lengthNM) {
  finalLength = lengthNM;
  setAltitude(roundToHundred(double(elevation) + double(descentRate) * double(lengthNM)));
}

// The counterpart of finalLengthChanged: here the length stays and the rate gives way, possibly to
// 0 or below when the altitude is not above the elevation.
void ApproachProcedureFactory::altitudeChanged(int altitudeFeet) {
  altitude = altitudeFeet;
  updateDescentRate();
}

// Reached both from a click in the list and from prepare, so the row is moved only if it differs.
// Applying the profile overwrites the length, altitude and rate entered before. An index outside
// the profiles changes nothing.
void ApproachProcedureFactory::selectProfile(int index) {
  if (index < 0 || size_t(index) >= profiles.size()) return;
  selectedProfile = index;
  if (auto* list = getElement("lprofiles"); list && list->getType() == gui::EGUIET_LIST_BOX) {
    auto* box = static_cast<gui::IGUIListBox*>(list);
    if (box->getSelected() != index) box->setSelected(index);
  }
  profiles[size_t(index)]->setGUI(this);
}

// Nothing is changed before the runway index has been checked, so a refused offer leaves the
// former values in place. The elevation must be set before selectProfile, because the profile
// calculates its altitude from it.
bool ApproachProcedureFactory::prepare(const IndicatedProcedure& offer,
                                       const AirportElement& airport) {
  const int index = offeredRunway(offer);
  if (index < 0 || size_t(index) >= airport.runways.size()) return false;
  runway.airportChartIndex = offer.chartIndex;
  runway.runwayIndex = index;
  runway.end0 = offeredEnd0(offer);
  double course = 0.0;
  selectRunwayDirection(airport.runways[size_t(index)], runway.end0, course);
  runway.runwayCourse = course;
  elevation = airport.elevation;
  descentRate = 500;
  selectProfile(0);
  return true;
}

// ---- The dialog

gui::IGUIElement* ApproachProcedureFactory::getElement(const std::string& id) const {
  // Null before the dialog is built and after its removal, which lets the value setters work
  // without a window.
  return gui ? gui->getElement(id) : nullptr;
}

core::rect<s32> ApproachProcedureFactory::getArea(const std::string& id) const {
  return gui ? gui->getSpecialRectangle(id) : core::rect<s32>(0, 0, 0, 0);
}

// Without a device, environment or driver no window is made, and setup then answers 0. The window
// comes before the GUI, which puts its elements into it, and the GUI before the number boxes,
// whose places are read from its named rectangles.
void ApproachProcedureFactory::initScreenRelated() {
  if (!device || !env || !driver) return;
  PanelServices* services = panelServices(context);
  const bool portrait = services && services->isPortrait();
  IniFile definition;
  readIniWithAssetSupport(
      device->getFileSystem(),
      context->getPath(portrait ? "media/GUI/approach_portrait.gui" : "media/GUI/approach.gui")
          .c_str(),
      definition);
  const core::recti screen = screenRect(driver);
  window = env->addWindow(screen, false, L"", nullptr, -1);
  window->setDrawTitlebar(false);
  window->setDraggable(false);
  // With the title bar and close button gone, leaving goes through the dialog's own buttons; the
  // window stays hidden until showDialog.
  window->getCloseButton()->setVisible(false);
  window->setVisible(false);
  gui = std::make_unique<GUI>(env, definition, screen, window, true);

  PanelManager* panels = panelManager(context);
  if (Skin* skin = panels ? panels->getSkin() : nullptr) {
    if (auto* back = getElement("bback")) back->setID(skin->getButtonStyle("cancellation"));
    for (const char* id : {"bnext", "binsert"})
      if (auto* button = getElement(id)) button->setID(skin->getButtonStyle("confirmation"));
  }
  if (auto* list = getElement("lprofiles"); list && list->getType() == gui::EGUIET_LIST_BOX) {
    auto* box = static_cast<gui::IGUIListBox*>(list);
    // Rows are added in the order of profiles, so handleEvent can pass the selected row straight
    // to selectProfile.
    for (const auto& profile : profiles) box->addItem(profile->getLabel().c_str());
    const gui::IGUIElement* next = getElement("bnext");
    box->setItemHeight(std::max(next ? next->getRelativePosition().getHeight() : 0,
                                context->getRecommendedButtonHeight()));
  }
  auto addBox = [this](const char* area, s32 low, s32 high, s32 large, s32 step, s32 value) {
    const core::recti place = getArea(area);
    NumberEditBox* box = addNumberEditBox(env, window, place, place.getHeight(), low, high, large,
                                          step, value, -1);
    box->getLargeDecrementButton()->setText(L"<<");
    box->getDecrementButton()->setText(L"<");
    box->getLargeIncrementButton()->setText(L">>");
    box->getIncrementButton()->setText(L">");
    box->getStaticText()->setDrawBackground(false);
    return box;
  };
  // The final runs from 0 to 50 NM in steps of 1 and 5, the altitude from -2000 to 30000 ft in
  // steps of 100 and 1000. The last number is a starting value that the profile replaces when
  // prepare runs.
  finalBox = addBox("sfinal", 0, 50, 5, 1, 10);
  altitudeBox = addBox("saltitude", -2000, 30000, 1000, 100, 5000);
}

void ApproachProcedureFactory::removeScreenRelated() {
  gui.reset();
  if (window) window->remove();  // takes the number boxes with it
  // The pointers are cleared because the setters and handleEvent test them; left as they were,
  // they would point at removed widgets.
  window = nullptr;
  finalBox = nullptr;
  altitudeBox = nullptr;
}

void ApproachProcedureFactory::OnScreenChanged() {
  GeneralProcedureFactory::OnScreenChanged();
  removeScreenRelated();
  initScreenRelated();
}

void ApproachProcedureFactory::message(const wchar_t* text) {
  if (device) new CMBox(device, text, 0.75f, 0.75f, L"OK", nullptr);
}

// Needs an existing window, which setup checks beforehand. It is also called again after the help
// page and the general dialog, to bring the window to the front and restore focus and the
// instrument overlays.
void ApproachProcedureFactory::showDialog() {
  PanelManager* panels = panelManager(context);
  setKeyCloseButtonOfItsWindow(env, static_cast<gui::IGUIButton*>(getElement("bback")));
  window->setVisible(true);
  bringToFrontRecursive(window);
  env->setFocus(window);
  if (panels) {
    const core::rect<int> attitude = getArea("sattitude");
    const core::rect<int> compass = getArea("scompass");
    panels->setAttitudeIndicatorOverlay(true, &attitude);
    panels->setCompassOverlay(true, &compass);
  }
}

void ApproachProcedureFactory::hideDialog() {
  if (window) window->setVisible(false);
}

// Answers -1 to keep the dialog open, 0 for back, 1 for "bnext" and 2 for "binsert"; setup hands
// the last three on to its caller.
int ApproachProcedureFactory::handleEvent(const SEvent& event) {
  if (event.EventType != EET_GUI_EVENT) return -1;
  const SEvent::SGUIEvent& g = event.GUIEvent;
  if (gui) gui->Update(g);
  if (g.EventType == gui::EGET_BUTTON_CLICKED) {
    if (g.Caller == getElement("bback")) return 0;
    if (g.Caller == getElement("bnext") || g.Caller == getElement("binsert")) {
      // A rate of 0 or below would climb from the fix to the threshold.
      if (descentRate <= 0) {
        message(L"The descent rate must be above 0 ft/NM.");
        return -1;
      }
      return g.Caller == getElement("bnext") ? 1 : 2;
    }
    if (g.Caller == getElement("bhelp")) {
      if (PanelManager* panels = panelManager(context))
        panels->showManualPage("ApproachProcedure.hti");
      showDialog();
    } else if (g.Caller == getElement("bgeneral")) {
      generalDialog();
      showDialog();
    }
  } else if (g.EventType == gui::EGET_LISTBOX_CHANGED && g.Caller == getElement("lprofiles")) {
    const s32 selected = static_cast<gui::IGUIListBox*>(g.Caller)->getSelected();
    if (selected >= 0) selectProfile(selected);
  } else if (s32(g.EventType) == NumberEditBox::VALUE_CHANGED) {
    if (finalBox && g.Caller == finalBox) finalLengthChanged(finalBox->getValue());
    if (altitudeBox && g.Caller == altitudeBox) altitudeChanged(altitudeBox->getValue());
  }
  return -1;
}

int ApproachProcedureFactory::setup(IndicatedProcedure& offer, IChartElement* element) {
  if (!element || element->getType() != IChartElement::AIRPORT) return 0;
  const auto* airport = static_cast<const AirportElement*>(element);
  // Checked before prepare, since the altitude and the descent rate are both reckoned from the
  // elevation.
  if (airport->elevation == AirportElement::kUnknownElevation) {
    message(L"Error: Unknown elevation.");
    return 0;
  }
  if (!prepare(offer, *airport)) return 0;
  setGeneralStandardValues();
  if (!window) return 0;

  showDialog();
  int result = 0;
  ProcedureDialog dialog;
  dialog.onEvent = [this, &result](const SEvent& event) {
    const int answer = handleEvent(event);
    if (answer < 0) return DialogStep::Continue;
    result = answer;
    return DialogStep::EndNow;
  };
  // Asks for the member each time instead of keeping a copy, because OnScreenChanged replaces the
  // window, possibly while the dialog runs.
  dialog.window = [this]() -> gui::IGUIElement* { return window; };
  const DialogEnd end = runProcedureDialog(context, dialog);
  // An end that did not come from handleEvent counts as going back, whatever answer was stored
  // before.
  if (end != DialogEnd::ByDialog) result = 0;
  // Hidden on every way out: a stale full-screen window must never cover the panels.
  hideDialog();
  return result;
}

// ---- The preview

core::vector2d<double> ApproachProcedureFactory::boxIntersection(core::rect<double> box,
                                                                 core::vector2d<double> origin,
                                                                 core::vector2d<double> direction) {
  // Casts a ray from the origin and returns where it meets the box. Twice the diagonal is long
  // enough to reach an edge from anywhere inside: in a box from (0, 0) to (400, 400), the
  // direction (1, 0) from (200, 200) hits (400, 200). The edges are tried left, bottom, right, top
  // and the first hit wins, so an origin inside the box gives a unique point. Without a hit the
  // origin itself comes back.
  direction.normalize();
  const core::vector2d<double> upperLeft = box.UpperLeftCorner;
  const core::vector2d<double> lowerRight = box.LowerRightCorner;
  const core::vector2d<double> lowerLeft(upperLeft.X, lowerRight.Y);
  const core::vector2d<double> upperRight(lowerRight.X, upperLeft.Y);
  const double diagonal = (lowerRight - upperLeft).getLength();
  const core::line2d<double> ray(origin, origin + direction * (2.0 * diagonal));
  const core::line2d<double> edges[] = {{upperLeft, lowerLeft},
                                        {lowerLeft, lowerRight},
                                        {lowerRight, upperRight},
                                        {upperRight, upperLeft}};
  for (const core::line2d<double>& edge : edges) {
    core::vector2d<double> hit;
    if (ray.intersectWith(edge, hit, true)) return hit;
  }
  return origin;
}

// Draws from back to front: the element's sketch, the arrow, then the aircraft with its marker
// beneath it. Elements other than airports get the sketch alone. The element is looked up afresh
// by its chart index, so an offer whose element is gone draws nothing.
void ApproachProcedureFactory::renderPreview(IndicatedProcedure* offer, core::rect<s32> area) {
  if (!offer) return;
  PanelManager* panels = panelManager(context);
  IChart* chart = panels ? panels->getChart() : nullptr;
  IChartElement* element = chart ? chart->getChartElement(offer->chartIndex) : nullptr;
  if (!element) return;
  ChartServices* charts = chartServices(context);
  if (IChartElementRenderer* renderer =
          rendererOfType(charts ? charts->getChartElementRenderer() : nullptr, element->getType()))
    renderer->renderSketch(element, area);
  if (element->getType() != IChartElement::AIRPORT) return;
  const auto* airport = static_cast<const AirportElement*>(element);

  PanelServices* services = panelServices(context);
  const AircraftState state = readAircraftState(services ? services->getSensorManager() : nullptr);
  // A missing or non-finite heading becomes 0, which leaves the aircraft icon pointing up.
  const double heading = state.haveHeading && std::isfinite(state.heading) ? state.heading : 0.0;
  // The layout asks for the opposite end where the offer's helper tells the first one, hence the
  // negation.
  const ApproachPreview layout(*airport, offeredRunway(*offer), !offeredEnd0(*offer), area,
                               state.havePosition ? &state.position : nullptr, heading);
  Drawer2D* drawer = context ? context->getDrawer() : nullptr;
  if (!drawer || !driver) return;
  const core::vector2di size(layout.iconSize, layout.iconSize);
  // The negative pivot lies above the picture, so the arrow turns about the threshold and stays
  // short of it by a fifth of its side: 16 pixels for an icon of 80.
  if (layout.arrowShown && arrowTexture)
    drawer->draw(arrowTexture, layout.arrowPosition, size, layout.arrowRotation,
                 core::vector2df(0.5f, -0.2f));
  if (!layout.aircraftShown) return;
  if (layout.aircraftOffArea) {
    driver->draw2DRectangle(video::SColor(100, 255, 255, 255), layout.markerRect);
    driver->draw2DRectangleOutline(layout.markerRect, video::SColor(255, 0, 0, 0));
  }
  if (planeTexture)
    drawer->draw(planeTexture, layout.aircraftPosition, size, layout.aircraftRotation,
                 core::vector2df(0.5f, 0.5f));
}
