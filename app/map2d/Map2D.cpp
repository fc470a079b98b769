/*
 * Draws one moving-map panel and hands input, settings and flight-plan edits to the helper objects
 * its constructor builds. Each frame, render() reads the sensors into the shared view, works out
 * the projection, fills in the chart from tiles kept between frames or by drawing it directly,
 * then lays labels, traffic, the own ship and controls on top. Three flags link notifications to
 * drawing: rttZoomPending marks content that no longer matches, rttRefreshRequested asks for a new
 * start, and rttFinished says the content is complete. Many callbacks given to the helpers capture
 * this, so helpers and map have to be built and released in a fixed order.
 */
#include "Map2D.h"

#include "ButtonTexture.h"
#include "ChartServices.h"
#include "Drawer2D.h"
#include "FlexibleFont.h"
#include "GUI.h"
#include "GUIUtils.h"
#include "IChart.h"
#include "IChartElementFactory.h"
#include "IChartElementRenderer.h"
#include "ICommonAppContext.h"
#include "IniFile.h"
#include "Instrument.h"
#include "Map2DDrawing.h"
#include "Map2DCreateElement.h"
#include "Map2DFactory.h"
#include "Map2DInput.h"
#include "Map2DLayers.h"
#include "Map2DLongPress.h"
#include "Map2DOptionsWindow.h"
#include "Map2DOverlays.h"
#include "Map2DProcedures.h"
#include "Map2DRenderQueue.h"
#include "Map2DSelection.h"
#include "Map2DTileGrid.h"
#include "Map2DTiles.h"
#include "MaterialManager.h"
#include "MaterialManagerServices.h"
#include "MaterialServices.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "ProcedureManager.h"
#include "SensorManager.h"
#include "Skin.h"
#include "StringUtils.h"
#include "TerrainManager.h"
#include "Timing.h"
#include "UnitConverter.h"
#include "records/Altitude_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"
#include "SensorReading.h"
#include "WindowClosing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>

using irr::core::recti;
using irr::core::vector2d;
using irr::core::vector2df;
using irr::core::vector2di;
using irr::video::SColor;

// Indexed by the TEX_ constants, so the position of a name decides which texture it becomes:
// inserting or moving one needs the same change in the enum. If the list were shorter than
// TEX_COUNT, the remaining entries would be null pointers handed to the loader.
const char* const Map2D::kTextureFiles[TEX_COUNT] = {
    "media/plane.png",          "media/nose.png",           "media/nose_segment.png",
    "media/nose_segment_big.png", "media/cross.png",        "media/crossGreen.png",
    "media/onedir.png",         "media/course.png",         "media/entry.png",
    "media/terrainGradient.png", "media/white.png",         "media/line.png",
    "media/proceeding.png",     "media/traffic.png",        "media/compass_bg.png",
    "media/compass_needle.png", "media/compass_needle2.png", "media/lockbutton_closed.png",
    "media/lockbutton_open.png", "media/garbage.png",       "media/procnob.png",
    "media/drag.png",           "media/zoomwidget.png",     "media/zoomwidgetpressed.png",
    "media/label.png",          "media/osmLand.png",        "media/osmWater.png",
    "media/osmIce.png",         "media/trafficNoTrack.png"};

