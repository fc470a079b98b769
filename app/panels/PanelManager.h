#ifndef PANELMANAGER_H_INCLUDED
#define PANELMANAGER_H_INCLUDED

#include "ChartDatabaseEnvironment.h"
#include "ChartPosition.h"
#include "IDetailsPanel.h"
#include "IPanel.h"
#include "IWeatherServices.h"
#include "IWeatherSymbols.h"

#include <irrlicht.h>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class AttitudeIndicator;
class CHyperTextElement;
class Compass;
class FlexibleFont;
class IChart;
class ICommonAppContext;
class ITerrainManager;
class IPanelFactory;
class IProgressCallback;
class IniFile;
class IMenu;
class PanelLayoutEditor;
class SearchBoxHandler;
struct PanelSetupLoop;
class ShortcutManager;
class Skin;

// The instrument screen: owns the registered panel factories, the panels of the loaded
// layout with their rectangles and pages, the main menu, the chart database, the font of all
// panels, the message banner, the manual window and the pool of render targets.
class PanelManager {
 public:
  // What the manager needs of the application. Every callback may be empty.
  struct Environment {
    ICommonAppContext* context = nullptr;
    // The application skin (mode, colours, button styles); may be null.
    Skin* skin = nullptr;
    std::function<ShortcutManager*()> shortcuts;
    // True when the screen is taller than wide.
    std::function<bool()> isPortrait;
    // A font by its listed name; null when it cannot be loaded, with the reason in one line
    // naming the file. Fonts stay in the font manager until releaseFont.
    std::function<FlexibleFont*(const std::string& name, std::string* problem)> loadFont;
    // Told of every font that could not be loaded, with what draws instead.
    std::function<void(const std::string& line)> reportFontProblem;
    // A line for the log and the error stream: what was done about a damaged setting.
    std::function<void(const std::string& line)> log;
    std::function<void(FlexibleFont*)> releaseFont;
    // The context's per-frame service: 0 nothing pending, non-zero a size change waits or ran.
    std::function<int()> yieldAndUpdate;
    std::function<void(bool hold)> holdResizes;
    // One step of a modal loop that keeps data flowing (the details view, the setup loops):
    // the sensors and the flight plan's guidance from them.
    std::function<void()> updateSensorsAndGuidance;
    // The manager's own details page, made at every layout load and owned by the manager;
    // empty or null: no details view runs.
    std::function<IDetailsPanel*()> makeDetailsPanel;
    std::function<void()> renderInputSystem;
    // The event receiver's box that keeps mouse events from the GUI elements (null clears).
    std::function<void(const irr::core::rect<irr::s32>*)> setNoMouseEventBox;
    // The upper edge of the update manager's download line; empty: none.
    std::function<int()> downloadIndicationY;
    // Makes the main menu at every layout load, before the panels (useColoredButtons: the
    // layout's "useColoredButtons"); the manager owns it. Empty or null: no menu, no bars.
    std::function<IMenu*(PanelManager& manager, bool useColoredButtons)> makeMenu;
    // The preferences dialog, run last in every layout load: reapply is false only at the
    // first load of the program's start. Empty: none.
    std::function<void(bool reapply)> startPreferenceDialog;
    // What the chart database needs of the application: paths and the existence check, the
    // factory table, the image loader, the terrain maker, the flight plan, the log. The manager
    // adds its own parts (panel GUI, menu); an empty context or log takes the manager's.
    ChartDatabaseEnvironment chart;
    // Makes the weather part (report cache, FIS-B uplinks, the map's station symbols), which
    // the manager owns; empty or null: no weather.
    std::function<std::unique_ptr<IWeatherServices>(PanelManager&)> makeWeather;
    // The destination search shared by the new-leg dialog and the details view, owned by the
    // application; empty or null: none.
    std::function<SearchBoxHandler*()> searchBoxHandler;
  };

  enum MESSAGECOLOR : int { MC_GREEN = 0, MC_GREY = 1, MC_YELLOW = 2, MC_RED = 3 };

  struct MessageContent {
    std::wstring text;
    MESSAGECOLOR level = MC_GREEN;
    unsigned startMs = 0;
    int durationMs = 0;
  };

