/*
 * Builds the nodes, textures, materials and controls of the 3D view once and then draws them frame
 * by frame. A frame reads the sensors, places the camera, and draws terrain, chart elements,
 * traffic and overlay in that order, with the depth buffer cleared after the chart elements. The
 * scene's horizontal origin is the own aircraft, with altitude as Y, so terrain and tunnel nodes
 * are moved in each frame while the aircraft stays at X = Z = 0. Position, altitude and heading
 * are members that outlive the frame. The meshes, user input, gates and overlay sit in helper
 * objects that the view owns.
 */
#include "Map3D.h"

#include "AirData.h"
#include "Aircraft.h"
#include "AircraftManager.h"
#include "ChartServices.h"
#include "Drawer2D.h"
#include "GUI.h"
#include "GUIUtils.h"
#include "Geodesy.h"
#include "InstrumentReadings.h"
#include "IChart.h"
#include "ICommonAppContext.h"
#include "IniFile.h"
#include "Instrument.h"
#include "IrrCompat.h"
#include "Map3DGates.h"
#include "Map3DInput.h"
#include "Map3DMeshes.h"
#include "MaterialManager.h"
#include "MaterialManagerServices.h"
#include "MaterialServices.h"
#include "OGLES2TerrainCB.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "ProcedureManager.h"
#include "SensorManager.h"
#include "Skin.h"
#include "TerrainManager.h"
#include "Timing.h"
#include "UnitConverter.h"
#include "records/Acceleration_Data.h"
#include "records/Altitude_Data.h"
#include "records/Attitude_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"
#include "records/traffic/TrafficWarning.h"
#include "records/traffic/Traffic_Data.h"

#include <algorithm>
#include <cmath>
#include <optional>

using irr::core::rect;
using irr::core::vector2di;
using irr::core::vector3df;
using irr::video::SColor;

namespace {

// The options window's elements by their ids in the GUI file; the view needs every one.
const char* const kOptionIds[16] = {"toptions",
                                    "cterrain",
                                    "clowObstacles",
                                    "cprivateAirports",
                                    "cheliports",
                                    "cglider",
                                    "cclosed",
                                    "clowIFR",
                                    "chighIFR",
                                    "cstandAlone",
                                    "crenderTrueMagHeading",
                                    "boptCancel",
                                    "boptHelp",
                                    "boptOk",
                                    "bapplyall",
                                    "ctrueairspeed"};

// The default sensor's record of the type when it holds a reading: a placeholder (the null
// sensor's defaults, a type the stream has not carried yet) would place the camera, the own
// ship and the proximity colours as if it were a value.
template <typename Record>
Record* record(SensorManager* sensors, ISensorData::Type type) {
  // The cast also gives null for a record of another class, so callers need a single test.
  return dynamic_cast<Record*>(defaultReading(sensors, type));
}

// Without a sensor manager or a sensor of the type the level is 0.
int warningOf(SensorManager* sensors, ISensorData::Type type) {
  ISensor* sensor = sensors ? sensors->getDefaultSensor(type) : nullptr;
  return sensor ? int(sensor->getWarning(type)) : 0;
}

IChartElementRenderer** rendererTable(ICommonAppContext* context) {
  ChartServices* charts = chartServices(context);
  return charts ? charts->getChartElementRenderer() : nullptr;
}

vector3df rotationDegrees(const Matrix3x3& m) {
  // 1.8.5 takes no scale here; the matrices are pure rotations.
  return Matrix3x32Matrix4x4(m).getRotationDegrees();
}

}  // namespace