namespace {

// Round half away from zero, as the frame's pixel positions are rounded.
int roundAway(double v) {
  // Examples: 2.5 gives floor(3.0) = 3 and -2.5 gives ceil(-3.0) = -3, whereas a plain int(v +
  // 0.5) would turn -2.5 into -2. The value must fit an int, because converting NaN or a huge
  // number is undefined; render() and the long-press menu therefore pass projected points through
  // finitePoint() first.
  return int(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

// The limit of ten million pixels is far below the range of int, so a point that passes can be
// rounded and have a panel origin added without overflow. NaN and infinity fail the first tests.
bool finitePoint(const vector2df& p) {
  return std::isfinite(p.X) && std::isfinite(p.Y) && std::fabs(p.X) < 1e7f &&
         std::fabs(p.Y) < 1e7f;
}

// Takes the leading number and ignores what follows: "12.5abc" gives 12.5, text without a number
// gives 0. Text such as "inf", or a number too large for a double, also becomes 0, so callers get
// a finite value but cannot tell bad input from a real zero.
double readNumber(const std::string& text) {
  const double v = std::strtod(text.c_str(), nullptr);
  return std::isfinite(v) ? v : 0.0;
}

}  // namespace

// The steps build on each other. Textures are loaded before the service structs copy their
// pointers, the renderers are fetched before the parts that take them, and the input is connected
// to the flight plan last, when both exist. In the initialiser list driver is read from the member
// device, so device has to be declared before it in the class.
Map2D::Map2D(ICommonAppContext* context, double symbolSizeFactor, float chartElementAreaLimit,
             IArea::BgType bgType, double planeSizeFactor, bool drawNose, int noseLength,
             bool transparentMap, int mapAlpha, bool useRTT, bool terrainEnable,
             bool lowObstacles, bool privateAirports, bool heliports, bool glider, bool closed,
             bool succeedingProcedures, bool lowIFR, bool highIFR, bool airspaces,
             bool irrelevant, bool marks, bool chartElements, bool descriptions,
             int airspacesBelow, bool airways, bool taxiways, bool highways, bool railways,
             bool water, bool coastlines, bool countryborders, bool pois, bool cities,
             bool peaks, float textSize, int trafficFilterAlt)
    : view(context->getIrrlichtDevice()->getVideoDriver()->getScreenSize().Width,
           context->getIrrlichtDevice()->getVideoDriver()->getScreenSize().Height,
           context->getRecommendedButtonHeight()),
      transparentMap(transparentMap),
      mapAlpha(mapAlpha),
      rttsEnabled(useRTT),
      chartElementAreaLimit(chartElementAreaLimit),
      context(context),
      services(panelServices(context)),
      device(context->getIrrlichtDevice()),
      driver(device->getVideoDriver()),
      drawer(context->getDrawer()) {
  options.trafficFilterAlt = trafficFilterAlt;
  textures[TEX_PLANE] =
      loadMapTexture(context, kTextureFiles[TEX_PLANE], [this](const std::string& l) { log(l); });

  // Sizes and touch distances below are fractions of this one scale. With s = 1000 the reference
  // height is 790.57 pixels, a procedure handle is 25 pixels, and a planeSizeFactor of 0.1 gives a
  // plane of int(79.057) = 79 pixels.
  const double s = view.screenScale;
  referenceHeight = 0.79057 * s;
  const int plane = int(referenceHeight * planeSizeFactor);
  planeSize = irr::core::dimension2d<irr::s32>(plane, plane);
  procedureHandleSize = float(0.025 * s);
  trafficSymbolSize = 0.0395285 * s;
  // Settled before the first frame, since render() chooses its path by this flag: without
  // framebuffer objects the chart is drawn directly in each frame and no tiles are created.
  if (rttsEnabled && !driver->queryFeature(irr::video::EVDF_FRAMEBUFFER_OBJECT)) {
    rttsEnabled = false;
    log("No FBOs supported, Rendering may be slow...\n");
  }
  view.symbolSize = int(referenceHeight * symbolSizeFactor);
  options.bgType = bgType;
  options.drawNose = drawNose;
  // drawNose() draws one mark per unit of length, so the clamp also bounds its loop: 150 becomes
  // 100, and -3 becomes 0, which render() takes as no nose at all.
  options.noseLength = std::max(0, std::min(100, noseLength));
  options.airspacesBelow = airspacesBelow;
  // NaN, infinity, zero and negative sizes fall back to 1, so the text scale used later is a
  // positive finite number.
  options.textSize = (std::isfinite(textSize) && textSize > 0) ? textSize : 1.0f;

  loadTextures();
  createButtons();
  createOptionsWindow();
  createCreateWindow();

  PanelManager* panels = panelManager();
  Map2DLayers::Services layerServices;
  layerServices.driver = driver;
  layerServices.drawer = drawer;
  // Passed as a function and not as a pointer, so the layers ask for the chart at the time of use.
  // The chart can be replaced while the map lives, and a stored pointer would then refer to the
  // old one.
  layerServices.chart = [this] { return chart(); };
  layerServices.terrainManager = [this]() -> TerrainManager* {
    PanelManager* p = panelManager();
    // A dynamic_cast of null yields null, so a missing panel manager, a missing terrain manager
    // and one of another type all reach the layers as null.
    return dynamic_cast<TerrainManager*>(p ? p->getTerrainManager() : nullptr);
  };
  layerServices.materials = Map2DLayers::materialsOf(materialManager(context));
  layerServices.terrainGradient = textures[TEX_TERRAIN_GRADIENT];
  layerServices.white = textures[TEX_WHITE];
  layerServices.osmWater = textures[TEX_OSM_WATER];
  layerServices.osmLand = textures[TEX_OSM_LAND];
  layerServices.osmIce = textures[TEX_OSM_ICE];
  layers = std::make_unique<Map2DLayers>(view, options, layerServices,
                                         panels ? panels->getTerrainDetailLevel() : 0);
  layers->transparentMap = transparentMap;
  layers->mapAlpha = mapAlpha;

  selectionCandidates.reserve(64);
  DisplaySettings& d = displaySettings;
  d.terrainEnable = terrainEnable;
  d.lowObstacles = lowObstacles;
  d.privateAirports = privateAirports;
  d.heliports = heliports;
  d.glider = glider;
  d.closed = closed;
  d.succeedingProcedures = succeedingProcedures;
  d.lowIFR = lowIFR;
  d.highIFR = highIFR;
  d.airspaces = airspaces;
  d.irrelevant = irrelevant;
  d.marks = marks;
  d.chartElements = chartElements;
  d.descriptions = descriptions;
  d.airways = airways;
  d.taxiways = taxiways;
  d.highways = highways;
  d.railways = railways;
  d.water = water;
  d.coastlines = coastlines;
  d.countryborders = countryborders;
  d.pois = pois;
  d.cities = cities;
  d.peaks = peaks;
  // Copied once the switches are all set. applyOptimizedSettings() returns to this copy when no
  // profile is chosen, so an assignment moved below this line would be lost on that return.
  ownDisplaySettings = displaySettings;
  ChartServices* chartSide = chartServices(context);
  // Stays null without chart services. Fetched here because the drawing part, the flight-plan
  // parts and the tile grid are each given this pointer further down.
  renderers = chartSide ? chartSide->getChartElementRenderer() : nullptr;

  if (Skin* skin = panels ? panels->getSkin() : nullptr) {
    labelBg = skin->getButtonTexture("labelBg");
    label3DBg = skin->getButtonTexture("label3DBg");
    sunkenPane = skin->getButtonTexture("sunkenPane");
    drawingTexture = skin->getButtonTexture("drawing");
  }
  Map2DDrawing::Services drawingServices;
  drawingServices.driver = driver;
  drawingServices.drawer = drawer;
  irr::gui::IGUISkin* guiSkin = device->getGUIEnvironment()->getSkin();
  drawingServices.font = guiSkin ? guiSkin->getFont() : nullptr;
  drawingServices.labelBg = labelBg;
  drawingServices.label3DBg = label3DBg;
  drawingServices.arrow = textures[TEX_ONEDIR];
  drawingServices.renderers = renderers;
  drawing = std::make_unique<Map2DDrawing>(view, options, drawingServices);
  Map2DLabels::Services labelServices;
  labelServices.driver = driver;
  labelServices.drawer = drawer;
  labelServices.font = panels ? panels->getFlexibleFont() : nullptr;
  labelServices.labelTexture = textures[TEX_LABEL];
  labels = std::make_unique<Map2DLabels>(view, options, displaySettings, labelServices);
  overlays = std::make_unique<Map2DOverlays>(*this);
  vertexAndTextureColorMaterial = namedMaterialType(context, "VertexAndTextureColor");
  // The first two are squared, so they can be compared with dx*dx + dy*dy without a square root;
  // the third is a plain distance. With s = 1000 they are 400, 10000 and 10, which stand for 20,
  // 100 and 10 pixels.
  inputDistanceSq1 = (0.02 * s) * (0.02 * s);
  inputDistanceSq2 = (0.1 * s) * (0.1 * s);
  inputDistance3 = 0.01 * s;
  // Creates procedures and longPress, which the handlers set by connectInputToFlightPlan() call
  // without a null test. It also needs the textures and renderers assigned above.
  createFlightPlanParts();
  input = std::make_unique<Map2DInput>(*this);
  input->optionsWindow = std::make_unique<Map2DOptionsWindow>(*this);
  input->createElement = std::make_unique<Map2DCreateElement>(*this);
  Map2DTileGrid::Services tileServices;
  tileServices.driver = driver;
  tileServices.drawer = drawer;
  tileServices.pool = [this] { return panelManager(); };
  tileServices.clock = getSecs;
  tileServices.renderers = renderers;
  tileServices.map = this;
  tileServices.log = [this](const std::string& l) { log(l); };
  tileGrid = std::make_unique<Map2DTileGrid>(view, tileServices);
  connectInputToFlightPlan();
}

// Releases by hand the parts whose order matters. Members not named here, such as the input, the
// procedures and the render queue, are destroyed after this body, so their destructors must not
// reach for the layers, labels, drawing or GUI elements released in it.
Map2D::~Map2D() {
  // The tiles go back to the panel manager's pool first.
  tileGrid.reset();
  // The terrain thread may hold a request that writes into the layers' image: the requests are
  // forgotten before the image and the texture go.
  layers->forgetTerrainRequests();
  layers.reset();
  // The GUI environment owns the buttons, so they are taken out with remove() and not deleted. The
  // loop variable is a reference to the pointer, which is why the array itself is cleared and not
  // a copy.
  for (irr::gui::IGUIButton*& button : buttons) {
    if (button) button->remove();
    button = nullptr;
  }
  if (createWindow) createWindow->remove();
  createWindow = nullptr;
  longPress.reset();
  // Goes before the window because it was built on the elements inside it, and removing the window
  // can free those elements.
  optionsGui.reset();
  if (optionsWindow) optionsWindow->remove();
  optionsWindow = nullptr;
  // The solver's worker stops before the items it reads back go.
  labels.reset();
  overlays.reset();
  drawing.reset();
}

// Neither output gets a line break added here, so the text has to end with its own, as the callers
// in this class do. Without services the line still reaches standard output.
void Map2D::log(const std::string& line) const {
  if (services) services->writeLog(line);
  std::fputs(line.c_str(), stdout);
}

// Null without services, so callers test the result. It is asked for again at each use and not
// cached.
PanelManager* Map2D::panelManager() const {
  return services ? services->getPanelManager() : nullptr;
}

// Null while there is no panel manager or it has no chart. The pointer may differ between calls;
// renderQueue() compares it with the one it was built for.
IChart* Map2D::chart() const {
  PanelManager* panels = panelManager();
  return panels ? panels->getChart() : nullptr;
}

void Map2D::loadTextures() {
  for (int i = 0; i < TEX_COUNT; ++i) {
    if (i == TEX_PLANE) continue;  // loaded first
    // The gradient is a colour lookup: mip-maps would blend its entries.
    textures[i] = loadMapTexture(context, kTextureFiles[i], [this](const std::string& l) { log(l); },
                                 i != TEX_TERRAIN_GRADIENT);
  }
}

void Map2D::createButtons() {
  irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
  PanelManager* panels = panelManager();
  Skin* skin = panels ? panels->getSkin() : nullptr;
  // The style number is passed as the button's element id, so an id tells how a button looks and
  // not which one it is; the buttons array tells them apart. Without a skin the id is -1,
  // Irrlicht's value for no id.
  const auto style = [skin](const char* name) { return skin ? skin->getButtonStyle(name) : -1; };
  direct2NormalStyle = style("direct2Normal");
  proc2NormalStyle = style("proc2Normal");
  struct Spec {
    Button which;
    const char* style;
    const wchar_t* text;
  };
  // Each row names its own button, so the order of rows is free, but there must be one row for
  // each of the BTN_COUNT buttons. A missing row would be zero-filled and pass a null style name
  // to the lookup.
  const Spec specs[BTN_COUNT] = {
      {BTN_PROCEDURE, "direct2Normal", L""}, {BTN_INFO, "stdVis", L"Info"},
      {BTN_CREATE, "stdVis", L"Create"},     {BTN_ZOOM_IN, "blueVis", L"+"},
      {BTN_CENTER, "stdVis", L"Center"},     {BTN_ZOOM_OUT, "blueVis", L"-"},
      {BTN_OPTIONS, "greyVis", L"Options"},  {BTN_HELP, "stdVis", L"Help"},
      {BTN_NEXT, "stdVis", L"Next"}};
  for (const Spec& spec : specs)
    buttons[spec.which] = env->addButton(recti(0, 0, 10, 10), nullptr, style(spec.style), spec.text);
  // The 10 by 10 rectangles above are placeholders: setButtonsVisibility() computes the real
  // positions whenever it shows the buttons, so until then they must stay hidden.
  setButtonsVisibility(false);
}

// Reads the definition for the screen's orientation, makes the window from it, lets GUI fill the
// window with controls, and then records the controls by name. If the definition is empty,
// optionsWindow and optionsGui stay unset and optionControls stays empty, so users of the three
// have to allow for that.
void Map2D::createOptionsWindow() {
  const bool portrait = services && services->isPortrait();
  const std::string file =
      portrait ? "media/GUI/2dmapoptions_portrait.gui" : "media/GUI/2dmapoptions.gui";
  IniFile definition;
  readIniWithAssetSupport(device->getFileSystem(), context->getPath(file).c_str(), definition);
  if (definition.toString().empty()) {
    // Without its definition the map has no options window; the Options button does nothing.
    log("2D map: cannot read \"" + file + "\"; the map has no options window\n");
    return;
  }
  irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
  optionsWindow = addWindowForRatio(env, definition, recti(0, 0, view.screenWidth, view.screenHeight),
                                    false, nullptr, -1);
  optionsWindow->getCloseButton()->setVisible(false);
  optionsWindow->setDrawTitlebar(false);
  optionsWindow->setDraggable(false);
  const recti area = optionsWindow->getRelativePosition();
  // Child elements are placed relative to their parent, so the area starts at 0,0 with the
  // window's size and does not use the window's position on the screen.
  optionsGui = std::make_unique<GUI>(env, definition, recti(0, 0, area.getWidth(), area.getHeight()),
                                     optionsWindow, true);
  static const char* const ids[] = {
      "cnose", "enose", "cterrain", "clowObstacles", "cchartElements", "cdescriptions",
      "cprivateAirports", "cheliports", "cglider", "cclosed", "ctaxiways", "chighways",
      "crailways", "cwater", "ccoastline", "cborder", "cpois", "ccities", "cpeaks",
      "csucceedingProcedures", "clowIFR", "chighIFR", "cairways", "cairspaces", "cirrelevant",
      "cmarks", "eairspaces", "cbackground", "tbackground", "etraffic", "ttraffic",
      "btextsizeminus", "btextsizeplus", "tcurrenttextsize", "ttextsize", "boptCancel",
      "boptHelp", "boptOk", "bapplyall"};
  // An id the definition does not have gets no entry, so lookups go through find(). Using
  // operator[] to read would add a null element under that name.
  for (const char* id : ids)
    if (irr::gui::IGUIElement* e = optionsGui->getElement(id)) optionControls[id] = e;
  PanelManager* panels = panelManager();
  Skin* skin = panels ? panels->getSkin() : nullptr;
  const auto setStyle = [&](const char* id, const char* style) {
    auto it = optionControls.find(id);
    if (it != optionControls.end() && skin) it->second->setID(skin->getButtonStyle(style));
  };
  setStyle("boptCancel", "cancellation");
  setStyle("boptOk", "confirmation");
  setStyle("bapplyall", "confirmation");
  optionsWindow->setVisible(false);
  auto bg = optionControls.find("cbackground");
  // The definition file decides what kind of element carries this name, so the type is checked
  // before the static_cast, which would not notice a mismatch. Each item's data equals its
  // position in the list.
  if (bg != optionControls.end() && bg->second->getType() == irr::gui::EGUIET_COMBO_BOX) {
    auto* combo = static_cast<irr::gui::IGUIComboBox*>(bg->second);
    const wchar_t* const names[] = {L"VFR", L"Low IFR", L"High IFR", L"None", L"Auto"};
    for (irr::u32 i = 0; i < 5; ++i) combo->addItem(names[i], i);
    combo->setSelected(0);
  }
}

// Stacks seven controls in a window nine button heights tall plus 45 pixels of spacing: 10 at the
// top, six gaps of 5 and 5 at the bottom. With bh = 40 the window is 405 pixels high and the Close
// button ends at 9 * 40 + 40 = 400. A control added or resized here needs the later offsets and wh
// changed with it.
void Map2D::createCreateWindow() {
  irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
  const int bw = context->getRecommendedButtonWidth(), bh = context->getRecommendedButtonHeight();
  const int ww = 3 * bw, wh = 9 * bh + 45;
  const int cx = view.screenWidth / 2, cy = view.screenHeight / 2;
  // The far edges are the near edge plus the full size, which keeps an odd size exact: with ww =
  // 301 the left edge is cx - 150 and the right cx + 151. Using cx + ww / 2 would lose a pixel.
  createWindowRect = recti(cx - ww / 2, cy - wh / 2, cx - ww / 2 + ww, cy - wh / 2 + wh);
  createWindow = env->addWindow(createWindowRect, false, L"", nullptr, -1);
  createWindow->setDrawTitlebar(false);
  const int x1 = 5, x2 = 3 * bw - 5;
  createTypes = env->addComboBox(recti(x1, 10, x2, bh + 10), createWindow);
  ChartServices* chartSide = chartServices(context);
  const auto addType = [&](int type) {
    // Types without a factory are left out and the waypoint comes first, so a position in the list
    // is not the type. The type travels as the item's data, and a selection has to be turned into
    // a type through that.
    IChartElementFactory* factory = chartSide ? chartSide->getChartElementFactory(type) : nullptr;
    if (factory) createTypes->addItem(factory->getName().c_str(), irr::u32(type));
  };
  addType(IChartElement::WAYPOINT);
  // The waypoint was added above as the first and so initially offered choice; skipping it here
  // keeps it from appearing twice.
  for (int type = 0; type < IChartElement::INVALID; ++type)
    if (type != IChartElement::WAYPOINT) addType(type);
  irr::gui::IGUIStaticText* at = env->addStaticText(L"Create at:", recti(x1, bh + 15, x2, 2 * bh + 15),
                                                    false, false, createWindow);
  at->setTextAlignment(irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_LOWERRIGHT);
  env->addCheckBox(true, recti(x1, 2 * bh + 20, x2, 3 * bh + 20), createWindow, -1, L"marked position");
  env->addCheckBox(false, recti(x1, 3 * bh + 25, x2, 4 * bh + 25), createWindow, -1,
                   L"current aircraft's position");
  env->addStaticText(L"Position:\nn/A\nn/A", recti(x1, 4 * bh + 30, x2, 7 * bh + 30), false, false,
                     createWindow);
  PanelManager* panels = panelManager();
  Skin* skin = panels ? panels->getSkin() : nullptr;
  env->addButton(recti(x1, 7 * bh + 35, x2, 8 * bh + 35), createWindow,
                 skin ? skin->getButtonStyle("confirmation") : -1, L"Create");
  env->addButton(recti(x1, 8 * bh + 40, x2, 9 * bh + 40), createWindow,
                 skin ? skin->getButtonStyle("cancellation") : -1, L"Close");
  createWindow->getCloseButton()->setVisible(false);
  createWindow->setDraggable(false);
  createWindow->setVisible(false);
}

// --- Buttons

std::vector<recti> Map2D::buttonLayout(int originX, int originY, int panelWidth, int panelHeight,
                                       int screenWidth, int recommendedButtonWidth,
                                       bool portrait) {
  // Eight buttons run down the panel's right edge and a ninth, wider one stands left of the top
  // one. For an 800 by 600 panel at 0,0 on a landscape screen 1000 wide with a recommended width
  // of 100, bw = min(125, 240, 100) = 100 and bh = min(75, 100) = 75. Row 1 is then 700,75 to
  // 800,150 and the ninth 575,0 to 700,75.
  const double X = originX + panelWidth, Y = originY;
  const double bw = std::min({recommendedButtonWidth * 1.25, panelWidth * 0.3,
                              screenWidth * (portrait ? 0.15 : 0.1)});
  // An eighth of the panel height at most, so the eight rows fit the panel. Neighbouring rows
  // compute their common edge with the same expression, so truncation to int leaves no gap between
  // them.
  const double bh = std::min(panelHeight * 0.125, bw);
  std::vector<recti> rects;
  for (int k = 0; k < 8; ++k)
    rects.emplace_back(int(X - bw), int(Y + k * bh), int(X), int(Y + (k + 1) * bh));
  rects.emplace_back(int(X - 2.25 * bw), int(Y), int(X - bw), int(Y + bh));
  return rects;
}

// Info additionally needs a selection, and Next needs more than one candidate and a view mode
// below 2. Callers therefore have to update the mode and selection before calling this, as the
// result is not corrected until the next call.
void Map2D::setButtonsVisibility(bool visible) {
  const auto show = [&](Button b, bool on) {
    if (buttons[b]) buttons[b]->setVisible(on);
  };
  for (Button b : {BTN_PROCEDURE, BTN_CREATE, BTN_ZOOM_IN, BTN_CENTER, BTN_ZOOM_OUT, BTN_OPTIONS,
                   BTN_HELP})
    show(b, visible);
  show(BTN_INFO, visible && selectedIndex != -1);
  show(BTN_NEXT, visible && selectionCandidates.size() > 1 && view.viewMode < 2);
  if (!visible) return;
  // Positions are worked out on every showing because the panel may have been moved or resized
  // since the last one. Hidden buttons keep their old rectangles.
  const std::vector<recti> rects =
      buttonLayout(view.panelOrigin[0], view.panelOrigin[1], view.panelWidth, view.panelHeight,
                   view.screenWidth, context->getRecommendedButtonWidth(),
                   services && services->isPortrait());
  // Rows 0..7 are the buttons in enum order; BTN_NEXT is the last rectangle.
  for (int b = 0; b < BTN_COUNT; ++b)
    if (buttons[b]) buttons[b]->setRelativePosition(rects[std::size_t(b)]);
}

// All four edges count as inside, so neighbouring rectangles can both contain a point and the
// first wins: with rows from y 0 to 20 and 20 to 40, y = 20 gives 0. The result is -1 when nothing
// is hit, including when the list is empty.
int Map2D::getSelectOffsetFromMouseInRectList(const vector2d<int>& point) const {
  for (std::size_t i = 0; i < selectionRects.size(); ++i) {
    const recti& r = selectionRects[i];
    if (point.X >= r.UpperLeftCorner.X && point.X <= r.LowerRightCorner.X &&
        point.Y >= r.UpperLeftCorner.Y && point.Y <= r.LowerRightCorner.Y)
      return int(i);
  }
  return -1;
}

// --- Notifications

void Map2D::OnPageChange() {
  OnHideGUI();
  // The long-press and create windows belong to this page: none stands over another.
  removeLongTapWin();
  if (createWindow) createWindow->setVisible(false);
  // Used up by the next terrain request in render(), not by the next frame, so it lasts through
  // frames in which no new image is needed.
  terrainAtOnce = true;
  rttZoomPending = true;
  // Maps on other pages share the render targets: the tiles may show another map now.
  rttRefreshRequested = true;
}

// This and the next two notifications draw nothing, so they cost little even when several come in
// a row. The next direct pass renews its labels because of the flag, and on the tile path it is
// one of the inputs to the decision to start again.
void Map2D::OnChartChanged() { rttZoomPending = true; }
void Map2D::OnChartStyleChanged() { rttZoomPending = true; }
void Map2D::OnProcedureChanged() { rttZoomPending = true; }
void Map2D::OnFISDataChanged(bool changed) { rttZoomPending = changed; }

// Ends whatever the user was doing with the map. View modes below 2 fall back to the home mode
// with their speed zeroed, so no leftover movement carries over; modes 2 and above stay as they
// are. Forgetting the pressed pointer keeps a later release from completing a gesture begun before
// the controls were hidden.
void Map2D::OnHideGUI() {
  if (view.viewMode < 2) {
    view.viewMode = homeViewMode;
    view.mouseSpeed[0] = view.mouseSpeed[1] = 0.0;
  }
  setButtonsVisibility(false);
  if (optionsWindow) optionsWindow->setVisible(false);
  selectionCycle = 0;
  pointerDown = false;
  controls.reTap = false;
}

// The longitude offset is wrapped to count eastwards from 0 to 360, which handles the date line:
// from 170 to -170 the difference is -340 and becomes 20. A target slightly to the west comes out
// large, so 5 seen from 10 gives 355 and not -5. Latitude is a plain signed difference.
void Map2D::panOffsetTo(const ChartPosition& target, const ChartPosition& aircraft,
                        double panOffset[2]) {
  double lon = std::fmod(target.longitude - aircraft.longitude, 360.0);
  if (lon < 0) lon += 360.0;
  panOffset[0] = lon;
  panOffset[1] = target.latitude - aircraft.latitude;
}

// Both coordinates must be present, otherwise nothing changes. The view mode is set before the
// buttons are shown because the Next button depends on it.
void Map2D::processPanelEvent(const std::string& name,
                              const std::unordered_map<std::string, std::string>& values) {
  if (view.viewMode > 2 || name != "gotoPos") return;
  const auto lon = values.find("longitude"), lat = values.find("latitude");
  if (lon == values.end() || lat == values.end()) return;
  view.viewMode = 0;
  lastInteractionTime = unsigned(getMilliSecs());
  setButtonsVisibility(true);
  ChartPosition position;
  position.longitude = readNumber(lon->second);
  position.latitude = readNumber(lat->second);
  std::printf("pos: %f, %f\n", position.longitude, position.latitude);
  if (PanelManager* panels = panelManager()) panels->setInterestingPoint(&position);
  panOffsetTo(position, view.aircraftPosition, view.panOffset);
  // The target's whole distance from the aircraft is now in panOffset, so the remainder of an
  // earlier drag would shift the map away from it.
  view.dragOffset[0] = view.dragOffset[1] = 0.0;
}

// Writes the settings in force and then makes them the user's own set, which
// applyOptimizedSettings() later returns to. With a null ini neither happens. A new display switch
// needs a line here to be saved.
void Map2D::applyCurrentConfiguration(IniFile* ini, const std::string& section) {
  if (!ini) return;
  const DisplaySettings& d = displaySettings;
  const auto flag = [&](const char* key, bool value) { ini->set(section, key, value ? "1" : "0"); };
  flag("drawNose", options.drawNose);
  ini->set(section, "noseLength", std::to_string(options.noseLength));
  flag("terrainEnable", d.terrainEnable);
  flag("lowObstacles", d.lowObstacles);
  flag("chartElements", d.chartElements);
  flag("descriptions", d.descriptions);
  flag("privateAirports", d.privateAirports);
  flag("heliports", d.heliports);
  flag("glider", d.glider);
  flag("closed", d.closed);
  flag("succeedingProcedures", d.succeedingProcedures);
  flag("lowIFR", d.lowIFR);
  flag("highIFR", d.highIFR);
  flag("airspaces", d.airspaces);
  flag("irrelevant", d.irrelevant);
  flag("marks", d.marks);
  flag("airways", d.airways);
  flag("taxiways", d.taxiways);
  flag("highways", d.highways);
  flag("railways", d.railways);
  flag("water", d.water);
  flag("coastlines", d.coastlines);
  flag("countryborders", d.countryborders);
  flag("pois", d.pois);
  flag("cities", d.cities);
  flag("peaks", d.peaks);
  std::ostringstream text;
  // The classic locale writes the decimal separator as a point, so a size of 1.25 is stored as
  // "1.25" even where the user's language uses a comma.
  text.imbue(std::locale::classic());
  text << double(options.textSize);
  ini->set(section, "textSize", text.str());
  ini->set(section, "airspacesBelow", std::to_string(options.airspacesBelow));
  ini->set(section, "trafficFilterAlt", std::to_string(options.trafficFilterAlt));
  ini->set(section, "bgType", Map2DFactory::textOfBgType(options.bgType));
  ownDisplaySettings = displaySettings;
}

void Map2D::applyOptimizedSettings(OptimizedSettings settings) {
  std::printf("applyOptimizedSettings: %d\n", int(settings));
  // The switches of the four profiles (glider, VFR, low IFR, high IFR), one character per
  // switch in block order, terrainEnable first.
  static const char* const kProfiles[4] = {"101110101001000111101111", "101100001001000111101111",
                                           "101100001100001100001000", "101100001010001100001000"};
  // Position i here belongs to character i of each profile string. In the first profile the
  // leading "10" switches terrainEnable on and lowObstacles off. Adding a switch means extending
  // this table, all four strings and both counts of 24 together, or the switches after it take
  // each other's values.
  static bool DisplaySettings::* const kBlock[24] = {
      &DisplaySettings::terrainEnable, &DisplaySettings::lowObstacles,
      &DisplaySettings::chartElements, &DisplaySettings::descriptions,
      &DisplaySettings::privateAirports, &DisplaySettings::heliports, &DisplaySettings::glider,
      &DisplaySettings::closed, &DisplaySettings::succeedingProcedures, &DisplaySettings::lowIFR,
      &DisplaySettings::highIFR, &DisplaySettings::airspaces, &DisplaySettings::irrelevant,
      &DisplaySettings::marks, &DisplaySettings::airways, &DisplaySettings::taxiways,
      &DisplaySettings::highways, &DisplaySettings::railways, &DisplaySettings::water,
      &DisplaySettings::coastlines, &DisplaySettings::countryborders, &DisplaySettings::pois,
      &DisplaySettings::cities, &DisplaySettings::peaks};
  // Profiles are numbered from 1 and the strings from 0, hence the subtraction below. A number
  // outside 1 to 4 that is not OPTIMIZED_NONE leaves the switches untouched.
  const int profile = int(settings);
  if (profile == OPTIMIZED_NONE) {
    displaySettings = ownDisplaySettings;
  } else {
    if (profile >= 1 && profile <= 4)
      for (int i = 0; i < 24; ++i) displaySettings.*kBlock[i] = kProfiles[profile - 1][i] == '1';
    ChartServices* chartSide = chartServices(context);
    if (chartSide && chartSide->getStyle2D() == 2) options.bgType = IArea::AUTO;
  }
  rttZoomPending = true;
}

// --- Zoom and layers

bool Map2D::selectedElement(int& index) const {
  // On false, index is left as it was, so callers must check the result. A negative list position
  // counts as the first: with candidates 12 and 40, position -1 gives 12, position 1 gives 40 and
  // position 2 fails.
  if (selectedIndex == -1 || selectionCandidates.empty()) return false;
  const size_t at = size_t(std::max(0, controls.indexInList));
  if (at >= selectionCandidates.size()) return false;
  index = selectionCandidates[at];
  return true;
}

bool Map2D::modifyZoom(double value, bool commit, bool relative) {
  // False means the view did not take the new zoom, and then nothing is scheduled either. Without
  // commit the zoom changes but no new content is requested; existing tiles are stretched to it
  // meanwhile.
  if (!view.modifyZoom(value, relative)) return false;
  if (commit) {
    rttZoomPending = true;
    requestTerrainImage();
    lastInteractionTime = unsigned(getMilliSecs());
    // Each committed step moves the earliest re-render further into the future, so a series of
    // quick zoom steps waits for the last one instead of paying for a full redraw at each.
    rttRefreshTime = getSecs() + view.settleDelay();
  }
  return true;
}

void Map2D::requestTerrainImage(bool atOnce) { layers->requestTerrainImage(this, atOnce); }

void Map2D::OnTerrainImageResult(const ChartPosition& northWest, const ChartPosition& southEast,
                                 irr::video::IImage* image, bool allVoid, float minimum,
                                 float average, float maximum) {
  layers->OnTerrainImageResult(northWest, southEast, image, allVoid, minimum, average, maximum);
}

void Map2D::renderBackgroundAndTerrain() {
  Map2DLayers::FrameInputs inputs;
  SensorManager* sensors = services ? services->getSensorManager() : nullptr;
  // Only readings count: a placeholder altitude would colour the relief for a height nobody
  // flies, a placeholder ground speed of 0 would switch the warning colours off.
  ISensor* altitudeSensor = sensors ? sensors->getDefaultSensor(ISensorData::ALTITUDE_DATA) : nullptr;
  ISensor* speedSensor = sensors ? sensors->getDefaultSensor(ISensorData::GROUNDSPEED_DATA) : nullptr;
  if (auto* altitude =
          dynamic_cast<Altitude_Data*>(readingOf(altitudeSensor, ISensorData::ALTITUDE_DATA)))
    if (std::isfinite(altitude->altitude)) inputs.altitude = altitude->altitude;
  if (auto* speed =
          dynamic_cast<GroundSpeed_Data*>(readingOf(speedSensor, ISensorData::GROUNDSPEED_DATA))) {
    if (std::isfinite(speed->groundSpeed)) {
      // A separate flag because 0 is a legitimate speed: the layers can tell an aircraft standing
      // still from one whose speed is unknown.
      inputs.hasGroundSpeed = true;
      inputs.groundSpeed = speed->groundSpeed;
    }
  }
  ChartServices* chartSide = chartServices(context);
  inputs.style2D = chartSide ? chartSide->getStyle2D() : 0;
  inputs.seconds = getSecs();
  inputs.terrainEnable = displaySettings.terrainEnable;
  layers->renderBackgroundAndTerrain(inputs);
}

// This and the following drawing calls pass straight on to Map2DDrawing. The map offers them
// itself because the render queue, tiles and selection are given the map as the target for the
// renderers.
void Map2D::drawSingleMapElement(int index, irr::video::ITexture* texture,
                                 const ChartPosition& position, bool rtt,
                                 const irr::core::dimension2d<irr::s32>* size, float factor,
                                 bool flag) {
  drawing->drawSingleMapElement(index, texture, position, rtt, size, factor, flag);
}

void Map2D::drawLine(const irr::core::line2d<irr::f32>& line, irr::video::ITexture* texture,
                     SColor colour, float offset, bool rtt, int thickness, bool arrow) {
  drawing->drawLine(line, texture, colour, offset, rtt, thickness, arrow);
}

bool Map2D::isMouseOverLine(const irr::core::line2d<irr::f32>& line,
                            const vector2d<irr::s32>& point) const {
  return drawing->isMouseOverLine(line, point);
}

void Map2D::drawText(const std::string& text, int x, int y, SColor colour, bool rtt,
                     const vector2d<irr::f32>& align, const SColor* background) {
  drawing->drawText(text, x, y, colour, rtt, align, background);
}

bool Map2D::handleOneTimeRenderLock(int index, bool force) {
  return drawing->handleOneTimeRenderLock(index, force);
}

void Map2D::addRGDText(const std::wstring& text, const ChartPosition& pos, double angle,
                       SColor color, double rectWidth, double rectHeight, const SColor* bgColor,
                       bool force, float scale, bool drawBackground, bool newLinesCentered,
                       float borderFactor) {
  // The direct path draws the chart in each frame but keeps its labels over several. Without this
  // test every such pass would add the same texts to the kept ones again.
  if (!labelCollection) return;
  labels->addRGDText(text, pos, angle, color, rectWidth, rectHeight, bgColor, force, scale,
                     drawBackground, newLinesCentered, borderFactor);
}

void Map2D::addRGDCallback(IRGDCallback* callback, int64_t key, const ChartPosition& pos,
                           double angle, double rectWidth, double rectHeight,
                           const irr::core::dimension2d<irr::u32>& size) {
  if (!labelCollection) return;
  labels->addRGDCallback(callback, key, pos, angle, rectWidth, rectHeight, size);
}

void Map2D::calcFinalRGDContentRect(const RGDContent& content, irr::core::vector2d<double>& centre,
                                    recti& rect) const {
  labels->calcFinalRGDContentRect(content, centre, rect);
}

void Map2D::clearLabels() { labels->clear(); }

// Renewal is due when content is marked as outdated or when the point that was central at the last
// collection has drifted too far. On an 800 by 600 panel the limit is 0.25 * 600 = 150 pixels, so
// a centre now at x = 560 is 160 away from 400 and triggers it.
bool Map2D::directPassRenewsLabels() const {
  if (rttRefreshRequested || rttZoomPending) return true;
  // The items cover what the pass drew: once the view has moved a quarter of the panel, new
  // elements have come in without a name.
  const vector2df p = view.calcScreenCoordinatesf32(labelCentre, false);
  const double limit = 0.25 * std::min(view.panelWidth, view.panelHeight);
  // A centre that no longer projects to a usable point counts as moved too far, since its distance
  // could not be judged.
  return !finitePoint(p) || std::fabs(p.X - 0.5 * view.panelWidth) > limit ||
         std::fabs(p.Y - 0.5 * view.panelHeight) > limit;
}

// Labels are drawn with the viewport covering the whole screen and receive panelRect to know their
// panel. The panel's viewport must be put back, because the traffic and own-ship steps that follow
// draw in panel coordinates.
void Map2D::drawLabels(const recti& panelRect) {
  labels->update();
  driver->setViewPort(recti(0, 0, view.screenWidth, view.screenHeight));
  labels->draw(this, panelRect);
  driver->setViewPort(panelRect);
}

Map2DRenderQueue& Map2D::renderQueue() {
  // The panel manager makes a new chart database after package changes: the pass follows it.
  IChart* source = chart();
  // Replacing the queue ends every reference returned earlier along with any unfinished pass, so
  // callers fetch it anew and do not keep it. The test for a missing queue is needed besides the
  // comparison, since a chart that is null could equal queueChart before anything was built.
  if (!queue || queueChart != source) {
    queue = std::make_unique<Map2DRenderQueue>(source, renderers, view, displaySettings, this);
    queue->chartElementAreaLimit = chartElementAreaLimit;
    // The program's clock, which tests can hold, measures the tiles' budget.
    queue->clock = getSecs;
    queue->drawProcedures = [this](bool rtt) { drawAllProcedures(rtt, 0); };
    queueChart = source;
  }
  return *queue;
}

void Map2D::renderChartContents(bool rtt) {
  // A full pass: every element adds its labels again.
  drawing->clearOneTimeRenderLocks();
  renderQueue().renderChartContents(rtt);
}

// --- Render-to-texture tiles

void Map2D::createRTTs() {
  // A failure turns tiles off, and nothing in this class turns them on again. render() tests the
  // flag after this call, so the same frame already goes on with direct drawing.
  if (!tileGrid->createRTTs()) {
    rttsEnabled = false;
    log("2D map: no render targets for the tiles, drawing directly\n");
    return;
  }
  rttZoomPending = true;
  // New tiles hold nothing of this view yet.
  rttRefreshRequested = true;
}

void Map2D::renderIntoRTTs() {
  drawing->clearOneTimeRenderLocks();
  // The pass about to start takes in the current zoom and settings, so what was pending is covered
  // by it.
  rttZoomPending = false;
  // The renderers draw for the altitude of now: confirmed from 0, the first altitude check
  // would build every grid twice.
  tileGrid->rttAltitude = aircraftAltitude();
  // False when the pass could not draw everything in its time; renderTiles() then continues it in
  // the following frames, and labels wait until it is complete.
  rttFinished = tileGrid->renderIntoRTTs(renderQueue());
}

// Gives 0 when there is no usable reading, so callers cannot tell that from sea level. The same
// value is stored when tiles are drawn and compared when their fit is checked, so both sides have
// to come from here.
double Map2D::aircraftAltitude() const {
  SensorManager* sensors = services ? services->getSensorManager() : nullptr;
  ISensor* sensor = sensors ? sensors->getDefaultSensor(ISensorData::ALTITUDE_DATA) : nullptr;
  auto* reading = dynamic_cast<Altitude_Data*>(readingOf(sensor, ISensorData::ALTITUDE_DATA));
  return reading && std::isfinite(reading->altitude) ? reading->altitude : 0.0;
}

// --- The frame

void Map2D::render(irr::core::rect<int> panelRect) {
  // The steps depend on one another: sensors before the projection, the projection before anything
  // placed by it, and the chart before what lies on top. Both early returns come before step 1, so
  // the transform mode, viewport and mip-map flag that step 18 restores are not left altered.
  if (!drawer) return;
  const Map2DStyle& style = map2dStyle(chartServices(context) ? chartServices(context)->getStyle2D() : 0);
  // A panel without area draws nothing: the view maths would divide by its size.
  if (panelRect.getWidth() <= 0 || panelRect.getHeight() <= 0) {
    if (panelRect.isValid())
      driver->draw2DRectangle(style.background, panelRect);
    return;
  }
  // 1. Transforms are reset once per frame; textures made in the frame get no mip-maps.
  drawer->setAutoResetTransformEnabled(false);
  const bool mip = driver->getTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS);
  driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);

