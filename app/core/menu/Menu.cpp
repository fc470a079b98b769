/*
 * Builds the on-screen button bar, the main menu window and the windows, choosers and question
 * boxes reached from them, and acts on the input they get. The constructor derives all rectangles
 * from the screen size once and then creates the elements; the destructor takes them down again.
 * Events enter through processEvent, which tries the bar, the menu buttons and the box answers
 * first, then the windows, and last taps and the back key. Open boxes and choosers are recognised
 * by their stored pointers. Some actions rebuild the whole menu while they run; their handlers
 * then return false at once and touch no member.
 */
#include "Menu.h"

#include "AircraftManager.h"
#include "CMBox.h"
#include "EditBoxDialog.h"
#include "ChooseFromListDialog.h"
#include "Context.h"
#include "FindGUIElement.h"
#include "GUI.h"
#include "GUIUtils.h"
#include "IMultiEventReceiver.h"
#include "input/HWInputManager.h"
#include "ISensor.h"
#include "IWeatherServices.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "LanguageManager.h"
#include "MenuWindowSupport.h"
#include "PanelManager.h"
#include "dialogs/PreferenceDialog.h"
#include "ProcedureManager.h"
#include "RateMeManager.h"
#include "ScreenGeometry.h"
#include "SensorManager.h"
#include "ShortcutManager.h"
#include "Skin.h"
#include "UpdateManager.h"
#include "startup/SystemManager.h"
#include "SyncManager.h"
#include "SyncWindow.h"
#include "WindowClosing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

using irr::core::rect;
using irr::s32;

namespace {

// The double 0.1 + 0.2, which the bar's layout uses where 0.3 would be expected.
const double K = 0.1 + 0.2;

// The conversion cuts the fraction off: a fifth of a width of 1023 is 204.6 and becomes 204.
int truncated(double value) { return int(value); }

// The preview rectangle shrunk to 85 % about its centre, then fitted to the screen's shape.
rect<s32> previewIn(rect<s32> r, float screenRatio) {
  const int cx = (r.UpperLeftCorner.X + r.LowerRightCorner.X) / 2;
  const int cy = (r.UpperLeftCorner.Y + r.LowerRightCorner.Y) / 2;
  // Multiplying before dividing keeps the precision of the integer arithmetic. With the centre at
  // 100, corner 0 moves to 100 - 85 = 15 and corner 200 to 100 + 85 = 185. Division cuts toward
  // zero on both sides, so the result stays symmetric.
  auto shrink = [](int centre, int c) { return centre - ((centre - c) * 85) / 100; };
  r = rect<s32>(shrink(cx, r.UpperLeftCorner.X), shrink(cy, r.UpperLeftCorner.Y),
                shrink(cx, r.LowerRightCorner.X), shrink(cy, r.LowerRightCorner.Y));
  return makeXic(r, screenRatio);
}

// A null label gives a button without text. The coloured and plain names are alternatives, looked
// up in the skin by createBar, and the key triggers the same click as a tap.
struct BarButtonSpec {
  const char* label;
  const char* coloured;
  const char* plain;
  irr::EKEY_CODE key;
};

// In the order of MenuLayout::Button.
const BarButtonSpec BAR[MenuLayout::BUTTON_COUNT] = {
    {nullptr, "menuRow", "menuStdRow", irr::KEY_F10},
    {"Calib.", "greenRow", "stdRow", irr::KEY_F9},
    {nullptr, "yellowRow", "stdRow", irr::KEY_F8},
    {nullptr, "yellowRow", "stdRow", irr::KEY_F7},
    {"Radio", "greyRow", "stdRow", irr::KEY_F6},
    {"FlightPlan", "cyanRow", "stdRow", irr::KEY_F5},
    {"Proc. >", "blueRow", "stdRow", irr::KEY_F4},
    {"Refresh", "orangeRow", "stdRow", irr::KEY_F3},
    {"< Proc.", "blueRow", "stdRow", irr::KEY_F2},
    {nullptr, "procRow", "procStdRow", irr::KEY_F1},
};

// The ids and the styles below run in parallel, and the member lists in createMenuWindow and
// getMenuWindowButton follow the same order. A new or moved entry has to change in all four
// places, together with the loop bounds of 8.
const char* const MENU_WINDOW_IDS[] = {"bsetup",       "bchange", "bqnh",     "bweather",
                                       "bupdatechart", "bsync",   "blogbook", "bmanual"};
const char* const MENU_WINDOW_STYLES[] = {"gearNormal",          "sensorsNormal", "altimeterNormal",
                                          "weatherNormal",       "downloadChartNormal",
                                          "syncNormal",          "logbookNormal", "helpNormal"};

// The values are positions in setupEntries(): the index of the clicked chooser button goes
// straight to onSetupEntry. Reordering one without the other would run the wrong action.
enum SetupEntry : size_t {
  PREFERENCES = 0,
  AIRCRAFT_SETUP,
  PANEL_SETUP,
  GENERAL_SETUP,
  BUILT_IN_SETTINGS,
  EDIT_CHARTS,
  FORWARDING,
  RESTORE_DEFAULT,
  EXIT
};

// Bound in the same way to the order of helpEntries(), for onHelpEntry.
enum HelpEntry : size_t { MANUAL = 0, TUTORIALS, FAQ, HOMEPAGE, CONTACT, FEEDBACK };

bool isVisible(const irr::gui::IGUIElement* element) { return element && element->isVisible(); }

}  // namespace

// --- Layout