// A model, an options window or an overlay that cannot be made leaves a null pointer, which the
// frame code tests. Camera, light and sky node are used without a test. Inside this body
// `settings` is the parameter, not the member of the same name.
Map3D::Map3D(ICommonAppContext* context, const Map3DSettings& settings)
    : context(context),
      services(panelServices(context)),
      device(context->getIrrlichtDevice()),
      driver(device->getVideoDriver()),
      smgr(device->getSceneManager()),
      env(device->getGUIEnvironment()),
      collisions(smgr->getSceneCollisionManager()),
      drawer(context->getDrawer()),
      settings(settings),
      switches(settings.layers),
      nodeRenderer(device->getTimer(), driver),
      renderers(rendererTable(context)),
      elements(this, renderers) {
  screenSize = driver->getScreenSize();
  panelRect = rect<int>(0, 0, int(screenSize.Width), int(screenSize.Height));
  // The geometric mean of the two sides: 1920 by 1080 gives 1440. It does not change when the
  // screen is turned.
  screenScale = std::sqrt(double(screenSize.Width) * double(screenSize.Height));

  solidMaterial = namedMaterialType(context, "Solid");
  terrainMaterial = namedMaterialType(context, "Terrain");
  const irr::video::E_MATERIAL_TYPE aircraftMaterial = namedMaterialType(context, "Aircraft");

  ownShipNode = addModelNode("media/plane.b3d", true);
  whiteTexture = texture("media/white.png");
  texture("media/whiteAA.png");
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  // The function captures `this` and is handed to the gates, so they must not outlive the view;
  // the destructor drops them.
  auto log = [this](const std::string& line) {
    if (services) services->writeLog(line);
  };
  gates = std::make_unique<Map3DGates>(
      smgr, panels ? panels->getMeshHWMapped(context->getPath("media/rect.b3d").c_str()) : nullptr,
      solidMaterial, whiteTexture, 50.0 * settings.modelSize, log);

  // The last argument makes this the active camera at once. render later activates it for the
  // length of a frame and then puts the previous one back.
  camera = smgr->addCameraSceneNode(nullptr, vector3df(0, 0, 0), vector3df(0, 0, 100), -1, true);
  // A view range of 50000 puts the far plane at 100000. The wide terrain is drawn at a tenth of
  // its size and so may reach ten times as far.
  camera->setFarValue(float(2.0 * settings.viewRange));
  camera->setNearValue(1.0f);
  camera->setPosition(vector3df(0, 0, -2.f * settings.modelSize));
  camera->setTarget(ownShipNode ? ownShipNode->getPosition() : vector3df(0, 0, 0));

  light = smgr->addLightSceneNode(nullptr, vector3df(0, 0, 0),
                                  irr::video::SColorf(1.f, 1.f, 1.f, 1.f), 100.f, -1);
  light->setRadius(2.f * settings.modelSize);

  // Sky textures are seen whole: no mipmaps.
  const bool mipmaps = driver->getTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS);
  driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
  if (settings.useSkyBox) {
    irr::video::ITexture* front = texture("media/sky_front.png");
    skyNode =
        smgr->addSkyBoxSceneNode(texture("media/sky_top.png"), texture("media/sky_bottom.png"),
                                 front, front, front, front, nullptr, -1);
  } else {
    // An empty node in place of the sky box lets the rest of the class use skyNode without a null
    // test. It has no materials, so the loop below does nothing for it.
    skyNode = smgr->addEmptySceneNode(nullptr, -1);
  }
  for (irr::u32 i = 0; i < skyNode->getMaterialCount(); ++i)
    compat::depthOff(skyNode->getMaterial(i));
  // The flag belongs to the driver and not to a texture, so it has to be put back or later
  // textures would lose their mipmaps too.
  driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, mipmaps);

  createButtons();
  // A model size of 20 gives -39.
  chaseDistance = 1.0 - 2.0 * settings.modelSize;
  if (panels) chart = panels->getChart();

  detailTexture = texture("media/detailmap3.jpg");

  if (ownShipNode) {
    for (irr::u32 i = 0; i < ownShipNode->getMaterialCount(); ++i) {
      irr::video::SMaterial& m = ownShipNode->getMaterial(i);
      m.MaterialType = aircraftMaterial;
      // With ECM_NONE the lighting takes its colours from the material instead of the vertices,
      // which is what lets colourOwnShip recolour the model.
      m.ColorMaterial = irr::video::ECM_NONE;
      m.Lighting = true;
    }
  }
  trafficTexture = texture("media/traffic3d.png");
  trafficNode = addModelNode("media/traffic.b3d", false);
  if (trafficNode) {
    // This is the box of the unscaled mesh. drawTraffic divides by its height to get a scale, so
    // it must not be taken from the node after scaling.
    trafficBox = trafficNode->getBoundingBox();
    if (!(trafficBox.MaxEdge.Y - trafficBox.MinEdge.Y > 0.f)) {
      // The marker's size is divided by the model's height.
      if (services) services->writeLog("3D view: the model media/traffic.b3d has no height\n");
      // Removing the node from the scene may free it, so the pointer is cleared at once; the later
      // code takes null as no model.
      trafficNode->remove();
      trafficNode = nullptr;
    }
  }
  if (trafficNode) {
    for (irr::u32 i = 0; i < trafficNode->getMaterialCount(); ++i) {
      irr::video::SMaterial& m = trafficNode->getMaterial(i);
      m.MaterialType = aircraftMaterial;
      m.ColorMaterial = irr::video::ECM_NONE;
      m.Lighting = false;
    }
  }

  driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
  gradientTexture = texture("media/terrainGradient.png");
  driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, mipmaps);

  createOptionsWindow();
  roundLineTexture = texture("media/roundline.png");
  loadOverlayResources();
  vertexAlphaMaterial = namedMaterialType(context, "VertexAlpha");
  vertexAndTextureColourMaterial = namedMaterialType(context, "VertexAndTextureColor");

  Map3DMeshEnvironment meshEnvironment;
  meshEnvironment.scene = smgr;
  meshEnvironment.driver = driver;
  meshEnvironment.terrainMaterial = terrainMaterial;
  meshEnvironment.solidMaterial = solidMaterial;
  meshEnvironment.white = whiteTexture;
  // The address of the live switch is passed, not its value, so a change of the layer is seen
  // without a message. The switches must therefore outlive the meshes object.
  meshEnvironment.terrainLayer = &switches.current.terrain;
  // The procedure manager is asked for at the time of the call and not stored. The function holds
  // a copy of the services pointer and does not depend on this object.
  meshEnvironment.sources = Map3DMeshSources::of(panels, [services = services] {
    return services ? services->getProcedureManager() : nullptr;
  });
  meshes = std::make_unique<Map3DMeshes>(std::move(meshEnvironment));

  // Created after the buttons and the options window because it is given both; the window and its
  // GUI are null when the window could not be made. `this->settings` names the member, since the
  // constructor's parameter may end with the caller.
  input = std::make_unique<Map3DInput>(
      context, this,
      Map3DViewControl{viewMode, zoom, fieldOfView, chaseDistance, userPitch, userYaw, dragPitch,
                       dragYaw, buttonsShown, pressed, buttonsShownTime, panelRect},
      Map3DViewGUI{buttons, optionsWindow, optionsGUI.get()}, switches, this->settings);

  setVisible(false);
  // Meshes exchanged before this view existed were not announced to it, so the handlers are called
  // once by hand. They forward to `meshes`, which must exist by now. Terrain is left out while its
  // layer is off.
  OnProcedureMeshExchanged();
  if (switches.current.terrain) {
    OnTerrainMeshExchanged();
    OnWideTerrainMeshExchanged();
  }
}

