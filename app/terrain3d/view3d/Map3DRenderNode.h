#ifndef MAP3DRENDERNODE_H_INCLUDED
#define MAP3DRENDERNODE_H_INCLUDED

#include <irrlicht.h>

// Draws one scene node of the 3D view at once, outside the scene manager's general pass: the
// view and the chart element renderers draw every node through it, in the order they choose.
//
// The node is animated with the device timer's time (its animators, its absolute
// transformation and those of its children), then drawn with the driver's current state. A
// mesh node's buffers are drawn here, transparent ones included, with the node's absolute
// transformation: the engine's mesh node draws transparent buffers only inside the scene
// manager's transparent pass, which no one outside the scene manager can open. Nothing is
// registered with the scene manager: its render lists are emptied only by its own drawing
// pass, so registrations would pile up every frame and keep pointers to nodes removed since.
// A hidden or null node draws nothing; a node's children are animated but not drawn.
class Map3DRenderNode {
 public:
  Map3DRenderNode(irr::ITimer* timer, irr::video::IVideoDriver* driver)
      : timer(timer), driver(driver) {}

  void render(irr::scene::ISceneNode* node) const;

  // Draws a mesh's buffers with one world transformation: each with the material the node
  // holds for it, or the buffer's own when the node's materials are read-only.
  static void drawMeshBuffers(irr::video::IVideoDriver* driver, irr::scene::IMeshSceneNode* node);

 private:
  irr::ITimer* timer;
  irr::video::IVideoDriver* driver;
};

#endif
