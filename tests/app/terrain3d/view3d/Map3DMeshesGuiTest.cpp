// The 3D view's scene nodes on the terrain manager's meshes through real mesh exchanges, the
// tunnel node, the view's own nodes' visibility, and the gate node.
#include "Geodesy.h"
#include "Map3DGates.h"
#include "Map3DMeshes.h"
#include "Map3DRenderNode.h"
#include "TerrainServiceTesting.h"

#include <string>

namespace {

using irr::core::vector3d;
using irr::video::E_MATERIAL_TYPE;

// Two values that differ from each other and from the default EMT_SOLID, so a check on
// MaterialType shows which of the two was set on a node.
const E_MATERIAL_TYPE kTerrain = E_MATERIAL_TYPE(31), kSolid = E_MATERIAL_TYPE(32);

// Ties a Map3DMeshes to the terrain manager of the base fixture on a screen without a window. The
// tests fly the aircraft, let the manager exchange its meshes and then compare the view's nodes
// with the meshes that are active.
class Map3DMeshesTest : public TerrainServiceTest {
 protected:
  void SetUp() override {
    TerrainServiceTest::SetUp();
    scene = screen.device->getSceneManager();
    Map3DMeshEnvironment env;
    env.scene = scene;
    env.driver = screen.device->getVideoDriver();
    env.terrainMaterial = kTerrain;
    env.solidMaterial = kSolid;
    // The address is passed, not the value, so a test can switch the layer on and off while the
    // same Map3DMeshes lives on.
    env.terrainLayer = &terrainLayer;
    // The manager is looked up on each call, because none has been started yet at this point and a
    // test may reset it later.
    env.sources = Map3DMeshSources::of([this] { return manager.get(); });
    meshes = std::make_unique<Map3DMeshes>(env);
  }
  void TearDown() override {
    TerrainServiceTest::TearDown();  // the manager's goodbye drops the terrain nodes
    // This must come after the base's TearDown(): the hooks set in startHooked() call through
    // meshes, which would be null by the time of the manager's goodbye.
    meshes.reset();
  }
  // The terrain manager calls the view between its swaps, as the panel manager forwards.
  void startHooked() {
    writeConeLeaves();
    TerrainManager::Environment env = environment();
    env.onTerrainNodesDelete = [this] { meshes->OnTerrainNodesDelete(); };
    env.onTerrainMeshExchanged = [this] { meshes->OnTerrainMeshExchanged(); };
    env.onWideTerrainNodesDelete = [this] { meshes->OnWideTerrainNodesDelete(); };
    env.onWideTerrainMeshExchanged = [this] { meshes->OnWideTerrainMeshExchanged(); };
    start(env);
    fix.hasPosition = fix.hasAltitude = true;
    fix.position = ChartPosition(kSummitLon + 0.02, kSummitLat);
    fix.altitude = 3000.0;
  }
  // Moves the aircraft from its last position, so distances add up over several calls. The
  // worker's cycle runs by hand between two services, so an exchange that is due has happened on
  // return, without waiting for a thread.
  void fly(double northMetres) {
    fix.position = Vector3df642ChartPosition(fix.position, vector3d<double>(0, 0, northMetres));
    service();
    manager->runThreadCycle();
    service();
  }
  // Counts the direct children of the scene's root. A node forgotten on a replaced mesh shows up
  // here even when Map3DMeshes no longer points to it.
  size_t sceneNodes() const { return scene->getRootSceneNode()->getChildren().size(); }

