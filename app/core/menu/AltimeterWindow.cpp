/*
 * Shows a window for choosing between automatic and manual altimeter setting and writes the choice
 * to the sensor manager. create() builds it hidden from a GUI definition and gives up if an
 * element is missing; show() loads the current mode and opens it. While it is visible, render()
 * applies the check boxes and refreshes the texts on each call, so check box clicks need no event
 * handling. Clicks on the step buttons move the manual pressure at once, and OK merely closes the
 * window.
 */
#include "AltimeterWindow.h"

#include "Context.h"
#include "ElementBinder.h"
#include "GUI.h"
#include "IniFile.h"
#include "MenuWindowSupport.h"
#include "PanelManager.h"
#include "SensorManager.h"
#include "StringUtils.h"
#include "WindowClosing.h"

using namespace irr;

// Adding 0.5 before the cut rounds positive values half up: 1013.25 gives 1013, and 1013.5 gives
// 1014.
std::wstring AltimeterWindow::millibarsText(double hPa) {
  return std::to_wstring(int(hPa + 0.5)) + L" mbars";
}

// 1013.25 * 0.02953 = 29.921, shown as "29.92 Hg".
std::wstring AltimeterWindow::inchesText(double hPa) {
  return roundToString<wchar_t>(hPa * INCHES_PER_HPA, 2) + L" Hg";
}

std::wstring AltimeterWindow::resultingSettingText(double hPa) {
  return L"=> resulting QNH/Altimeter setting: " + roundToString<wchar_t>(hPa, 0) + L" mbars, " +
         inchesText(hPa);
}

AltimeterWindow::AltimeterWindow(MenuHost& host) : MenuWindow(host), ctx(host.getContext()) {}

std::unique_ptr<AltimeterWindow> AltimeterWindow::create(MenuHost& host) {
  Context* context = host.getContext();
  IniFile definition;
  if (!readMenuDefinition(*context, "qnh.gui", definition)) {
    logMissingWindowPart(*context, "altimeter setting window", "media/GUI/qnh.gui is missing or empty");
    return nullptr;
  }
  const MenuGeometry& g = host.getGeometry();
  gui::IGUIEnvironment* env = context->getIrrlichtDevice()->getGUIEnvironment();
  // Held by the unique_ptr from here on, so a later return of nullptr also removes the window
  // through the destructor. The constructor is private, which rules out make_unique.
  std::unique_ptr<AltimeterWindow> w(new AltimeterWindow(host));
  w->rect = g.portrait ? core::recti(0, int(0.2 * g.height), g.width, int(0.8 * g.height))
                       : core::recti(int(0.15 * g.width), int(0.15 * g.height),
                                     int(0.85 * g.width), int(0.85 * g.height));
  w->window = env->addWindow(w->rect, false, L"", nullptr, -1);
  // This reference keeps the window alive for the object's lifetime; the destructor drops it.
  w->window->grab();
  w->window->getCloseButton()->setVisible(false);
  w->window->setDrawTitlebar(false);
  w->window->setDraggable(false);
  w->gui = std::make_unique<GUI>(
      env, definition, core::recti(10, 10, w->rect.getWidth() - 20, w->rect.getHeight() - 20),
      w->window, false);

  ElementBinder find(*w->gui);
  using gui::EGUIET_BUTTON;
  using gui::EGUIET_STATIC_TEXT;
  find.bind(w->autoQnhCheckBox, "cautoQnh", gui::EGUIET_CHECK_BOX);
  find.bind(w->useGNSSCheckBox, "cuseGNSS", gui::EGUIET_CHECK_BOX);
  find.bind(w->fallbackText, "tfallback", EGUIET_STATIC_TEXT);
  find.bind(w->fallbackValueText, "tfallbackValue", EGUIET_STATIC_TEXT);
  find.bind(w->fallbackValueHgText, "tfallbackValueHg", EGUIET_STATIC_TEXT);
  find.bind(w->currentAltText, "tcurAlt", EGUIET_STATIC_TEXT);
  find.bind(w->qnhOkButton, "bok", EGUIET_BUTTON);
  // Bound to a local only, as no later code changes this text; the binding still makes its absence
  // a fault.
  gui::IGUIStaticText* explanation = nullptr;
  find.bind(explanation, "texplain", EGUIET_STATIC_TEXT);
  // The inch-of-mercury steps in hPa, as the value is kept in hPa.
  const double inHg = INCHES_PER_HPA;
  const struct {
    const char* id;
    double hPa;
  } stepIds[8] = {{"bmuchless", -10.0},        {"bless", -1.0},
                  {"bmore", 1.0},              {"bmuchmore", 10.0},
                  {"bmuchlessHg", -0.1 / inHg}, {"blessHg", -0.01 / inHg},
                  {"bmoreHg", 0.01 / inHg},     {"bmuchmoreHg", 0.1 / inHg}};
  for (int i = 0; i < 8; ++i) {
    w->steps[i].hPa = stepIds[i].hPa;
    find.bind(w->steps[i].button, stepIds[i].id, EGUIET_BUTTON);
  }
  // Faults are looked at once, after the last binding and before any bound pointer is used.
  if (!find.getFaults().empty()) {
    logMissingWindowPart(*context, "altimeter setting window",
                         "media/GUI/qnh.gui has no element \"" + find.getFaults().front().id + "\"");
    return nullptr;
  }
  // A step of 0 leaves the pressure as it is and fills in the texts.
  w->updateFallbackIndication(0.0);
  w->window->setVisible(false);
  return w;
}