  // 2. Sensors.
  double track = 0.0;
  bool red = false, yellow = false;
  SensorManager* sensors = services ? services->getSensorManager() : nullptr;
  if (sensors) {
    ISensor* positionSensor = sensors->getDefaultSensor(ISensorData::POSITION_DATA);
    ISensor* headingSensor = sensors->getDefaultSensor(ISensorData::HEADING_DATA);
    // Placeholders (the null sensor's defaults, a type the stream has not carried yet) are no
    // position: the map would jump to them as if the aircraft were there.
    auto* position = dynamic_cast<Position_Data*>(
        readingOf(positionSensor, ISensorData::POSITION_DATA));
    auto* heading = dynamic_cast<Heading_Data*>(readingOf(headingSensor, ISensorData::HEADING_DATA));
    // A position that is no number or out of range keeps the previous one.
    if (position && std::isfinite(position->longitude) && std::isfinite(position->latitude) &&
        position->isInRange()) {
      view.aircraftPosition.longitude = position->longitude;
      view.aircraftPosition.latitude = position->latitude;
    }
    // Unlike the position, an earlier heading is not kept: without a usable reading the track
    // stays at 0 for this frame.
    if (heading && std::isfinite(heading->heading)) track = heading->heading;
    const int positionWarning =
        positionSensor ? int(positionSensor->getWarning(ISensorData::POSITION_DATA)) : 0;
    // Once the position is at level 2 the symbol is red whatever the heading says, so the heading
    // is not asked. With the position at 1 and the heading at 2 both flags are set, and step 15
    // tests red first.
    const int headingWarning =
        (positionWarning != 2 && headingSensor) ? int(headingSensor->getWarning(ISensorData::HEADING_DATA)) : 0;
    red = positionWarning == 2 || headingWarning == 2;
    yellow = positionWarning == 1 || headingWarning == 1;
  }
  view.setTrack(track);
  // In mode 3 the view gets the track while the symbol and nose keep pointing up; in the other
  // modes the symbol itself is turned by the track.
  const float rotation = view.viewMode == 3 ? 0.f : float(track);

