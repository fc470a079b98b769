/*
 * Draws a single Irrlicht node immediately, animating it first and then choosing the path by its
 * type. Mesh nodes go to the driver buffer by buffer, lights get their light data refreshed before
 * their own render call, and other nodes just render themselves.
 */
#include "Map3DRenderNode.h"

using namespace irr;

void Map3DRenderNode::drawMeshBuffers(video::IVideoDriver* driver, scene::IMeshSceneNode* node) {
  scene::IMesh* mesh = node->getMesh();
  if (!mesh || !driver) return;
  driver->setTransform(video::ETS_WORLD, node->getAbsoluteTransformation());
  const bool readOnly = node->isReadOnlyMaterials();
  for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
    scene::IMeshBuffer* buffer = mesh->getMeshBuffer(i);
    if (!buffer) continue;
    // With 2 materials on the node and 3 buffers in the mesh, buffer 2 falls back to its own
    // material instead of indexing past the node's.
    driver->setMaterial(readOnly || i >= node->getMaterialCount() ? buffer->getMaterial()
                                                                  : node->getMaterial(i));
    driver->drawMeshBuffer(buffer);
  }
}

void Map3DRenderNode::render(scene::ISceneNode* node) const {
  if (!node || !node->isVisible()) return;
  node->OnAnimate(timer ? timer->getTime() : 0);
  switch (node->getType()) {
    case scene::ESNT_MESH:
      drawMeshBuffers(driver, static_cast<scene::IMeshSceneNode*>(node));
      return;
    case scene::ESNT_LIGHT: {
      // What the light's registration would have done: take its place (and its direction)
      // from the transformation just updated.
      auto* light = static_cast<scene::ILightSceneNode*>(node);
      video::SLight& data = light->getLightData();
      data.Position = light->getAbsolutePosition();
      core::vector3df direction(0.f, 0.f, 1.f);
      // Only the rotation is applied, so the light's position can't skew the direction.
      light->getAbsoluteTransformation().rotateVect(direction);
      data.Direction = direction.normalize();
      break;
    }
    default:
      break;
  }
  node->render();
}
