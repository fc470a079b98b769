/*
 * Builds the panels of a layout from its ini sections, keeps them sorted by page and passes
 * frames, events and notifications on to them. A load creates font, chart database, menu and
 * panels in that order, since each step needs what the earlier ones made; unload takes them down,
 * and a size change runs both around a rebuild of the windows. A frame is drawn in two halves,
 * Render before the GUI and RenderAfterGUI behind it. The manual and the details view run their
 * own nested loops, which feed events back into processEvent, where false means consumed.
 */
#include "PanelManager.h"

#include "AMLBox.h"
#include "AttitudeIndicator.h"
#include "CHyperTextElement.h"
#include "Compass.h"
#include "ExtendedChart.h"
#include "FindGUIElement.h"
#include "FlexibleFont.h"
#include "GUIUtils.h"
#include "ICommonAppContext.h"
#include "IMultiEventReceiver.h"
#include "IPanelFactory.h"
#include "IProgressCallback.h"
#include "ITerrainManager.h"
#include "IniFile.h"
#include "IniIterator.h"
#include "Instrument.h"
#include "IrrCompat.h"
#include "ILanguagePhrases.h"
#include "LanguageManager.h"
#include "LayoutKeys.h"
#include "IMenu.h"
#include "PanelLayoutEditor.h"
#include "Skin.h"
#include "StdProgressCallback.h"
#include "StringUtils.h"
#include "Timing.h"
#include "WindowClosing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>

namespace {

// The database's caches: elements and background textures (each of the five kinds).
constexpr int CHART_ELEMENT_CACHE_SIZE = 100000;
constexpr int CHART_TEXTURE_CACHE_SIZE = 80;

using layout::readFraction;
using layout::readInt;
using layout::readPage;
using layout::readPanelCount;
using layout::sectionName;

bool isMouse(const irr::SEvent& event) {
  return event.EventType == irr::EET_MOUSE_INPUT_EVENT;
}

// Touch counts as a pointer here, so the lock in processEvent stops fingers as well as the mouse.
bool isPointer(const irr::SEvent& event) {
  return event.EventType == irr::EET_MOUSE_INPUT_EVENT ||
         compat::isTouch(event);
}

// The start of a message not yet shown: its time runs from the first frame that shows it, so a
// message set while the program starts (a damaged file found before the first frame, behind
// the start's dialogs) is still on the screen when the pilot gets there.
constexpr unsigned kNotYetShown = std::numeric_limits<unsigned>::max();

// Milliseconds from `since` to `now` on the wrapping 32-bit clock; negative when `since` is later.
std::int32_t elapsedMs(unsigned now, unsigned since) {
  // The unsigned difference wraps before it turns signed: since 4294967290 and now 5 give 11. The
  // result holds as long as the two times lie less than 2^31 ms, about 24.8 days, apart.
  return std::int32_t(now - since);
}

}  // namespace

// Each of these members is read from the one before it, and members are initialised in the order
// the class declares them, so env, context and device must stay declared ahead of what uses them.
PanelManager::PanelManager(Environment environment)
    : env(std::move(environment)),
      context(env.context),
      device(context->getIrrlichtDevice()),
      guienv(device->getGUIEnvironment()),
      driver(device->getVideoDriver()) {
  standardLoadingCallback = new StdProgressCallback(context);
  // The weather maker gets this manager before initScreenRelated has measured the screen and built
  // the windows, so it can keep the reference but must not rely on either yet.
  if (env.makeWeather) weather = env.makeWeather(*this);
  initScreenRelated();
  mirrorRTTs = driver->getDriverType() == compat::EDT_OGLES2;
}

// Panels go first, as they point to their factories and may use the chart; then the windows, which
// hold the font. The GUI skin is given the built-in font if it still uses the flexible one.
PanelManager::~PanelManager() {
  unload(true);
  removeScreenRelatedGUI();
  if (flexibleFont && guienv->getSkin() && guienv->getSkin()->getFont() == flexibleFont)
    guienv->getSkin()->setFont(guienv->getBuiltInFont());
  for (IPanelFactory* factory : panelFactories) delete factory;
  panelFactories.clear();
  delete standardLoadingCallback;
  weather.reset();
  // The receiver was handed the address of bannerRect, a member that ends with this object.
  if (env.setNoMouseEventBox) env.setNoMouseEventBox(nullptr);
}

// The loop carries a lambda on this manager, so it must not be used after the manager is gone.
PanelSetupLoop PanelManager::getSetupLoop() {
  PanelSetupLoop loop;
  loop.updateSensorsAndGuidance = env.updateSensorsAndGuidance;
  loop.yieldAndUpdate = env.yieldAndUpdate;
  loop.renderAfterGUI = [this] { RenderAfterGUI(); };
  loop.renderInputSystem = env.renderInputSystem;
  return loop;
}

// Takes ownership; the destructor deletes the factory. The position in this list is the
// FactoryIndex stored in layout files, so a change in the order of these calls makes existing
// layouts build other panel kinds.
void PanelManager::addPanelFactory(IPanelFactory* factory) {
  panelFactories.push_back(factory);
}

// The environment's answer wins over the measured size. By size alone a square screen counts as
// landscape.
bool PanelManager::isPortrait() const {
  if (env.isPortrait) return env.isPortrait();
  const irr::core::dimension2du size = driver->getScreenSize();
  return size.Height > size.Width;
}

// Lets the window handle its system events during long work. The result of run(), which tells
// whether the device still runs, is dropped here; the loops of the manual and the details view
// test it themselves.
void PanelManager::pumpWindowEvents() {
  device->run();
}

// Removing a window takes its child elements along, so the pointers to the buttons, lists and view
// are only cleared. The null tests let it run when nothing has been built.
void PanelManager::removeScreenRelatedGUI() {
  if (manualView) manualView->setFlexibleFont(nullptr);
  if (manualWindow) manualWindow->remove();
  manualWindow = nullptr;
  manualOk = nullptr;
  manualView = nullptr;
  if (editorWindow.window) editorWindow.window->remove();
  editorWindow = LayoutEditorWindow();
}

// --- Screen, font

void PanelManager::initScreenRelated() {
  // Everything here depends on the screen size and is made anew by OnScreenChanged, which must
  // call removeScreenRelatedGUI first or the old windows would stay in the GUI.
  const irr::core::dimension2du size = driver->getScreenSize();
  const int W = int(size.Width), H = int(size.Height);
  const int b = context->getRecommendedButtonHeight();
  const int bw = context->getRecommendedButtonWidth();
  screenWidth = W;
  screenHeight = H;
  // A full-screen panel leaves one button height free at the lower edge, where the bottom bar is.
  fullScreenRect = irr::core::rect<int>(0, 0, W, H - b);
  clearNonMessageYArea();

  buildLayoutEditorWindow();

  // The manual window: the help pages over the whole screen, closed by its Ok button.
  manualWindow = guienv->addWindow(irr::core::rect<int>(0, 0, W - 1, H - 1), false, L"", nullptr);
  manualWindow->setDrawTitlebar(false);
  manualWindow->getCloseButton()->setVisible(false);
  manualOk = guienv->addButton(irr::core::rect<int>(W / 2 - bw / 2, H - 10 - b, W / 2 + bw / 2,
                                                    H - 10),
                               manualWindow, -1, L"Ok");
  const std::string docFolder = context->getPath("media/doc/");
  manualView = new CHyperTextElement(device, irr::core::rect<int>(10, 10, W - 10, H - 20 - b),
                                     "index.hti", int(0.3 * W), b, docFolder.c_str(), manualWindow,
                                     nullptr, -1);
  manualView->drop();  // the window owns it
  if (flexibleFont) manualView->setFlexibleFont(flexibleFont);
  manualWindow->setVisible(false);

  // The overlays: off, in their places for this screen; the compass keeps its normal place.
  const int c = int(1.75 * b);
  // Both overlays start switched off after each rebuild. The manual places are squares of a sixth
  // of the width below the upper right corner: at W = 1200 the attitude spans x 985 to 1185 and
  // the compass 785 to 985.
  attitudeOverlayOn = compassOverlayOn = overlaysAlternate = false;
  attitudePlace.normal = irr::core::rect<int>(0, 0, 100, 100);
  attitudePlace.manual = irr::core::rect<int>(W - W / 6 - 15, b + 15, W - 15, b + W / 6 + 15);
  compassPlace.manual =
      irr::core::rect<int>(W - W / 3 - 15, b + 15, W - W / 6 - 15, b + W / 6 + 15);
  // The alternate places are squares of 1.75 button heights in the lower right corner, the compass
  // left of the attitude; a button height of 40 gives 70 pixels each.
  attitudePlace.alternate = irr::core::rect<int>(W - c, H - c, W, H);
  compassPlace.alternate = irr::core::rect<int>(W - 2 * c, H - c, W - c, H);

  // No real pointer position equals this one, so the first mouse event tests the GUI under the
  // pointer instead of using the remembered answer.
  lastMousePos = irr::core::vector2d<int>(-1, -1);
  pointerOverGUI = false;
  overlayPressed = false;
  acceptMessages = true;
  bannerDisabled = false;
  bannerPressed = false;
  fullScreenPanel = nullptr;
  hasInterestingPoint = false;
}

