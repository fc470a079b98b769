/*
 * Keeps up to three scene nodes on meshes that belong to other components and sets how they are
 * drawn. The sources are reader functions, asked afresh at each exchange, so a manager that
 * appears or changes later is picked up. An exchange reads an offer, drops the old node, stores
 * the position that goes with the new mesh, adds a node and sets its materials. Both terrain
 * exchanges also write to the mesh's own buffers, whereas the tunnel changes only its node.
 */
#include "Map3DMeshes.h"

#include "IrrCompat.h"
#include "PanelManager.h"
#include "ProcedureManager.h"
#include "TerrainManager.h"

using namespace irr;

namespace {

// The terrain material's settings; the type parameters and the polygon offset's depth bias
// stay as they were.
void setTerrainMaterial(video::SMaterial& m, video::E_MATERIAL_TYPE type) {
  // This also turns depth and fog on, so the wide mesh's settings must be applied after it.
  m.MaterialType = type;
  for (u32 t = 0; t < video::MATERIAL_MAX_TEXTURES; ++t) {
    m.TextureLayer[t].BilinearFilter = true;
    m.TextureLayer[t].TrilinearFilter = true;
  }
  m.AmbientColor = m.DiffuseColor = m.SpecularColor = video::SColor(0xFFFFFFFF);
  m.EmissiveColor = video::SColor(0x00000000);
  m.Shininess = 0.0f;
  m.Thickness = 1.0f;
  m.ZBuffer = video::ECFN_LESSEQUAL;
  m.AntiAliasing = video::EAAM_SIMPLE;
  m.ColorMask = video::ECP_ALL;
  m.ColorMaterial = video::ECM_NONE;
  m.BlendOperation = video::EBO_NONE;
  m.PolygonOffsetFactor = 0;
  m.PolygonOffsetDirection = video::EPO_FRONT;
  m.Wireframe = false;
  m.PointCloud = false;
  m.GouraudShading = true;
  m.Lighting = false;
  m.ZWriteEnable = true;
  m.BackfaceCulling = true;
  m.FrontfaceCulling = false;
  // Lets the driver's fog, set when the near mesh is exchanged, act on this material.
  m.FogEnable = true;
  m.NormalizeNormals = false;
  m.UseMipMaps = true;
}

// The wide mesh lies under everything near: it neither tests nor writes depth and is drawn
// before the near terrain.
void setWideMaterial(video::SMaterial& m) {
  compat::depthOff(m);
  m.BackfaceCulling = true;
  // The fog distances come from the near mesh's radius, so ground beyond it would vanish in plain
  // fog colour.
  m.FogEnable = false;
}

}  // namespace

Map3DMeshSources Map3DMeshSources::of(PanelManager* panels,
                                      std::function<ProcedureManager*()> procedures) {
  // The lambda selects the overload that takes a terrain reader. A manager of another type fails
  // the cast and counts as no owner. The panel manager is held as a plain pointer and must outlive
  // the sources.
  Map3DMeshSources sources = of([panels]() -> TerrainManager* {
    return panels ? dynamic_cast<TerrainManager*>(panels->getTerrainManager()) : nullptr;
  });
  // Replaces the reader set by the other overload, which always answers that there is no tunnel.
  sources.tunnel = [procedures](Map3DMeshOffer& offer) {
    ProcedureManager* manager = procedures ? procedures() : nullptr;
    if (!manager) return false;
    offer.mesh = manager->getActiveMesh();
    offer.position = manager->getActiveMeshPosition();
    offer.altitude = manager->getActiveMeshAltitude();
    return true;
  };
  return sources;
}

Map3DMeshSources Map3DMeshSources::of(std::function<TerrainManager*()> terrain) {
  Map3DMeshSources sources;
  sources.nearTerrain = [terrain](Map3DMeshOffer& offer) {
    TerrainManager* manager = terrain ? terrain() : nullptr;
    if (!manager) return false;
    offer.maxElevation = manager->getMaxTerrainElevationInVicinity();
    offer.position = manager->getActiveMeshPosition();
    offer.mesh = manager->getActiveMesh();
    offer.radius = manager->getActiveMeshRadius();
    return true;
  };
  sources.wideTerrain = [terrain](Map3DMeshOffer& offer) {
    TerrainManager* manager = terrain ? terrain() : nullptr;
    if (!manager) return false;
    offer.position = manager->getActiveWideMeshPosition();
    offer.mesh = manager->getActiveWideMesh();
    return true;
  };
  // Without the flight plan's owner the frame draws the gates of the current leg instead.
  sources.tunnel = [](Map3DMeshOffer&) { return false; };
  return sources;
}

Map3DMeshes::Map3DMeshes(Map3DMeshEnvironment environment) : env(std::move(environment)) {}

// Removing a node works on the scene graph, so the scene manager must still exist at this point.
Map3DMeshes::~Map3DMeshes() {
  drop(tunnelNode);
  drop(nearNode);
  drop(wideNode);
}

// The scene graph holds the node, and remove may destroy it. The pointer is passed by reference so
// that the member is cleared and a repeated call does nothing.
void Map3DMeshes::drop(scene::IMeshSceneNode*& node) {
  if (!node) return;
  node->remove();
  node = nullptr;
}