  // 3. Clear.
  SColor background = style.background;
  // Keeps the red, green and blue bits and replaces the opacity with 0x10, or 16 of 255:
  // 0xff204060 becomes 0x10204060.
  if (transparentMap) background = SColor((background.color & 0xffffff) | 0x10000000);
  // Comes before the viewport is narrowed because panelRect is in screen coordinates, while the
  // points drawn afterwards are measured from the panel's corner.
  driver->draw2DRectangle(background, panelRect);
  driver->setViewPort(panelRect);

  // 4. Size and projection. With tiles the spans stay those of the last re-render (the
  // tiles are stretched when the zoom changes), except that they follow a new panel size.
  const int x = panelRect.UpperLeftCorner.X, y = panelRect.UpperLeftCorner.Y;
  // Compared before setPanelRect() takes over the new size; afterwards the two would be equal and
  // tiles would never follow a resize.
  const bool resized =
      panelRect.getWidth() != view.panelWidth || panelRect.getHeight() != view.panelHeight;
  view.setPanelRect(x, y, panelRect.getWidth(), panelRect.getHeight());
  if (resized && rttsEnabled) createRTTs();
  if (!rttsEnabled || resized) view.calculateResolutionParameters();
  view.calculateViewPortParameters();

  // 5. A press held long enough opens the position menu.
  input->completeLongPress();