// Builds the editor's window hidden and fills editorWindow with its controls; what they do is
// decided elsewhere. Rows are measured from the lower edge in button heights, so lists take up the
// height that is left.
void PanelManager::buildLayoutEditorWindow() {
  const int W = screenWidth, H = screenHeight;
  const int b = context->getRecommendedButtonHeight();
  const int p = int(0.6 * W + 3);
  using R = irr::core::rect<int>;
  // The table's x formulas: the three columns of the left half of the screen.
  const int c03 = int(0.3 * W - 2), c03r = int(0.3 * W + 3), c06 = int(0.6 * W - 2);
  // At W = 1000 the left column ends at 298, the right one runs from 303 to 598 and the window is
  // 603 wide, which leaves five pixels between neighbours.
  const int c01 = int(0.1 * W), c02 = int(0.2 * W), c045 = int(0.45 * W);
  LayoutEditorWindow& e = editorWindow;
  e.window = guienv->addWindow(R(0, 0, p, H - 1), false, L"", nullptr);
  e.window->setDrawTitlebar(false);
  e.window->getCloseButton()->setVisible(false);
  // It keeps its place: a drag that starts on it must not move it over the panels.
  e.window->setDraggable(false);
  irr::gui::IGUIWindow* w = e.window;
  guienv->addStaticText(L"available Panels:", R(5, 10, c03, b + 10), false, true, w);
  e.available = guienv->addListBox(R(5, b + 15, c03, H - 5 * b - 25), w, -1, true);
  e.available->setItemHeight(b);
  e.add = guienv->addButton(R(5, H - 5 * b - 20, c03, H - 4 * b - 20), w, -1, L"Add");
  e.previousPage = guienv->addButton(R(5, H - 4 * b - 15, c01, H - 3 * b - 15), w, -1, L"<");
  e.pageLabel =
      guienv->addStaticText(L"Page:0", R(c01, H - 4 * b - 15, c02, H - 3 * b - 15), false, true, w);
  e.pageLabel->setTextAlignment(irr::gui::EGUIA_CENTER, irr::gui::EGUIA_CENTER);
  e.nextPage = guienv->addButton(R(c02, H - 4 * b - 15, c03, H - 3 * b - 15), w, -1, L">");
  guienv->addStaticText(L"actual Panels:", R(c03r, 10, c06, b + 10), false, true, w);
  e.pagePanels = guienv->addListBox(R(c03r, b + 15, c06, H - 6 * b - 30), w, -1, true);
  e.pagePanels->setItemHeight(b);
  e.pageDown =
      guienv->addButton(R(c03r, H - 6 * b - 25, c045, H - 5 * b - 25), w, -1, L"PageDwn");
  e.pageUp = guienv->addButton(R(c045, H - 6 * b - 25, c06, H - 5 * b - 25), w, -1, L"PageUp");
  e.moveToTop =
      guienv->addButton(R(c03r, H - 5 * b - 20, c06, H - 4 * b - 20), w, -1, L"Move to Top");
  e.remove = guienv->addButton(R(c03r, H - 4 * b - 15, c06, H - 3 * b - 15), w, -1, L"Remove");
  e.edit = guienv->addButton(R(c03r, H - 3 * b - 10, c06, H - 2 * b - 10), w, -1, L"Edit");
  // The skin's style index is passed as the button's GUI id; -1, the usual "no id", stands for no
  // skin.
  const int cancelId = env.skin ? env.skin->getButtonStyle("cancellation") : -1;
  const int okId = env.skin ? env.skin->getButtonStyle("confirmation") : -1;
  // The three buttons divide the width p into sevenths, each a seventh wide plus a 28th on both
  // sides. With p = 603 they span 65 to 193, 237 to 365 and 409 to 537.
  e.cancel = guienv->addButton(R(p / 7 - p / 28, H - 10 - b, 2 * p / 7 + p / 28, H - 10), w,
                               cancelId, L"Cancel");
  e.help = guienv->addButton(R(3 * p / 7 - p / 28, H - 10 - b, 4 * p / 7 + p / 28, H - 10), w,
                             -1, L"Help");
  e.ok = guienv->addButton(R(5 * p / 7 - p / 28, H - 10 - b, 6 * p / 7 + p / 28, H - 10), w, okId,
                           L"Ok");
  e.window->setVisible(false);
}

void PanelManager::loadFontSettingsFromIni(IniFile* ini) {
  // A font that cannot be loaded keeps the one in use; at the start "Roboto" takes its place,
  // so the panels never draw without a font.
  const std::string name = ini->get("", "font", "");
  std::vector<std::string> problems;
  std::string problem;
  FlexibleFont* font = env.loadFont ? env.loadFont(name, &problem) : nullptr;
  if (!font && env.loadFont) problems.push_back(problem);
  const char* instead = "; the font in use stays";
  // The font in use is tried before "Roboto", so the second load happens only when there is no
  // font at all, as at the start.
  if (!font) font = flexibleFont;
  if (!font && env.loadFont && name != "Roboto") {
    instead = "; \"Roboto\" is used instead";
    font = env.loadFont("Roboto", &problem);
    // The same cause (a list that is missing) is said once.
    if (!font && problems.back() != problem) problems.push_back(problem);
  }
  if (!font) instead = "; text is drawn with the built-in font";
  if (env.reportFontProblem)
    for (const std::string& line : problems) env.reportFontProblem(line + instead);
  // Reached only with a different, loaded font in hand, as a failed load has put the old one back
  // into font. The manual view must let go of the old font before it is released.
  if (flexibleFont && font != flexibleFont && env.releaseFont) {
    if (manualView) manualView->setFlexibleFont(nullptr);
    env.releaseFont(flexibleFont);
  }
  flexibleFont = font;
  if (!flexibleFont) return;
  // Each step of fontOffset scales by 1.1 on top of the size at which the sample text fits a
  // button: 5 gives about 1.61 times that size, -5 about 0.62. Values beyond 20 either way are
  // cut, so a damaged entry cannot make the text vanish or fill the screen.
  const int offset = std::max(-20, std::min(20, readInt(ini, "", "fontOffset")));
  const irr::core::dimension2du button(
      irr::u32(std::max(context->getRecommendedButtonWidth(), 1)),
      irr::u32(std::max(context->getRecommendedButtonHeight(), 1)));
  const float scale = flexibleFont->calculateOptimalScale(L"O_O_O_O_", button) *
                      float(std::pow(1.1, double(offset)));
  flexibleFont->setDefaultScale(irr::core::vector2df(scale, scale));
  if (guienv->getSkin()) guienv->getSkin()->setFont(flexibleFont);
  if (manualView) manualView->setFlexibleFont(flexibleFont);
  pumpWindowEvents();
}

// Rebuilds everything that depends on the size, keeping the chart database. Before the first
// layout load there are no panels to rebuild, so just the windows and the font are renewed.
void PanelManager::OnScreenChanged(IniFile* ini) {
  if (env.holdResizes) env.holdResizes(true);
  // unload sets currentPage back to 0, so the page is saved here and restored below if the new
  // layout still has it. With page 3 shown and only three pages left (0 to 2), page 0 comes up.
  const int page = currentPage;
  if (layoutLoaded) unload(false);
  if (weather) weather->OnScreenChanged();
  removeScreenRelatedGUI();
  initScreenRelated();
  if (layoutLoaded) {
    loadPanelSettingsFromIni(ini, nullptr, false, true);
  } else {
    loadFontSettingsFromIni(ini);
  }
  if (page >= 0 && page < pageCount) currentPage = page;
  if (env.holdResizes) env.holdResizes(false);
}

// Deletes the panels, the details page, the menu and the overlays, and the chart database only on
// request. Pointers to panels, and references from getOverlappingRects, are invalid afterwards.
// layoutLoaded stays as it is, which OnScreenChanged relies on to know that a load must follow.
void PanelManager::unload(bool deleteChart) {
  fullScreenPanel = nullptr;
  if (weather) weather->OnFontDelete();
  pumpWindowEvents();
  for (IPanel* panel : panels) delete panel;
  panels.clear();
  panelPages.clear();
  detailsPanel.reset();
  delete menu;
  menu = nullptr;
  currentPage = 0;
  panelRects.clear();
  overlappingRects.clear();
  panelIndices.clear();
  panelSections.clear();
  pumpWindowEvents();
  // The database goes after the panels and the details page, which were made over it.
  if (deleteChart) chart.reset();
  deleteOverlays();
  pumpWindowEvents();
}

