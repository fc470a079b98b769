/*
 * Runs a full-screen window that edits the caller's trim values directly, keeping a copy from the
 * moment it opens. Each pass of the loop first handles the queued events, then lets the program do
 * its frame work, then draws the GUI with the attitude overlay on top. Closing leaves the edited
 * values in place, cancelling copies the old ones back first. The caller's values must outlive the
 * dialog, as only a reference is held.
 */
#include "GDL90CalibrationDialog.h"

#include "GUI.h"
#include "GUIUtils.h"
#include "IniFile.h"
#include "Skin.h"
#include "Timing.h"
#include "WindowClosing.h"

#include <cwchar>

using namespace irr;

std::wstring oneDecimal(double value) {
  wchar_t text[64];
  std::swprintf(text, 64, L"%.1f", value);
  return text;
}

GDL90CalibrationDialog::GDL90CalibrationDialog(IrrlichtDevice* device, Skin* skin,
                                               const std::string& guiFile, Values& values,
                                               bool talos, bool vendorNote, Hooks hooks)
    : device(device), values(values), hooks(std::move(hooks)) {
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  IniFile definition;
  readIniWithAssetSupport(device->getFileSystem(), guiFile.c_str(), definition);
  const core::dimension2du screen = device->getVideoDriver()->getScreenSize();
  const core::recti all(0, 0, s32(screen.Width), s32(screen.Height));
  window = env->addWindow(all, false, L"", nullptr, -1);
  // This reference of its own keeps the window alive until the destructor drops it.
  window->grab();
  window->getCloseButton()->setVisible(false);
  window->setDrawTitlebar(false);
  gui = std::make_unique<GUI>(env, definition, core::recti(10, 10, all.getWidth() - 20, all.getHeight() - 20),
                              window, true);
  attitudeArea = gui->getSpecialRectangle("sattitude");
  // Adding the window's position gives the overlay screen coordinates to draw at.
  attitudeArea += window->getAbsolutePosition().UpperLeftCorner;

  const struct {
    const char* id;
    const char* style;
  } styles[] = {{"brollplus", "roll_leftNormal"},   {"brollminus", "roll_rightNormal"},
                {"bpitchplus", "pitch_downNormal"}, {"bpitchminus", "pitch_upNormal"},
                {"bcancel", "cancellation"},        {"bok", "confirmation"}};
  for (const auto& s : styles) {
    if (gui::IGUIElement* b = element(s.id)) {
      if (skin) b->setID(skin->getButtonStyle(s.style));
      // The roll and pitch styles, known by their first letter, lose their text; the cancel and OK
      // buttons keep theirs.
      if (s.style[0] == 'r' || s.style[0] == 'p') b->setText(L"");
    }
  }
  if (auto* list = static_cast<gui::IGUIListBox*>(element("calt"))) {
    for (const wchar_t* entry : {L"Auto", L"MSL", L"WGS84 Ellipsoid"}) list->addItem(entry);
    list->setSelected(values.altitudeInterpretation);
  }
  if (talos) {
    if (auto* hint = element("thint")) hint->setText(L"Please use the free Talos A-EFIS app for calibration.");
  }
  if (!vendorNote) {
    for (const char* id : {"tad", "bgetonline"})
      if (auto* e = element(id)) e->setVisible(false);
  }
  // Built hidden; open() shows it.
  window->setVisible(false);
}

GDL90CalibrationDialog::~GDL90CalibrationDialog() {
  // The GUI goes first, while the window its elements were built in still exists.
  gui.reset();
  if (window) {
    window->remove();
    window->drop();
  }
}

gui::IGUIElement* GDL90CalibrationDialog::element(const char* id) const {
  // An id that the definition lacks should not stop the dialog, so callers test the result for
  // null before using it.
  return gui ? gui->getElement(id) : nullptr;
}

void GDL90CalibrationDialog::showValues() {
  if (auto* e = element("eroll")) e->setText(oneDecimal(values.rollTrim).c_str());
  if (auto* e = element("epitch")) e->setText(oneDecimal(values.pitchTrim).c_str());
}