MenuLayout MenuLayout::forGeometry(const MenuGeometry& g) {
  // Portrait spreads the ten buttons over both bars, five in each at a fifth of the width;
  // landscape puts all ten in the bottom bar at a tenth each. A button's right edge uses the same
  // expression as its neighbour's left edge, so both are cut to the same pixel and leave no gap.
  // The last button ends at the full width, whatever the rounding did before it.
  MenuLayout l;
  const double W = double(g.width);
  const int H = g.height;
  const int top = g.topBarBottom;
  const int bottom = g.bottomBarTop;
  auto onBottom = [&](double x1, double x2) { return rect<s32>(int(x1), bottom, int(x2), H); };
  auto onTop = [&](double x1, double x2) { return rect<s32>(int(x1), 0, int(x2), top); };
  if (g.portrait) {
    l.buttons[NEW_PROC] = onTop(0, truncated(0.2 * W));
    l.buttons[PREV_PROC] = onTop(truncated(0.2 * W), truncated(0.4 * W));
    l.buttons[REFRESH] = onTop(truncated(0.4 * W), truncated(0.6 * W));
    l.buttons[NEXT_PROC] = onTop(truncated(0.6 * W), truncated(0.8 * W));
    l.buttons[FLIGHT_PLAN] = onTop(truncated(0.8 * W), g.width);
    l.buttons[RADIO] = onBottom(0, truncated(0.2 * W));
    l.buttons[PREV_PAGE] = onBottom(truncated(0.2 * W), truncated(0.4 * W));
    l.buttons[NEXT_PAGE] = onBottom(truncated(0.4 * W), truncated(0.6 * W));
    l.buttons[CALIB] = onBottom(truncated(0.6 * W), truncated(0.8 * W));
    l.buttons[MENU] = onBottom(truncated(0.8 * W), g.width);
  } else {
    l.buttons[NEW_PROC] = onBottom(0, truncated(0.1 * W));
    l.buttons[PREV_PROC] = onBottom(truncated(0.1 * W), truncated(0.2 * W));
    l.buttons[REFRESH] = onBottom(truncated(0.2 * W), truncated(K * W));
    l.buttons[NEXT_PROC] = onBottom(truncated(K * W), truncated(0.4 * W));
    l.buttons[FLIGHT_PLAN] = onBottom(truncated(0.4 * W), truncated(0.5 * W));
    l.buttons[RADIO] = onBottom(truncated(0.5 * W), truncated(W - 0.4 * W));
    l.buttons[PREV_PAGE] = onBottom(truncated(W - 0.4 * W), truncated(W - K * W));
    l.buttons[NEXT_PAGE] = onBottom(truncated(W - K * W), truncated(W - 0.2 * W));
    l.buttons[CALIB] = onBottom(truncated(W - 0.2 * W), truncated(W - 0.1 * W));
    l.buttons[MENU] = onBottom(truncated(W - 0.1 * W), g.width);
  }

  // The quarter of each page button beside its preview holds the arrow.
  rect<s32> next = l.buttons[NEXT_PAGE];
  // A next button from 400 to 600 leaves its preview 400 to 100 + 450 = 550, with the arrow at the
  // right. A previous button from 200 to 400 leaves 150 + 100 = 250 to 400, with the arrow at the
  // left.
  next.LowerRightCorner.X = truncated(0.25 * next.UpperLeftCorner.X + 0.75 * next.LowerRightCorner.X);
  rect<s32> prev = l.buttons[PREV_PAGE];
  prev.UpperLeftCorner.X = truncated(0.75 * prev.UpperLeftCorner.X + 0.25 * prev.LowerRightCorner.X);
  // A height of zero would divide by zero, so the shape then counts as square.
  const float ratio = g.height > 0 ? float(g.width) / float(g.height) : 1.f;
  l.nextPreview = previewIn(next, ratio);
  l.prevPreview = previewIn(prev, ratio);

  // The menu window sits in the lower right corner, twice as high as it is wide. Taking the
  // smaller of the screen width and the space between the bars keeps it below the top bar. With
  // width 800, top 20 and bottom 500, m is 480 and the window spans 560 to 800 by 20 to 500.
  const int m = std::min(g.width, bottom - top);
  l.menuWindow = rect<s32>(g.width - m / 2, bottom - m, g.width, bottom);
  const double Hd = double(g.height);
  l.altimeterWindow = g.portrait ? rect<s32>(0, truncated(0.2 * Hd), g.width, truncated(0.8 * Hd))
                                 : rect<s32>(truncated(0.15 * W), truncated(0.15 * Hd), truncated(0.85 * W),
                                             truncated(0.85 * Hd));
  const int S = g.sideWidth;
  const int B = g.buttonHeight;
  // The side windows are S + 20 wide. Playback, forwarder and custom elements stand at the right
  // edge, the flight plan at the left; playback takes only three button heights plus 30 pixels
  // above the bottom bar.
  l.playbackWindow = rect<s32>(g.width - S - 20, bottom - (3 * B + 30), g.width, bottom);
  l.forwarderWindow = rect<s32>(g.width - S - 20, top, g.width - 1, bottom - 1);
  l.flightPlanWindow = rect<s32>(0, top, S + 20, bottom - 1);
  l.customWindow = l.forwarderWindow;
  return l;
}

bool MenuLayout::shortFlightPlanLabel(int flightPlanTextWidth, const MenuGeometry& g) {
  // The label may fill 90 % of its button. In landscape at a width of 1000 that is 1000 * 0.1 *
  // 0.9 = 90 pixels: a text 90 wide still fits, one 91 wide is shortened.
  const double room = (g.portrait ? g.width * 0.2 : g.width * 0.1) * 0.9;
  return long(flightPlanTextWidth) > std::lround(room);
}

// --- GUI-tree helpers

bool checkGUIOverlap(irr::gui::IGUIElement* element, const rect<s32>& r) {
  if (!element) return false;
  // For a visible window its own rectangle decides, and its children are not searched. Any other
  // element, hidden windows included, is passed through to its children.
  if (element->getType() == irr::gui::EGUIET_WINDOW && compat::isTrulyVisible(element)) {
    const rect<s32> w = element->getRelativePosition();
    // Two ranges meet when a starts inside b, ends inside b or spans all of it. Against 10 to 20,
    // the range 5 to 12 meets by its end and 0 to 30 by spanning. The bounds are inclusive, so
    // touching edges count as an overlap.
    auto axis = [](int a1, int a2, int b1, int b2) {
      return (a1 >= b1 && a1 <= b2) || (a2 >= b1 && a2 <= b2) || (a1 <= b1 && a2 >= b2);
    };
    return axis(w.UpperLeftCorner.X, w.LowerRightCorner.X, r.UpperLeftCorner.X,
                r.LowerRightCorner.X) &&
           axis(w.UpperLeftCorner.Y, w.LowerRightCorner.Y, r.UpperLeftCorner.Y,
                r.LowerRightCorner.Y);
  }
  for (irr::gui::IGUIElement* child : element->getChildren()) {
    if (checkGUIOverlap(child, r)) return true;
  }
  return false;
}

