#ifndef MAP2D_H_INCLUDED
#define MAP2D_H_INCLUDED

#include "IArea.h"
#include "IPanel.h"
#include "Map2DControlState.h"
#include "Map2DLabels.h"
#include "Map2DSettings.h"
#include "MapView.h"

#include <irrlicht.h>

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class ButtonTexture;
class Map2DDrawing;
class Map2DInput;
class Map2DLayers;
class Map2DOverlays;
class Map2DLongPress;
class Map2DProcedures;
class Map2DRenderQueue;
class Map2DTileGrid;
class Drawer2D;
class GUI;
class IChart;
class IChartElementRenderer;
class ICommonAppContext;
class IProcedure;
class PanelManager;
class PanelServices;

// The 2D moving map panel: follows the aircraft north-up (or track-up) over the terrain relief,
// the raster backgrounds and the chart elements, which the element renderers draw through it;
// the own ship with its distance nose on top. Made by Map2DFactory, owned by the panel manager,
// main thread only.
class Map2D : public IPanel {
 public:
  typedef Map2DLabels::RGDContent RGDContent;
  typedef Map2DLabels::IRGDCallback IRGDCallback;

  // The textures of the map, loaded at construction (an absent one draws nothing).
  enum MapTexture {
    TEX_PLANE, TEX_NOSE, TEX_NOSE_SEGMENT, TEX_NOSE_SEGMENT_BIG, TEX_CROSS, TEX_CROSS_GREEN,
    TEX_ONEDIR, TEX_COURSE, TEX_ENTRY, TEX_TERRAIN_GRADIENT, TEX_WHITE, TEX_LINE,
    TEX_PROCEEDING, TEX_TRAFFIC, TEX_COMPASS_BG, TEX_COMPASS_NEEDLE, TEX_COMPASS_NEEDLE2,
    TEX_LOCK_CLOSED, TEX_LOCK_OPEN, TEX_GARBAGE, TEX_PROCNOB, TEX_DRAG, TEX_ZOOMWIDGET,
    TEX_ZOOMWIDGET_PRESSED, TEX_LABEL, TEX_OSM_LAND, TEX_OSM_WATER, TEX_OSM_ICE,
    TEX_TRAFFIC_NO_TRACK, TEX_COUNT
  };
  static const char* const kTextureFiles[TEX_COUNT];

  // The nine on-map buttons, in the order of their rows ("Next" stands left of row 0).
  enum Button { BTN_PROCEDURE, BTN_INFO, BTN_CREATE, BTN_ZOOM_IN, BTN_CENTER, BTN_ZOOM_OUT,
                BTN_OPTIONS, BTN_HELP, BTN_NEXT, BTN_COUNT };

  // The snapped element index when none is snapped.
  static constexpr int kNoSnap = -999999999;

  // The arguments in the order Map2DFactory::Create passes them; the switches are assigned to
  // the display settings by name.
  Map2D(ICommonAppContext* context, double symbolSizeFactor, float chartElementAreaLimit,
        IArea::BgType bgType, double planeSizeFactor, bool drawNose, int noseLength,
        bool transparentMap, int mapAlpha, bool useRTT, bool terrainEnable, bool lowObstacles,
        bool privateAirports, bool heliports, bool glider, bool closed,
        bool succeedingProcedures, bool lowIFR, bool highIFR, bool airspaces, bool irrelevant,
        bool marks, bool chartElements, bool descriptions, int airspacesBelow, bool airways,
        bool taxiways, bool highways, bool railways, bool water, bool coastlines,
        bool countryborders, bool pois, bool cities, bool peaks, float textSize,
        int trafficFilterAlt);
  ~Map2D() override;
  Map2D(const Map2D&) = delete;
  Map2D& operator=(const Map2D&) = delete;

  // --- IPanel
  void OnPageChange() override;
  void render(irr::core::rect<int> rect) override;
  bool renderOnTop(int step, const irr::core::rect<int>& rect) override;
  bool processEvent(irr::SEvent event) override;
  std::string getName() override { return "2D-Map"; }
  void OnChartChanged() override;
  void OnChartStyleChanged() override;
  void OnProcedureChanged() override;
  void OnHideGUI() override;
  void OnTerrainImageResult(const ChartPosition& northWest, const ChartPosition& southEast,
                            irr::video::IImage* image, bool allVoid, float minimum,
                            float average, float maximum) override;
  void applyOptimizedSettings(OptimizedSettings settings) override;
  void OnFISDataChanged(bool changed) override;
  void applyCurrentConfiguration(IniFile* ini, const std::string& section) override;
  void processPanelEvent(const std::string& name,
                         const std::unordered_map<std::string, std::string>& values) override;