  struct PanelQueueElement {
    IPanel* panel;
    irr::core::rect<int> rect;
  };

  explicit PanelManager(Environment environment);
  ~PanelManager();
  // The application's services, for the modal editors of the panels and profiles.
  const Environment& getEnvironment() const { return env; }
  PanelManager(const PanelManager&) = delete;
  PanelManager& operator=(const PanelManager&) = delete;

  // --- Factories; the manager owns them, the position is the stored "FactoryIndex".
  void addPanelFactory(IPanelFactory* factory);
  const std::vector<IPanelFactory*>& getPanelFactories() const { return panelFactories; }
  // The modal loop of the factories' settings dialogs (runPanelSetupEditor): the sensors, the
  // frame service, this manager's after-GUI layer and the on-screen keyboard.
  PanelSetupLoop getSetupLoop();

  // --- Screen, font, layout
  void initScreenRelated();
  // The layout editor: arranges the panels of "data/config.ini" on their pages; modal. True
  // when the edited layout was saved.
  bool selectPanelSettings();
  // The layout editor's window and controls, built with the screen-dependent GUI.
  struct LayoutEditorWindow {
    irr::gui::IGUIWindow* window = nullptr;
    irr::gui::IGUIListBox* available = nullptr;
    irr::gui::IGUIButton* add = nullptr;
    irr::gui::IGUIButton* previousPage = nullptr;
    irr::gui::IGUIStaticText* pageLabel = nullptr;
    irr::gui::IGUIButton* nextPage = nullptr;
    irr::gui::IGUIListBox* pagePanels = nullptr;
    irr::gui::IGUIButton* pageDown = nullptr;
    irr::gui::IGUIButton* pageUp = nullptr;
    irr::gui::IGUIButton* moveToTop = nullptr;
    irr::gui::IGUIButton* remove = nullptr;
    irr::gui::IGUIButton* edit = nullptr;
    irr::gui::IGUIButton* cancel = nullptr;
    irr::gui::IGUIButton* help = nullptr;
    irr::gui::IGUIButton* ok = nullptr;
  };
  const LayoutEditorWindow& getLayoutEditorWindow() const { return editorWindow; }
  // The running layout editor, null while none runs.
  const PanelLayoutEditor* getLayoutEditor() const { return layoutEditor; }
  bool isLocked() const { return lock; }
  void loadFontSettingsFromIni(IniFile* ini);
  void OnScreenChanged(IniFile* ini);
  // Deletes the layout; the chart database too when asked (after package changes), so that
  // the next load makes a new one.
  void unload(bool deleteChart);
  // Builds the layout of ini for the current orientation, first making the chart database
  // when there is none (startUp: it checks its data at start). callback may be null; it is
  // stepped three times, and three times more by a database made here.
  void loadPanelSettingsFromIni(IniFile* ini, IProgressCallback* callback, bool startUp,
                                bool loadFonts);
  // The chart database, null until the first load made it.
  IChart* getChart() const { return chart.get(); }
  // The shared destination search; null when the application gives none.
  SearchBoxHandler* getSearchBoxHandler() const {
    return env.searchBoxHandler ? env.searchBoxHandler() : nullptr;
  }
  // The database's terrain service; null without a database.
  ITerrainManager* getTerrainManager() const;

  // --- Pages
  void nextPage();
  void previousPage();
  int getCurrentPage() const { return currentPage; }
  int getPageCount() const { return pageCount; }
  void setFullScreenPanel(IPanel* panel);
  IPanel* getFullScreenPanel() const { return fullScreenPanel; }
  void getYOverlapFreeBoundaries(int& top, int& bottom, IPanel* panel, int x);
  void updateNonMessageYArea(int top, int bottom);
  void clearNonMessageYArea();
  void setLock(bool value) { lock = value; }
  void setAccidentalChangeLock(bool value) { accidentalChangeLock = value; }
  bool isAccidentalChangeLocked() const { return accidentalChangeLock; }
  void setInterestingPoint(ChartPosition* point);
  ChartPosition* getInterestingPoint();
  FlexibleFont* getFlexibleFont() const { return flexibleFont; }
  int getTerrainDetailLevel() const { return terrainLevel; }
  bool isIrrelevantAirspace(const std::string& name) const;
  IProgressCallback* getStandardLoadingCallback() const { return standardLoadingCallback; }
  // The application skin; null when the application gave none.
  Skin* getSkin() const { return env.skin; }
  bool isShowFrameRate() const { return showFrameRate; }
  bool isLayoutLoaded() const { return layoutLoaded; }