bool isThereAModalScreen(irr::gui::IGUIElement* element) {
  // A hidden element ends the search of its branch, so a modal screen below a hidden parent does
  // not count.
  if (!element || !element->isVisible()) return false;
  if (element->getType() == irr::gui::EGUIET_MODAL_SCREEN) return true;
  for (irr::gui::IGUIElement* child : element->getChildren()) {
    if (isThereAModalScreen(child)) return true;
  }
  return false;
}

void bringToFront(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* element) {
  // While a modal screen is up nothing is raised, since the window would otherwise come to lie
  // over the box that holds the input.
  if (env && isThereAModalScreen(env->getRootGUIElement())) return;
  bringToFrontRecursive(element);
}

// --- Construction

namespace {

// A sub-receiver of the event receiver: sees each event before the GUI does, takes none.
class EventWatch : public irr::IEventReceiver {
 public:
  explicit EventWatch(std::function<void(const irr::SEvent&)> watch) : watch(std::move(watch)) {}
  bool OnEvent(const irr::SEvent& event) override {
    watch(event);
    return false;
  }

 private:
  std::function<void(const irr::SEvent&)> watch;
};

}  // namespace

// The layout has to be complete before createBar and the window factories run, because the bar
// takes its rectangles from it and the factories receive this menu. createMenuWindow must come
// before the checks further down, which use the buttons it finds.
Menu::Menu(Context* ctx, bool useColoredButtons)
    : ctx(ctx), device(ctx->device), env(ctx->device->getGUIEnvironment()),
      shortcuts(ctx->shortcutManager) {
  const irr::core::dimension2du size = device->getVideoDriver()->getScreenSize();
  geometry = MenuGeometry::forScreen(int(size.Width), int(size.Height));
  layout = MenuLayout::forGeometry(geometry);
  topBarBottom = geometry.topBarBottom;
  bottomBarTop = geometry.bottomBarTop;

  createBar(useColoredButtons);
  addWindow(radios = makeRadiosWindow(*this), true);
  // The altimeter window is left out of menuWindows, so hideMenuWindows and a tap beside it leave
  // it open. It still gets events and frames through the other list.
  addWindow(altimeter = makeAltimeterWindow(*this), false);
  createMenuWindow();
  addWindow(playback = makePlaybackWindow(*this), true);
  addWindow(forwarder = makeForwarderWindow(*this), true);
  addWindow(flightPlan = makeFlightPlanWindow(*this), true);
  addWindow(customElements = makeCustomElementWindow(*this), true);
  // The back key and Escape close the menu's own windows as a tap beside them does. Over the
  // main menu window Escape is its gear button's key (Setup); the back key reaches processEvent.
  for (irr::gui::IGUIElement* window : menuWindows)
    if (window != menuWindow) setKeyCloseAction(window, [this] { hideMenuWindows(); });

  if (!radios || !radios->getWindow()) {
    bar[MenuLayout::RADIO]->setEnabled(false);
    ctx->writeLog("Menu: no radios window; the Radio button stays disabled.\n");
  }
  if (qnhButton && (!altimeter || !altimeter->getWindow())) {
    qnhButton->setEnabled(false);
    ctx->writeLog("Menu: no altimeter setting window; its button stays disabled.\n");
  }
  if (IMultiEventReceiver* events = ctx->getEventReceiver()) {
    // Notes for each left release whether it landed on a window lying over the menu windows. This
    // has to happen before the GUI handles the release, because a box may close on that very tap;
    // onMouse, running later, would find it gone and take the tap for one beside the menu. With no
    // menu window open the search is skipped.
    releaseWatch = std::make_unique<EventWatch>([this](const irr::SEvent& event) {
      if (event.EventType != irr::EET_MOUSE_INPUT_EVENT ||
          event.MouseInput.Event != irr::EMIE_LMOUSE_LEFT_UP)
        return;
      const irr::s32 x = event.MouseInput.X, y = event.MouseInput.Y;
      arrivedRelease = {x, y, anyMenuWindowVisible() && isOnWindowInFront(x, y), true};
    });
    // The receiver is handed a plain pointer; releaseWatch owns the object, and the destructor
    // deregisters it before it is freed.
    events->addSubEventReceiver(releaseWatch.get());
  }
}

void Menu::createBar(bool useColoredButtons) {
  Skin* skin = ctx->skin;
  irr::gui::IGUIFont* font = env->getSkin() ? env->getSkin()->getFont() : nullptr;
  // Measured with the skin's current font. Without a font there is nothing to measure and the long
  // label stays.
  const bool shortLabel =
      font && MenuLayout::shortFlightPlanLabel(int(font->getDimension(L"FlightPlan").Width), geometry);
  for (int i = 0; i < MenuLayout::BUTTON_COUNT; ++i) {
    const BarButtonSpec& spec = BAR[i];
    // The style number travels as the button's element id; -1 stands for no style when there is no
    // skin. Widening the label character by character is enough, as the labels in the table are
    // plain ASCII.
    const s32 style = skin ? skin->getButtonStyle(useColoredButtons ? spec.coloured : spec.plain) : -1;
    std::wstring label = spec.label ? std::wstring(spec.label, spec.label + std::strlen(spec.label))
                                    : std::wstring();
    if (i == MenuLayout::FLIGHT_PLAN && shortLabel) label = L"FPL";
    bar[i] = env->addButton(layout.buttons[i], nullptr, style, label.empty() ? nullptr : label.c_str());
    if (shortcuts) shortcuts->addShortcut({spec.key}, bar[i], false, false);
    // Replaces the label from the table with the one the current sensor asks for. It reads the
    // button from the bar, so it has to follow the assignment above.
    if (i == MenuLayout::CALIB) OnSensorChanged();
  }
}