// Works on a copy of the given environment: context and log are filled in only where they are
// empty, while the three GUI hooks are set in any case.
ChartDatabaseEnvironment PanelManager::chartEnvironment() {
  ChartDatabaseEnvironment chartEnv = env.chart;
  if (!chartEnv.context) chartEnv.context = context;
  if (!chartEnv.log) {
    chartEnv.log = [this](const std::string& line) {
      // One trailing line break is cut, because log() without a logger of its own adds one.
      log(!line.empty() && line.back() == '\n' ? line.substr(0, line.size() - 1) : line);
    };
  }
  // The database lives inside this manager: the hooks never outlive it. The menu may be
  // missing (the first load makes the database before the menu).
  chartEnv.hideAllPanelGUI = [this] { hideAllPanelGUI(); };
  chartEnv.hideMenuWindows = [this] {
    if (menu) menu->hideMenuWindows();
  };
  chartEnv.setMenuVisible = [this](bool visible) {
    if (menu) menu->setVisible(visible);
  };
  return chartEnv;
}

// Null until the first layout load has made the chart, and again after unload(true), so callers
// must test it.
ITerrainManager* PanelManager::getTerrainManager() const {
  return chart ? chart->getTerrainManager() : nullptr;
}

// --- Layout

void PanelManager::loadPanelSettingsFromIni(IniFile* ini, IProgressCallback* callback,
                                            bool startUp, bool loadFonts) {
  // Expects that no panels are loaded: it appends to the lists that unload empties. A second load
  // without unload would show the panels of both.
  layoutLoaded = true;
  hasInterestingPoint = false;
  fullScreenPanel = nullptr;
  if (!callback) callback = standardLoadingCallback;

  if (env.skin) env.skin->setMode(ini->get("", "skinMode", "Dark"));
  if (manualView && guienv->getSkin())
    manualView->setStyleTextColor(guienv->getSkin()->getColor(irr::gui::EGDC_BUTTON_TEXT));

  // The blacklist is split at commas and only the outer spaces of each name are cut: "CTR A, TMA
  // B" gives "CTR A" and "TMA B". An empty item, as after a trailing comma, is kept as the empty
  // name. isIrrelevantAirspace then compares whole names, case included.
  irrelevantAirspaces.clear();
  const std::string blacklist = ini->get("", "blacklist", "");
  if (!blacklist.empty()) {
    std::size_t start = 0;
    while (true) {
      const std::size_t comma = blacklist.find(',', start);
      const std::string item = blacklist.substr(start, comma == std::string::npos
                                                           ? std::string::npos
                                                           : comma - start);
      std::printf("irrelevantAirspaces: %s\n", item.c_str());
      const std::size_t first = item.find_first_not_of(' ');
      const std::size_t last = item.find_last_not_of(' ');
      irrelevantAirspaces.insert(first == std::string::npos ? std::string()
                                                            : item.substr(first, last - first + 1));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }

  bannerDisabled = readInt(ini, "", "messagesDisabled") != 0;
  showFrameRate = readInt(ini, "", "drawFPS") != 0;
  const std::string level = ini->get("", "terrainDetailLevel", "");
  // Anything but these two exact words, a missing entry included, means level 0.
  terrainLevel = level == "MEDIUM" ? 1 : level == "HIGH" ? 2 : 0;
  const int panelCount = readPanelCount(ini, env.log);

  if (loadFonts) loadFontSettingsFromIni(ini);
  callback->nextStep();
  // After a size change the database is still there and is used again.
  if (!chart) {
    chart = std::make_unique<ExtendedChart>(chartEnvironment(), startUp, callback,
                                            CHART_ELEMENT_CACHE_SIZE, CHART_TEXTURE_CACHE_SIZE);
  }
  callback->nextStep();
  // The manager's own details page, over the database just made; never part of a page.
  detailsPanel.reset(env.makeDetailsPanel ? env.makeDetailsPanel() : nullptr);

  const irr::core::dimension2du size = driver->getScreenSize();
  screenRect = irr::core::rect<int>(0, 0, int(size.Width), int(size.Height));
  const bool portrait = isPortrait();
  // The menu must exist before the panels are made, as their rectangles are measured between its
  // bars. Without a menu they get the full height.
  menu = env.makeMenu ? env.makeMenu(*this, readInt(ini, "", "useColoredButtons") != 0) : nullptr;
  const int T = menu ? menu->topBarBottom : 0;
  const int B = menu ? menu->bottomBarTop : int(size.Height);
  const double W = double(size.Width);
  pageCount = 1;

  // A panel may draw a frame while it is made (a face into a render target): a size change
  // then waits, so that no re-layout starts inside this one.
  if (env.holdResizes) env.holdResizes(true);
  for (int i = 0; i < panelCount; ++i) {
    const std::string section = sectionName(i);
    const int page = readPage(ini, section, env.log);
    // Pages are counted before the orientation is compared, so a page that holds panels of the
    // other orientation only still counts and shows up empty.
    if (page >= pageCount) pageCount = page + 1;
    if ((readInt(ini, section, "Portrait") != 0) != portrait) continue;
    // A section without a factory (missing or out of range) builds nothing; its page counts.
    if (!ini->isAvailable(section, "FactoryIndex")) continue;
    const int index = readInt(ini, section, "FactoryIndex");
    if (index < 0 || index >= int(panelFactories.size())) continue;
    IPanelFactory* factory = panelFactories[std::size_t(index)];
    // The factory holds the settings it has just read until Create uses them. One factory can
    // serve several sections, so the two calls must stay together.
    factory->loadSetupFromIni(ini, section);
    IPanel* panel = factory->Create();
    if (!panel) continue;
    panel->factory = factory;
    panels.push_back(panel);
    const double freeHeight = double(B - T);
    // Fractions refer to the full width but to the height between the bars. With W = 1600, T = 100
    // and B = 900, the point 0.5, 0.25 lands at 800, 300.
    panelRects.emplace_back(int(W * readFraction(ini, section, "ViewPortSX")),
                            int(T + readFraction(ini, section, "ViewPortSY") * freeHeight),
                            int(W * readFraction(ini, section, "ViewPortTX")),
                            int(T + readFraction(ini, section, "ViewPortTY") * freeHeight));
    // Section number and list index differ once a section is skipped: if section 1 of 0, 1 and 2
    // has the other orientation, section 2 becomes the panel with index 1. Settings are written
    // back by section, rectangles are found by index.
    panelPages[panel] = page;
    panelSections[panel] = i;
    panelIndices[panel] = int(panels.size()) - 1;
  }
  if (env.holdResizes) env.holdResizes(false);

  // Only panels later in the list are entered for a panel, since those are drawn over it. Panels
  // on other pages do not count, and the strict comparisons leave out rectangles that merely share
  // an edge.
  for (std::size_t k = 0; k < panels.size(); ++k) {
    std::vector<irr::core::rect<int>>& list = overlappingRects[panels[k]];
    const irr::core::rect<int>& a = panelRects[k];
    for (std::size_t j = k + 1; j < panels.size(); ++j) {
      if (panelPages[panels[j]] != panelPages[panels[k]]) continue;
      const irr::core::rect<int>& c = panelRects[j];
      if (c.UpperLeftCorner.X < a.LowerRightCorner.X && a.UpperLeftCorner.X < c.LowerRightCorner.X &&
          c.UpperLeftCorner.Y < a.LowerRightCorner.Y && a.UpperLeftCorner.Y < c.LowerRightCorner.Y)
        list.push_back(c);
    }
    // Sorted by left edge; those with the same edge keep the drawing order.
    std::stable_sort(list.begin(), list.end(),
                     [](const irr::core::rect<int>& l, const irr::core::rect<int>& r) {
                       return l.UpperLeftCorner.X < r.UpperLeftCorner.X;
                     });
  }
  callback->nextStep();
  createOverlays();
  pumpWindowEvents();
  // Last: the pilot's profile and chart style apply to the panels just made.
  if (env.startPreferenceDialog) env.startPreferenceDialog(!startUp);
}

void PanelManager::log(const std::string& line) const {
  if (env.log) {
    env.log(line);
  } else {
    // Without a logger lines go to the error output, so messages from the chart hooks are not
    // lost.
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

// Returns -1 for a panel that is not in the layout, such as the details page.
int PanelManager::getPanelPage(IPanel* panel) const {
  const auto it = panelPages.find(panel);
  return it == panelPages.end() ? -1 : it->second;
}

int PanelManager::getPanelSection(IPanel* panel) const {
  const auto it = panelSections.find(panel);
  return it == panelSections.end() ? -1 : it->second;
}

const std::vector<irr::core::rect<int>>& PanelManager::getOverlappingRects(IPanel* panel) const {
  // One empty list shared by all unknown panels, so that a reference can be returned in that case
  // as well.
  static const std::vector<irr::core::rect<int>> none;
  const auto it = overlappingRects.find(panel);
  return it == overlappingRects.end() ? none : it->second;
}

int PanelManager::getTopBarBottom() const {
  return menu ? menu->topBarBottom : 0;
}

int PanelManager::getBottomBarTop() const {
  return menu ? menu->bottomBarTop : screenHeight;
}

// Counts over both orientations, as the load does, and gives at least 1. The highest page decides,
// not how many pages are filled: panels on pages 0 and 3 make 4 pages.
int PanelManager::calcPageCountFromIni(IniFile* ini) {
  const int panelCount = readPanelCount(ini);
  int count = 1;
  for (int i = 0; i < panelCount; ++i) {
    const int page = readPage(ini, sectionName(i));
    if (page + 1 > count) count = page + 1;
  }
  return count;
}

// Returns the section numbers of the page's panels in the current orientation and fills
// editorPagePanels with their names in step, so row n of the one belongs to entry n of the other.
std::vector<int> PanelManager::settings_readCurrentPagePanels(IniFile* ini, int page) {
  editorPagePanels.clear();
  std::vector<int> result;
  const int panelCount = readPanelCount(ini);
  const bool portrait = isPortrait();
  for (int i = 0; i < panelCount; ++i) {
    const std::string section = sectionName(i);
    // A number the file holds no section for is no panel (older layouts skip some): listed, it
    // was a nameless row on page 0 whose removal took nothing off the screen.
    if (!ini->isSectionAvailable(section)) continue;
    if (readPage(ini, section) != page) continue;
    if ((readInt(ini, section, "Portrait") != 0) != portrait) continue;
    // The name stored in the section comes first; otherwise the factory is asked. An index outside
    // the list still gives a row, so the panel can be selected although no factory can build it.
    std::string name = ini->get(section, "FactoryName", "");
    if (name.empty()) {
      const int index =
          ini->isAvailable(section, "FactoryIndex") ? readInt(ini, section, "FactoryIndex") : -1;
      name = index >= 0 && index < int(panelFactories.size())
                 ? panelFactories[std::size_t(index)]->getName()
                 : "(unknown kind)";
    }
    editorPagePanels.push_back(convertUtf8ToWString(name));
    result.push_back(i);
  }
  return result;
}

std::vector<PanelManager::FractionRect> PanelManager::settings_readCurrentRectangles(
    IniFile* ini, const std::vector<int>& sections) {
  // Stored heights are fractions of the space between the bars, while these results are fractions
  // of the whole screen. With a height of 1000 and bars ending at 100 and starting at 900, scale
  // is 0.8 and offset 0.1, so a stored 0.25 becomes 0.3. The max keeps the division defined before
  // the screen is known.
  const double H = double(std::max(screenHeight, 1));
  const double offset = getTopBarBottom() / H;
  const double scale = (getBottomBarTop() - getTopBarBottom()) / H;
  std::vector<FractionRect> result;
  result.reserve(sections.size());
  for (int number : sections) {
    const std::string section = sectionName(number);
    result.push_back({readFraction(ini, section, "ViewPortSX"),
                      readFraction(ini, section, "ViewPortSY") * scale + offset,
                      readFraction(ini, section, "ViewPortTX"),
                      readFraction(ini, section, "ViewPortTY") * scale + offset});
  }
  return result;
}

// Closes the gap an emptied page leaves and returns true, or returns false and changes nothing
// while the page still holds a panel of either orientation. Removing page 1 of 0, 1 and 2 moves
// the sections on page 2 to page 1. Only the ini in memory is changed; saving is up to the caller.
bool PanelManager::cleanPage(IniFile* ini, int page) {
  const int panelCount = readPanelCount(ini);
  if (panelCount <= 0) return true;
  for (int i = 0; i < panelCount; ++i) {
    // A missing section holds no panel, though its page reads as 0.
    if (ini->isSectionAvailable(sectionName(i)) && readPage(ini, sectionName(i)) == page)
      return false;
  }
  for (int i = 0; i < panelCount; ++i) {
    const int p = readPage(ini, sectionName(i));
    if (p > page) ini->set(sectionName(i), "Page", std::to_string(p - 1));
  }
  return true;
}

// Calls the callback for each section that matches all pairs, then saves the file and, on request,
// rebuilds the layout. A reload deletes the loaded panels, so a panel that asks for it must not
// use its own members after the call.
void PanelManager::applyToConfiguration(
    const std::vector<std::pair<std::string, std::string>>& pairs,
    const std::function<void(IniFile*, const std::string&)>& callback, bool reload) {
  const std::string path = context->getPath("data/config.ini");
  IniFile ini(path);
  // The panels write their present state first; otherwise a reload would bring back what the file
  // held before, and the callback would work on old values.
  for (IPanel* panel : panels) panel->applyCurrentConfiguration(&ini, sectionName(panelSections[panel]));
  std::vector<std::string> names;
  {
    // The names are collected before any callback runs, because a callback may add or change
    // sections while an iterator would still be walking over them. Sorting makes the order of the
    // calls independent of the iterator's.
    const std::unique_ptr<IniIterator> it(ini.createNewIterator());
    for (; it->isSectionAvail(); it->gotoNextSection()) names.push_back(it->getCurrentSection());
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    bool match = true;
    for (const auto& pair : pairs) {
      // A pair with an empty value also matches a section that lacks the key; any other value
      // needs the key with exactly this text. An empty list of pairs matches every section.
      if (ini.isAvailable(name, pair.first) ? ini.get(name, pair.first) != pair.second
                                            : !pair.second.empty()) {
        match = false;
        break;
      }
    }
    if (match && callback) callback(&ini, name);
  }
  if (!ini.save(path)) std::fprintf(stderr, "Veltrin: %s could not be saved\n", path.c_str());
  // The layout is rebuilt from the ini in memory, so the change shows even when saving has failed;
  // in that case it is gone at the next start.
  if (reload) OnScreenChanged(&ini);
}

void PanelManager::applyToConfiguration() {
  // With an empty callback and no reload, this just saves what the panels write of themselves.
  applyToConfiguration({}, [](IniFile*, const std::string&) {}, false);
}

// --- Pages

void PanelManager::nextPage() {
  showState(device, L"Please wait...");
  fullScreenPanel = nullptr;
  clearNonMessageYArea();
  // Wraps around, from page 2 of three back to 0. The new page is set before the panels are told,
  // so a panel that asks for the current page in OnPageChange gets the new one. Panels on all
  // pages are told, including those going out of sight.
  currentPage = (currentPage + 1) % std::max(pageCount, 1);
  for (IPanel* panel : panels) panel->OnPageChange();
}

void PanelManager::previousPage() {
  showState(device, L"Please wait...");
  // Full screen ends with the page, as renderPanels would draw nothing for a full-screen panel on
  // another page. The area kept free of messages belonged to the old page as well.
  fullScreenPanel = nullptr;
  clearNonMessageYArea();
  currentPage = currentPage - 1 < 0 ? std::max(pageCount, 1) - 1 : currentPage - 1;
  for (IPanel* panel : panels) panel->OnPageChange();
}

// Null ends the full-screen view. Otherwise the GUI of all panels is hidden, including that of the
// panel itself, which must show its own elements again if it needs them.
void PanelManager::setFullScreenPanel(IPanel* panel) {
  fullScreenPanel = panel;
  if (!panel) return;
  for (IPanel* p : panels) p->OnHideGUI();
  clearNonMessageYArea();
}

// Finds the larger part of the panel that no later panel covers in the column x, and leaves top
// and bottom untouched for a panel that is not in the layout. Everything between the highest and
// the lowest covering edge counts as covered, gaps included.
void PanelManager::getYOverlapFreeBoundaries(int& top, int& bottom, IPanel* panel, int x) {
  const auto index = panelIndices.find(panel);
  if (index == panelIndices.end()) return;
  const irr::core::rect<int>& r = panelRects[std::size_t(index->second)];
  top = r.UpperLeftCorner.Y;
  bottom = r.LowerRightCorner.Y;
  int d = bottom, e = top;
  for (const irr::core::rect<int>& o : getOverlappingRects(panel)) {
    if (x < o.UpperLeftCorner.X || x > o.LowerRightCorner.X) continue;
    d = std::min(d, o.UpperLeftCorner.Y);
    e = std::max(e, o.LowerRightCorner.Y);
  }
  // Nothing covers this column: d and e still stand at the panel's own edges, and the full height
  // is returned.
  if (d >= e) return;
  // Example: the panel spans 0 to 600 and another covers 400 to 600. Below remain 0 pixels, above
  // 400, so bottom becomes 400. A tie goes to the lower part.
  if (std::abs(bottom - e) >= std::abs(d - top)) {
    top = e;
  } else {
    bottom = d;
  }
}

void PanelManager::updateNonMessageYArea(int top, int bottom) {
  // The area only grows, as the union of what is reported, until clearNonMessageYArea empties it.
  // A banner that would touch it is moved above it in setMessage.
  nonMessageTop = std::min(nonMessageTop, top);
  nonMessageBottom = std::max(nonMessageBottom, bottom);
}

void PanelManager::clearNonMessageYArea() {
  // Top below bottom marks the area as empty, which setMessage tests, and it lets the first min
  // and max take over the reported values as they are.
  nonMessageTop = screenHeight;
  nonMessageBottom = 0;
}

void PanelManager::setInterestingPoint(ChartPosition* point) {
  hasInterestingPoint = point != nullptr;
  // The point is copied, so the caller's object may go away. getInterestingPoint returns a pointer
  // to this copy, whose content changes with the next call; a layout load clears the point.
  if (point) interestingPoint = *point;
}

ChartPosition* PanelManager::getInterestingPoint() {
  return hasInterestingPoint ? &interestingPoint : nullptr;
}

bool PanelManager::isIrrelevantAirspace(const std::string& name) const {
  return irrelevantAirspaces.count(name) != 0;
}

// --- Drawing

void PanelManager::Render() {
  // The terrain is brought up to date before the panels draw it.
  if (ITerrainManager* terrain = getTerrainManager()) terrain->Update();
  renderPanels();
  if (bannerVisible && bannerUnderGUI) drawBanner();
  // Also before the first layout and under the manual: weather keeps arriving.
  if (weather) weather->update();
}

void PanelManager::renderPanels() {
  if (isManualVisible()) return;
  if (menu) menu->render(irr::core::rect<int>(0, 0, screenWidth, screenHeight));
  // The visible panels are collected with their rectangles first, since they are walked more than
  // once below. A full-screen panel takes the whole area and the others on its page are left out.
  panelQueue.clear();
  for (std::size_t i = 0; i < panels.size(); ++i) {
    IPanel* panel = panels[i];
    if (panelPages[panel] != currentPage) continue;
    if (fullScreenPanel) {
      if (panel == fullScreenPanel) panelQueue.push_back({panel, fullScreenRect});
      continue;
    }
    panelQueue.push_back({panel, panelRects[i]});
  }
  // Layout order is drawing order, so later panels cover earlier ones; processEvent walks the
  // other way for the same reason.
  for (const PanelQueueElement& element : panelQueue) element.panel->render(element.rect);
  if (panelQueue.empty()) return;
  // Passes repeat with a rising step number until one runs through with true from every panel. A
  // false ends its pass at once, so the panels behind it miss that step and may first be called
  // with a higher number. A panel that returned false for good would hang the frame here.
  for (int step = 1;; ++step) {
    bool done = true;
    for (const PanelQueueElement& element : panelQueue) {
      if (!element.panel->renderOnTop(step, element.rect)) {
        done = false;
        break;
      }
    }
    if (done) break;
  }
}

void PanelManager::RenderAfterGUI() {
  // Must run after the GUI has been drawn, as menu additions, banner and overlays lie on top of
  // it. The overlays come last and thus also cover the banner.
  if (menu) menu->renderAfterGUI();
  composeAndDrawBanner();
  if (compassOverlay && isOverlayDrawn(compassOverlayOn))
    compassOverlay->render(currentRect(compassPlace));
  if (attitudeOverlay && isOverlayDrawn(attitudeOverlayOn))
    attitudeOverlay->render(currentRect(attitudePlace));
}

// --- Overlays

void PanelManager::createOverlays() {
  // Deleting first makes a repeated call harmless, and the deletion copes with overlays that do
  // not exist.
  deleteOverlays();
  attitudeOverlay = new AttitudeIndicator(context);
  compassOverlay = new Compass(context);
  styleOverlays();
}

void PanelManager::deleteOverlays() {
  delete attitudeOverlay;
  attitudeOverlay = nullptr;
  delete compassOverlay;
  compassOverlay = nullptr;
}

// The GUI skin's colours of the moment: a skin mode change shows at the next switch.
void PanelManager::styleOverlays() {
  irr::gui::IGUISkin* skin = guienv->getSkin();
  if (!skin) return;
  irr::video::SColor second = skin->getColor(irr::gui::EGDC_BUTTON_TEXT);
  const irr::video::SColor tint = skin->getColor(irr::gui::EGDC_3D_HIGH_LIGHT);
  if (attitudeOverlay) attitudeOverlay->setStyle(tint, &second);
  if (compassOverlay) compassOverlay->setStyle(tint, &second);
}

// Switching off stops the drawing and keeps the object, because the manual shows the overlay
// regardless of this switch. Without a rectangle the last normal place stays.
void PanelManager::setAttitudeIndicatorOverlay(bool on, const irr::core::rect<int>* rect) {
  attitudeOverlayOn = on;
  styleOverlays();
  if (rect) attitudePlace.normal = *rect;
}

void PanelManager::setCompassOverlay(bool on, const irr::core::rect<int>* rect) {
  compassOverlayOn = on;
  styleOverlays();
  if (rect) compassPlace.normal = *rect;
}

bool PanelManager::isOverlayDrawn(bool on) const { return on || isManualVisible(); }

irr::core::rect<int> PanelManager::currentRect(const OverlayPlace& place) const {
  // The alternate places, chosen by a tap, win over both others, so the overlays also move out of
  // the way over the manual.
  if (overlaysAlternate) return place.alternate;
  return isManualVisible() ? place.manual : place.normal;
}

irr::core::rect<int> PanelManager::getAttitudeOverlayRect() const {
  return currentRect(attitudePlace);
}

irr::core::rect<int> PanelManager::getCompassOverlayRect() const {
  return currentRect(compassPlace);
}

void PanelManager::renderInMenuPreview() {
  if (menu) menu->renderInMenuPreview();
}

void PanelManager::renderPagePreview(irr::core::rect<int> target, int offset) {
  if (pageCount <= 0 || screenWidth <= 0 || screenHeight <= 0) return;
  // The remainder of a negative number is negative or zero in C++, hence the correction: from page
  // 0 of three with offset -1 it is -1, which becomes page 2.
  int page = (currentPage + offset) % pageCount;
  if (page < 0) page += pageCount;
  const double tw = target.getWidth(), th = target.getHeight();
  for (std::size_t i = 0; i < panels.size(); ++i) {
    if (panelPages[panels[i]] != page || !panels[i]->factory) continue;
    const irr::core::rect<int>& r = panelRects[i];
    // The factory draws a picture instead of the panel itself, so panels on other pages need not
    // be active. Screen positions are scaled into the target: x 800 on a 1600 wide screen becomes
    // 300 in a target 400 wide that starts at 100.
    panels[i]->factory->renderPreview(irr::core::rect<int>(
        int(double(r.UpperLeftCorner.X) / screenWidth * tw + target.UpperLeftCorner.X),
        int(double(r.UpperLeftCorner.Y) / screenHeight * th + target.UpperLeftCorner.Y),
        int(double(r.LowerRightCorner.X) / screenWidth * tw + target.UpperLeftCorner.X),
        int(double(r.LowerRightCorner.Y) / screenHeight * th + target.UpperLeftCorner.Y)));
  }
}

// Edges that lie on the screen border or against a bar are left out, so lines appear just where
// panels may meet.
void PanelManager::drawPanelSeperator(const irr::core::rect<int>& rect, irr::video::SColor colour) {
  const int x1 = rect.UpperLeftCorner.X, y1 = rect.UpperLeftCorner.Y;
  const int x2 = rect.LowerRightCorner.X, y2 = rect.LowerRightCorner.Y;
  if (x1 > 0) driver->draw2DLine({x1, y1}, {x1, y2}, colour);
  if (x2 < screenWidth - 1) driver->draw2DLine({x2, y1}, {x2, y2}, colour);
  if (y1 > getTopBarBottom()) driver->draw2DLine({x1, y1}, {x2, y1}, colour);
  if (y2 < getBottomBarTop()) driver->draw2DLine({x1, y2}, {x2, y2}, colour);
}

// --- Notifications

void PanelManager::OnChartChanged() {
  // Notifications go to the panels of all pages, so a hidden one is up to date when its page comes
  // up. The details page is not in this list and hears nothing from here.
  for (IPanel* panel : panels) panel->OnChartChanged();
  if (weather) weather->OnChartChanged();
}

void PanelManager::OnChartStyleChanged() {
  for (IPanel* panel : panels) panel->OnChartStyleChanged();
}

void PanelManager::OnProcedureChanged() {
  for (IPanel* panel : panels) panel->OnProcedureChanged();
  if (menu) menu->OnProcedureChanged();
}

void PanelManager::OnFISDataChanged(bool changed) {
  for (IPanel* panel : panels) panel->OnFISDataChanged(changed);
}

void PanelManager::applyOptimizedSettings(IPanel::OptimizedSettings settings) {
  for (IPanel* panel : panels) panel->applyOptimizedSettings(settings);
}

void PanelManager::OnTerrainNodesDelete() {
  for (IPanel* panel : panels) panel->OnTerrainNodesDelete();
}

void PanelManager::OnTerrainMeshExchanged() {
  for (IPanel* panel : panels) panel->OnTerrainMeshExchanged();
}

void PanelManager::OnWideTerrainNodesDelete() {
  for (IPanel* panel : panels) panel->OnWideTerrainNodesDelete();
}

void PanelManager::OnWideTerrainMeshExchanged() {
  for (IPanel* panel : panels) panel->OnWideTerrainMeshExchanged();
}

void PanelManager::OnProcedureNodesDelete() {
  for (IPanel* panel : panels) panel->OnProcedureNodesDelete();
}

void PanelManager::OnProcedureMeshExchanged() {
  for (IPanel* panel : panels) panel->OnProcedureMeshExchanged();
}

void PanelManager::OnSensorChanged() {
  if (menu) menu->OnSensorChanged();
}

// The panels are called one after the other from the live list, so a handler must not cause a
// layout load, which would empty the list during the walk.
void PanelManager::emitPanelEvent(const std::string& name,
                                  const std::unordered_map<std::string, std::string>& values,
                                  bool currentPageOnly) {
  for (IPanel* panel : panels) {
    if (currentPageOnly && panelPages[panel] != currentPage) continue;
    panel->processPanelEvent(name, values);
  }
}

// --- Events

bool PanelManager::processEvent(const irr::SEvent& event) {
  // Each step below may end the event with false; what gets through reaches the next. Events that
  // are not from the mouse carry no position here and skip the banner, overlay and GUI tests.
  const bool mouse = isMouse(event);
  const int x = mouse ? event.MouseInput.X : 0, y = mouse ? event.MouseInput.Y : 0;
  const bool leftPress = mouse && event.MouseInput.Event == irr::EMIE_LMOUSE_PRESSED_DOWN;
  const bool leftRelease = mouse && event.MouseInput.Event == irr::EMIE_LMOUSE_LEFT_UP;

  // 1. The banner takes its taps; a press that began on it holds the pointer.
  if (bannerVisible && !bannerDisabled && mouse) {
    if (bannerRect.isPointInside(irr::core::vector2di(x, y))) {
      if (leftPress) {
        // The press is consumed too, so nothing under the banner reacts to the first half of the
        // tap.
        bannerPressed = true;
        return false;
      }
      if (leftRelease && bannerPressed) {
        // Without clearing the messages as well, composeAndDrawBanner would set the same banner
        // again in the next frame.
        hideBanner();
        deleteAllMessages();
        return false;
      }
      if (bannerPressed) return false;
    } else {
      if (leftPress) {
        bannerPressed = false;
      } else if (bannerPressed) {
        return false;
      }
    }
  }

  // 2. A tap on a drawn overlay moves both overlays between their places.
  if (mouse) {
    const bool hit = (attitudeOverlay && isOverlayDrawn(attitudeOverlayOn) &&
                      currentRect(attitudePlace).isPointInside(irr::core::vector2di(x, y))) ||
                     (compassOverlay && isOverlayDrawn(compassOverlayOn) &&
                      currentRect(compassPlace).isPointInside(irr::core::vector2di(x, y)));
    // Leaving the overlay cancels the tap, so a drag across it does not switch. The press itself
    // goes on to the later steps; only the release that completes the tap is consumed.
    if (!hit) {
      overlayPressed = false;
    } else if (leftRelease && overlayPressed) {
      overlaysAlternate = !overlaysAlternate;
      overlayPressed = false;
      return false;
    } else if (leftPress) {
      overlayPressed = true;
    }
  }

  // 3. The manual's Ok closes it.
  if (event.EventType == irr::EET_GUI_EVENT &&
      event.GUIEvent.EventType == irr::gui::EGET_BUTTON_CLICKED && manualOk &&
      event.GUIEvent.Caller == manualOk) {
    manualWindow->setVisible(false);
  }

  // 4. The manual window cannot be dragged.
  if (isManualVisible())
    manualWindow->setRelativePosition(
        irr::core::rect<int>(0, 0, screenWidth - 1, screenHeight - 1));

  // 5. The menu.
  if (menu && !menu->processEvent(event)) return false;

  // 6. Lock and the GUI under the pointer; keys always pass.
  if (lock && isPointer(event)) return false;
  if (mouse) {
    const irr::core::vector2d<int> pos(x, y);
    // The GUI tree is searched only when the pointer has moved. Press and release at the same
    // place reuse the stored answer, even if an element has appeared or gone there in between.
    if (pos != lastMousePos) {
      lastMousePos = pos;
      pointerOverGUI = false;
      for (irr::gui::IGUIElement* child : guienv->getRootGUIElement()->getChildren()) {
        if (isVisibleGUIElementAtMousePosition(child, pos)) {
          pointerOverGUI = true;
          return false;
        }
      }
    } else if (pointerOverGUI) {
      return false;
    }
  }

  // The weather dialog's button clicks (it never consumes them).
  if (weather) weather->processEvent(event);

  // 7. The panels of the visible page, the topmost first; none while the details view runs.
  if (isDetailsViewRunning()) return true;
  // The index is lowered in the test, so the unsigned counter stops after 0 without wrapping. The
  // first panel that returns false keeps the event from those beneath it.
  for (std::size_t i = panels.size(); i-- > 0;) {
    IPanel* panel = panels[i];
    if (panelPages[panel] != currentPage) continue;
    if (!panel->processEvent(event)) return false;
  }
  return true;
}

// Children are searched even if the pointer misses their parent, because they may reach beyond it;
// a hidden parent hides them all. The caller starts with the root's children, as the root itself
// spans the screen and would match everywhere.
bool PanelManager::isVisibleGUIElementAtMousePosition(irr::gui::IGUIElement* element,
                                                     const irr::core::vector2d<int>& pos) {
  if (!element->isVisible()) return false;
  if (element->getAbsolutePosition().isPointInside(pos)) return true;
  for (irr::gui::IGUIElement* child : element->getChildren()) {
    if (isVisibleGUIElementAtMousePosition(child, pos)) return true;
  }
  return false;
}

void PanelManager::hideAllPanelGUI() {
  for (IPanel* panel : panels) panel->OnHideGUI();
}

void PanelManager::setManualVisible() {
  manualWindow->setVisible(true);
  // Over the menu's buttons and every window opened after it.
  guienv->getRootGUIElement()->bringToFront(manualWindow);
  setKeyCloseButton(manualWindow, manualOk);
  guienv->setFocus(manualWindow);
}

bool PanelManager::isManualVisible() const {
  return manualWindow && manualWindow->isVisible();
}

void PanelManager::blockForManualExit() {
  if (env.holdResizes) env.holdResizes(true);
  // Messages are discarded and refused while the manual is up. The earlier state is put back at
  // the end, so a call from a place that already refuses them does not switch them on.
  const bool accepted = acceptMessages;
  acceptMessages = false;
  if (env.setNoMouseEventBox) env.setNoMouseEventBox(nullptr);
  bannerVisible = false;
  bannerPressed = false;
  messages.clear();
  IMultiEventReceiver* receiver = context->getEventReceiver();
  const ModalWindowScope modal(receiver, manualWindow);
  while (device->run() && isManualVisible()) {
    while (receiver && receiver->isEventAvailable()) processEvent(receiver->popEvent());
    // A result other than 0 leaves the loop with the manual still visible; showManualPage then
    // hides it.
    if (env.yieldAndUpdate && env.yieldAndUpdate() != 0) break;
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                       irr::video::SColor(0xff000000), 1.f, 0);
    guienv->drawAll();
    driver->endScene();
  }
  acceptMessages = accepted;
  if (env.holdResizes) env.holdResizes(false);
}

void PanelManager::showManualPage(const std::string& page) {
  if (!manualView) return;
  // The page is loaded before the window shows, and the call returns only when the manual has been
  // closed.
  manualView->gotoFile(page, context->getPath("media/doc/").c_str());
  setManualVisible();
  blockForManualExit();
  // A size change ends the loop with the manual still up: the caller's own window comes back.
  if (isManualVisible()) {
    manualWindow->setVisible(false);
  }
}

// Accepts a plain file name with a non-empty part before ".aml": "start.aml" passes, while ".aml",
// "../start.aml" and "a/b.aml" do not. gotoAMLManualPage appends the name to the help folder's
// path, and without separators it cannot lead out of it.
bool PanelManager::isAMLManualPageName(const std::string& page) {
  const std::string suffix = ".aml";
  if (page.size() <= suffix.size() || page.compare(page.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  return page.find('/') == std::string::npos && page.find('\\') == std::string::npos &&
         page.find('\0') == std::string::npos && page[0] != '.';
}

void PanelManager::gotoAMLManualPage(const std::string& page) const {
  if (!isAMLManualPageName(page)) {
    std::fprintf(stderr, "Veltrin: \"%s\" is no help page name\n", page.c_str());
    return;
  }
  std::string language;
  std::wstring ok = L"OK";
  // Without a language manager the box gets an empty language name and "OK" as its label.
  if (lmgr) {
    language = lmgr->getLanguageDirectoryName(lmgr->getCurrentLanguageIndex());
    if (const ILanguagePhrases* phrases = lmgr->getPhrases()) ok = phrases->getPhrase(L"OK", nullptr);
  }
  const irr::video::SColor black(0xff000000);
  auto* box = new AMLBox(context, 9, 4, 11, nullptr, language, 1.f, 1.f, ok, -1, true,
                         env.skin ? env.skin->getButtonStyle("lightNormal") : -1, &black);
  box->gotoFile(context->getPath("media/amlDoc/" + page));
  box->setNotClipped(true);
  std::printf("goto aml: %s\n", page.c_str());
}

bool PanelManager::isDetailsViewRunning() const {
  // Held by the page rather than by a flag here, so it ends as soon as the page reports that it
  // was left. While it is true, processEvent stops before the layout's panels.
  return detailsPanel && !detailsPanel->getBackPressedState();
}

void PanelManager::showDetails(int elementIndex) {
  // A second call during the view is ignored, as its loop would run inside the first one.
  if (!detailsPanel || isDetailsViewRunning()) return;
  hideAllPanelGUI();
  // The page covers the instruments: attitude and heading stay in sight, side by side above the
  // lower right corner.
  const int W = screenWidth, y2 = screenHeight - context->getRecommendedButtonHeight() - 15;
  // At 1200 by 800 with a button height of 40, y2 is 745: the attitude spans x 995 to 1195 and the
  // compass 795 to 995, both from y 545.
  const irr::core::rect<int> attitude(W - W / 6 - 5, y2 - W / 6, W - 5, y2);
  const irr::core::rect<int> compass(W - W / 3 - 5, y2 - W / 6, W - W / 6 - 5, y2);
  setAttitudeIndicatorOverlay(true, &attitude);
  setCompassOverlay(true, &compass);
  if (menu) menu->setVisible(false);
  IChartElement* element = chart ? chart->getChartElement(elementIndex) : nullptr;
  detailsPanel->setChartElement(false, element, elementIndex);

  if (env.holdResizes) env.holdResizes(true);
  // The view is the window in front: the back key and Escape leave it as its Ok does, and no key
  // of the menu opens a window over it. What the view opens stands before it.
  const KeyClosableView inFront(guienv, [this] {
    if (detailsPanel) detailsPanel->leave();
  });
  IMultiEventReceiver* receiver = context->getEventReceiver();
  // The page may be replaced by a layout load inside the loop (a size change): look it up anew.
  while (device->run() && isDetailsViewRunning()) {
    if (env.updateSensorsAndGuidance) env.updateSensorsAndGuidance();
    while (receiver && receiver->isEventAvailable()) {
      const irr::SEvent event = receiver->popEvent();
      // The page sees each event first and cannot consume it: the common handling follows either
      // way, which keeps the banner and the overlays working over the view.
      if (detailsPanel) detailsPanel->processEvent(event);
      processEvent(event);
    }
    // The events just handled may have closed the page, so no further frame is drawn for it.
    if (!isDetailsViewRunning()) break;
    if (env.yieldAndUpdate && env.yieldAndUpdate() != 0) {
      // The re-layout after the size change rebuilds the menu and the overlays. A page that is
      // still the old one must not keep the layout's panels deaf.
      if (isDetailsViewRunning()) {
        detailsPanel->setChartElement(true, nullptr, elementIndex);
        detailsPanel->OnHideGUI();
      }
      if (env.holdResizes) env.holdResizes(false);
      return;
    }
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                       irr::video::SColor(0xff808080), 1.f, 0);
    detailsPanel->render(irr::core::rect<int>(0, 0, screenWidth, screenHeight));
    guienv->drawAll();
    detailsPanel->renderAfterGUI();
    RenderAfterGUI();
    if (env.renderInputSystem) env.renderInputSystem();
    driver->endScene();
  }
  // The normal way out undoes what was set up before the loop: menu back, overlays off. The
  // pointer is tested again because a layout load inside the loop may have left no page.
  if (detailsPanel) detailsPanel->OnHideGUI();
  if (menu) menu->setVisible(true);
  setAttitudeIndicatorOverlay(false, nullptr);
  setCompassOverlay(false, nullptr);
  if (env.holdResizes) env.holdResizes(false);
}

// --- Messages

void PanelManager::setMessage(void* owner, std::wstring text, MESSAGECOLOR level,
                              int durationMs) {
  if (!acceptMessages) return;
  // One message per owner: a new one replaces the old and starts its time anew. A negative
  // duration lasts until removeMessage, a tap on the banner or the opening of the manual.
  messages[owner] = MessageContent{std::move(text), level, kNotYetShown, durationMs};
}

void PanelManager::setMessage(void* owner, std::string utf8Text, MESSAGECOLOR level,
                              int durationMs) {
  if (!acceptMessages) return;
  setMessage(owner, convertUtf8ToWString(utf8Text), level, durationMs);
}

void PanelManager::removeMessage(void* owner) {
  messages.erase(owner);
}

// The colours are ARGB and translucent: grey, yellow and red for levels 1 to 3, a fainter green
// for all others. With several messages the highest level sets the colour.
irr::video::SColor PanelManager::messageBackground(int level) {
  switch (level) {
    case 1:
      return irr::video::SColor(0xc8c8c8c8);
    case 2:
      return irr::video::SColor(0xc8ffff00);
    case 3:
      return irr::video::SColor(0xc8ff0000);
    default:
      return irr::video::SColor(0x8000ff00);
  }
}

void PanelManager::setMessage(std::wstring text, irr::video::SColor background,
                              irr::video::SColor textColour, int durationMs) {
  // An empty text leaves the present banner alone. That is how the last banner fades out: once no
  // message is left, nothing renews it.
  if (text.empty() || bannerDisabled) return;
  irr::gui::IGUIFont* font = guienv->getSkin() ? guienv->getSkin()->getFont() : nullptr;
  if (!font) font = guienv->getBuiltInFont();
  const int W = screenWidth;
  const int b = context->getRecommendedButtonHeight();
  bannerText = makeWordWrappedText(text.c_str(), irr::u32(std::max(0, int(0.9 * W))), font, true,
                                   true)
                   .c_str();
  const irr::core::dimension2du textSize = font->getDimension(bannerText.c_str());
  const int tw = int(textSize.Width), th = int(textSize.Height);
  // Centred and rounded, never left of the screen: a 400 pixel text on a width of 1000 starts at x
  // 300. Wrapping at 0.9 of the width leaves room at the sides.
  const double d = 0.5 * W - 0.5 * tw;
  const int x = d > 0 ? int(d + 0.5) : 0;
  int lower = getBottomBarTop();
  // In portrait, and on a square screen, the banner stays one more button height above the bottom
  // bar.
  if (screenHeight >= screenWidth) lower -= b;
  if (env.downloadIndicationY) lower = std::min(lower, env.downloadIndicationY());
  int u = lower - 5;
  int v = u - th;
  // Moves the banner above the reserved area if either of its edges lies inside or it encloses the
  // area. With u = 895 and v = 855, an area from 700 to 870 contains v, so the text moves to 655
  // to 695.
  if (nonMessageBottom > nonMessageTop) {
    const bool overlaps = (v >= nonMessageTop && v <= nonMessageBottom) ||
                          (u >= nonMessageTop && u <= nonMessageBottom) ||
                          (nonMessageTop >= v && nonMessageBottom <= u);
    if (overlaps) {
      u = nonMessageTop - 5;
      v = u - th;
    }
  }
  // The base rectangles keep the place chosen here; placeBannerClearOfWindowInFront shifts from
  // them in each frame, so shifts do not add up.
  bannerRect = bannerBaseRect = irr::core::rect<int>(x - 5, v - 5, x + tw + 10, u + 5);
  bannerTextRect = bannerBaseTextRect = irr::core::rect<int>(x, v, x + tw, u);
  bannerUnderGUI = false;
  bannerStart = unsigned(getMilliSecs());
  bannerDuration = durationMs;
  bannerBackground = background;
  bannerTextColour = textColour;
  bannerVisible = true;
  if (env.setNoMouseEventBox) env.setNoMouseEventBox(&bannerRect);
}

void PanelManager::hideBanner() {
  bannerVisible = false;
  bannerPressed = false;
  if (env.setNoMouseEventBox) env.setNoMouseEventBox(nullptr);
}

void PanelManager::deleteAllMessages() {
  messages.clear();
}

void PanelManager::composeAndDrawBanner() {
  const unsigned now = unsigned(getMilliSecs());
  if (!messages.empty()) {
    std::wstring joined;
    int level = 0;
    for (auto it = messages.begin(); it != messages.end();) {
      MessageContent& m = it->second;
      // The clock may happen to stand at the marker's own value; one millisecond less keeps the
      // message from counting as not shown.
      if (m.startMs == kNotYetShown) m.startMs = now == kNotYetShown ? now - 1 : now;
      if (m.durationMs >= 0 && elapsedMs(now, m.startMs) > m.durationMs) {
        it = messages.erase(it);
        continue;
      }
      if (!joined.empty()) joined += L'\n';
      joined += m.text;
      level = std::max(level, int(m.level));
      ++it;
    }
    // Set again in every frame with a life of one second, so the banner stays while there are
    // messages and lasts up to a second beyond the last one.
    setMessage(joined, messageBackground(level), irr::video::SColor(0xff000000), 1000);
  }
  if (!bannerVisible) return;
  // Signed: the banner may have been set a millisecond after `now` was read.
  const std::int32_t elapsed = elapsedMs(now, bannerStart);
  if (elapsed > bannerDuration) {
    hideBanner();
    return;
  }
  // Stored in a member because a banner under the GUI is drawn by Render in the next frame. Fading
  // sets in during the last second: with 1000 ms of life and 250 gone, f is 0.75.
  bannerFill = bannerBackground;
  const float f = float(bannerDuration - elapsed) / 1000.f;
  if (f <= 1.f) bannerBackground.setAlpha(irr::u32(float(bannerFill.getAlpha()) * f + 0.5f));
  placeBannerClearOfWindowInFront();
  // Under the GUI it is drawn with the panels, at the next frame.
  if (!bannerUnderGUI) drawBanner();
}

void PanelManager::placeBannerClearOfWindowInFront() {
  irr::gui::IGUIElement* front = findFrontWindow(guienv->getRootGUIElement());
  // Skipped when no window is in front and the banner already sits at its base place; after a
  // window closes, the rest runs once more to bring it back.
  if (!front && !bannerUnderGUI && bannerRect == bannerBaseRect) return;  // most frames
  std::vector<irr::core::rect<int>> buttons;
  if (front) {
    for (irr::gui::IGUIElement* button : findGUIElementsOfType(front, irr::gui::EGUIET_BUTTON)) {
      // The clipped rectangle counts, so a button scrolled out of its parent does not push the
      // banner away.
      const irr::core::rect<int> shown = button->getAbsoluteClippingRect();
      if (shown.isValid() && shown.getArea() > 0 && compat::isTrulyVisible(button))
        buttons.push_back(shown);
    }
  }
  const auto clear = [&](int dy) {
    irr::core::rect<int> r = bannerBaseRect;
    r += irr::core::vector2d<int>(0, dy);
    if (r.UpperLeftCorner.Y < getTopBarBottom() || r.LowerRightCorner.Y > getBottomBarTop()) return false;
    for (const irr::core::rect<int>& b : buttons)
      if (r.isRectCollided(b)) return false;
    return true;
  };
  // Nearest first: just above or just below one of the buttons.
  std::vector<int> shifts{0};
  for (const irr::core::rect<int>& b : buttons) {
    // Leaves two pixels between banner and button. With the banner at 780 to 830 and a button at
    // 800 to 840 the shifts are -32 and 62; the smaller one is tried first and puts the banner at
    // 748 to 798.
    shifts.push_back(b.UpperLeftCorner.Y - 2 - bannerBaseRect.LowerRightCorner.Y);
    shifts.push_back(b.LowerRightCorner.Y + 2 - bannerBaseRect.UpperLeftCorner.Y);
  }
  std::stable_sort(shifts.begin(), shifts.end(),
                   [](int a, int b) { return std::abs(a) < std::abs(b); });
  // Each shift is tested against all buttons and both bars, as avoiding one button may hit
  // another. If none fits, the banner returns to its base place and is drawn beneath the GUI, so
  // the buttons stay readable.
  const auto found = std::find_if(shifts.begin(), shifts.end(), clear);
  const int dy = found == shifts.end() ? 0 : *found;
  bannerUnderGUI = found == shifts.end();
  const irr::core::rect<int> before = bannerRect;
  bannerRect = bannerBaseRect;
  bannerRect += irr::core::vector2d<int>(0, dy);
  bannerTextRect = bannerBaseTextRect;
  bannerTextRect += irr::core::vector2d<int>(0, dy);
  // The receiver is told again only when the rectangle has changed.
  if (bannerRect != before && env.setNoMouseEventBox) env.setNoMouseEventBox(&bannerRect);
}

void PanelManager::drawBanner() {
  const irr::video::SColor fill = bannerFill;
  const irr::u32 alpha = fill.getAlpha();
  driver->draw2DRectangle(fill, bannerRect);
  driver->draw2DRectangleOutline(
      irr::core::rect<int>(bannerRect.UpperLeftCorner.X + 2, bannerRect.UpperLeftCorner.Y + 2,
                           bannerRect.LowerRightCorner.X - 1, bannerRect.LowerRightCorner.Y - 1),
      irr::video::SColor(alpha, 0, 0, 0));
  irr::gui::IGUIFont* font = guienv->getSkin() ? guienv->getSkin()->getFont() : nullptr;
  if (!font) font = guienv->getBuiltInFont();
  irr::video::SColor textColour = bannerTextColour;
  // The text takes the fill's alpha, so both fade together.
  textColour.setAlpha(alpha);
  font->draw(bannerText.c_str(), bannerTextRect, textColour, true, true);
}

// --- Render targets and meshes

irr::video::ITexture* PanelManager::requestRTT(void* owner, int key, int size) {
  for (auto& entry : rttPool) {
    // Shares an existing texture of equal size when it is not reserved and no holder has the same
    // key or the same owner. A holder must therefore expect others to draw into the texture as
    // well; requestOwnRTT gives one that stays unshared.
    if (entry.second.size != size || entry.second.own) continue;
    bool clash = false;
    for (const auto& holder : entry.second.holders) {
      if (holder.first == key || holder.second == owner) {
        clash = true;
        break;
      }
    }
    if (clash) continue;
    entry.second.holders.emplace_back(key, owner);
    std::printf("render target shared by another panel\n");
    return entry.first;
  }
  return addRTT(owner, key, size, false);
}

irr::video::ITexture* PanelManager::requestOwnRTT(void* owner, int size) {
  return addRTT(owner, OWN_RTT_KEY, size, true);
}

irr::video::ITexture* PanelManager::addRTT(void* owner, int key, int size, bool own) {
  if (size <= 0) return nullptr;
  const std::string name = "rtt" + std::to_string(rttPool.size());
  irr::video::ITexture* texture = driver->addRenderTargetTexture(
      irr::core::dimension2du(irr::u32(size), irr::u32(size)), name.c_str(),
      irr::video::ECF_A8R8G8B8);
  if (!texture) return nullptr;
  // The requester becomes the first holder. Null is returned for a size of 0 or less or when the
  // driver fails, and then nothing is entered.
  rttPool[texture] = RTTEntry{size, {{key, owner}}, own};
  std::printf("size: %i new count (rtts): %i\n", size, int(rttPool.size()));
  return texture;
}

// Takes back one request; it must name the same owner and key, which is OWN_RTT_KEY for a texture
// from requestOwnRTT. Other holders keep the texture alive, and the driver removes it with the
// last one. Unknown textures are ignored.
void PanelManager::removeRequest(irr::video::ITexture* texture, void* owner, int key) {
  const auto it = rttPool.find(texture);
  if (it == rttPool.end()) return;
  it->second.holders.remove_if(
      [&](const std::pair<int, void*>& h) { return h.first == key && h.second == owner; });
  if (!it->second.holders.empty()) return;
  driver->removeTexture(texture);
  rttPool.erase(it);
}

irr::scene::IMesh* PanelManager::getMeshHWMapped(const irr::core::stringc& path) {
  irr::scene::ISceneManager* smgr = device->getSceneManager();
  irr::scene::IMeshCache* cache = smgr->getMeshCache();
  // A cached mesh is returned as it is, without setting its hints again. The cache keeps the mesh,
  // so callers must not drop it.
  if (irr::scene::IAnimatedMesh* cached = cache->getMeshByName(path))
    return cached->getMesh(0, 255, -1, -1);
  irr::scene::IAnimatedMesh* loaded = smgr->getMesh(path);
  if (!loaded) return nullptr;
  irr::scene::IMesh* mesh = loaded->getMesh(0, 255, -1, -1);
  if (!mesh) return nullptr;
  for (irr::u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
    irr::scene::IMeshBuffer* buffer = mesh->getMeshBuffer(i);
    // The static hint asks the driver to keep vertices and indices in hardware buffers; marking
    // them dirty makes it upload them. Code that changes such a mesh later must mark it dirty
    // again.
    buffer->setHardwareMappingHint(irr::scene::EHM_STATIC, irr::scene::EBT_VERTEX_AND_INDEX);
    buffer->setDirty(irr::scene::EBT_VERTEX_AND_INDEX);
  }
  mesh->setHardwareMappingHint(irr::scene::EHM_STATIC, irr::scene::EBT_VERTEX_AND_INDEX);
  mesh->setDirty(irr::scene::EBT_VERTEX_AND_INDEX);
  return mesh;
}

void PanelManager::OnMustFreeMemory() {
  // Can arrive before the first layout load, when there is no chart yet, or while the windows are
  // gone.
  if (chart) chart->OnMustFreeMemory();
  if (manualView) manualView->gotoFile("index.hti", context->getPath("media/doc/").c_str());
}

bool PanelManager::selectPanelSettings() {
  // The menu still sees events while the editor runs: one editor at a time.
  if (layoutEditor) return false;
  PanelLayoutEditor editor(*this);
  return editor.run();
}