  // --- Buttons and the selection list
  void setButtonsVisibility(bool visible);
  // The first rectangle of selectionRects holding the point (screen pixels, bounds inclusive),
  // or -1.
  int getSelectOffsetFromMouseInRectList(const irr::core::vector2d<int>& point) const;
  // The button rectangles for a panel at origin with that size: rows 0..7 at the right edge,
  // then "Next" (index BTN_NEXT) left of row 0.
  static std::vector<irr::core::recti> buttonLayout(int originX, int originY, int panelWidth,
                                                    int panelHeight, int screenWidth,
                                                    int recommendedButtonWidth, bool portrait);
  // The pan that centres a position while the aircraft is elsewhere, longitude wrapped into
  // 0..360.
  static void panOffsetTo(const ChartPosition& target, const ChartPosition& aircraft,
                          double panOffset[2]);

  // --- Services of the frame
  void calculateResolutionParameters() { view.calculateResolutionParameters(); }
  void calculateViewPortParameters() { view.calculateViewPortParameters(); }
  irr::core::vector2d<irr::s32> calcScreenCoordinates(const ChartPosition& p, bool rtt) const {
    return view.calcScreenCoordinates(p, rtt);
  }
  irr::core::vector2d<irr::f32> calcScreenCoordinatesf32(const ChartPosition& p, bool rtt) const {
    return view.calcScreenCoordinatesf32(p, rtt);
  }
  // Zoom by value (relative) or to value; false when refused. With commit a terrain image is
  // asked for and the chart content is drawn again once the view has settled.
  bool modifyZoom(double value, bool commit, bool relative);
  // atOnce: the terrain service serves it without waiting for its interval (see
  // TerrainManager::requestTerrainImage).
  void requestTerrainImage(bool atOnce = false);
  void renderBackgroundAndTerrain();
  // All chart contents at once (direct path), then the procedures.
  void renderChartContents(bool rtt);
  // The tile grid for the panel's size; without render targets the map draws directly.
  void createRTTs();
  // A full re-render of the tiles: labels and one-time locks dropped, the grid placed anew.
  void renderIntoRTTs();
  // The render-to-texture tiles (no tiles while the map draws directly).
  Map2DTileGrid& getTileGrid() { return *tileGrid; }
  // --- The flight plan on the map (Map2DProcedures)
  void drawAllProcedures(bool rtt, int maxCount);
  void drawProcedure(IProcedure* procedure, bool rtt, bool succeeding);
  IProcedure* getDraggableProcedure(const irr::core::vector2df& point, float maxDistance,
                                    IProcedure** next);
  IProcedure* getClosestProcedure(const irr::core::vector2df& point, float maxDistance,
                                  IProcedure** next);
  void determineDragPosAndSnap();
  // The leg drag of the pointer input: press (true when a leg was grabbed), move, release and
  // a drop without change; points in panel pixels.
  bool beginProcedureDrag(const irr::core::vector2df& point);
  void moveProcedureDrag(const irr::core::vector2df& point);
  void endProcedureDrag(const irr::core::vector2df& point, bool insidePanel);
  void cancelProcedureDrag();
  bool isProcedureDragged() const;

  // --- The long-press window (Map2DLongPress)
  // Opens the window for the map position (closing an open one).
  void askForDirect(const ChartPosition& position);
  void processLangTapGUIEvents(const irr::SEvent::SGUIEvent& event);
  void removeLongTapWin();
  Map2DLongPress& getLongPress() { return *longPress; }

  // A texture of the table; null when it could not be loaded.
  irr::video::ITexture* texture(MapTexture which) const { return textures[which]; }