void Menu::createMenuWindow() {
  menuWindow = env->addWindow(layout.menuWindow, false, L"", nullptr, -1);
  // With neither close button nor title bar, the window is closed by the Menu button, a tap beside
  // it or the back key.
  menuWindow->getCloseButton()->setVisible(false);
  menuWindow->setDrawTitlebar(false);
  menuWindow->setVisible(false);
  menuWindows.push_back(menuWindow);

  IniFile ini;
  const std::string path = ctx->getPath(MENU_GUI_FILE);
  readIniWithAssetSupport(device->getFileSystem(), path.c_str(), ini);
  const int w = layout.menuWindow.getWidth();
  const int h = layout.menuWindow.getHeight();
  menuGUI = std::make_unique<GUI>(env, ini, rect<s32>(10, 10, w - 20, h - 20), menuWindow, true);

  // Addresses of the members in the order of MENU_WINDOW_IDS, so one loop can fill them all. An
  // element that is missing or is not a button is logged and its member left untouched; the type
  // test is what makes the cast below valid.
  irr::gui::IGUIButton** members[] = {&setupButton,       &changeButton, &qnhButton,
                                      &weatherButton,     &updateChartButton,
                                      &syncButton,        &logbookButton, &manualButton};
  for (size_t i = 0; i < 8; ++i) {
    irr::gui::IGUIElement* element = menuGUI->getElement(MENU_WINDOW_IDS[i]);
    if (!element || element->getType() != irr::gui::EGUIET_BUTTON) {
      ctx->writeLog(std::string("Menu: \"") + MENU_WINDOW_IDS[i] + "\" is missing in " +
                    MENU_GUI_FILE + "; its way in stays unused.\n");
      continue;
    }
    *members[i] = static_cast<irr::gui::IGUIButton*>(element);
    if (ctx->skin) element->setID(ctx->skin->getButtonStyle(MENU_WINDOW_STYLES[i]));
  }
  // Escape therefore arrives as a click on the Setup button, even while the menu window is closed.
  // onMenuWindowButton has to allow for that.
  if (setupButton && shortcuts) shortcuts->addShortcut({irr::KEY_ESCAPE}, setupButton, false, false);
  // The weather dialog only when its definition could be built (it logged why not).
  if (weatherButton) weatherButton->setEnabled(weatherServices() && weatherServices()->isWeatherDialogAvailable());
}

// Ownership stays with the member passed in; the lists hold plain pointers. An object whose window
// could not be made still joins the list for events and frames, so code walking that list must
// expect getWindow() to be null.
void Menu::addWindow(std::unique_ptr<MenuWindow>& window, bool inWindowList) {
  if (!window) return;
  if (irr::gui::IGUIWindow* w = window->getWindow()) {
    w->setVisible(false);
    if (inWindowList) menuWindows.push_back(w);
  }
  windows.push_back(window.get());
}

Menu::~Menu() {
  // A window some part keeps beyond the menu must not call it.
  for (irr::gui::IGUIElement* window : menuWindows) setKeyCloseAction(window, nullptr);
  // The receiver has to forget the watcher before the unique_ptr frees it, and before the windows
  // its callback looks at are taken down.
  if (releaseWatch) {
    if (IMultiEventReceiver* events = ctx->getEventReceiver())
      events->removeSubEventReceiver(releaseWatch.get());
  }
  playback.reset();
  for (irr::gui::IGUIButton*& button : bar) {
    if (!button) continue;
    // The shortcut manager was given this button's pointer, so its entry goes while the button
    // still exists.
    if (shortcuts) shortcuts->removeShortcuts(button);
    button->remove();
    button = nullptr;
  }
  forwarder.reset();
  customElements.reset();
  flightPlan.reset();
  if (helpChooser) helpChooser->remove();
  if (setupChooser) setupChooser->remove();
  radios.reset();
  altimeter.reset();
  // Escape is bound to a button that belongs to the menu window, so it is released before the GUI
  // and that window are removed.
  if (setupButton && shortcuts) shortcuts->removeShortcuts(setupButton);
  menuGUI.reset();
  if (menuWindow) menuWindow->remove();
  if (syncManager) {
    // remove() takes the window out of the GUI tree, and drop() gives up the menu's own reference
    // afterwards. In the other order the object could already be gone when remove() is called.
    syncManager->remove();
    syncManager->drop();
  }
}

// --- Calibration label, visibility

void Menu::OnSensorChanged() {
  irr::gui::IGUIButton* calib = bar[MenuLayout::CALIB];
  if (!calib) return;
  SensorManager* sensors = ctx->getSensorManager();
  ISensor* attitude = sensors ? sensors->getDefaultSensor(ISensorData::ATTITUDE_DATA) : nullptr;
  // Without a sensor manager, an attitude sensor or an override from that sensor, the text falls
  // back to the standard label.
  const wchar_t* label = attitude ? attitude->getCalibLabelOverride() : nullptr;
  calib->setText(label ? label : L"Calib.");
}

// Affects the bar only; open windows keep their state.
void Menu::setVisible(bool visible) {
  for (irr::gui::IGUIButton* button : bar) {
    if (button) button->setVisible(visible);
  }
}

void Menu::setEnabled(bool enabled) {
  for (int i = 0; i < MenuLayout::BUTTON_COUNT; ++i) {
    // A button without its window stays off.
    const bool usable = i != MenuLayout::RADIO || (radios && radios->getWindow());
    if (bar[i]) bar[i]->setEnabled(enabled && usable);
  }
}

void Menu::hideMenuWindows() {
  // Which windows were open has to be recorded before they are hidden, as it cannot be told
  // afterwards. onHidden() runs only once all are hidden, so each handler finds the others closed
  // too. The altimeter is excepted because it is not hidden here.
  std::vector<MenuWindow*> wereOpen;
  for (MenuWindow* window : windows) {
    if (window != altimeter.get() && isVisible(window->getWindow())) wereOpen.push_back(window);
  }
  for (irr::gui::IGUIElement* window : menuWindows) window->setVisible(false);
  for (MenuWindow* window : wereOpen) window->onHidden();
  if (PanelManager* panels = ctx->getPanelManager()) panels->clearNonMessageYArea();
}

void Menu::hideGUIWindowsExcept(irr::gui::IGUIElement* window, const rect<s32>& r) {
  // This also closes the given window if it was open, with its onHidden(), before it is shown
  // again at its new place. A null window just closes everything.
  hideMenuWindows();
  if (!window) return;
  window->setVisible(true);
  window->setRelativePosition(r);
  bringToFront(env, window);
}