Map3D::~Map3D() {
  // It hides the options window, which goes below.
  input.reset();
  meshes.reset();
  // QNH, plus, centre, minus, help, options.
  for (int i : {0, 1, 2, 3, 5, 4})
    if (buttons[i]) buttons[i]->remove();
  if (ownShipNode) ownShipNode->remove();
  if (trafficNode) trafficNode->remove();
  // The scene manager would otherwise keep a camera active that is no longer part of the scene.
  if (smgr->getActiveCamera() == camera) smgr->setActiveCamera(nullptr);
  camera->remove();
  light->remove();
  skyNode->remove();
  gates.reset();
  // The GUI object refers to elements inside the window, so it goes before the window does.
  optionsGUI.reset();
  if (optionsWindow) optionsWindow->remove();
}

irr::video::ITexture* Map3D::texture(const std::string& path) {
  return loadMediaTexture(context, path);
}

// Returns null after writing a log line when the model is missing or unusable. Only the own ship
// is scaled here and sets modelScale; the traffic model gets a new scale for each target in
// drawTraffic.
irr::scene::IMeshSceneNode* Map3D::addModelNode(const std::string& path, bool scaleToModelSize) {
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  irr::scene::IMesh* mesh =
      panels ? panels->getMeshHWMapped(context->getPath(path).c_str()) : nullptr;
  auto fail = [&](const char* why) {
    if (services) services->writeLog("3D view: the model " + path + " " + why + "\n");
    return nullptr;
  };
  if (!mesh) return fail("could not be loaded");
  const irr::core::aabbox3df box = mesh->getBoundingBox();
  const float extent = box.MaxEdge.X - box.MinEdge.X;
  // Scaling by a model of no width would spread NaN through the scene.
  if (!(extent > 0.f) || !std::isfinite(extent)) return fail("has no extent");
  irr::scene::IMeshSceneNode* node = smgr->addMeshSceneNode(mesh, nullptr, -1);
  if (!node) return fail("gave no scene node");
  if (scaleToModelSize) {
    // The width along X is brought to the wanted size: a model 4 wide and a model size of 20 give
    // a scale of 5.
    modelScale = settings.modelSize / extent;
    node->setScale(vector3df(modelScale));
  }
  return node;
}

// The order of the table fixes the indices by which the buttons are known: 0 QNH, 1 plus, 2
// centre, 3 minus, 4 options, 5 help. The destructor goes by the same numbers.
void Map3D::createButtons() {
  auto* skin = dynamic_cast<Skin*>(env->getSkin());
  struct Spec {
    const wchar_t* text;
    const char* style;
  };
  const Spec specs[6] = {{L"QNH /\nAlt.", "stdVis"}, {L"+", "blueVis"},       {L"Center", "stdVis"},
                         {L"-", "blueVis"},          {L"Options", "greyVis"}, {L"Help", "stdVis"}};
  for (int i = 0; i < 6; ++i) {
    // The element id carries the button's style in the program's own skin; with another skin it is
    // -1.
    const irr::s32 id = skin ? skin->getButtonStyle(specs[i].style) : -1;
    buttons[i] = env->addButton(rect<irr::s32>(0, 0, 10, 10), nullptr, id, specs[i].text);
    buttons[i]->setVisible(false);
  }
}

// Ends in one of two states: window and GUI both exist with all the ids of kOptionIds, or both are
// null and the log says why. Code that finds optionsGUI set can rely on those elements.
void Map3D::createOptionsWindow() {
  const std::string file = context->getPath("media/GUI/3dmapoptions.gui");
  IniFile definition;
  readIniWithAssetSupport(device->getFileSystem(), file.c_str(), definition);
  auto log = [&](const std::string& why) {
    if (services) services->writeLog("3D view: no options window: " + why + "\n");
  };
  // An empty definition is taken as a file that could not be read.
  if (definition.toString().empty()) {
    log("media/GUI/3dmapoptions.gui could not be read");
    return;
  }
  optionsWindow = addWindowForRatio(
      env, definition, rect<irr::s32>(0, 0, int(screenSize.Width), int(screenSize.Height)), false,
      nullptr, -1);
  if (!optionsWindow) {
    log("media/GUI/3dmapoptions.gui gives no window");
    return;
  }
  optionsWindow->getCloseButton()->setVisible(false);
  optionsWindow->setDrawTitlebar(false);
  optionsWindow->setDraggable(false);
  // The GUI is laid out in the window's own coordinates, so the rectangle starts at 0, 0 and takes
  // only the size from the window.
  const rect<irr::s32> inner(0, 0, optionsWindow->getRelativePosition().getWidth(),
                             optionsWindow->getRelativePosition().getHeight());
  optionsGUI = std::make_unique<GUI>(env, definition, inner, optionsWindow, true);
  for (const char* id : kOptionIds) {
    if (!optionsGUI->getElement(id)) {
      // A window with a missing control would be used through a null element.
      log(std::string("media/GUI/3dmapoptions.gui has no element \"") + id + "\"");
      optionsGUI.reset();
      optionsWindow->remove();
      optionsWindow = nullptr;
      return;
    }
  }
  optionsWindow->setVisible(false);
  if (auto* skin = dynamic_cast<Skin*>(env->getSkin())) {
    // The numeric id selects the style, while the name from the GUI file remains the key for
    // getElement, so these elements are still found after the change.
    optionsGUI->getElement("boptCancel")->setID(skin->getButtonStyle("cancellation"));
    optionsGUI->getElement("boptOk")->setID(skin->getButtonStyle("confirmation"));
    optionsGUI->getElement("bapplyall")->setID(skin->getButtonStyle("confirmation"));
  }
}

// Null when there is no options window.
irr::gui::IGUIElement* Map3D::getOptionElement(const std::string& id) const {
  return optionsGUI ? optionsGUI->getElement(id) : nullptr;
}

void Map3D::OnHideGUI() {
  input->OnHideGUI();
}

