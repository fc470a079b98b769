#ifndef MAP3D_H_INCLUDED
#define MAP3D_H_INCLUDED

#include "ChartPosition.h"
#include "IPanel.h"
#include "Map3DElements.h"
#include "Map3DInput.h"
#include "Map3DLabels.h"
#include "Map3DOverlay.h"
#include "Map3DOverlayInputs.h"
#include "Map3DRenderNode.h"
#include "Map3DSettings.h"
#include "Map3DView.h"
#include "Map3DViewArea.h"

#include <irrlicht.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class Drawer2D;
class GUI;
class IChart;
class IChartElementRenderer;
class Map3DGates;
class Map3DMeshes;
class ICommonAppContext;
class IProcedure;
class PanelServices;
class TerrainManager;
class Traffic_Data;

// The 3D synthetic view: terrain around the aircraft from the pilot's seat (or a chase camera
// behind the own-ship model), coloured by height and proximity and fogged, with chart elements
// and their labels, the gates of the active leg, traffic and the own ship in its warning
// colour. Every node is drawn explicitly in a fixed order and is visible only while the panel
// draws, so no other view shows it. Main thread only: nodes are made and dropped here.
class Map3D : public IPanel {
 public:
  // 0 chase view, 1 pilot view, 2 pilot view zoomed.
  enum ViewMode { CHASE = 0, PILOT = 1, PILOT_ZOOMED = 2 };

  Map3D(ICommonAppContext* context, const Map3DSettings& settings);
  ~Map3D() override;

  Map3D(const Map3D&) = delete;
  Map3D& operator=(const Map3D&) = delete;

  void OnPageChange() override { OnHideGUI(); }
  void render(irr::core::rect<int> rect) override;
  // Mouse, touch and the clicks of its buttons and options window; false only for the plus,
  // minus, centre, Ok and apply-to-all clicks.
  bool processEvent(irr::SEvent event) override { return input->processEvent(event); }
  std::string getName() override { return "3D-Map"; }
  void OnHideGUI() override;
  void OnTerrainNodesDelete() override;
  void OnTerrainMeshExchanged() override;
  void OnWideTerrainNodesDelete() override;
  void OnWideTerrainMeshExchanged() override;
  void OnProcedureNodesDelete() override;
  void OnProcedureMeshExchanged() override;
  void applyOptimizedSettings(OptimizedSettings profile) override {
    input->applyOptimizedSettings(profile);
  }
  // Writes the eleven keys the options change and makes the current layers the view's own.
  void applyCurrentConfiguration(IniFile* ini, const std::string& section) override;

  // --- What the chart element renderers use while the frame draws.
  // The aircraft's altitude (metres) and position of the current frame.
  double& getAltitude() { return altitude; }
  ChartPosition& getPosition() { return position; }
  // The layers in effect.
  const Map3DLayers& getLayers() const { return switches.current; }
  // Draws the node at once with the driver's current state.
  void renderNode(irr::scene::ISceneNode* node) { nodeRenderer.render(node); }
  // Queues a label for the end of the element pass; the colours are copied (null: derived).
  void renderLabel(const std::string& text, const ChartPosition& where, double altitude,
                   double topAltitude, int offset, bool pole, irr::video::SColor* textColour,
                   bool background, irr::video::SColor* backgroundColour, double distance) {
    labels.renderLabel(text, where, altitude, topAltitude, offset, pole, textColour, background,
                       backgroundColour, distance);
  }
  // Whether the position lies in the view area of the current frame; the west edge is outside.
  bool isInside(const ChartPosition& where) const { return viewArea.isInside(where); }
  // Fits a vertical tape rectangle into the panel's height less the margin.
  void correctPFDRect(irr::core::rect<int>& tape, int margin) const {
    ::correctPFDRect(tape, margin, panelRect.UpperLeftCorner.Y, panelRect.getHeight(),
                     settings.pfdVertRatio);
  }

  // --- State for the overlay, the input and tests.
  int getViewMode() const { return viewMode; }
  void setViewMode(int mode) { viewMode = mode; }
  // The chase view's distance parameter: the camera stands 2 model sizes behind the model
  // less this (metres).
  double getChaseDistance() const { return chaseDistance; }
  void setChaseDistance(double distance) { chaseDistance = distance; }
  double getZoom() const { return zoom; }
  float getFieldOfView() const { return fieldOfView; }
  float getUserYaw() const { return userYaw; }
  float getUserPitch() const { return userPitch; }
  float getDragYaw() const { return dragYaw; }
  float getDragPitch() const { return dragPitch; }
  bool areButtonsShown() const { return buttonsShown; }
  const Map3DLayerSwitches& getLayerSwitches() const { return switches; }
  const Map3DViewArea& getViewArea() const { return viewArea; }
  const Map3DLabels& getLabels() const { return labels; }
  const irr::core::rect<int>& getPanelRect() const { return panelRect; }
  irr::scene::ICameraSceneNode* getCamera() const { return camera; }
  irr::scene::IMeshSceneNode* getOwnShipNode() const { return ownShipNode; }
  irr::scene::IMeshSceneNode* getTrafficNode() const { return trafficNode; }
  irr::scene::IMeshSceneNode* getNearTerrainNode() const;
  irr::scene::IMeshSceneNode* getWideTerrainNode() const;
  irr::gui::IGUIWindow* getOptionsWindow() const { return optionsWindow; }
  // An element of the options window by its id; null without the window.
  irr::gui::IGUIElement* getOptionElement(const std::string& id) const;
  const Map3DSettings& getSettings() const { return settings; }
  // The safety height of the last frame: terrain nearby plus 110 m, raised by obstacles.
  double getSafetyHeight() const { return safetyHeight; }
  // The six buttons in the order QNH, plus, centre, minus, options, help.
  const std::array<irr::gui::IGUIButton*, 6>& getButtons() const { return buttons; }
  // What the flight-data overlay showed in the last frame.
  const Map3DOverlay::Records& getOverlayRecords() const { return overlayRecords; }