  // 6. Terrain image (never while the map is dragged). A page just shown or a pan just ended
  // shows its relief at once.
  if (displaySettings.terrainEnable && view.viewMode != 1 && layers->needsTerrainImage()) {
    requestTerrainImage(terrainAtOnce || getSecs() < terrainAtOnceUntil);
    terrainAtOnce = false;
  }

  // 7. Measure.
  view.calculateDegAreaOverScreenArea();

  if (rttsEnabled && tileGrid->hasTiles()) {
    renderTiles();
  } else {
    // 8b. Direct path: everything at once, then the content is complete. The label items are
    // renewed only when the view changed, not in every frame's pass.
    labelCollection = directPassRenewsLabels();
    if (labelCollection) {
      // Emptied before the pass adds its labels. The centre is remembered as a geographic position
      // and not as pixels, so that its later projection shows how far the view has moved.
      clearLabels();
      labelCentre = view.calcChartPositionFromScreenCoordinates(
          vector2df(float(0.5 * view.panelWidth), float(0.5 * view.panelHeight)), false);
    }
    renderQueue().notifyPreRTTRender();
    renderBackgroundAndTerrain();
    renderChartContents(false);
    // Collection is switched off only around the direct pass. Tile passes do not touch the switch
    // and rely on finding it on.
    labelCollection = true;
    rttRefreshRequested = false;
    rttFinished = true;
    rttZoomPending = false;
  }