  // The loaded layout, for the layout editor and the tests.
  const std::vector<IPanel*>& getPanels() const { return panels; }
  const std::vector<irr::core::rect<int>>& getPanelRects() const { return panelRects; }
  int getPanelPage(IPanel* panel) const;
  int getPanelSection(IPanel* panel) const;
  const std::vector<irr::core::rect<int>>& getOverlappingRects(IPanel* panel) const;
  IMenu* getMenu() const { return menu; }
  // The weather part; null without one.
  IWeatherServices* getWeather() const { return weather.get(); }
  // The weather symbols of the map's airports; null without them.
  IWeatherSymbols* getWeatherRenderer() const { return weather ? weather->getSymbols() : nullptr; }
  // The free area between the menu bars; (0, screen height) without a menu.
  int getTopBarBottom() const;
  int getBottomBarTop() const;

  // --- The layout in the settings file
  int calcPageCountFromIni(IniFile* ini);
  std::vector<int> settings_readCurrentPagePanels(IniFile* ini, int page);
  struct FractionRect {
    double left, top, right, bottom;
  };
  std::vector<FractionRect> settings_readCurrentRectangles(IniFile* ini,
                                                          const std::vector<int>& sections);
  bool cleanPage(IniFile* ini, int page);
  // Lets the panels write their state into "data/config.ini", calls callback for every section
  // whose keys match all pairs, saves, and reloads the layout when asked.
  void applyToConfiguration(const std::vector<std::pair<std::string, std::string>>& pairs,
                            const std::function<void(IniFile*, const std::string&)>& callback,
                            bool reload);
  void applyToConfiguration();
  // The panels' names of the edited page, as the layout editor lists them.
  const std::vector<std::wstring>& getEditorPagePanels() const { return editorPagePanels; }

  // --- Drawing
  void Render();
  void RenderAfterGUI();
  void renderInMenuPreview();
  void renderPagePreview(irr::core::rect<int> target, int offset);
  void drawPanelSeperator(const irr::core::rect<int>& rect, irr::video::SColor colour);

  // --- The overlay instruments, built by every layout load
  // Switch an overlay on or off and restyle it; a rect replaces its normal rectangle.
  void setAttitudeIndicatorOverlay(bool on, const irr::core::rect<int>* rect);
  void setCompassOverlay(bool on, const irr::core::rect<int>* rect);
  bool isAttitudeIndicatorOverlayOn() const { return attitudeOverlayOn; }
  bool isCompassOverlayOn() const { return compassOverlayOn; }
  AttitudeIndicator* getAttitudeOverlay() const { return attitudeOverlay; }
  Compass* getCompassOverlay() const { return compassOverlay; }
  // Where each overlay is drawn now (alternate, manual or normal rectangle).
  irr::core::rect<int> getAttitudeOverlayRect() const;
  irr::core::rect<int> getCompassOverlayRect() const;
  bool areOverlaysAlternate() const { return overlaysAlternate; }

  // --- Notifications
  void OnChartChanged();
  void OnChartStyleChanged();
  void OnProcedureChanged();
  void OnFISDataChanged(bool changed);
  void applyOptimizedSettings(IPanel::OptimizedSettings settings);
  void OnTerrainNodesDelete();
  void OnTerrainMeshExchanged();
  void OnWideTerrainNodesDelete();
  void OnWideTerrainMeshExchanged();
  void OnProcedureNodesDelete();
  void OnProcedureMeshExchanged();
  void OnSensorChanged();
  void emitPanelEvent(const std::string& name,
                      const std::unordered_map<std::string, std::string>& values,
                      bool currentPageOnly);