AltimeterWindow::~AltimeterWindow() {
  // The GUI goes first, while the window that holds its elements still exists.
  gui.reset();
  if (window) {
    window->remove();
    window->drop();
  }
}

void AltimeterWindow::show() {
  SensorManager* sensors = ctx->getSensorManager();
  PanelManager* panels = ctx->getPanelManager();
  // Must be loaded before the window is visible: from then on each render() writes the check box
  // back to the sensor manager, so a stale tick would overwrite the mode in force.
  autoQnhCheckBox->setChecked(sensors && !sensors->getForceAltimeterFallback());
  if (panels) panels->hideAllPanelGUI();
  host.hideWindowsButRadiosAndPlayback();
  window->setVisible(true);
  if (gui::IGUIElement* parent = window->getParent()) parent->bringToFront(window);
  // The back key and Escape close it as its OK does: the setting takes effect as it is made.
  setKeyCloseButton(window, qnhOkButton);
  const core::recti place = window->getAbsolutePosition();
  // Reports the window's vertical extent to the panel manager; the OK button takes it back with
  // clearNonMessageYArea().
  if (panels) panels->updateNonMessageYArea(place.UpperLeftCorner.Y, place.LowerRightCorner.Y);
  updateFallbackIndication(0.0);
}

// From 1013.25, a delta of 10 gives 1023.25, shown as "1023 mbars" and "30.22 Hg". Without a
// sensor manager the texts stay as they were.
void AltimeterWindow::updateFallbackIndication(double delta) {
  SensorManager* sensors = ctx->getSensorManager();
  if (!sensors) return;
  sensors->setFallbackSeaLevelPressure(sensors->getFallbackSeaLevelPressure() + delta);
  // The sensor manager refuses settings no barometric formula can use: show the one in force.
  const double inForce = sensors->getFallbackSeaLevelPressure();
  fallbackValueText->setText(millibarsText(inForce).c_str());
  fallbackValueHgText->setText(inchesText(inForce).c_str());
}

void AltimeterWindow::render() {
  if (window->isVisible()) updateResultingAltimeterSetting();
}

void AltimeterWindow::updateResultingAltimeterSetting() {
  SensorManager* sensors = ctx->getSensorManager();
  if (!sensors) return;
  const bool hasPressure = sensors->getMostSuitablePressureData() != nullptr;
  autoQnhCheckBox->setVisible(hasPressure);
  // Must come before manual is read. Losing the pressure data thus switches to the manual setting,
  // and the box stays unticked when the data returns, until the user ticks it again.
  if (!hasPressure) autoQnhCheckBox->setChecked(false);
  const bool manual = !autoQnhCheckBox->isChecked();
  sensors->setForceAltimeterFallback(manual);

  currentAltText->setVisible(!manual);
  fallbackText->setVisible(manual);
  fallbackValueText->setVisible(manual);
  fallbackValueHgText->setVisible(manual);
  for (const Step& step : steps) step.button->setVisible(manual);
  useGNSSCheckBox->setVisible(hasPressure && manual);
  // The GNSS choice is passed on only while its box is on offer, that is with pressure data and a
  // manual setting; otherwise the sensor manager's value is left alone.
  if (useGNSSCheckBox->isVisible()) sensors->setForceGNSSAltitude(useGNSSCheckBox->isChecked());
  if (!manual) currentAltText->setText(resultingSettingText(sensors->getSeaLevelPressure()).c_str());
}

bool AltimeterWindow::processEvent(const SEvent& event) {
  if (event.EventType != EET_GUI_EVENT || event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED) {
    return true;
  }
  const gui::IGUIElement* caller = event.GUIEvent.Caller;
  if (caller == qnhOkButton) {
    // Nothing needs saving here, since steps and check boxes have already reached the sensor
    // manager.
    window->setVisible(false);
    if (PanelManager* panels = ctx->getPanelManager()) panels->clearNonMessageYArea();
    return true;
  }
  for (const Step& step : steps) {
    if (caller == step.button) {
      updateFallbackIndication(step.hPa);
      break;
    }
  }
  return true;
}

std::unique_ptr<MenuWindow> makeAltimeterWindow(MenuHost& host) {
  return AltimeterWindow::create(host);
}