  // 9. Procedure handles.
  PanelManager* panels = panelManager();
  if (!(panels && panels->isAccidentalChangeLocked()) && view.viewMode != 3)
    procedures->drawProcedureHandles();

  // 10. Labels, once the content is complete.
  if (rttFinished) drawLabels(panelRect);

  // 11. Traffic.
  overlays->drawTraffic(panelRect, style);

  // 12. Selection at the cross.
  if (view.viewMode == 0 || view.viewMode == 1) overlays->updateSelection(panelRect, rttRefreshRequested);

  // 13. Glides.
  if (view.viewMode == 0) overlays->glide(getSecs());

  // 14. Own-ship point and nose.
  vector2di ownShip;
  if (view.viewMode == 3) {
    // Puts the aircraft three quarters of the way down, so more of the map lies ahead of it than
    // behind: in a panel 600 high it stands at y = 450.
    const int w = view.panelWidth, h = view.panelHeight;
    ownShip = vector2di(w / 2, int(h / 2 + 0.25 * h));
  } else {
    // If the position cannot be projected to a usable point, the symbol goes to the middle of the
    // panel, since rounding such a value to int would be undefined.
    const vector2df p = view.calcScreenCoordinatesf32(view.aircraftPosition, false);
    ownShip = finitePoint(p) ? vector2di(roundAway(p.X), roundAway(p.Y))
                             : vector2di(view.panelWidth / 2, view.panelHeight / 2);
  }
  // Drawn before the own ship so that the line starts underneath the symbol.
  if (options.drawNose && options.noseLength > 0) drawNose(ownShip, rotation);