 private:
  // Sensor values of one frame; a record that is missing or not finite keeps the last value.
  struct FrameInputs {
    bool hasAttitude = false;
    Matrix3x3 attitude;
    bool hasAltitude = false;  // an altitude reading came with this frame
    int warningLevel = 0;
    bool hasGroundSpeed = false;
    double groundSpeed = 0.0;  // knots
  };

  irr::scene::IMeshSceneNode* addModelNode(const std::string& path, bool scaleToModelSize);
  irr::video::ITexture* texture(const std::string& path);
  void createButtons();
  void createOptionsWindow();

  FrameInputs readSensors();
  void placeCamera(const FrameInputs& in, float cameraAltitude);
  void colourOwnShip(int warningLevel);
  void setTerrainShaderConstants(TerrainManager* terrain, const FrameInputs& in);
  void drawTerrain(TerrainManager* terrain);
  void drawTerrainNode(irr::scene::IMeshSceneNode* node, const ChartPosition& meshPosition,
                       const irr::core::matrix4& view);
  void drawTraffic();
  // The chart elements with their labels, then the tunnel or the gates of the current leg.
  void renderSceneElements();
  // The flight-data overlay (tapes, bank, track bar, heading) over the scene, and the panel's
  // frame line.
  void renderOverlay(const irr::core::rect<int>& rect);
  void loadOverlayResources();
  void updateOverlayFonts();
  Map3DOverlay::Settings overlaySettings() const;
  void setVisible(bool visible);
  TerrainManager* terrainManager() const;

  ICommonAppContext* context;
  PanelServices* services;
  irr::IrrlichtDevice* device;
  irr::video::IVideoDriver* driver;
  irr::scene::ISceneManager* smgr;
  irr::gui::IGUIEnvironment* env;
  irr::scene::ISceneCollisionManager* collisions;
  Drawer2D* drawer;
  Map3DSettings settings;
  Map3DLayerSwitches switches;

  Map3DRenderNode nodeRenderer;
  irr::scene::IMeshSceneNode* ownShipNode = nullptr;
  irr::scene::IMeshSceneNode* trafficNode = nullptr;
  irr::scene::ICameraSceneNode* camera = nullptr;
  irr::scene::ILightSceneNode* light = nullptr;
  irr::scene::ISceneNode* skyNode = nullptr;
  irr::core::aabbox3df trafficBox;
  float modelScale = 1.f;
  // The terrain and tunnel nodes, and the gates of the current leg.
  std::unique_ptr<Map3DMeshes> meshes;
  std::unique_ptr<Map3DGates> gates;
  Map3DLabels labels;

  irr::video::ITexture* whiteTexture = nullptr;
  irr::video::ITexture* roundLineTexture = nullptr;
  irr::video::ITexture* trafficTexture = nullptr;
  irr::video::ITexture* detailTexture = nullptr;
  irr::video::ITexture* gradientTexture = nullptr;
  irr::video::E_MATERIAL_TYPE solidMaterial;
  irr::video::E_MATERIAL_TYPE terrainMaterial;
  irr::video::E_MATERIAL_TYPE vertexAlphaMaterial;
  irr::video::E_MATERIAL_TYPE vertexAndTextureColourMaterial;

  std::array<irr::gui::IGUIButton*, 6> buttons{};
  bool buttonsShown = false;
  bool pressed = false;
  uint32_t buttonsShownTime = 0;
  std::unique_ptr<GUI> optionsGUI;
  irr::gui::IGUIWindow* optionsWindow = nullptr;

  irr::core::rect<int> panelRect;
  irr::core::dimension2du screenSize;
  double screenScale;
  double heading = 0.0;
  double altitude = 0.0;
  ChartPosition position{9.1, 48.52};
  Map3DViewArea viewArea;
  double safetyHeight = 0.0;
  IChart* chart = nullptr;
  IChartElementRenderer** renderers = nullptr;
  Map3DElements elements;

  std::unique_ptr<Map3DOverlay> overlay;
  Map3DOverlayInputs overlayInputs;
  Map3DOverlay::Records overlayRecords;

  int viewMode = PILOT;
  float fieldOfView = 1.2217305f;  // 70°
  double chaseDistance;
  float userPitch = 0.f, userYaw = 0.f;
  float dragPitch = 0.f, dragYaw = 0.f;
  double zoom = 0.0;
  std::unique_ptr<Map3DInput> input;
};

#endif