void Map3D::applyCurrentConfiguration(IniFile* ini, const std::string& section) {
  if (!ini) return;
  switches.applyCurrentConfiguration(*ini, section, settings.renderTrueMagHeading,
                                     settings.renderTrueAirspeed);
}

irr::scene::IMeshSceneNode* Map3D::getNearTerrainNode() const {
  return meshes->getNearNode();
}

irr::scene::IMeshSceneNode* Map3D::getWideTerrainNode() const {
  return meshes->getWideNode();
}

// Null without a panel manager or when the manager is of another class. render then takes the
// ground elevation as 0 and draws no terrain.
TerrainManager* Map3D::terrainManager() const {
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  return panels ? dynamic_cast<TerrainManager*>(panels->getTerrainManager()) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The frame

Map3D::FrameInputs Map3D::readSensors() {
  SensorManager* sensors = services ? services->getSensorManager() : nullptr;
  // Altitude, heading and position go into members and keep their last valid value when a reading
  // is missing. Attitude and ground speed live only in this result, so without a reading they are
  // absent for the frame.
  FrameInputs in;
  // A value that is not a number counts as no record: it would reach the camera and the nodes.
  if (auto* a = record<Altitude_Data>(sensors, ISensorData::ALTITUDE_DATA)) {
    in.hasAltitude = std::isfinite(a->altitude);
    if (in.hasAltitude) altitude = a->altitude;
  }
  if (auto* h = record<Heading_Data>(sensors, ISensorData::HEADING_DATA))
    if (std::isfinite(h->heading)) heading = h->heading;
  if (auto* p = record<Position_Data>(sensors, ISensorData::POSITION_DATA))
    if (std::isfinite(p->longitude) && std::isfinite(p->latitude))
      position = ChartPosition(p->longitude, p->latitude);
  if (auto* att = record<Attitude_Data>(sensors, ISensorData::ATTITUDE_DATA)) {
    if (map3d::isFinite(att->m)) {
      in.hasAttitude = true;
      in.attitude = att->m;
    }
  }
  if (auto* gs = record<GroundSpeed_Data>(sensors, ISensorData::GROUNDSPEED_DATA)) {
    in.hasGroundSpeed = std::isfinite(gs->groundSpeed);
    // Copied even when it is not a number; readers have to test hasGroundSpeed first.
    in.groundSpeed = gs->groundSpeed;
  }
  in.warningLevel = map3d::worstWarningLevel(warningOf(sensors, ISensorData::POSITION_DATA),
                                             warningOf(sensors, ISensorData::HEADING_DATA),
                                             warningOf(sensors, ISensorData::ALTITUDE_DATA),
                                             warningOf(sensors, ISensorData::ATTITUDE_DATA));
  return in;
}

// Without an attitude the chase pose is used in the other view modes as well, because the pilot's
// pose is computed from the attitude. The drag angles are added to the user's angles for the chase
// pose only; the pilot pose takes neither.
void Map3D::placeCamera(const FrameInputs& in, float cameraAltitude) {
  if (!in.hasAttitude || viewMode == CHASE) {
    if (ownShipNode) ownShipNode->setVisible(true);
    const map3d::CameraPose pose =
        map3d::chaseCamera(heading, chaseDistance, settings.modelSize, userYaw + dragYaw,
                           userPitch + dragPitch, cameraAltitude);
    camera->setPosition(pose.position);
    if (ownShipNode) {
      // Without an attitude the model points along the heading, wings level, rather than
      // keeping the bank of the last reading; the overlay flags the attitude as missing.
      ownShipNode->setRotation(rotationDegrees(
          in.hasAttitude ? in.attitude : createYawMatrix(heading / RAD2DEG)));
      ownShipNode->setPosition(pose.target);
    }
    // The pilot branch leaves a rotation on the camera. The chase pose is given by position,
    // target and up vector, so the rotation is reset here.
    camera->setRotation(vector3df(0, 0, 0));
    camera->setUpVector(pose.up);
    camera->setTarget(pose.target);
  } else {
    if (ownShipNode) ownShipNode->setVisible(false);
    const map3d::CameraPose pose = map3d::pilotCamera(in.attitude, cameraAltitude);
    camera->setPosition(pose.position);
    camera->setRotation(rotationDegrees(in.attitude));
    camera->setTarget(pose.target);
    camera->setUpVector(pose.up);
  }
}

// Body materials are recognised by the diffuse colour they have now, which this method also
// overwrites. The colours from ownShipColour must therefore pass isOwnShipBodyColour, or the model
// would keep the first one it was given.
void Map3D::colourOwnShip(int warningLevel) {
  if (!ownShipNode) return;
  const bool plainSolid = solidMaterial == irr::video::EMT_SOLID;
  if (plainSolid) smgr->setAmbientLight(irr::video::SColorf(0.5f, 0.5f, 0.5f, 1.f));
  const SColor colour = map3d::ownShipColour(warningLevel, plainSolid);
  for (irr::u32 i = 0; i < ownShipNode->getMaterialCount(); ++i) {
    irr::video::SMaterial& m = ownShipNode->getMaterial(i);
    if (!map3d::isOwnShipBodyColour(m.DiffuseColor, plainSolid)) continue;
    m.AmbientColor = m.DiffuseColor = m.EmissiveColor = m.SpecularColor = colour;
  }
}

// Has to run before drawTerrain, which draws with these values. A wide mesh widens the limits to
// cover both: near terrain from 200 to 900 and wide terrain from 100 to 2500 give 100 to 2500. The
// average comes from the vicinity alone.
void Map3D::setTerrainShaderConstants(TerrainManager* terrain, const FrameInputs& in) {
  MaterialManager* materials = materialManager(context);
  OGLES2TerrainCB* callback = materials ? materials->terrainCallback : nullptr;
  if (!terrain || !callback) return;
  double minimum = terrain->getMinTerrainElevationInVicinity();
  double maximum = meshes->getMaxNearbyElevation();
  if (meshes->getWideNode()) {
    minimum = std::min(minimum, terrain->getMinWideTerrainElevation());
    maximum = std::max(maximum, terrain->getMaxWideTerrainElevation());
  }
  // The light circles the vertical once every 40 s.
  const double a = getSecs() * 0.1570796327;
  // The horizontal part has length 1 and the vertical part is -1, so the light falls at 45 degrees
  // all the way round.
  callback->setLightDirection(vector3df(float(std::cos(a)), -1.f, float(std::sin(a))));
  callback->setHeightLimits(float(minimum), float(terrain->getAverageTerrainElevationInVicinity()),
                            float(maximum), float(altitude));
  callback->setWarningColorsEnabled(
      map3d::terrainWarningColoursEnabled(in.hasGroundSpeed, in.groundSpeed));
}

// Draws the node's buffers by hand instead of through the node, because the wide terrain needs a
// view matrix other than the camera's.
void Map3D::drawTerrainNode(irr::scene::IMeshSceneNode* node, const ChartPosition& meshPosition,
                            const irr::core::matrix4& view) {
  // A mesh stays fixed to the place it was built for, so its offset from the aircraft is worked
  // out afresh in each frame.
  node->setPosition(ChartPosition2Vector3df(position, meshPosition, 0.f));
  for (irr::u32 i = 0; i < node->getMaterialCount(); ++i) {
    node->getMaterial(i).setTexture(0, gradientTexture);
    node->getMaterial(i).setTexture(1, detailTexture);
  }
  node->setVisible(true);
  // Brings the absolute transformation up to date with the position just set. Irrlicht skips this
  // for an invisible node, so setVisible has to come first.
  node->OnAnimate(device->getTimer()->getTime());
  driver->setTransform(irr::video::ETS_WORLD, node->getAbsoluteTransformation());
  driver->setTransform(irr::video::ETS_VIEW, view);
  driver->setTransform(irr::video::ETS_PROJECTION, camera->getProjectionMatrix());
  // One material serves all the buffers of the mesh.
  if (node->getMaterialCount() > 0) driver->setMaterial(node->getMaterial(0));
  irr::scene::IMesh* mesh = node->getMesh();
  for (irr::u32 i = 0; mesh && i < mesh->getMeshBufferCount(); ++i)
    driver->drawMeshBuffer(mesh->getMeshBuffer(i));
  // What is drawn next expects the camera's own view, not the scaled one of the wide terrain.
  driver->setTransform(irr::video::ETS_VIEW, camera->getViewMatrix());
}

void Map3D::drawTerrain(TerrainManager* terrain) {
  if (!terrain || !switches.current.terrain) return;
  const irr::core::matrix4 view = camera->getViewMatrix();
  irr::scene::IMeshSceneNode* nearNode = meshes->getNearNode();
  if (irr::scene::IMeshSceneNode* wideNode = meshes->getWideNode()) {
    // With a wide node, drawing stops only when both meshes lack data. Without one, the near mesh
    // alone decides.
    if (terrain->isWholeWideMeshUndefined() && terrain->isWholeMeshUndefined()) return;
    // The view divided by ten brings the far terrain inside the far plane without moving it
    // on screen, and keeps the near scene's depth range.
    irr::core::matrix4 scaled;
    // The scale acts in eye space, after the view: a point at (300, 0, 9000) becomes (30, 0, 900).
    // The quotient of X and depth is unchanged, and so is the pixel.
    scaled.setScale(vector3df(0.1f, 0.1f, 0.1f));
    drawTerrainNode(wideNode, meshes->getWidePosition(), scaled * view);
    if (nearNode) drawTerrainNode(nearNode, meshes->getNearPosition(), view);
  } else if (nearNode && !terrain->isWholeMeshUndefined()) {
    drawTerrainNode(nearNode, meshes->getNearPosition(), view);
  }
}

// Each target is converted to scene coordinates and projected to the panel; one outside it is
// skipped. Then come the model, if the target qualifies for it, the flat marker and the label with
// the relative altitude.
void Map3D::drawTraffic() {
  SensorManager* sensors = services ? services->getSensorManager() : nullptr;
  auto* traffic = record<Traffic_Data>(sensors, ISensorData::TRAFFIC_DATA);
  if (!traffic) return;
  const double seaLevelPressure = sensors->getSeaLevelPressure();
  const double indicated = sensors->getIndicatedAltitude();
  std::optional<OwnAircraft> own;
  if (AircraftManager* aircraft = services->getAircraftManager())
    if (const Aircraft* current = aircraft->getAircraft(aircraft->getCurrentAircraftIndex()))
      own = OwnAircraft{current->icaoAddress, current->callsign};
  camera->updateAbsolutePosition();
  irr::gui::IGUIFont* font = env->getSkin() ? env->getSkin()->getFont() : nullptr;
  const units::UnitConverter& units = panelUnits(services);
  // On a panel 1000 pixels high the marker is 65 pixels square and the label is lifted by 35, just
  // more than half the marker, so a label above does not touch it.
  const int markerSide = int(panelRect.getHeight() * 0.065);
  const int labelLift = int(panelRect.getHeight() * 0.03575);

  for (const auto& entry : traffic->targets) {
    const TrafficElement& target = entry.second;
    const map3d::TrafficDrawing drawing = map3d::trafficDrawing(target, position, own);
    if (drawing == map3d::TrafficDrawing::NONE) continue;
    const ChartPosition where(target.longitude, target.latitude);
    // Turns a pressure altitude in feet into metres above sea level with the present sea level
    // pressure, so that the target fits the terrain and the own altitude.
    const double targetAltitude =
        convertPressureAltitude2MSL(target.altitude * 0.3048, seaLevelPressure);
    const irr::core::vector3d<double> v64 =
        ChartPosition2Vector3df64(position, where, targetAltitude, 10000.0);
    const vector3df v(float(v64.X), float(v64.Y), float(v64.Z));
    // Tested after the narrowing to float, so a value too large for a float is caught along with
    // NaN.
    if (!std::isfinite(v.X) || !std::isfinite(v.Y) || !std::isfinite(v.Z)) continue;
    // The last argument makes the result relative to the viewport, which is the panel; hence the
    // comparison with the panel's width and height. Irrlicht returns large negative coordinates
    // for a point behind the camera, and these fail the test as well.
    const vector2di screen = collisions->getScreenCoordinatesFrom3DPosition(v, camera, true);
    if (screen.X < 0 || screen.X >= panelRect.getWidth() || screen.Y < 0 ||
        screen.Y >= panelRect.getHeight())
      continue;

    if (trafficNode && drawing == map3d::TrafficDrawing::MODEL_AND_MARKER) {
      const float a = float(altitude);
      const vector3df aircraft(0.f, a, 0.f);
      // The model is drawn at a quarter of the way from the own aircraft to the target, so the
      // direction is kept and the distance shrinks. For a target 4000 away at the same altitude it
      // stands at 1000 and is 25 high (4000 * 0.00625).
      trafficNode->setPosition(vector3df(0.25f * v.X, a + 0.25f * (v.Y - a), 0.25f * v.Z));
      // The same apparent size at any distance.
      const float height = trafficBox.MaxEdge.Y - trafficBox.MinEdge.Y;
      trafficNode->setScale(vector3df((v - aircraft).getLength() * 0.00625f / height));
      Matrix3x3 pitch;
      // Climb in feet per minute and speed in knots are both brought to metres per second: 500 and
      // 100 give 2.54 and 51.4, an angle of about 2.8 degrees. If either value is missing, no
      // pitch is computed.
      if (target.climbRate != TrafficElement::invalidInt &&
          target.velocity != TrafficElement::invalidInt)
        pitch = createPitchMatrix(
            -std::atan2(target.climbRate * 0.3048 / 60.0, target.velocity * 0.514444444));
      const Matrix3x3 yaw = createYawMatrix((target.track + 180.0) / 57.29577950560105);
      trafficNode->setRotation(rotationDegrees(yaw * pitch));
      renderNode(trafficNode);
    }

    // The marker is placed in panel coordinates, while the text needs pixels of the whole screen;
    // adding the viewport's corner converts one into the other.
    const rect<int> viewport = driver->getViewPort();
    const vector2di centre(viewport.UpperLeftCorner.X + screen.X,
                           viewport.UpperLeftCorner.Y + screen.Y);
    if (drawer && trafficTexture) {
      drawer->setColor(SColor(0xFF87A3FF));
      drawer->draw(trafficTexture, screen, vector2di(markerSide, markerSide), 0.f,
                   irr::core::vector2df(0.5f, 0.5f));
    }
    if (!font) continue;
    const double delta = targetAltitude - indicated;
    const std::wstring text = map3d::relativeAltitudeLabel(delta, units);
    // The text is placed with the viewport on the whole screen and clipped to the panel's
    // rectangle. The panel's viewport has to return afterwards, because the projection of the next
    // target is relative to it.
    driver->setViewPort(rect<int>(0, 0, int(screenSize.Width), int(screenSize.Height)));
    const irr::core::dimension2du size = font->getDimension(text.c_str());
    const int bottom = delta < 0 ? centre.Y + labelLift : centre.Y - labelLift;
    const rect<int> box(centre.X - int(size.Width) / 2, bottom - int(size.Height),
                        centre.X - int(size.Width) / 2 + int(size.Width), bottom);
    font->draw(text.c_str(), box, SColor(0xFFFFFFFF), true, true, &viewport);
    driver->setViewPort(viewport);
  }
  // The colour is a state of the drawer and would tint whatever is drawn with it next.
  if (drawer) drawer->setColor(SColor(0xFFFFFFFF));
}

void Map3D::render(rect<int> r) {
  // 1. Set-up.
  labels.clear();
  // Kept as a member because drawTraffic measures its marker sizes and limits from it.
  panelRect = r;
  if (PanelManager* panels = services ? services->getPanelManager() : nullptr)
    chart = panels->getChart();
  driver->draw2DRectangle(settings.background, r);
  driver->setViewPort(r);
  smgr->setAmbientLight(irr::video::SColorf(0.5f, 0.5f, 0.5f, 1.f));
  irr::scene::ICameraSceneNode* savedCamera = smgr->getActiveCamera();
  // A panel without height keeps the last aspect ratio instead of dividing by zero.
  if (r.getHeight() > 0) camera->setAspectRatio(float(r.getWidth()) / float(r.getHeight()));
  camera->setFOV(fieldOfView);
  smgr->setActiveCamera(camera);
  if (ownShipNode)
    light->setPosition(ownShipNode->getPosition() +
                       vector3df(0.f, 2.f * settings.modelSize, 2.f * settings.modelSize));

  // 2.-4. The aircraft's state and where the camera stands.
  const FrameInputs in = readSensors();
  // The sensors are read before this, since the camera's altitude is derived from the altitude
  // member that readSensors updates.
  TerrainManager* terrain = terrainManager();
  const float cameraAltitude =
      map3d::cameraAltitude(altitude, terrain ? terrain->getCurrentElevation() : 0.f);
  placeCamera(in, cameraAltitude);
  viewArea = Map3DViewArea::around(position, settings.viewRange);
  colourOwnShip(in.warningLevel);

  // 9. Render state and the fixed nodes.
  driver->setMaterial(irr::video::SMaterial());
  const irr::core::matrix4 identity;
  driver->setTransform(irr::video::ETS_PROJECTION, identity);
  driver->setTransform(irr::video::ETS_VIEW, identity);
  driver->setTransform(irr::video::ETS_WORLD, identity);
  for (irr::u32 i = 0; i < irr::video::MATERIAL_MAX_TEXTURES; ++i)
    driver->setTransform(irr::video::E_TRANSFORMATION_STATE(irr::video::ETS_TEXTURE_0 + i),
                         identity);
  // The nodes are shown only for the length of the scene drawing and hidden again in step 18.
  setVisible(true);
  // The camera comes first because rendering it sets the projection and view transforms, just
  // reset to identity, that the following nodes are drawn with.
  renderNode(camera);
  // The driver's light list is emptied before the light node is rendered; otherwise lights would
  // pile up from frame to frame.
  driver->deleteAllDynamicLights();
  driver->setAmbientLight(smgr->getAmbientLight());
  renderNode(light);
  renderNode(skyNode);
  // Terrain up to 600 gives 710. This must be set before renderSceneElements, where obstacles can
  // raise it further; the overlay gets the final value.
  safetyHeight = meshes->getMaxNearbyElevation() + 110.0;
  driver->setAllowZWriteOnTransparent(true);

  // 10.-11. Terrain.
  setTerrainShaderConstants(terrain, in);
  drawTerrain(terrain);

  // 12.-13. Chart elements and their labels, 14. the gates of the current leg.
  renderSceneElements();

  // 15. Everything from here on lies in front of the terrain.
  driver->clearZBuffer();

  // 16. Traffic.
  drawTraffic();

  // What the overlay shows, read once per frame: the turn rate is smoothed over the frames.
  Map3DOverlayInputs::Frame overlayFrame;
  // Only the address is passed, which holds because `in` lives until the end of render.
  overlayFrame.attitude = in.hasAttitude ? &in.attitude : nullptr;
  // Set only from a reading of this frame. The altitude member itself may be an older value, which
  // should not be shown as a current one.
  if (in.hasAltitude) overlayFrame.altitude = altitude;
  overlayFrame.safetyHeight = safetyHeight;
  overlayFrame.elevation = terrain ? terrain->getCurrentElevation() : 0.0;
  overlayFrame.terrain = switches.current.terrain;
  overlayFrame.time = getSecs();
  overlayRecords = overlayInputs.read(services, overlayFrame, settings);

  // 17. The own ship in the chase view, the pilot view's symbology in the others.
  if (viewMode == CHASE) {
    // Drawn after the depth buffer was cleared, so terrain does not hide the aircraft.
    if (ownShipNode) renderNode(ownShipNode);
  } else if (overlay) {
    updateOverlayFonts();
    Map3DOverlay::View view;
    view.driver = driver;
    view.camera = camera;
    view.collision = collisions;
    if (in.hasAttitude) view.attitude = in.attitude;
    camera->updateAbsolutePosition();
    overlay->drawPilotView(r, overlaySettings(), view, overlayRecords);
  }

  // 18. End of the scene.
  setVisible(false);
  // Once more than 3000 ms have passed since buttonsShownTime, the drag angles are dropped, which
  // turns the chase camera back to the user's angles, and the controls are hidden.
  if (buttonsShown && TimeDiff(uint32_t(getMilliSecs()), buttonsShownTime) > 3000) {
    dragPitch = dragYaw = 0.f;
    pressed = false;
    OnHideGUI();
  }
  // The active camera and the viewport are shared with the rest of the program, so both are put
  // back before the overlay is drawn.
  smgr->setActiveCamera(savedCamera);
  driver->setViewPort(rect<int>(0, 0, int(screenSize.Width), int(screenSize.Height)));

  renderOverlay(r);
}

void Map3D::renderOverlay(const rect<int>& r) {
  // Over the scene, with the viewport on the whole screen.
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  if (overlay) {
    updateOverlayFonts();
    overlay->draw(r, overlaySettings(), overlayRecords);
    // The message banner keeps clear of the track bar.
    if (panels && overlay->messageArea)
      panels->updateNonMessageYArea(overlay->messageArea->first, overlay->messageArea->second);
  }
  // Leaves the shared drawer in its normal state, whatever transforms the overlay has set.
  if (drawer) {
    drawer->setAutoResetTransformEnabled(true);
    drawer->reset2DTransforms();
  }
  if (panels) panels->drawPanelSeperator(r, SColor(0x80000000));
}

void Map3D::loadOverlayResources() {
  if (!drawer) return;  // the overlay draws nothing without the 2D drawer
  Map3DOverlay::Resources res;
  res.drawer = drawer;
  res.line = roundLineTexture;
  res.band = texture("media/pfdSpeedBar.png");
  res.pointer = texture("media/pfd_ptr.png");
  res.whiteAA = texture("media/whiteAA.png");
  // The file name follows from the index, beginning with media/aoa0.png, so the length of the
  // array decides how many pictures are needed.
  for (size_t i = 0; i < res.aoa.size(); ++i)
    res.aoa[i] = texture("media/aoa" + std::to_string(i) + ".png");
  res.aoaPointer = texture("media/aoaPointer.png");
  // Width over height of a texture's picture; 1 without one.
  const auto aspect = [](irr::video::ITexture* t) {
    if (!t) return 1.f;
    // The original size is used because the driver may store a texture in other dimensions, such
    // as powers of two. A picture of 64 by 256 gives 0.25.
    const irr::core::dimension2du size = t->getOriginalSize();
    return size.Width > 0 && size.Height > 0 ? float(size.Width) / float(size.Height) : 1.f;
  };
  res.aoaAspect = aspect(res.aoa[0]);
  res.aoaPointerAspect = aspect(res.aoaPointer);
  res.bankBg = texture("media/pfdBankBg.png");
  res.bankArrow = texture("media/pfdBankArrow.png");
  res.bankArrow2 = texture("media/pfdBankArrow2.png");
  res.horizon = texture("media/fpshorizon.png");
  // With a skin of another class the three frame textures stay unset.
  if (auto* skin = dynamic_cast<Skin*>(env->getSkin())) {
    res.pfdRect = skin->getButtonTexture("pfdRect");
    res.pfdLabel = skin->getButtonTexture("pfdLabel");
    res.pfdLabel2 = skin->getButtonTexture("pfdLabel2");
  }
  overlay = std::make_unique<Map3DOverlay>(res);
}

// Called ahead of each overlay drawing, so that a font exchanged in the skin since the last frame
// is not used any more. The overlay must exist; the callers test that.
void Map3D::updateOverlayFonts() {
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  overlay->setFonts(env->getSkin() ? env->getSkin()->getFont() : nullptr,
                    panels ? panels->getFlexibleFont() : nullptr);
}

// Put together anew for each drawing, so changed settings or a turned screen take effect in the
// next frame.
Map3DOverlay::Settings Map3D::overlaySettings() const {
  Map3DOverlay::Settings s;
  s.speedBar = settings.renderSpeedBar;
  s.altBar = settings.renderAltBar;
  s.vSpeedBar = settings.renderVSpeedBar;
  s.trackBar = settings.renderTrackBar;
  s.bank = settings.renderBank;
  s.trueMagHeading = settings.renderTrueMagHeading;
  s.tapeWidthRatio = settings.tapeWidthRatio;
  s.pfdVertRatio = settings.pfdVertRatio;
  s.pfdColor = settings.pfdColor;
  s.screenWidth = int(screenSize.Width);
  s.screenHeight = int(screenSize.Height);
  s.portrait = services && services->isPortrait();
  return s;
}

// ---------------------------------------------------------------------------------------------
// Scene nodes and meshes

void Map3D::setVisible(bool visible) {
  // A model that failed to load leaves a null entry in this list.
  Map3DMeshes::setVisible({ownShipNode, trafficNode, light, skyNode}, visible, viewMode);
}

// Runs after the terrain and before the depth buffer is cleared, so terrain in front can still
// hide these elements.
void Map3D::renderSceneElements() {
  // 12. The renderers draw their nodes and queue labels; obstacles raise the safety height.
  elements.renderView(chart, viewArea, &safetyHeight);

  // 13. The labels, farthest first.
  Map3DLabels::Drawing drawing;
  drawing.driver = driver;
  drawing.collision = collisions;
  drawing.camera = camera;
  drawing.font = env->getSkin() ? env->getSkin()->getFont() : nullptr;
  drawing.drawer = drawer;
  drawing.roundLine = roundLineTexture;
  auto* skin = dynamic_cast<Skin*>(env->getSkin());
  drawing.background = skin ? skin->getButtonTexture("label3DBg") : nullptr;
  drawing.vertexAlpha = vertexAlphaMaterial;
  drawing.vertexAndTextureColour = vertexAndTextureColourMaterial;
  drawing.range = settings.viewRange;
  drawing.screenHeight = int(screenSize.Height);
  drawing.screenScale = screenScale;
  drawing.labelColour = settings.labelColour;
  // With the automatic reset off, a transform stays in force over several draw calls while the
  // labels are drawn. It is switched on again and the transforms are cleared right afterwards,
  // since other code shares the drawer.
  if (drawer) drawer->setAutoResetTransformEnabled(false);
  labels.renderAll(drawing, position);
  if (drawer) {
    drawer->setAutoResetTransformEnabled(true);
    drawer->reset2DTransforms();
  }

  // 14. The tunnel, or while there is none the gates of the current leg.
  ProcedureManager* procedures = services ? services->getProcedureManager() : nullptr;
  IProcedure* leg = procedures ? procedures->getCurrentProcedure() : nullptr;
  // No current leg can appear in two forms, as a null pointer or as the manager's null procedure
  // object; both end the step here.
  if (!leg || leg == procedures->getNullProcedure()) return;
  if (irr::scene::IMeshSceneNode* tunnel = meshes->getTunnelNode()) {
    // Like the terrain, the tunnel stays at the place it was built for and is shifted against the
    // aircraft in each frame.
    tunnel->setPosition(ChartPosition2Vector3df(position, meshes->getTunnelPosition(), 0.f));
    renderNode(tunnel);
  } else if (gates) {
    gates->renderProcedure(Map3DGateLeg::of(*leg), position, altitude, nodeRenderer);
  }
}

// This and the following handlers pass the event on to the meshes object. The view keeps no
// pointer to these nodes itself but asks for them whenever it draws, so nothing here has to be
// cleared when one is deleted.
void Map3D::OnTerrainNodesDelete() {
  meshes->OnTerrainNodesDelete();
}

void Map3D::OnWideTerrainNodesDelete() {
  meshes->OnWideTerrainNodesDelete();
}

void Map3D::OnProcedureNodesDelete() {
  meshes->OnProcedureNodesDelete();
}

void Map3D::OnTerrainMeshExchanged() {
  meshes->OnTerrainMeshExchanged();
}

void Map3D::OnWideTerrainMeshExchanged() {
  meshes->OnWideTerrainMeshExchanged();
}

// The exchange handlers are also called by the constructor, so they must work before the first
// frame.
void Map3D::OnProcedureMeshExchanged() {
  meshes->OnProcedureMeshExchanged();
}