void GDL90CalibrationDialog::open() {
  // Taken at each opening, so cancel() returns to the values of this opening and not to those at
  // construction.
  remembered = values;
  showValues();
  window->setVisible(true);
  // The back key acts as a press of "bcancel" and so restores the values.
  setKeyCloseButtonOfItsWindow(device->getGUIEnvironment(),
                               static_cast<gui::IGUIButton*>(element("bcancel")));
  device->getGUIEnvironment()->getRootGUIElement()->bringToFront(window);
  opened = true;
}

void GDL90CalibrationDialog::cancel() {
  values = remembered;
  close();
}

void GDL90CalibrationDialog::close() {
  window->setVisible(false);
  opened = false;
}

bool GDL90CalibrationDialog::handleEvent(const SEvent& event) {
  if (event.EventType != EET_GUI_EVENT || !opened) return false;
  const gui::IGUIElement* caller = event.GUIEvent.Caller;
  // The null test matters: an event without a caller would otherwise equal an element that is
  // missing from the definition.
  auto is = [&](const char* id) { return caller != nullptr && caller == element(id); };
  switch (event.GUIEvent.EventType) {
    case gui::EGET_BUTTON_CLICKED:
      if (is("bcancel")) {
        cancel();
      } else if (is("bok")) {
        close();
      } else if (is("brollplus") || is("brollminus")) {
        // A click moves the trim by one whole degree and keeps the fraction: 1.5 becomes 2.5 or
        // 0.5.
        values.rollTrim += is("brollplus") ? 1 : -1;
        showValues();
      } else if (is("bpitchplus") || is("bpitchminus")) {
        values.pitchTrim += is("bpitchplus") ? 1 : -1;
        showValues();
      } else if (is("bgetonline") && hooks.webPage.empty()) {
        if (hooks.showMessage)
          hooks.showMessage(L"No web page of the sensor box is set up: name one as "
                            L"\"sensorBoxURL\" in desktopConfig.ini.");
      } else if (is("bgetonline")) {
        if (hooks.showMessage) hooks.showMessage(L"Browser starting...");
        if (hooks.gotoURL) hooks.gotoURL(hooks.webPage);
      } else {
        // Clicks on other buttons are reported as not handled.
        return false;
      }
      return true;
    case gui::EGET_EDITBOX_CHANGED:
    case gui::EGET_EDITBOX_ENTER:
      // The text is not written back here, since turning a half-typed "2." into "2.0" would
      // disturb the typing. The next button click shows the value with one decimal.
      if (is("eroll") || is("epitch")) {
        // The leading number of the text; 0 when it has none.
        const double v = std::wcstod(caller->getText(), nullptr);
        (is("eroll") ? values.rollTrim : values.pitchTrim) = v;
        return true;
      }
      return false;
    case gui::EGET_LISTBOX_CHANGED:
    case gui::EGET_LISTBOX_SELECTED_AGAIN:
      if (is("calt")) {
        const s32 selected = static_cast<const gui::IGUIListBox*>(caller)->getSelected();
        // With no row selected the former interpretation stays.
        if (selected >= 0) values.altitudeInterpretation = selected;
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool GDL90CalibrationDialog::step() {
  // The queue is emptied before drawing, so the frame shows the newest values. An event that
  // closes the dialog ends the loop, and what is queued behind it stays there.
  SEvent event;
  while (opened && hooks.nextEvent && hooks.nextEvent(event)) handleEvent(event);
  if (!opened) return false;
  if (hooks.eachFrame && !hooks.eachFrame()) {
    // A false result from the program's frame counts as Cancel, so the edits are undone.
    cancel();
    return false;
  }
  video::IVideoDriver* driver = device->getVideoDriver();
  driver->beginScene(true, true, video::SColor(0xFF808080));
  device->getGUIEnvironment()->drawAll();
  if (hooks.drawOverlay) hooks.drawOverlay(attitudeArea);
  driver->endScene();
  return true;
}

void GDL90CalibrationDialog::run() {
  open();
  while (device->run() && step()) delay(10);
  // Reached with the dialog open only when the device stopped; the edits are then kept, as close()
  // does not restore.
  if (opened) close();
}