  // --- Drawing services of the renderers (Map2DDrawing)
  void drawSingleMapElement(int index, irr::video::ITexture* texture, const ChartPosition& position,
                            bool rtt, const irr::core::dimension2d<irr::s32>* size, float factor,
                            bool flag);
  void drawLine(const irr::core::line2d<irr::f32>& line, irr::video::ITexture* texture,
                irr::video::SColor colour, float offset, bool rtt, int thickness, bool arrow);
  bool isMouseOverLine(const irr::core::line2d<irr::f32>& line,
                       const irr::core::vector2d<irr::s32>& point) const;
  void drawText(const std::string& text, int x, int y, irr::video::SColor colour, bool rtt,
                const irr::core::vector2d<irr::f32>& align, const irr::video::SColor* background);
  bool handleOneTimeRenderLock(int index, bool force);
  // Label items of the renderers, placed beside their symbols without overlap (Map2DLabels).
  void addRGDText(const std::wstring& text, const ChartPosition& pos, double angle,
                  irr::video::SColor color, double rectWidth, double rectHeight,
                  const irr::video::SColor* bgColor, bool force, float scale, bool drawBackground,
                  bool newLinesCentered, float borderFactor);
  void addRGDCallback(IRGDCallback* callback, int64_t key, const ChartPosition& pos, double angle,
                      double rectWidth, double rectHeight,
                      const irr::core::dimension2d<irr::u32>& size);
  void calcFinalRGDContentRect(const RGDContent& content, irr::core::vector2d<double>& centre,
                               irr::core::recti& rect) const;
  // A new chart pass begins: the label items go and the solver stops.
  void clearLabels();
  Map2DLabels& getLabels() { return *labels; }
  Map2DOverlays& getOverlays() { return *overlays; }
  Map2DDrawing& getDrawing() { return *drawing; }
  Map2DProcedures& getProcedures() { return *procedures; }
  Map2DLayers& getLayers() { return *layers; }

  // --- What the renderers read
  double currentDegAreaOverScreenArea() const { return view.currentDegAreaOverScreenArea; }
  int symbolSize() const { return view.symbolSize; }
  int panelWidth() const { return view.panelWidth; }
  int panelHeight() const { return view.panelHeight; }
  double viewAreaSquareMetres() const { return view.viewAreaSquareMetres; }
  int rttSize() const { return view.rttSize; }
  int airspacesBelow() const { return options.airspacesBelow; }
  int screenWidth() const { return view.screenWidth; }
  int screenHeight() const { return view.screenHeight; }
  IArea::BgType bgType() const { return options.bgType; }
  // The aircraft altitude in metres from the default altitude sensor; 0 without one.
  double getAltitude() const { return aircraftAltitude(); }
  double viewNWLatitude() const { return view.viewNW.latitude; }
  double viewSELatitude() const { return view.viewSE.latitude; }
  irr::core::vector2d<int> panelOrigin() const {
    return {view.panelOrigin[0], view.panelOrigin[1]};
  }
  // A tap in screen pixels in the panel's pixels, where calcScreenCoordinates puts the
  // symbols: true and `at` set when it lies strictly inside the panel, wherever the panel
  // stands on the screen.
  bool tapInPanel(const irr::core::vector2d<irr::s32>& tap,
                  irr::core::vector2d<irr::s32>& at) const {
    // In 64 bits: a tap far off the screen must not overflow the difference.
    const long long x = (long long)tap.X - view.panelOrigin[0];
    const long long y = (long long)tap.Y - view.panelOrigin[1];
    if (!(x > 0 && x < view.panelWidth && y > 0 && y < view.panelHeight)) return false;
    at = irr::core::vector2d<irr::s32>(irr::s32(x), irr::s32(y));
    return true;
  }
  ICommonAppContext* getContext() const { return context; }
  Drawer2D* getDrawer() const { return drawer; }

  // --- State (public for the renderers, the input handling and the tests)
  MapView view;
  DisplaySettings displaySettings;     // in effect
  DisplaySettings ownDisplaySettings;  // the panel's configured set
  Map2DOptions options;
  IChartElementRenderer** renderers = nullptr;

  bool transparentMap;
  int mapAlpha;
  bool rttsEnabled;
  double chartElementAreaLimit;
  double referenceHeight;
  irr::core::dimension2d<irr::s32> planeSize;
  double trafficSymbolSize;
  float procedureHandleSize;
  double inputDistanceSq1, inputDistanceSq2, inputDistance3;