  // --- Events, manual, details
  // False when the event was consumed.
  bool processEvent(const irr::SEvent& event);
  bool isVisibleGUIElementAtMousePosition(irr::gui::IGUIElement* element,
                                          const irr::core::vector2d<int>& pos);
  void hideAllPanelGUI();
  void setManualVisible();
  bool isManualVisible() const;
  void blockForManualExit();
  // Shows a page of "media/doc" in the manual window and returns when it is closed again.
  void showManualPage(const std::string& page);
  // Opens an AML help page of "media/amlDoc/" in a box of its own, which the GUI owns. Only a
  // bare file name ending in ".aml" is opened: a name cannot reach outside the folder.
  void gotoAMLManualPage(const std::string& page) const;
  static bool isAMLManualPageName(const std::string& page);
  // The modal full-screen details view of the element with that chart index; returns when the
  // user leaves it. Without a details page (no layout, no hook) nothing happens.
  void showDetails(int elementIndex);
  // The manager's own details page; null without a layout or hook.
  IDetailsPanel* getDetailsPanel() const { return detailsPanel.get(); }
  // True while the details view runs (the layout's panels then get no events).
  bool isDetailsViewRunning() const;
  irr::gui::IGUIWindow* getManualWindow() const { return manualWindow; }
  irr::gui::IGUIButton* getManualOkButton() const { return manualOk; }
  CHyperTextElement* getManualView() const { return manualView; }

  // --- Messages
  void setMessage(void* owner, std::wstring text, MESSAGECOLOR level, int durationMs);
  // One line for the log and the error stream (the environment's log, else standard error).
  void log(const std::string& line) const;
  void setMessage(void* owner, std::string utf8Text, MESSAGECOLOR level, int durationMs);
  void removeMessage(void* owner);
  void setAcceptMessagesEnabled(bool enabled) { acceptMessages = enabled; }
  bool isAcceptMessagesEnabled() const { return acceptMessages; }
  // Shows the banner itself.
  void setMessage(std::wstring text, irr::video::SColor background, irr::video::SColor textColour,
                  int durationMs);
  static irr::video::SColor messageBackground(int level);
  const std::map<void*, MessageContent>& getMessages() const { return messages; }
  bool isBannerVisible() const { return bannerVisible; }
  const irr::core::rect<int>& getBannerRect() const { return bannerRect; }
  const irr::core::rect<int>& getBannerTextRect() const { return bannerTextRect; }
  const std::wstring& getBannerText() const { return bannerText; }
  irr::video::SColor getBannerBackground() const { return bannerBackground; }
  // The banner would hide a button of the window in front wherever it stood between the bars:
  // it is drawn under the GUI.
  bool isBannerUnderGUI() const { return bannerUnderGUI; }

  // --- Render targets and meshes
  irr::video::ITexture* requestRTT(void* owner, int key, int size);
  // A square render target that no other request shares, for a drawing kept across frames
  // (a dial's face); given back with removeRequest(texture, owner, OWN_RTT_KEY).
  irr::video::ITexture* requestOwnRTT(void* owner, int size);
  static constexpr int OWN_RTT_KEY = -1;
  void removeRequest(irr::video::ITexture* texture, void* owner, int key);
  irr::scene::IMesh* getMeshHWMapped(const irr::core::stringc& path);
  bool shallMirrorRTTsVertically() const { return mirrorRTTs; }
  // Set from the driver; tests take the OpenGL ES path on the desktop driver with it.
  void setMirrorRTTsVertically(bool mirror) { mirrorRTTs = mirror; }
  void OnMustFreeMemory();
  std::size_t getRTTCount() const { return rttPool.size(); }

 private:
  friend class PanelLayoutEditor;
  void buildLayoutEditorWindow();
  void renderPanels();
  void composeAndDrawBanner();
  // Moves the banner from where setMessage put it to the nearest place between the bars where
  // it hides no button of the window in front; with none, it goes under the GUI.
  void placeBannerClearOfWindowInFront();
  void drawBanner();
  void hideBanner();
  void deleteAllMessages();
  void pumpWindowEvents();
  bool isPortrait() const;
  void removeScreenRelatedGUI();
  ChartDatabaseEnvironment chartEnvironment();
  void createOverlays();
  void deleteOverlays();
  void styleOverlays();
  bool isOverlayDrawn(bool on) const;