  // 15. Own ship.
  if (red)
    drawer->setColor(SColor(0xffff0000));
  else if (yellow)
    drawer->setColor(SColor(0xffffff00));
  if (textures[TEX_PLANE])
    drawer->draw(textures[TEX_PLANE], vector2df(float(ownShip.X), float(ownShip.Y)),
                 vector2df(float(planeSize.Width), float(planeSize.Height)), -rotation,
                 vector2df(0.5f, 0.5f));
  // The warning colour stays set in the drawer, so white has to return before the overlays are
  // drawn or they would be tinted as well.
  drawer->setColor(SColor(0xffffffff));

  // 16. Drawing indicator.
  if (rttRefreshRequested || !rttFinished) drawDrawingIndicator(panelRect);

  // 17. On-map controls and the free mode's overlays.
  overlays->drawControls(panelRect, style, track, rttRefreshRequested);

  // 18. End.
  drawer->setAutoResetTransformEnabled(true);
  drawer->reset2DTransforms();
  // The separator below takes panelRect in screen coordinates, so the full viewport has to be back
  // first.
  driver->setViewPort(recti(0, 0, view.screenWidth, view.screenHeight));
  driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, mip);
  if (panels) panels->drawPanelSeperator(panelRect, SColor(0x80000000));
}

void Map2D::renderTiles() {
  // 8a. The chart content lives in the tiles: restarted, continued within a growing budget,
  // drawn over the backgrounds, and re-rendered once it no longer serves the view.
  if (rttRefreshRequested) {
    // The new pass adds its labels again, so the old ones must go before it starts and not after,
    // when the new ones would be lost with them.
    clearLabels();
    renderIntoRTTs();
    rttRefreshRequested = false;
    if (view.viewMode == 0) lastInteractionTime = unsigned(getMilliSecs());
    rttRefreshTime = getSecs() + view.settleDelay();
    rttContinueCount = 0;
    std::printf("currentDegAreaOverScreenArea: %f\n", view.currentDegAreaOverScreenArea);
  } else if (!rttFinished) {
    ++rttContinueCount;
    rttFinished =
        tileGrid->continueRTTRender(renderQueue(), Map2DTiles::continueBudget(rttContinueCount));
  }
  renderBackgroundAndTerrain();
  tileGrid->drawRTTs();
  // Handed over as a function so that the decision can ask for this comparison when it needs it,
  // without its cost being paid beforehand in each frame.
  const auto fitting = [this] {
    return tileGrid->areRTTsFitting(aircraftAltitude(), chart(), renderQueue());
  };
  const bool twoFingers = input && input->twoFingersDown();
  const Map2DTiles::AfterDrawing next =
      Map2DTiles::afterDrawing(view.currentDegAreaOverScreenArea, chartElementAreaLimit, twoFingers,
                               rttZoomPending, fitting, rttFinished, getSecs(), rttRefreshTime);
  // Only sets the flag; the pass itself starts in the next frame. The present frame still shows
  // the old tiles, and step 16 puts the drawing notice over them before the longer work begins.
  if (next.restart) rttRefreshRequested = true;
  if (next.drawProcedures) drawAllProcedures(false, 7);
}

void Map2D::drawNose(const vector2di& ownShip, float rotation) {
  const units::UnitConverter& units = panelUnits(services);
  const uint32_t distanceUnit = units.getDefaultUnit(units::DISTANCE);
  const bool metric = distanceUnit == units::METER || distanceUnit == units::KM;
  // Metres and kilometres use a unit of one kilometre, and every other distance unit uses the
  // nautical mile of 1852 metres.
  const double unit = metric ? 1000.0 : 1852.0;
  // The artwork is sized for a reference height of 500 pixels. At 790.57 the factor is about 1.58,
  // so a texture 10 pixels high is drawn 16 high.
  const double s = referenceHeight / 500.0;
  const double length = options.noseLength * view.zoom * unit;
  const double r = rotation / 57.29577950560105;
  const double sinR = std::sin(r), cosR = std::cos(r);
  if (irr::video::ITexture* nose = textures[TEX_NOSE]) {
    const vector2di end(roundAway(ownShip.X + length * sinR), roundAway(ownShip.Y - length * cosR));
    drawer->drawLine(nose, ownShip, end, roundAway(nose->getOriginalSize().Height * s), 0.5f);
  }
  // Starts at 1 because the aircraft covers the origin and stops before the end of the line. A
  // length of 10 gives marks 1 to 9, with the big one at 5.
  for (int i = 1; i < options.noseLength; ++i) {
    irr::video::ITexture* mark = textures[i % 5 == 0 ? TEX_NOSE_SEGMENT_BIG : TEX_NOSE_SEGMENT];
    if (!mark) continue;
    const double d = i * view.zoom * unit;
    const vector2df at(float(roundAway(ownShip.X + d * sinR)), float(roundAway(ownShip.Y - d * cosR)));
    const irr::core::dimension2du size = mark->getOriginalSize();
    drawer->draw(mark, at, vector2df(float(roundAway(size.Width * s)), float(roundAway(size.Height * s))),
                 90.f - rotation, vector2df(0.5f, 0.5f));
  }
}

void Map2D::drawDrawingIndicator(const recti& panelRect) {
  // The box is computed in screen coordinates, so the whole screen becomes the viewport until the
  // end, where the panel's is restored for the steps after it.
  driver->setViewPort(recti(0, 0, view.screenWidth, view.screenHeight));
  const int cx = panelRect.UpperLeftCorner.X + panelRect.getWidth() / 2;
  const int cy = panelRect.UpperLeftCorner.Y + panelRect.getHeight() / 4;
  const int bw = int(1.25 * context->getRecommendedButtonWidth());
  // The divisor is the box's width over its height: a recommended width of 100 gives bw = 125 and
  // bh = int(41.02) = 41.
  const int bh = int(bw / 3.0476190476190474);
  const recti box(cx - bw / 2, cy - bh / 2, cx + bw / 2, cy + bh / 2);
  if (drawingTexture) drawingTexture->drawButton(box, nullptr, nullptr, false);
  PanelManager* panels = panelManager();
  if (FlexibleFont* font = panels ? panels->getFlexibleFont() : nullptr) {
    // The default scale belongs to the font object shared through the panel manager. It is saved
    // and put back, or other text drawn with this font would take on the size fitted to this box.
    const vector2df scale = font->getDefaultScale();
    const irr::core::dimension2du space(irr::u32(0.8 * box.getWidth()), irr::u32(0.8 * box.getHeight()));
    if (space.Width > 0 && space.Height > 0) {
      const float optimal = font->calculateOptimalScale(L"Drawing...", space);
      font->setDefaultScale(vector2df(optimal, optimal));
      font->draw(L"Drawing...", box, SColor(0xff000000), true, true, &panelRect);
      font->setDefaultScale(scale);
    }
  }
  driver->setViewPort(panelRect);
}

bool Map2D::renderOnTop(int step, const recti& rect) {
  // Step 1 is the one that draws, so the dragged leg's overlay appears once however many steps are
  // run. The other steps report success without doing anything.
  if (step != 1) return true;
  driver->setViewPort(rect);
  ChartServices* chartSide = chartServices(context);
  procedures->drawDragOverlay(rect, map2dStyle(chartSide ? chartSide->getStyle2D() : 0).dragHandleTint);
  driver->setViewPort(recti(0, 0, view.screenWidth, view.screenHeight));
  return true;
}

