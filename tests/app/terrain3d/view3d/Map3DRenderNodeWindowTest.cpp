// Drawing one node of the 3D view at once, outside the scene manager's pass: a mesh's solid
// and transparent buffers both reach the screen, with the node's transformation.
#include "Map3DRenderNode.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

namespace {

using namespace irr;

// A quad from x0 to x1 (y -2..2, z 0) in one colour, as its own buffer.
scene::SMeshBuffer* quad(float x0, float x1, video::SColor colour, video::E_MATERIAL_TYPE type) {
  // The buffer starts with one reference, which the caller must drop once the mesh holds its own.
  auto* b = new scene::SMeshBuffer();
  const core::vector3df n(0, 0, -1);
  b->Vertices.push_back(video::S3DVertex(x0, -2, 0, n.X, n.Y, n.Z, colour, 0, 1));
  b->Vertices.push_back(video::S3DVertex(x0, 2, 0, n.X, n.Y, n.Z, colour, 0, 0));
  b->Vertices.push_back(video::S3DVertex(x1, 2, 0, n.X, n.Y, n.Z, colour, 1, 0));
  b->Vertices.push_back(video::S3DVertex(x1, -2, 0, n.X, n.Y, n.Z, colour, 1, 1));
  for (u16 i : {0, 1, 2, 0, 2, 3}) b->Indices.push_back(i);
  b->Material.MaterialType = type;
  // Without lighting the vertex colour reaches the screen unchanged, so the test can count pixels
  // by colour.
  b->Material.Lighting = false;
  b->Material.BackfaceCulling = false;
  // The mesh merges its buffers' boxes into its own, so this one has to be right before the mesh
  // recalculates.
  b->recalculateBoundingBox();
  return b;
}

TEST(Map3DRenderNode, DrawsSolidAndTransparentBuffersWithTheNodesTransformation) {
  IrrlichtDevice* device = openTestWindow(320, 240);
  ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
  video::IVideoDriver* driver = device->getVideoDriver();
  scene::ISceneManager* scene = device->getSceneManager();

  scene::SMesh* mesh = new scene::SMesh();
  // The gap from -0.5 to 0.5 keeps each quad in its own half of the picture. The blue one has full
  // alpha, so blending still leaves it pure blue.
  for (scene::SMeshBuffer* b :
       {quad(-4.0f, -0.5f, video::SColor(0xFFFF0000), video::EMT_SOLID),
        quad(0.5f, 4.0f, video::SColor(0xFF0000FF), video::EMT_TRANSPARENT_VERTEX_ALPHA)}) {
    mesh->addMeshBuffer(b);
    b->drop();
  }
  mesh->recalculateBoundingBox();
  scene::IMeshSceneNode* node = scene->addMeshSceneNode(mesh);
  mesh->drop();
  scene::ICameraSceneNode* camera =
      scene->addCameraSceneNode(nullptr, core::vector3df(0, 0, -10), core::vector3df(0, 0, 0));
  camera->setAspectRatio(320.f / 240.f);
  const Map3DRenderNode renderer(device->getTimer(), driver);

  struct Case {
    const char* png;
    core::vector3df position;  // of the node
    bool visible;
  };
  for (const Case& c : {Case{"map3d_render_node.png", {0, 0, 0}, true},
                        Case{"map3d_render_node_moved.png", {0, 3, 0}, true},
                        Case{"map3d_render_node_hidden.png", {0, 0, 0}, false}}) {
    // This changes only the relative transformation. No scene manager pass runs here to update the
    // absolute one, so the moved case also checks that drawing the node alone brings it up to
    // date.
    node->setPosition(c.position);
    node->setVisible(c.visible);
    driver->beginScene(true, true, video::SColor(0xFF000000));
    // The camera goes first because it sets the view and projection the node is drawn with.
    renderer.render(camera);
    renderer.render(node);
    video::IImage* frame = captureFrame(driver, c.png);
    driver->endScene();
    ASSERT_NE(frame, nullptr);
    const auto red = [](video::SColor p) { return colourNear(p, video::SColor(0xFFFF0000), 40); };
    const auto blue = [](video::SColor p) { return colourNear(p, video::SColor(0xFF0000FF), 40); };
    const core::recti left(0, 0, 160, 240), right(160, 0, 320, 240);
    int redCount = 0, blueCount = 0;
    const core::recti redBox = pixelBox(frame, left, red, &redCount);
    const core::recti blueBox = pixelBox(frame, right, blue, &blueCount);
    if (!c.visible) {
      EXPECT_EQ(redCount + blueCount, 0) << c.png;
    } else {
      // At distance 10 the default field of view gives about 16.5 pixels a unit, so a quad of 3.5
      // by 4 units covers some 3800 pixels.
      EXPECT_GT(redCount, 2000) << c.png << ": the solid buffer";
      EXPECT_GT(blueCount, 2000) << c.png << ": the transparent buffer";
      EXPECT_EQ(redBox.getCenter().Y, blueBox.getCenter().Y);
      if (c.position.Y > 0) {
        // Three units up are about 50 pixels, which puts the centre near row 70 instead of 120.
        EXPECT_LT(redBox.getCenter().Y, 100) << "raised with the node";
      } else {
        EXPECT_NEAR(redBox.getCenter().Y, 120, 2);
      }
    }
    frame->drop();
  }
  device->drop();
}

}  // namespace