IWeatherServices* Menu::weatherServices() const {
  PanelManager* panels = ctx->getPanelManager();
  return panels ? panels->getWeather() : nullptr;
}

void Menu::hideTheWindows() {
  // Unlike hideMenuWindows this calls no onHidden() and leaves the radios and playback windows as
  // they are.
  for (MenuWindow* window : {customElements.get(), forwarder.get(), flightPlan.get()}) {
    if (window && window->getWindow()) window->getWindow()->setVisible(false);
  }
  menuWindow->setVisible(false);
}

void Menu::hideAllPanelGUI() {
  if (PanelManager* panels = ctx->getPanelManager()) panels->hideAllPanelGUI();
}

bool Menu::anyMenuWindowVisible() const {
  for (irr::gui::IGUIElement* window : menuWindows) {
    if (window->isVisible()) return true;
  }
  return false;
}

void Menu::showAltimeterSettings() {
  if (altimeter) altimeter->toggle();
}

void Menu::showPlaybackGUI() {
  if (playback) playback->toggle();
}

irr::gui::IGUIButton* Menu::getMenuWindowButton(const std::string& id) const {
  irr::gui::IGUIButton* const members[] = {setupButton,   changeButton,      qnhButton,
                                           weatherButton, updateChartButton, syncButton,
                                           logbookButton, manualButton};
  // An unknown id gives null.
  for (size_t i = 0; i < 8; ++i) {
    if (id == MENU_WINDOW_IDS[i]) return members[i];
  }
  return nullptr;
}

// --- Per-frame drawing

void Menu::render(rect<int> r) {
  (void)r;
  for (MenuWindow* window : windows) window->render();
}

void Menu::renderAfterGUI() {
  for (MenuWindow* window : windows) window->renderAfterGUI();
}

void Menu::renderInMenuPreview() {
  renderPreview(layout.nextPreview, layout.buttons[MenuLayout::NEXT_PAGE], +1, true);
  renderPreview(layout.prevPreview, layout.buttons[MenuLayout::PREV_PAGE], -1, false);
}

void Menu::renderPreview(const rect<s32>& preview, const rect<s32>& button, int offset,
                         bool arrowRight) {
  irr::gui::IGUIButton* pageButton = bar[offset > 0 ? MenuLayout::NEXT_PAGE : MenuLayout::PREV_PAGE];
  if (!pageButton || !pageButton->isVisible()) return;
  // A visible window reaching into the preview's rectangle suppresses both the page and its arrow.
  if (checkGUIOverlap(env->getRootGUIElement(), preview)) return;
  if (PanelManager* panels = ctx->getPanelManager()) panels->renderPagePreview(preview, offset);
  irr::gui::IGUIFont* font = env->getSkin() ? env->getSkin()->getFont() : nullptr;
  if (!font) return;
  // The strip runs from the preview's outer edge to the button's outer edge. The arrow is centred
  // in it both ways and clipped to the button.
  const rect<s32> strip =
      arrowRight ? rect<s32>(preview.LowerRightCorner.X, preview.UpperLeftCorner.Y,
                             button.LowerRightCorner.X, preview.LowerRightCorner.Y)
                 : rect<s32>(button.UpperLeftCorner.X, preview.UpperLeftCorner.Y,
                             preview.UpperLeftCorner.X, preview.LowerRightCorner.Y);
  font->draw(arrowRight ? L">" : L"<", strip, irr::video::SColor(255, 255, 255, 255), true, true,
             &button);
}

void Menu::OnProcedureChanged() {
  for (MenuWindow* window : windows) window->onProcedureChanged();
}

// --- Boxes and choosers

irr::gui::IGUIElement* Menu::question(const wchar_t* text, const wchar_t* yes, const wchar_t* no) {
  // Does not wait for the answer. The caller keeps the returned pointer, and onAnswer compares it
  // with the sender of the later event.
  return new CMBox(device, text, 0.75f, 0.75f, yes, no, -1, -1, true, irr::gui::EGUIA_UPPERLEFT,
                   irr::gui::EGUIA_UPPERLEFT);
}

// The pointer is not kept, so onAnswer does not recognise the event when this box closes, and
// nothing follows from it.
void Menu::message(const wchar_t* text) { question(text, L"OK", nullptr); }

const std::vector<std::wstring>& Menu::setupEntries() {
  static const std::vector<std::wstring> entries = {
      L"Preferences",       L"Aircraft Setup", L"Panel Setup",
      L"General Setup",     L"Built In Settings", L"Edit Charts",
      L"Forwarding",        L"Restore Default Config", L"Exit"};
  return entries;
}

const std::vector<std::wstring>& Menu::helpEntries() {
  static const std::vector<std::wstring> entries = {
      L"Manual (offline)",
      L"Video tutorials (YouTube)",
      L"Frequently asked questions (open in web browser)",
      L"Homepage (open in web browser)",
      L"Contact support (open in web browser)",
      L"Send feedback to developers"};
  return entries;
}

irr::gui::IGUIElement* Menu::openChooser(std::vector<irr::gui::IGUIButton*>& buttons,
                                         const std::vector<std::wstring>& labels,
                                         const std::wstring& headline, bool exitStyled) {
  std::vector<s32> ids(labels.size(), -1);
  // Only the last entry gets this style, so the list must not be empty and must end with the exit
  // entry when exitStyled is set.
  if (exitStyled && ctx->skin) ids.back() = ctx->skin->getButtonStyle("cancellation");
  buttons.clear();
  return createChooseFromListDialog(device, buttons, ids, labels, headline, 4, 0, true, true);
}

// Both arguments are references to members: clearing them keeps a later click or close event from
// matching a chooser that no longer exists.
void Menu::closeChooser(irr::gui::IGUIElement*& chooser,
                        std::vector<irr::gui::IGUIButton*>& buttons) {
  if (chooser) chooser->remove();
  chooser = nullptr;
  buttons.clear();
}

void Menu::openWebPage(const std::string& address) {
  // A missing address opens nothing; the context logged it when it read the settings.
  if (!address.empty()) ctx->gotoURL(address);
}