  // The on-map controls' rectangles, the glides and the selection's entry (frame and input).
  Map2DControlState controls;
  int homeViewMode = 2;
  // The home mode before the held leg: a drag given up leaves it as it was.
  int homeViewModeBeforeDrag = 2;
  unsigned lastInteractionTime = 0;
  bool pointerDown = false;
  int selectionCycle = 0;
  // -1 when nothing is selected at the cross; otherwise the first candidate's priority (not a
  // chart index: user elements count -1, -2, ...).
  int selectedIndex = -1;
  std::vector<int> selectionCandidates;
  // The chart index of the candidate the selection shows; false when nothing is selected.
  bool selectedElement(int& index) const;
  std::vector<irr::core::recti> selectionRects;

  // Chart content state: a restart is pending, the view waits to settle, the content is
  // complete; the earliest restart time in seconds.
  bool rttRefreshRequested = true;
  bool rttZoomPending = false;
  // The next terrain image the frame finds missing is asked for at once: the map was just shown.
  bool terrainAtOnce = true;
  // Until then (seconds) every terrain image is asked for at once: a pan ended and the map may
  // glide on for up to a second after it.
  double terrainAtOnceUntil = 0.0;
  bool rttFinished = false;
  int rttContinueCount = 0;
  double rttRefreshTime = 0.0;
  // Whether the renderers' label items are taken: always with tiles (each rebuild clears
  // them first); on the direct path only in the passes that renew them.
  bool labelCollection = true;

  irr::gui::IGUIButton* buttons[BTN_COUNT] = {};
  irr::gui::IGUIWindow* optionsWindow = nullptr;
  // The options window's controls by id; absent ids are missing.
  std::map<std::string, irr::gui::IGUIElement*> optionControls;
  irr::gui::IGUIWindow* createWindow = nullptr;
  irr::gui::IGUIComboBox* createTypes = nullptr;
  irr::core::recti createWindowRect;
  // Touch, pointer and GUI input with its gesture state.
  std::unique_ptr<Map2DInput> input;

 private:
  friend class Map2DInput;
  friend class Map2DOptionsWindow;
  friend class Map2DCreateElement;
  friend class Map2DOverlays;
  void loadTextures();
  void log(const std::string& line) const;
  void createButtons();
  void createOptionsWindow();
  void createCreateWindow();
  // Frame step 8a: the chart content through the tiles.
  void renderTiles();
  // The default sensor's altitude reading in metres; 0 without one.
  double aircraftAltitude() const;
  void createFlightPlanParts();
  // The input's press, move and release of a leg and its position menu go to the flight plan
  // on the map.
  void connectInputToFlightPlan();
  // One frame's steps that draw over the chart.
  void drawNose(const irr::core::vector2d<irr::s32>& ownShip, float rotation);
  void drawDrawingIndicator(const irr::core::recti& panelRect);
  // Frame step 10: the label solver's steps and the placed labels.
  void drawLabels(const irr::core::recti& panelRect);
  // Direct path: whether this pass renews the label items (view changed or moved far).
  bool directPassRenewsLabels() const;
  PanelManager* panelManager() const;
  // The element pass over the current chart database.
  Map2DRenderQueue& renderQueue();
  IChart* chart() const;

  ICommonAppContext* context;
  PanelServices* services;
  irr::IrrlichtDevice* device;
  irr::video::IVideoDriver* driver;
  Drawer2D* drawer;
  irr::video::ITexture* textures[TEX_COUNT] = {};
  irr::video::E_MATERIAL_TYPE vertexAndTextureColorMaterial = irr::video::EMT_SOLID;
  std::unique_ptr<Map2DDrawing> drawing;
  std::unique_ptr<Map2DLayers> layers;
  std::unique_ptr<Map2DRenderQueue> queue;
  std::unique_ptr<Map2DTileGrid> tileGrid;
  std::unique_ptr<Map2DProcedures> procedures;
  std::unique_ptr<Map2DLongPress> longPress;
  IChart* queueChart = nullptr;
  ButtonTexture* labelBg = nullptr;
  ButtonTexture* label3DBg = nullptr;
  ButtonTexture* sunkenPane = nullptr;
  ButtonTexture* drawingTexture = nullptr;
  irr::s32 direct2NormalStyle = -1;
  irr::s32 proc2NormalStyle = -1;
  std::unique_ptr<GUI> optionsGui;
  std::unique_ptr<Map2DLabels> labels;
  std::unique_ptr<Map2DOverlays> overlays;
  // Direct path: the panel centre when the label items were last renewed.
  ChartPosition labelCentre{0.0, 0.0};
};

#endif