  // One overlay's rectangles (set by initScreenRelated and the callers that switch it on).
  struct OverlayPlace {
    irr::core::rect<int> normal;
    irr::core::rect<int> manual;
    irr::core::rect<int> alternate;
  };
  irr::core::rect<int> currentRect(const OverlayPlace& place) const;

  Environment env;
  ICommonAppContext* context;
  irr::IrrlichtDevice* device;
  irr::gui::IGUIEnvironment* guienv;
  irr::video::IVideoDriver* driver;

  std::vector<IPanelFactory*> panelFactories;
  std::vector<IPanel*> panels;
  std::vector<irr::core::rect<int>> panelRects;
  std::map<IPanel*, int> panelPages;
  std::map<IPanel*, int> panelIndices;
  std::map<IPanel*, int> panelSections;
  std::map<IPanel*, std::vector<irr::core::rect<int>>> overlappingRects;
  int currentPage = 0;
  int pageCount = 1;
  bool layoutLoaded = false;
  std::unordered_set<std::string> irrelevantAirspaces;
  int terrainLevel = 0;
  bool showFrameRate = false;

  IMenu* menu = nullptr;
  std::unique_ptr<IDetailsPanel> detailsPanel;
  std::unique_ptr<IChart> chart;
  IProgressCallback* standardLoadingCallback = nullptr;
  FlexibleFont* flexibleFont = nullptr;

  int screenWidth = 0;
  int screenHeight = 0;
  irr::core::rect<int> screenRect;
  irr::core::rect<int> fullScreenRect;
  IPanel* fullScreenPanel = nullptr;
  int nonMessageTop = 0;
  int nonMessageBottom = 0;
  irr::gui::IGUIWindow* manualWindow = nullptr;
  irr::gui::IGUIButton* manualOk = nullptr;
  CHyperTextElement* manualView = nullptr;
  std::vector<std::wstring> editorPagePanels;
  LayoutEditorWindow editorWindow;
  PanelLayoutEditor* layoutEditor = nullptr;

  bool lock = false;
  bool accidentalChangeLock = false;
  ChartPosition interestingPoint;
  bool hasInterestingPoint = false;

  std::vector<PanelQueueElement> panelQueue;

  // Overlays
  AttitudeIndicator* attitudeOverlay = nullptr;
  Compass* compassOverlay = nullptr;
  bool attitudeOverlayOn = false;
  bool compassOverlayOn = false;
  bool overlaysAlternate = false;
  OverlayPlace attitudePlace;
  OverlayPlace compassPlace;

  // Made by the constructor, deleted by the destructor after the factories.
  std::unique_ptr<IWeatherServices> weather;

  // Input state
  bool overlayPressed = false;
  irr::core::vector2d<int> lastMousePos{-1, -1};
  bool pointerOverGUI = false;

  // Messages and banner
  std::map<void*, MessageContent> messages;
  bool acceptMessages = true;
  bool bannerDisabled = false;
  bool bannerVisible = false;
  bool bannerPressed = false;
  std::wstring bannerText;
  irr::core::rect<int> bannerRect;
  irr::core::rect<int> bannerTextRect;
  // Where setMessage put the banner, before it stood clear of the window in front.
  irr::core::rect<int> bannerBaseRect;
  irr::core::rect<int> bannerBaseTextRect;
  bool bannerUnderGUI = false;
  unsigned bannerStart = 0;
  int bannerDuration = 0;
  irr::video::SColor bannerBackground;
  // The colour of this frame's banner (bannerBackground fades on towards the next).
  irr::video::SColor bannerFill;
  irr::video::SColor bannerTextColour;

  // Render targets
  struct RTTEntry {
    int size;
    std::list<std::pair<int, void*>> holders;
    bool own = false;
  };
  irr::video::ITexture* addRTT(void* owner, int key, int size, bool own);
  std::map<irr::video::ITexture*, RTTEntry> rttPool;
  bool mirrorRTTs = false;
};

#endif