// --- Events

bool Menu::processEvent(irr::SEvent event) {
  if (event.EventType == irr::EET_GUI_EVENT) {
    const irr::SEvent::SGUIEvent& gui = event.GUIEvent;
    // Two answers are needed: handled says whether the menu knew the sender, result is what to
    // return in that case. A GUI event nobody here knows goes on to the windows below.
    bool handled = false;
    bool result = true;
    switch (gui.EventType) {
      case irr::gui::EGET_BUTTON_CLICKED:
        result = onBarButton(gui.Caller, handled);
        if (!handled) result = onMenuWindowButton(gui.Caller, handled);
        break;
      case irr::gui::EGET_MESSAGEBOX_YES:
        result = onAnswer(gui, true, handled);
        break;
      case irr::gui::EGET_MESSAGEBOX_NO:
      // A box closed without an answer counts as No.
      case irr::gui::EGET_ELEMENT_CLOSED:
        result = onAnswer(gui, false, handled);
        break;
      default:
        break;
    }
    if (handled) return result;
  }
  // Every window sees every event; one that consumed it may have seen the menu rebuilt.
  for (MenuWindow* window : windows) {
    if (!window->processEvent(event)) return false;
  }
  switch (event.EventType) {
    case irr::EET_MOUSE_INPUT_EVENT:
      return onMouse(event.MouseInput);
    case irr::EET_KEY_INPUT_EVENT:
      return onBackKey(event.KeyInput);
    default:
      return true;
  }
}

bool Menu::isOnWindowInFront(irr::s32 x, irr::s32 y) const {
  irr::gui::IGUIElement* root = env->getRootGUIElement();
  // The root itself is returned for a point with nothing on it. Otherwise the climb below leads
  // from the element hit, such as a button, to the top-level element that holds it.
  irr::gui::IGUIElement* hit = root->getElementFromPoint(irr::core::position2di(x, y));
  if (!hit || hit == root) return false;
  while (hit->getParent() && hit->getParent() != root) hit = hit->getParent();
  // The root lists its children back to front: the hit must come after every visible menu
  // window, and be none of them.
  bool hitSeen = false;
  // With the children menu window, box and a hit on the box, the menu window passes before the hit
  // is seen and the result is true. In the order box, menu window, the visible menu window comes
  // after the hit and the result is false. The local menuWindow hides the member of that name.
  for (irr::gui::IGUIElement* child : root->getChildren()) {
    if (child == hit) hitSeen = true;
    const bool menuWindow =
        std::find(menuWindows.begin(), menuWindows.end(), child) != menuWindows.end();
    if (menuWindow && (child == hit || (hitSeen && child->isVisible()))) return false;
  }
  return hitSeen;
}

bool Menu::onMouse(const irr::SEvent::SMouseInput& mouse) {
  // Only releases strictly between the bars can close the windows; those on a bar belong to its
  // buttons and fall through to the last line.
  if (mouse.Event == irr::EMIE_LMOUSE_LEFT_UP && mouse.Y > topBarBottom && mouse.Y < bottomBarTop) {
    // A tap on a dialog or message box opened over the menu windows is that box's (a modal
    // one's screen takes every tap): it closes none of them. Where the release landed is
    // judged as it arrived; one that came another way is judged now.
    const bool arrived =
        arrivedRelease.pending && arrivedRelease.x == mouse.X && arrivedRelease.y == mouse.Y;
    // The note serves one release only. If it stayed pending, a later tap at the same point could
    // be judged by an outdated answer.
    arrivedRelease.pending = false;
    if (arrived ? arrivedRelease.onWindowInFront : isOnWindowInFront(mouse.X, mouse.Y))
      return true;
    // The first visible menu window that the tap missed closes them all, even if the tap lies
    // inside another one. Points on the edge count as inside.
    for (irr::gui::IGUIElement* window : menuWindows) {
      if (!window->isVisible()) continue;
      const rect<s32> r = window->getAbsolutePosition();
      const bool inside = mouse.X >= r.UpperLeftCorner.X && mouse.X <= r.LowerRightCorner.X &&
                          mouse.Y >= r.UpperLeftCorner.Y && mouse.Y <= r.LowerRightCorner.Y;
      if (!inside) {
        hideMenuWindows();
        // False keeps the closing tap from also acting on what lies beneath.
        return false;
      }
    }
    return true;
  }
  // While a menu window is open, all other mouse input stops here.
  return !anyMenuWindowVisible();
}

bool Menu::onBackKey(const irr::SEvent::SKeyInput& key) {
  // Acts when the key is released; the press passes through.
  if (key.Key != compat::KEY_BROWSER_BACK || key.PressedDown) return true;
  // Back works in steps: it first closes the menu windows and clears the focus, and only with
  // neither left and no other window in front does it ask about leaving.
  if (anyMenuWindowVisible() || env->getFocus()) {
    hideMenuWindows();
    env->setFocus(nullptr);
  } else if (!windowInFront()) {
    exitBox = question(L"Do you wish to exit Veltrin?", L"Yes", L"No");
  }
  return false;
}

// A front window that is one of the menu's own counts as none, so callers are held up only by
// foreign windows such as dialogs and choosers.
irr::gui::IGUIElement* Menu::windowInFront() const {
  irr::gui::IGUIElement* front = findFrontWindow(env->getRootGUIElement());
  const bool own = std::find(menuWindows.begin(), menuWindows.end(), front) != menuWindows.end();
  return own ? nullptr : front;
}