  irr::scene::ISceneManager* scene = nullptr;
  bool terrainLayer = true;
  std::unique_ptr<Map3DMeshes> meshes;
};

TEST_F(Map3DMeshesTest, EveryExchangeLeavesTheNodesOnTheActiveMeshes) {
  startHooked();
  // Taken before the first exchange, so the checks below count just the nodes that the exchanges
  // add.
  const size_t before = sceneNodes();
  fly(0);
  ASSERT_NE(meshes->getNearNode(), nullptr);
  ASSERT_NE(meshes->getWideNode(), nullptr);
  EXPECT_EQ(meshes->getNearNode()->getMesh(), manager->getActiveMesh());
  EXPECT_EQ(meshes->getWideNode()->getMesh(), manager->getActiveWideMesh());
  EXPECT_EQ(meshes->getNearPosition(), manager->getActiveMeshPosition());
  EXPECT_EQ(meshes->getMaxNearbyElevation(), manager->getMaxTerrainElevationInVicinity());
  EXPECT_EQ(sceneNodes(), before + 2);

  irr::video::SColor fogColour;
  irr::video::E_FOG_TYPE fogType;
  float fogStart, fogEnd, density;
  bool pixelFog, rangeFog;
  // Fog is a state of the driver and not of a node, so it is read back from there. It is linear:
  // none up to 8000 m, half at 8950 m and full from 9900 m.
  screen.device->getVideoDriver()->getFog(fogColour, fogType, fogStart, fogEnd, density, pixelFog,
                                          rangeFog);
  EXPECT_EQ(fogColour, irr::video::SColor(0xFFA46263));
  EXPECT_EQ(fogType, irr::video::EFT_FOG_LINEAR);
  EXPECT_FLOAT_EQ(fogStart, 8000.0f);
  EXPECT_FLOAT_EQ(fogEnd, 9900.0f);

  // The terrain material in the node and in the mesh, so a later node on it finds it too.
  const irr::video::SMaterial& near = meshes->getNearNode()->getMaterial(0);
  const irr::video::SMaterial& buffer = manager->getActiveMesh()->getMeshBuffer(0)->getMaterial();
  for (const irr::video::SMaterial* m : {&near, &buffer}) {
    EXPECT_EQ(m->MaterialType, kTerrain);
    EXPECT_TRUE(m->FogEnable && m->ZWriteEnable && m->BackfaceCulling && !m->Lighting);
    EXPECT_EQ(m->ZBuffer, irr::video::ECFN_LESSEQUAL);
  }
  const irr::video::SMaterial& wide = meshes->getWideNode()->getMaterial(0);
  EXPECT_EQ(wide.MaterialType, kTerrain);
  // Without depth writes the wide mesh can hide nothing drawn after it, even where its coarse
  // surface would be nearer to the eye than the near mesh.
  EXPECT_FALSE(wide.FogEnable || wide.ZWriteEnable) << "the wide mesh lies under all";
  EXPECT_EQ(wide.ZBuffer, irr::video::ECFN_NEVER);

  // 400 m on: a new near mesh; its node replaces the old one, which went before the swap.
  irr::scene::IMesh* first = manager->getActiveMesh();
  fly(400);
  // Proves that the 400 m really caused an exchange. Otherwise the checks below would pass on the
  // old node and the old mesh.
  ASSERT_NE(manager->getActiveMesh(), first);
  ASSERT_NE(meshes->getNearNode(), nullptr);
  EXPECT_EQ(meshes->getNearNode()->getMesh(), manager->getActiveMesh());
  EXPECT_EQ(sceneNodes(), before + 2) << "no node is left on the former mesh";

  // Ending the manager frees its meshes, so it must call both delete hooks first. The view object
  // itself stays alive and must be left with null nodes.
  manager.reset();
  EXPECT_EQ(meshes->getNearNode(), nullptr) << "the manager's goodbye drops its nodes";
  EXPECT_EQ(meshes->getWideNode(), nullptr);
  EXPECT_EQ(sceneNodes(), before);
}

TEST_F(Map3DMeshesTest, TerrainOffBuildsNoNodesButTheDeletesStillAct) {
  startHooked();
  // Switched off before the first exchange, so the manager has active meshes while the view has
  // never had a node on them.
  terrainLayer = false;
  fly(0);
  EXPECT_EQ(meshes->getNearNode(), nullptr);
  EXPECT_EQ(meshes->getWideNode(), nullptr);
  EXPECT_EQ(meshes->getMaxNearbyElevation(), 0.0) << "taken only with a node";

  terrainLayer = true;
  // The hooks are called by hand, with no swap behind them: the nodes are built from the meshes
  // that are already active, as when the layer is switched on in flight.
  meshes->OnTerrainMeshExchanged();
  meshes->OnWideTerrainMeshExchanged();
  ASSERT_NE(meshes->getNearNode(), nullptr);
  const size_t withNodes = sceneNodes();
  terrainLayer = false;
  fly(400);
  EXPECT_EQ(meshes->getNearNode(), nullptr) << "the node on the replaced mesh went";
  // One node less, not two: 400 m exchange the near mesh but not the wide one, so the wide node
  // stays until its own delete is called below.
  EXPECT_EQ(sceneNodes(), withNodes - 1);
  meshes->OnWideTerrainNodesDelete();
  EXPECT_EQ(meshes->getWideNode(), nullptr);
  EXPECT_EQ(sceneNodes(), withNodes - 2);
}

// startHooked() is not called here, so the sources find a null manager and have no mesh to offer.
// The deletes at the end must also cope with nodes that were never built.
TEST_F(Map3DMeshesTest, WithoutATerrainManagerTheExchangesDoNothing) {
  meshes->OnTerrainMeshExchanged();
  meshes->OnWideTerrainMeshExchanged();
  meshes->OnProcedureMeshExchanged();
  EXPECT_EQ(meshes->getNearNode(), nullptr);
  EXPECT_EQ(meshes->getWideNode(), nullptr);
  EXPECT_EQ(meshes->getTunnelNode(), nullptr);
  meshes->OnTerrainNodesDelete();
  meshes->OnProcedureNodesDelete();
}

TEST(Map3DTunnelNode, TakesTheOwnersMeshInVertexColoursAndDropsIt) {
  NullScreen screen;
  irr::scene::ISceneManager* scene = screen.device->getSceneManager();
  irr::scene::IMesh* cube = scene->getGeometryCreator()->createCubeMesh();
  irr::video::ITexture* white =
      screen.device->getVideoDriver()->addTexture(irr::core::dimension2du(2, 2), "white");
  // The source below captures this variable by reference, so changing it changes what the next
  // exchange is offered.
  irr::scene::IMesh* offered = cube;
  Map3DMeshEnvironment env;
  env.scene = scene;
  env.solidMaterial = kSolid;
  env.white = white;
  // Returns true even when the offered mesh is null, so Map3DMeshes has to check the mesh itself
  // and cannot rely on the result alone.
  env.sources.tunnel = [&](Map3DMeshOffer& offer) {
    offer.mesh = offered;
    offer.position = ChartPosition(9.0, 48.0);
    offer.altitude = 700.0f;
    return true;
  };
  {
    Map3DMeshes meshes(env);
    meshes.OnProcedureMeshExchanged();
    irr::scene::IMeshSceneNode* node = meshes.getTunnelNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(meshes.getTunnelAltitude(), 700.0f);
    const irr::video::SMaterial& m = node->getMaterial(0);
    EXPECT_EQ(m.MaterialType, kSolid);
    EXPECT_EQ(m.TextureLayer[0].Texture, white);
    EXPECT_EQ(m.ColorMaterial, irr::video::ECM_DIFFUSE_AND_AMBIENT);
    EXPECT_FALSE(m.Lighting || m.BackfaceCulling);
    // The node works on its own copy of the materials. This differs from the terrain, where the
    // mesh's buffers get the material too.
    EXPECT_NE(cube->getMeshBuffer(0)->getMaterial().MaterialType, kSolid)
        << "the owner's buffers keep their materials";

    meshes.OnProcedureNodesDelete();
    EXPECT_EQ(meshes.getTunnelNode(), nullptr);
    offered = nullptr;
    meshes.OnProcedureMeshExchanged();
    EXPECT_EQ(meshes.getTunnelNode(), nullptr) << "no node on a null mesh";
    offered = cube;
    meshes.OnProcedureMeshExchanged();
    // One child after two builds: the first tunnel node left the scene and is not merely
    // forgotten.
    EXPECT_EQ(scene->getRootSceneNode()->getChildren().size(), 1u);
  }
  EXPECT_TRUE(scene->getRootSceneNode()->getChildren().empty()) << "the nodes go with the view";
  // The test owns the reference from createCubeMesh() and gives it up last, after the view and its
  // nodes are gone.
  cube->drop();
}

TEST(Map3DOwnNodes, ShownOnlyWhileTheFrameDrawsThemTheOwnShipOnlyInTheChaseView) {
  NullScreen screen;
  irr::scene::ISceneManager* scene = screen.device->getSceneManager();
  Map3DMeshes::OwnNodes nodes{scene->addEmptySceneNode(), scene->addEmptySceneNode(),
                              scene->addLightSceneNode(), scene->addEmptySceneNode()};
  // View mode 0 is the chase view, the one that shows the own ship from outside. In modes 1 and 2
  // it stays hidden while the traffic, the light and the sky are shown.
  const struct {
    bool visible;
    int viewMode;
    bool ownShip;
  } cases[] = {{true, 0, true}, {true, 1, false}, {true, 2, false}, {false, 0, false}};
  for (const auto& c : cases) {
    Map3DMeshes::setVisible(nodes, c.visible, c.viewMode);
    EXPECT_EQ(nodes.ownShip->isVisible(), c.ownShip) << c.visible << " " << c.viewMode;
    for (irr::scene::ISceneNode* n : {nodes.traffic, nodes.light, nodes.sky})
      EXPECT_EQ(n->isVisible(), c.visible);
  }
  // With no nodes at all every pointer is null, and the call must pass over each of them.
  Map3DMeshes::setVisible({}, true, 0);
}

TEST(Map3DGateNode, OneNodeDrawnOncePerGateAndHiddenOtherwise) {
  NullScreen screen;
  irr::scene::ISceneManager* scene = screen.device->getSceneManager();
  irr::video::IVideoDriver* driver = screen.device->getVideoDriver();
  std::string logged;
  const auto log = [&](const std::string& line) { logged += line; };

  irr::scene::SMesh empty;
  // Two ways to have no usable model: no mesh at all, and a mesh without a single buffer. Both
  // must give no node and a log line that names the model's file.
  for (irr::scene::IMesh* model :
       {static_cast<irr::scene::IMesh*>(nullptr), static_cast<irr::scene::IMesh*>(&empty)}) {
    logged.clear();
    Map3DGates gates(scene, model, kSolid, nullptr, 1000.0, log);
    EXPECT_EQ(gates.getNode(), nullptr);
    EXPECT_NE(logged.find("media/rect.b3d"), std::string::npos) << logged;
    Map3DGateLeg leg;
    // The leg runs 0.01 degrees north, about 1.1 km, so there would be gates to draw. The call
    // below has to return because of the missing node and not because of an empty course.
    const CourseList list{CourseElement{}, CourseElement{ChartPosition(0.0, 0.01)}};
    leg.courses = &list;
    gates.renderProcedure(leg, ChartPosition(), 0.0,
                          Map3DRenderNode(screen.device->getTimer(), driver));
  }

  irr::scene::IMesh* cube = scene->getGeometryCreator()->createCubeMesh();
  {
    Map3DGates gates(scene, cube, kSolid, nullptr, 1000.0, log);
    irr::scene::IMeshSceneNode* node = gates.getNode();
    ASSERT_NE(node, nullptr);
    // The node is part of the scene, so left visible it would be drawn by any pass over the scene,
    // at whichever gate it was placed last.
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getMaterial(0).AmbientColor, irr::video::SColor(0xFFC300C3));

    const ChartPosition aircraft(9.1, 48.52);
    CourseElement from, to;
    from.position = aircraft;
    from.altitude = to.altitude = 500.0;
    to.position = Vector3df642ChartPosition(aircraft, vector3d<double>(0, 0, 2500));
    // Marks the end of the leg, the last gate to be drawn. Its colour is checked after the call.
    to.entry = true;
    const CourseList list{from, to};
    Map3DGateLeg leg;
    leg.courses = &list;
    leg.checkAltitude = true;
    leg.altitudeTolerance = 50.0;
    const size_t gateCount = Map3DGates::gatesAlong(list, aircraft, 500.0, 1000.0).size();
    ASSERT_EQ(gateCount, 4u);  // 0, 1000, 2000 and the end

    driver->beginScene(true, true);
    gates.renderProcedure(leg, aircraft, 500.0, Map3DRenderNode(screen.device->getTimer(), driver));
    driver->endScene();  // counts the frame's primitives
    // A cube has 6 faces of 2 triangles, so 4 gates give 48 primitives from a single node that is
    // moved and drawn again for each gate.
    EXPECT_EQ(driver->getPrimitiveCountDrawn(0), gateCount * 12) << "a cube per gate";
    EXPECT_FALSE(node->isVisible()) << "hidden again for any other drawing of the scene";
    EXPECT_EQ(node->getScale(), irr::core::vector3df(33, 100, 66));
    // The node keeps the state of the last gate drawn, here the leg's end with its entry colour.
    EXPECT_EQ(node->getMaterial(0).DiffuseColor, irr::video::SColor(Map3DGates::kEntryColour));
  }
  cube->drop();
}

}  // namespace
