/*
 * Moves the 2D map's settings into the controls of its options window and back. The window, the
 * controls and the settings all belong to the map; this class finds controls by id and keeps no
 * copy of any value. open fills the controls from the map, clicks then change only the controls,
 * and commit writes them back and has the configuration saved. Hiding the window without commit
 * therefore leaves the settings untouched, and the next open overwrites the controls it fills.
 */
#include "Map2DOptionsWindow.h"

#include "ICommonAppContext.h"
#include "Map2D.h"
#include "Map2DInput.h"
#include "PanelManager.h"
#include "Preferences.h"
#include "StringUtils.h"
#include "WindowClosing.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>

using irr::gui::IGUIElement;

namespace {

// Ties a check box to its setting through a member pointer, so one table serves loading and
// saving, and commit can write the same field in two DisplaySettings objects.
struct LayerBox {
  const char* id;
  bool DisplaySettings::*setting;
};

// A new entry here is loaded by open and stored by commit without further code; boxes whose
// visibility depends on another box also need a line in checkBoxChanged or kChartElementBoxes.
const LayerBox kLayerBoxes[] = {{"cterrain", &DisplaySettings::terrainEnable},
                                {"clowObstacles", &DisplaySettings::lowObstacles},
                                {"cchartElements", &DisplaySettings::chartElements},
                                {"cdescriptions", &DisplaySettings::descriptions},
                                {"cprivateAirports", &DisplaySettings::privateAirports},
                                {"cheliports", &DisplaySettings::heliports},
                                {"cglider", &DisplaySettings::glider},
                                {"cclosed", &DisplaySettings::closed},
                                {"csucceedingProcedures", &DisplaySettings::succeedingProcedures},
                                {"clowIFR", &DisplaySettings::lowIFR},
                                {"chighIFR", &DisplaySettings::highIFR},
                                {"cairways", &DisplaySettings::airways},
                                {"cairspaces", &DisplaySettings::airspaces},
                                {"cirrelevant", &DisplaySettings::irrelevant},
                                {"cmarks", &DisplaySettings::marks},
                                {"ctaxiways", &DisplaySettings::taxiways},
                                {"chighways", &DisplaySettings::highways},
                                {"crailways", &DisplaySettings::railways},
                                {"cwater", &DisplaySettings::water},
                                {"ccoastline", &DisplaySettings::coastlines},
                                {"cborder", &DisplaySettings::countryborders},
                                {"cpois", &DisplaySettings::pois},
                                {"ccities", &DisplaySettings::cities},
                                {"cpeaks", &DisplaySettings::peaks}};

// The check boxes that only mean something while chart elements are drawn.
const char* const kChartElementBoxes[] = {
    "cdescriptions", "cprivateAirports", "cheliports", "cclosed",    "cglider", "ctaxiways",
    "chighways",     "crailways",        "cwater",     "ccoastline", "cborder"};

}  // namespace

Map2DOptionsWindow::Map2DOptionsWindow(Map2D& map) : map(map) {}

// Gives null for an id the map has no control for; the callers below treat such a control as
// absent.
IGUIElement* Map2DOptionsWindow::control(const char* id) const {
  auto it = map.optionControls.find(id);
  return it == map.optionControls.end() ? nullptr : it->second;
}

// The test for null matters: without it, a null element would match every id that has no control.
bool Map2DOptionsWindow::is(const IGUIElement* element, const char* id) const {
  return element && element == control(id);
}

// A missing control or one of another type reads as unchecked. Where absent must differ from off,
// test control() first, as commit does for the layer boxes.
bool Map2DOptionsWindow::checked(const char* id) const {
  IGUIElement* e = control(id);
  return e && e->getType() == irr::gui::EGUIET_CHECK_BOX &&
         static_cast<irr::gui::IGUICheckBox*>(e)->isChecked();
}

// The type is checked before the cast, since the controls are stored as plain GUI elements.
void Map2DOptionsWindow::setChecked(const char* id, bool on) {
  IGUIElement* e = control(id);
  if (e && e->getType() == irr::gui::EGUIET_CHECK_BOX)
    static_cast<irr::gui::IGUICheckBox*>(e)->setChecked(on);
}

void Map2DOptionsWindow::setVisible(const char* id, bool on) {
  if (IGUIElement* e = control(id)) e->setVisible(on);
}

// Null text counts as 0. stepTextSize passes texts with a percent sign and relies on "110%" giving
// 110.
int Map2DOptionsWindow::leadingInt(const wchar_t* text) {
  return text ? convertWStringTo<int>(text) : 0;
}

// Rounds instead of cutting off, as 1.15f is stored slightly below 1.15 and would otherwise show
// 114%. Values that are not finite or too large for a sensible conversion show as 100%.
std::wstring Map2DOptionsWindow::percentText(float textSize) {
  const double percent = 100.0 * double(textSize);
  const long rounded =
      std::isfinite(percent) && std::fabs(percent) < 1e9 ? std::lround(percent) : 100;
  return std::to_wstring(rounded) + L"%";
}