bool Menu::onBarButton(irr::gui::IGUIElement* caller, bool& handled) {
  int which = -1;
  for (int i = 0; i < MenuLayout::BUTTON_COUNT; ++i) {
    if (caller && caller == bar[i]) which = i;
  }
  if (which < 0) return true;
  // Set before the checks below, so that a click they ignore is still consumed and does not reach
  // the other handlers.
  handled = true;
  PanelManager* panels = ctx->getPanelManager();
  ProcedureManager* procedures = ctx->getProcedureManager();
  // A clicked button would keep the focus, and the next back key would then only clear it instead
  // of offering to exit.
  auto removeFocus = [this] { env->removeFocus(env->getFocus()); };
  irr::gui::IGUIElement* front = windowInFront();
  // Over the Setup or Help chooser a bar key closes it, as a tap on the bar does, and no more.
  if (front && front == setupChooser) {
    closeChooser(setupChooser, setupChooserButtons);
    return true;
  }
  if (front && front == helpChooser) {
    closeChooser(helpChooser, helpChooserButtons);
    return true;
  }
  // A modal message box, a text entry, the details view or the manual takes the input: no bar
  // key acts under it, nor opens a window over it. Under any other window the keys act.
  const bool modalBox = dynamic_cast<CMBox*>(front) && isThereAModalScreen(front);
  if (modalBox || dynamic_cast<EditBoxDialog*>(front) ||
      (panels && (panels->isManualVisible() || panels->isDetailsViewRunning()))) {
    ctx->writeLog("Menu: the bar's keys do nothing while a box or view takes the input.\n");
    return true;
  }
  switch (which) {
    case MenuLayout::MENU: {
      // Read before everything is hidden, since that includes this window. Read afterwards it
      // would be false each time, and the button could open the menu but never close it.
      const bool wasVisible = menuWindow->isVisible();
      hideMenuWindows();
      menuWindow->setVisible(!wasVisible);
      menuWindow->setRelativePosition(layout.menuWindow);
      if (!wasVisible) {
        bringToFront(env, menuWindow);
        env->setFocus(menuWindow);
      }
      return true;
    }
    case MenuLayout::CALIB: {
      removeFocus();
      SensorManager* sensors = ctx->getSensorManager();
      // screenChangedDuring returns true when the screen changed while the call ran and this menu
      // was rebuilt. The result is therefore kept in a local, and members are used again only
      // after that check.
      bool supported = false;
      if (screenChangedDuring(*ctx, [&] { supported = sensors && sensors->OnCalibrationButtonPressed(); }))
        return false;
      if (!supported) message(L"The sensor currently in use does not support calibration.");
      return true;
    }
    case MenuLayout::NEXT_PAGE:
      if (panels) panels->nextPage();
      removeFocus();
      return true;
    case MenuLayout::PREV_PAGE:
      if (panels) panels->previousPage();
      removeFocus();
      return true;
    case MenuLayout::RADIO:
      if (radios) radios->toggle();
      return true;
    case MenuLayout::FLIGHT_PLAN:
      toggleFlightPlan();
      return true;
    case MenuLayout::NEXT_PROC:
      // Switching procedure and recalculating the course list belong together; Refresh does the
      // second step alone.
      if (procedures) {
        procedures->nextProcedure();
        procedures->calculateCourseList(true, false);
      }
      removeFocus();
      return true;
    case MenuLayout::REFRESH:
      if (procedures) procedures->calculateCourseList(true, false);
      removeFocus();
      return true;
    case MenuLayout::PREV_PROC:
      if (procedures) {
        procedures->previousProcedure();
        procedures->calculateCourseList(true, false);
      }
      removeFocus();
      return true;
    case MenuLayout::NEW_PROC:
      removeFocus();
      // With a procedure window already open the key does nothing, so no second one is started.
      if (!procedures || procedures->isProcedureWindowVisible()) return true;
      if (screenChangedDuring(*ctx, [&] { procedures->newProcedure(nullptr, 0, false); }))
        return false;
      return true;
    default:
      return true;
  }
}

void Menu::toggleFlightPlan() {
  if (flightPlan) flightPlan->toggle();
}

bool Menu::onMenuWindowButton(irr::gui::IGUIElement* caller, bool& handled) {
  if (!caller) return true;
  if ((caller == setupButton || caller == manualButton) && windowInFront()) {
    // Escape's click: a chooser opened over another window would hide it and take its taps.
    handled = true;
    ctx->writeLog("Menu: no chooser opens over the window in front.\n");
    return true;
  }
  if (caller == setupButton) {
    handled = true;
    hideAllPanelGUI();
    hideTheWindows();
    // Kept so that a bar key, the entry's click or a close event can find the chooser again.
    setupChooser = openChooser(setupChooserButtons, setupEntries(), L"Setup", true);
    return true;
  }
  if (caller == manualButton) {
    handled = true;
    hideAllPanelGUI();
    hideTheWindows();
    helpChooser = openChooser(helpChooserButtons, helpEntries(), L"Help:", false);
    return true;
  }
  if (caller == qnhButton) {
    handled = true;
    showAltimeterSettings();
    return true;
  }
  if (caller == weatherButton) {
    handled = true;
    hideAllPanelGUI();
    hideTheWindows();
    if (IWeatherServices* weather = weatherServices()) weather->showWeatherDialog();
    return true;
  }
  if (caller == updateChartButton) {
    handled = true;
    hideAllPanelGUI();
    hideTheWindows();
    // The window's loop serves the frames: a size change meanwhile rebuilds this menu.
    if (screenChangedDuring(*ctx, [&] {
          if (ctx->updateManager) ctx->updateManager->startGUI();
        }))
      return false;
    return true;
  }
  if (caller == logbookButton) {
    handled = true;
    hideMenuWindows();
    if (ctx->logbookManager) ctx->logbookManager->showLogbook();
    return true;
  }
  if (caller == syncButton) {
    handled = true;
    hideMenuWindows();
    // Made at its first use, hidden, and kept with the menu.
    if (!syncManager) {
      syncManager = makeSyncWindow(*ctx);
      // Hidden first, so that the toggle below shows the window on the very first click.
      syncManager->setVisible(false);
    }
    if (syncManager) {
      syncManager->setVisible(!syncManager->isVisible());
      if (syncManager->isVisible()) {
        bringToFrontRecursive(syncManager);
        // The back key and Escape close it as its Cancel does.
        irr::gui::IGUIElement* cancel = syncManager->getElementById("bcancel");
        if (cancel && cancel->getType() == irr::gui::EGUIET_BUTTON)
          setKeyCloseButton(syncManager, static_cast<irr::gui::IGUIButton*>(cancel));
      }
    }
    return true;
  }
  if (caller == changeButton) {
    handled = true;
    hideAllPanelGUI();
    menuWindow->setVisible(false);
    // The bar is hidden while the sensors are unloaded and set up anew, so none of its buttons can
    // be tapped in between. The settings are read afresh from the file.
    setVisible(false);
    showState(device, L"Please wait...");
    SensorManager* sensors = ctx->getSensorManager();
    if (sensors) {
      sensors->unload();
      IniFile ini(ctx->getPath("data/config.ini"));
      // After a screen change the early return also skips showing the bar, as this menu no longer
      // exists then.
      if (screenChangedDuring(*ctx, [&] { sensors->loadSensorSettingsFromIni(&ini, true); }))
        return false;
    }
    setVisible(true);
    return true;
  }
  for (size_t i = 0; i < setupChooserButtons.size(); ++i) {
    if (caller == setupChooserButtons[i]) {
      handled = true;
      // The chooser goes first, because the entry's action may rebuild the menu. This clears the
      // list being searched, so only the index is used from here on.
      closeChooser(setupChooser, setupChooserButtons);
      return onSetupEntry(i);
    }
  }
  for (size_t i = 0; i < helpChooserButtons.size(); ++i) {
    if (caller == helpChooserButtons[i]) {
      handled = true;
      closeChooser(helpChooser, helpChooserButtons);
      return onHelpEntry(i);
    }
  }
  return true;
}