// The drop-downs and the options GUI get the event before the input part does, because handling it
// there can end this object. Work added to this method therefore belongs above the return.
bool Map2D::processEvent(irr::SEvent event) {
  if (event.EventType == irr::EET_GUI_EVENT) {
    // The engine's drop-downs have no item height: their open lists get one a finger can hit.
    fitDropDownItemHeight(createTypes, context->getRecommendedButtonHeight());
    auto background = optionControls.find("cbackground");
    if (background != optionControls.end())
      fitDropDownItemHeight(background->second, background->second->getRelativePosition().getHeight());
    if (optionsGui && optionsWindow && optionsWindow->isVisible()) optionsGui->Update(event.GUIEvent);
  }
  // A reload of the screen by "apply to all" deletes this panel: nothing may follow.
  return input->processEvent(event);
}

// --- The flight plan on the map and the long-press window

void Map2D::createFlightPlanParts() {
  Map2DProcedures::Services plan;
  plan.drawer = drawer;
  plan.driver = driver;
  plan.font = [this]() -> FlexibleFont* {
    PanelManager* panels = panelManager();
    return panels ? panels->getFlexibleFont() : nullptr;
  };
  plan.units = services ? services->getUnitConverter() : nullptr;
  plan.course = textures[TEX_COURSE];
  plan.entry = textures[TEX_ENTRY];
  plan.proceeding = textures[TEX_PROCEEDING];
  plan.knob = textures[TEX_PROCNOB];
  plan.garbage = textures[TEX_GARBAGE];
  plan.drag = textures[TEX_DRAG];
  plan.line = textures[TEX_LINE];
  plan.procedures = [this] { return services ? services->getProcedureManager() : nullptr; };
  plan.chart = [this] { return chart(); };
  plan.renderers = renderers;
  plan.map = this;
  // Read at the time of use, with the same rule as aircraftAltitude(): 0 when there is no finite
  // reading.
  plan.altitude = [this] {
    SensorManager* sensors = services ? services->getSensorManager() : nullptr;
    ISensor* sensor = sensors ? sensors->getDefaultSensor(ISensorData::ALTITUDE_DATA) : nullptr;
    auto* altitude = dynamic_cast<Altitude_Data*>(readingOf(sensor, ISensorData::ALTITUDE_DATA));
    return altitude && std::isfinite(altitude->altitude) ? altitude->altitude : 0.0;
  };
  plan.changesLocked = [this] {
    PanelManager* panels = panelManager();
    return panels && panels->isAccidentalChangeLocked();
  };
  plan.setButtonsVisibility = [this](bool visible) { setButtonsVisibility(visible); };
  plan.recommendedButtonWidth = context->getRecommendedButtonWidth();
  plan.recommendedButtonHeight = context->getRecommendedButtonHeight();
  procedures = std::make_unique<Map2DProcedures>(view, displaySettings, plan);

  Map2DLongPress::Services menu;
  menu.env = device->getGUIEnvironment();
  menu.screenWidth = view.screenWidth;
  menu.screenHeight = view.screenHeight;
  menu.recommendedButtonWidth = context->getRecommendedButtonWidth();
  menu.recommendedButtonHeight = context->getRecommendedButtonHeight();
  menu.portrait = services && services->isPortrait();
  menu.buttonStyle = [this](const char* name) {
    PanelManager* panels = panelManager();
    Skin* skin = panels ? panels->getSkin() : nullptr;
    return skin ? int(skin->getButtonStyle(name)) : -1;
  };
  menu.chart = [this] { return chart(); };
  // Copies the function from plan, which was passed above without being moved from and so still
  // holds it. Both parts thus look up the procedure manager in the same way.
  menu.procedures = plan.procedures;
  menu.renderers = renderers;
  menu.units = services ? services->getUnitConverter() : nullptr;
  menu.candidates = [this](const ChartPosition& position) {
    std::vector<int> indices;
    IChart* source = chart();
    if (!source) return indices;
    // The press point as the renderers' hit tests take it: screen pixels, like a tap.
    const vector2df p = view.calcScreenCoordinatesf32(position, false);
    if (!finitePoint(p)) return indices;
    Map2DSelection selection(renderQueue(), renderers, this);
    for (const Map2DSelection::Candidate& c : selection.collect(
             source, vector2di(roundAway(p.X), roundAway(p.Y)) + panelOrigin(), position))
      indices.push_back(c.second);
    return indices;
  };
  menu.showDetails = [this](int index) {
    if (PanelManager* panels = panelManager()) panels->showDetails(index);
  };
  menu.holdResizes = [this](bool hold) {
    PanelManager* panels = panelManager();
    // The environment's function may be unset, and calling an empty one would fail, so it is
    // tested before the call.
    if (panels && panels->getEnvironment().holdResizes) panels->getEnvironment().holdResizes(hold);
  };
  menu.log = [this](const std::string& line) { log(line); };
  longPress = std::make_unique<Map2DLongPress>(menu);
}

void Map2D::drawAllProcedures(bool rtt, int maxCount) { procedures->drawAllProcedures(rtt, maxCount); }

void Map2D::drawProcedure(IProcedure* procedure, bool rtt, bool succeeding) {
  procedures->drawProcedure(procedure, rtt, succeeding);
}

IProcedure* Map2D::getDraggableProcedure(const vector2df& point, float maxDistance, IProcedure** next) {
  return procedures->getDraggableProcedure(point, maxDistance, next);
}

IProcedure* Map2D::getClosestProcedure(const vector2df& point, float maxDistance, IProcedure** next) {
  return procedures->getClosestProcedure(point, maxDistance, next);
}

void Map2D::determineDragPosAndSnap() { procedures->determineDragPosAndSnap(); }

bool Map2D::beginProcedureDrag(const vector2df& point) {
  // A refused start returns before the home mode is saved, so the user's mode is left alone when
  // no leg was hit.
  if (!procedures->beginProcedureDrag(point)) return false;
  // The map follows the aircraft north-up while a leg is held, and returns there afterwards.
  homeViewModeBeforeDrag = homeViewMode;
  homeViewMode = 2;
  return true;
}

void Map2D::moveProcedureDrag(const vector2df& point) { procedures->moveProcedureDrag(point); }

void Map2D::endProcedureDrag(const vector2df& point, bool insidePanel) {
  procedures->endProcedureDrag(point, insidePanel);
}

void Map2D::cancelProcedureDrag() {
  // Tested before the cancel below, which ends the drag and with it the answer. Restoring without
  // a drag would bring back a mode saved by some earlier one.
  if (procedures->isDragging()) homeViewMode = homeViewModeBeforeDrag;
  procedures->cancelProcedureDrag();
}

bool Map2D::isProcedureDragged() const { return procedures->isDragging(); }

void Map2D::askForDirect(const ChartPosition& position) {
  // Has to come first: the close button registered below belongs to the window this call prepares.
  longPress->askForDirect(position);
  // The back key and Escape close it as its Close does.
  setKeyCloseButton(longPress->longTapWindow, longPress->longTapCloseButton);
}

void Map2D::processLangTapGUIEvents(const irr::SEvent::SGUIEvent& event) {
  longPress->processLangTapGUIEvents(event);
}

void Map2D::removeLongTapWin() { longPress->removeLongTapWin(); }

// Needs the input, the procedures and the long-press menu to exist. The drag handlers go through
// this class and not straight to procedures, because beginProcedureDrag() and
// cancelProcedureDrag() also switch the home view mode and put it back.
void Map2D::connectInputToFlightPlan() {
  Map2DInput::Legs& legs = input->legs;
  legs.beginProcedureDrag = [this](const vector2df& p) { return beginProcedureDrag(p); };
  legs.moveProcedureDrag = [this](const vector2df& p) { moveProcedureDrag(p); };
  legs.endProcedureDrag = [this](const vector2df& p, bool inside) { endProcedureDrag(p, inside); };
  legs.cancelProcedureDrag = [this] { cancelProcedureDrag(); };
  legs.isProcedureDragged = [this] { return isProcedureDragged(); };
  legs.askForDirect = [this](const ChartPosition& p) { askForDirect(p); };
  legs.processLangTapGUIEvents = [this](const irr::SEvent::SGUIEvent& e) {
    processLangTapGUIEvents(e);
  };
  legs.newProcedure = [this](int index) { longPress->chooseProcedure(index); };
}