// Every control is set anew from the map, so edits left from an earlier showing without commit do
// not reappear in them. Controls that do not exist are skipped.
void Map2DOptionsWindow::open() {
  irr::gui::IGUIWindow* window = map.optionsWindow;
  if (!window) return;
  window->setVisible(true);
  irr::gui::IGUIEnvironment* env = map.getContext()->getIrrlichtDevice()->getGUIEnvironment();
  env->getRootGUIElement()->bringToFront(window);
  IGUIElement* cancel = control("boptCancel");
  if (cancel && cancel->getType() == irr::gui::EGUIET_BUTTON)
    setKeyCloseButtonOfItsWindow(env, static_cast<irr::gui::IGUIButton*>(cancel));
  env->setFocus(window);

  const Map2DOptions& o = map.options;
  setChecked("cnose", o.drawNose);
  if (IGUIElement* e = control("enose")) e->setText(std::to_wstring(o.noseLength).c_str());
  for (const LayerBox& box : kLayerBoxes) setChecked(box.id, map.displaySettings.*box.setting);
  if (IGUIElement* e = control("eairspaces")) e->setText(std::to_wstring(o.airspacesBelow).c_str());
  if (IGUIElement* e = control("etraffic")) e->setText(std::to_wstring(o.trafficFilterAlt).c_str());
  IGUIElement* background = control("cbackground");
  if (background && background->getType() == irr::gui::EGUIET_COMBO_BOX) {
    auto* combo = static_cast<irr::gui::IGUIComboBox*>(background);
    // The list index is the numeric value of the background type, so the entries must stand in the
    // order of IArea::BgType. A value beyond the list leaves the selection as it is.
    const int kind = int(o.bgType);
    if (kind >= 0 && irr::u32(kind) < combo->getItemCount()) combo->setSelected(kind);
  }
  if (IGUIElement* e = control("tcurrenttextsize")) e->setText(percentText(o.textSize).c_str());
  // The dependent controls must match the loaded values before the first click.
  setVisible("clowObstacles", checked("cterrain"));
  setVisible("enose", checked("cnose"));
}

void Map2DOptionsWindow::hide() {
  if (map.optionsWindow) map.optionsWindow->setVisible(false);
}

// Changes only the displayed text; the map's text size follows at commit. The result is kept at 10
// or more: "15%" with a step of -10 becomes "10%". There is no upper limit here.
void Map2DOptionsWindow::stepTextSize(int points) {
  IGUIElement* e = control("tcurrenttextsize");
  if (!e) return;
  const long value = long(leadingInt(e->getText())) + points;
  e->setText((std::to_wstring(value < 10 ? 10 : value) + L"%").c_str());
}

// Reads all controls before hiding the window and saving. The calls to applyToConfiguration come
// last because they may replace this panel, so nothing after them may use the map.
void Map2DOptionsWindow::commit(bool applyAll) {
  Map2DOptions& o = map.options;
  o.drawNose = checked("cnose");
  if (IGUIElement* e = control("enose")) {
    // A longer nose would draw one mark per unit: limited as the configuration is read.
    const int nose = leadingInt(e->getText());
    // An entry of -3 becomes 0 and 250 becomes 100.
    o.noseLength = nose < 0 ? 0 : nose > 100 ? 100 : nose;
  }
  for (const LayerBox& box : kLayerBoxes) {
    // A box that does not exist would read as unchecked and switch its layer off, so its setting
    // is left alone.
    if (!control(box.id)) continue;
    map.displaySettings.*box.setting = checked(box.id);
    map.ownDisplaySettings.*box.setting = checked(box.id);
  }
  if (IGUIElement* e = control("tcurrenttextsize")) {
    // wcstod stops at the percent sign, so "110%" gives 110 and a factor of 1.1. Text without a
    // number gives 0 and keeps the old size.
    const double percent = std::wcstod(e->getText(), nullptr);
    // Only the buttons change the text; a factor of no size would draw no labels.
    if (std::isfinite(percent) && percent > 0) o.textSize = float(percent / 100.0);
  }
  if (IGUIElement* e = control("eairspaces")) o.airspacesBelow = leadingInt(e->getText());
  if (IGUIElement* e = control("etraffic")) o.trafficFilterAlt = leadingInt(e->getText());
  IGUIElement* background = control("cbackground");
  if (background && background->getType() == irr::gui::EGUIET_COMBO_BOX) {
    const int kind = static_cast<irr::gui::IGUIComboBox*>(background)->getSelected();
    // Only values from VFR to AUTO are cast to the enum; any other selection keeps the current
    // background.
    if (kind >= int(IArea::VFR) && kind <= int(IArea::AUTO)) o.bgType = IArea::BgType(kind);
  }
  hide();
  map.rttZoomPending = true;
  setProfilePreference(map.getContext(), 0);
  PanelManager* panels = map.panelManager();
  if (!panels) return;
  // The message first: a reload of the screen makes this panel anew.
  panels->setMessage(&map, std::string("Changes successfully saved in \"Custom\" profile."),
                     PanelManager::MC_GREY, 10000);
  if (applyAll) {
    // The callback holds a plain pointer to the map, so it may run only while this map exists.
    Map2D* self = &map;
    panels->applyToConfiguration(
        {{"FactoryName", map.getName()}},
        [self](IniFile* ini, const std::string& section) {
          self->applyCurrentConfiguration(ini, section);
        },
        true);
  } else {
    panels->applyToConfiguration();
  }
}

// Works out the visibility afresh from the current checks, whichever box was clicked, so repeated
// calls do no harm. Hidden boxes keep their check marks, and commit still stores them: with chart
// elements off, a checked "cwater" stays on for later.
void Map2DOptionsWindow::checkBoxChanged(const IGUIElement* changed) {
  (void)changed;
  setVisible("clowObstacles", checked("cterrain"));
  setVisible("enose", checked("cnose"));
  const bool chartElements = checked("cchartElements");
  for (const char* id : kChartElementBoxes) setVisible(id, chartElements);
  // Airways stay available while at least one of the two IFR layers is checked.
  setVisible("cairways", checked("clowIFR") || checked("chighIFR"));
}
