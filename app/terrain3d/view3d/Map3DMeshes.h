#ifndef MAP3DMESHES_H_INCLUDED
#define MAP3DMESHES_H_INCLUDED

#include "ChartPosition.h"

#include <irrlicht.h>

#include <functional>

class PanelManager;
class ProcedureManager;
class TerrainManager;

// One owner's active mesh as the 3D view takes it, with the values taken along with it.
struct Map3DMeshOffer {
  irr::scene::IMesh* mesh = nullptr;
  // Origin of the mesh (the near, wide or tunnel mesh position).
  ChartPosition position;
  // Near mesh: how far it reaches (metres); the fog ends just inside it.
  double radius = 0.0;
  // Near mesh: the highest terrain near the aircraft (metres).
  double maxElevation = 0.0;
  // Tunnel mesh: altitude of its origin (metres).
  float altitude = 0.0f;
};

// Where the meshes come from. Each reader fills the offer and returns false when there is no
// owner (no terrain manager without a chart database); a true answer with a null mesh still
// counts as an owner's answer.
struct Map3DMeshSources {
  std::function<bool(Map3DMeshOffer&)> nearTerrain;
  std::function<bool(Map3DMeshOffer&)> wideTerrain;
  std::function<bool(Map3DMeshOffer&)> tunnel;

  // The terrain manager of the panel manager's chart database for both terrain meshes, and
  // the tunnel of the flight plan's owner that `procedures` answers (null: none).
  static Map3DMeshSources of(PanelManager* panels, std::function<ProcedureManager*()> procedures);
  // The terrain meshes over whatever terrain manager `terrain` answers (null: none); no tunnel.
  static Map3DMeshSources of(std::function<TerrainManager*()> terrain);
};

// What the view hands the mesh protocol.
struct Map3DMeshEnvironment {
  irr::scene::ISceneManager* scene = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  // Material types of "Terrain" and "Solid".
  irr::video::E_MATERIAL_TYPE terrainMaterial = irr::video::EMT_SOLID;
  irr::video::E_MATERIAL_TYPE solidMaterial = irr::video::EMT_SOLID;
  // "media/white.png": the tunnel's texture.
  irr::video::ITexture* white = nullptr;
  // The view's current `terrain` layer switch, read at every exchange.
  const bool* terrainLayer = nullptr;
  Map3DMeshSources sources;
};

// The scene nodes of the 3D view on meshes that other components build on worker threads:
// the near and the wide terrain mesh of the terrain manager and the tunnel mesh of the active
// leg. The owner announces a replacement in two calls on the main thread: the first (nodes
// delete) drops the node on the old mesh before the owner swaps its meshes, the second (mesh
// exchanged) builds one on the new active mesh. So no node ever draws a buffer its owner
// refills or frees. Main thread only.
class Map3DMeshes {
 public:
  explicit Map3DMeshes(Map3DMeshEnvironment environment);
  // Removes the three nodes.
  ~Map3DMeshes();
  Map3DMeshes(const Map3DMeshes&) = delete;
  Map3DMeshes& operator=(const Map3DMeshes&) = delete;

  // --- The owners' notifications. The deletes act whatever the layer switches; the terrain
  // exchanges build nothing while the `terrain` switch is off.
  void OnTerrainNodesDelete();
  void OnTerrainMeshExchanged();
  void OnWideTerrainNodesDelete();
  void OnWideTerrainMeshExchanged();
  void OnProcedureNodesDelete();
  void OnProcedureMeshExchanged();

  // Gives a terrain node's materials, and those of its mesh's buffers (so that a node built on
  // the same mesh again finds them), the terrain material settings. Nothing for a null node.
  void setTerrainNodeMaterial(irr::scene::ISceneNode* node, irr::scene::IMesh* mesh) const;

  irr::scene::IMeshSceneNode* getNearNode() const { return nearNode; }
  irr::scene::IMeshSceneNode* getWideNode() const { return wideNode; }
  irr::scene::IMeshSceneNode* getTunnelNode() const { return tunnelNode; }
  const ChartPosition& getNearPosition() const { return nearPosition; }
  const ChartPosition& getWidePosition() const { return widePosition; }
  const ChartPosition& getTunnelPosition() const { return tunnelPosition; }
  float getTunnelAltitude() const { return tunnelAltitude; }
  double getMaxNearbyElevation() const { return maxNearbyElevation; }

  // The view's own nodes, shown only while its frame is drawn so that no other view shows
  // them. The own ship shows only in the chase view (view mode 0); null nodes are skipped.
  struct OwnNodes {
    irr::scene::ISceneNode* ownShip = nullptr;
    irr::scene::ISceneNode* traffic = nullptr;
    irr::scene::ISceneNode* light = nullptr;
    irr::scene::ISceneNode* sky = nullptr;
  };
  static void setVisible(const OwnNodes& nodes, bool visible, int viewMode);

 private:
  irr::scene::IMeshSceneNode* addNode(irr::scene::IMesh* mesh) const;
  bool terrainOn() const { return env.terrainLayer && *env.terrainLayer; }
  static void drop(irr::scene::IMeshSceneNode*& node);

  Map3DMeshEnvironment env;
  irr::scene::IMeshSceneNode* nearNode = nullptr;
  irr::scene::IMeshSceneNode* wideNode = nullptr;
  irr::scene::IMeshSceneNode* tunnelNode = nullptr;
  ChartPosition nearPosition, widePosition, tunnelPosition;
  float tunnelAltitude = 0.0f;
  double maxNearbyElevation = 0.0;
};

#endif