bool Menu::onSetupEntry(size_t entry) {
  PanelManager* panels = ctx->getPanelManager();
  switch (entry) {
    case PREFERENCES:
      if (screenChangedDuring(*ctx, [&] { startPreferenceDialog(ctx, false, false); })) return false;
      return true;
    case AIRCRAFT_SETUP:
      hideAllPanelGUI();
      if (AircraftManager* aircraft = ctx->getAircraftManager()) aircraft->setSetupVisible();
      return true;
    case PANEL_SETUP: {
      hideAllPanelGUI();
      // The bar stays disabled while the panel dialog runs. It is enabled again only when nothing
      // was saved and the screen did not change; in both other cases this menu has been replaced
      // and the new one brings its own bar.
      setEnabled(false);
      bool saved = false;
      if (screenChangedDuring(*ctx, [&] { saved = panels && panels->selectPanelSettings(); }))
        return false;
      // A saved layout was reloaded, this menu with it.
      if (saved) return false;
      setEnabled(true);
      return true;
    }
    case GENERAL_SETUP:
      hideAllPanelGUI();
      setEnabled(false);
      // True comes only after a full reload, so this menu must not be touched any more. A
      // cancelled or failed setup leaves it in place and the bar is enabled again.
      if (runGeneralSetup(*ctx)) return false;
      setEnabled(true);
      return true;
    case BUILT_IN_SETTINGS:
      if (ctx->hwInputManager) ctx->hwInputManager->edit();
      return true;
    case EDIT_CHARTS:
      if (customElements) customElements->toggle();
      return true;
    case FORWARDING:
      if (forwarder && forwarder->getWindow()) {
        forwarder->toggle();
      } else {
        ctx->writeLog("Menu: no forwarder window.\n");
      }
      return true;
    case RESTORE_DEFAULT:
      // Nothing is restored yet; that follows in onAnswer once the box reports Yes.
      restoreBox =
          question(L"Do you really want to restore the default configuration?", L"Yes", L"No");
      return true;
    case EXIT:
      exitBox = question(L"Do you wish to exit Veltrin?", L"Yes", L"No");
      return true;
    default:
      return true;
  }
}

bool Menu::onHelpEntry(size_t entry) {
  switch (entry) {
    case MANUAL: {
      PanelManager* panels = ctx->getPanelManager();
      if (!panels) return true;
      if (screenChangedDuring(*ctx, [&] { panels->showManualPage("index.hti"); })) return false;
      return true;
    }
    case TUTORIALS:
      openWebPage(ctx->tutorialURL);
      return true;
    case FAQ:
      // The test is needed here as well: with the path appended the address is no longer empty,
      // and the check in openWebPage would let it through.
      if (!ctx->homepageURL.empty()) openWebPage(ctx->homepageURL + "/login/faq.html");
      return true;
    case HOMEPAGE:
      openWebPage(ctx->homepageURL);
      return true;
    case CONTACT:
      if (!ctx->homepageURL.empty()) openWebPage(ctx->homepageURL + "/contact/");
      return true;
    case FEEDBACK:
      if (ctx->rateMeManager && ctx->languageManager)
        ctx->rateMeManager->showProvideFeedback(ctx->languageManager->getPhrases());
      return true;
    default:
      return true;
  }
}

bool Menu::onAnswer(const irr::SEvent::SGUIEvent& gui, bool yes, bool& handled) {
  irr::gui::IGUIElement* caller = gui.Caller;
  if (!caller) return true;
  if (caller == restoreBox) {
    handled = true;
    // The pointer is cleared before acting, since after a reload the member may not be written any
    // more.
    restoreBox = nullptr;
    if (!yes) return true;
    showState(device, L"Please wait...");
    if (ctx->systemManager && !ctx->systemManager->writeStandardConfig()) {
      // Reloading now would only read the old file again as if it were the default.
      ctx->writeLog("Menu: the default configuration was not restored; no backup of "
                    "data/config.ini could be made.\n");
      showMenuMessage(*ctx, L"The default configuration could not be restored: no backup of "
                            L"data/config.ini could be made, so it is left as it is.");
      return true;
    }
    // Read only now, so that it holds the configuration that was just written.
    IniFile ini(ctx->getPath("data/config.ini"));
    // Reloads the panels, this menu with them.
    ctx->reloadAllSettings(ini, true);
    return false;
  }
  if (caller == exitBox) {
    handled = true;
    exitBox = nullptr;
    if (yes) ctx->setShallExit(true);
    return true;
  }
  // The chooser is already closing itself, so its pointers are only forgotten; closeChooser would
  // remove it a second time.
  if (!yes && caller == setupChooser) {
    handled = true;
    setupChooser = nullptr;
    setupChooserButtons.clear();
    return true;
  }
  if (!yes && caller == helpChooser) {
    handled = true;
    helpChooser = nullptr;
    helpChooserButtons.clear();
    return true;
  }
  return true;
}