// The node stays at the scene's origin without rotation or scaling; the mesh's real origin is kept
// apart in the position members. A null mesh gives a null node, which ends the calling exchange
// early.
scene::IMeshSceneNode* Map3DMeshes::addNode(scene::IMesh* mesh) const {
  if (!mesh || !env.scene) return nullptr;
  return env.scene->addMeshSceneNode(mesh, nullptr, -1, core::vector3df(0, 0, 0),
                                     core::vector3df(0, 0, 0), core::vector3df(1, 1, 1));
}

void Map3DMeshes::OnTerrainNodesDelete() {
  drop(nearNode);
}
void Map3DMeshes::OnWideTerrainNodesDelete() {
  drop(wideNode);
}
void Map3DMeshes::OnProcedureNodesDelete() {
  drop(tunnelNode);
}

void Map3DMeshes::OnTerrainMeshExchanged() {
  Map3DMeshOffer offer;
  // Returning here leaves an existing node and the stored values untouched; removing the node is
  // left to the delete notification.
  if (!terrainOn() || !env.sources.nearTerrain || !env.sources.nearTerrain(offer)) return;
  // A second exchange without a delete between would strand the first node.
  drop(nearNode);
  // Taken before the node is built, so elevation and position follow the owner's answer even when
  // its mesh is null.
  maxNearbyElevation = offer.maxElevation;
  nearPosition = offer.position;
  nearNode = addNode(offer.mesh);
  if (!nearNode) return;
  if (env.driver) {
    // A radius of 10000 m gives linear fog from 8000 m to 9900 m, which hides the mesh's edge. The
    // density argument matters only for exponential fog. This is driver state and stays until fog
    // is set again.
    env.driver->setFog(video::SColor(0xFFA46263), video::EFT_FOG_LINEAR, float(0.8 * offer.radius),
                       float(0.99 * offer.radius), 0.01f, false, false);
  }
  setTerrainNodeMaterial(nearNode, offer.mesh);
}

void Map3DMeshes::OnWideTerrainMeshExchanged() {
  Map3DMeshOffer offer;
  if (!terrainOn() || !env.sources.wideTerrain || !env.sources.wideTerrain(offer)) return;
  drop(wideNode);
  widePosition = offer.position;
  wideNode = addNode(offer.mesh);
  if (!wideNode) return;
  // Order matters: this call switches depth and fog on, and the two loops below switch them off
  // again for the node and the buffers.
  setTerrainNodeMaterial(wideNode, offer.mesh);
  for (u32 i = 0; i < wideNode->getMaterialCount(); ++i) setWideMaterial(wideNode->getMaterial(i));
  // The mesh cannot be null here, since addNode would have returned no node for it.
  for (u32 i = 0; i < offer.mesh->getMeshBufferCount(); ++i)
    if (scene::IMeshBuffer* buffer = offer.mesh->getMeshBuffer(i))
      setWideMaterial(buffer->getMaterial());
}

void Map3DMeshes::OnProcedureMeshExchanged() {
  Map3DMeshOffer offer;
  // Unlike the terrain exchanges, this one does not look at the terrain switch.
  if (!env.sources.tunnel || !env.sources.tunnel(offer)) return;
  drop(tunnelNode);
  tunnelPosition = offer.position;
  tunnelAltitude = offer.altitude;
  tunnelNode = addNode(offer.mesh);
  if (!tunnelNode) return;
  // Vertex colours drive the tunnel's look; the mesh's own buffer materials stay as built.
  for (u32 i = 0; i < tunnelNode->getMaterialCount(); ++i) {
    video::SMaterial& m = tunnelNode->getMaterial(i);
    m.AmbientColor = m.DiffuseColor = m.EmissiveColor = m.SpecularColor = video::SColor(0xFFFFFFFF);
    m.ColorMaterial = video::ECM_DIFFUSE_AND_AMBIENT;
    m.ZWriteEnable = true;
    // Both sides of the walls are drawn, so the tunnel can be seen from inside and from outside.
    m.BackfaceCulling = false;
    // Multiplying by white leaves a vertex colour unchanged.
    m.TextureLayer[0].Texture = env.white;
    m.MaterialType = env.solidMaterial;
    m.Lighting = false;
  }
}

void Map3DMeshes::setTerrainNodeMaterial(scene::ISceneNode* node, scene::IMesh* mesh) const {
  if (!node) return;
  // The node's materials are set apart from those of the buffers, so both need a pass; with a null
  // mesh only the node is set.
  for (u32 i = 0; i < node->getMaterialCount(); ++i)
    setTerrainMaterial(node->getMaterial(i), env.terrainMaterial);
  if (!mesh) return;
  for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
    if (scene::IMeshBuffer* buffer = mesh->getMeshBuffer(i))
      setTerrainMaterial(buffer->getMaterial(), env.terrainMaterial);
}

void Map3DMeshes::setVisible(const OwnNodes& nodes, bool visible, int viewMode) {
  // Hiding works in every view mode, while showing needs mode 0, so in modes 1 and 2 the own ship
  // stays hidden.
  if (nodes.ownShip) nodes.ownShip->setVisible(visible && viewMode == 0);
  for (scene::ISceneNode* node : {nodes.traffic, nodes.light, nodes.sky})
    if (node) node->setVisible(visible);
}
