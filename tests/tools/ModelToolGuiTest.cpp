// The models the build writes with modeltool load through the engine as the tool describes
// them, and the own ship carries the body colour the 3D view recolours.
#include "NullDevice.h"
#include "RunProgram.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <sstream>
#include <string>

namespace {

const std::string tool = VELTRIN_BIN_DIR "/../tools/bin/modeltool";
const std::string mediaDir = VELTRIN_BIN_DIR "/media/";

struct Description {
  irr::u32 joints = 0, buffers = 0;
  irr::core::aabbox3df box;
};

// What "modeltool --describe name" states.
bool describe(const std::string& name, Description& d) {
  TempFolder folder;
  const ToolRun run = runCaptured({tool, "--describe", name}, folder.path() + "/out.txt");
  if (run.status != 0) return false;
  std::istringstream in(run.output);
  std::string joints, buffers, box;
  irr::core::vector3df lo, hi;
  in >> joints >> d.joints >> buffers >> d.buffers >> box >> lo.X >> lo.Y >> lo.Z >> hi.X >> hi.Y >>
      hi.Z;
  d.box = irr::core::aabbox3df(lo, hi);
  return bool(in) && joints == "joints" && buffers == "buffers" && box == "box";
}

TEST(ModelToolGuiTest, EachModelLoadsAsTheToolStates) {
  NullScreen screen;
  ASSERT_NE(screen.device, nullptr);
  irr::scene::ISceneManager* smgr = screen.device->getSceneManager();
  const struct {
    const char* name;
    irr::u32 buffers;
  } models[] = {{"tablet", 1}, {"plane", 5}, {"rect", 1}, {"traffic", 1}, {"airport", 1},
                {"obstruction", 1}};
  for (const auto& m : models) {
    SCOPED_TRACE(m.name);
    Description d;
    ASSERT_TRUE(describe(m.name, d));
    EXPECT_EQ(d.buffers, m.buffers);
    irr::scene::IAnimatedMesh* mesh = smgr->getMesh((mediaDir + m.name + ".b3d").c_str());
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getMeshType(), irr::scene::EAMT_SKINNED);
    EXPECT_EQ(static_cast<irr::scene::ISkinnedMesh*>(mesh)->getJointCount(), d.joints);
    EXPECT_EQ(mesh->getMeshBufferCount(), d.buffers);
    const irr::core::aabbox3df box = mesh->getBoundingBox();
    EXPECT_TRUE(box.MinEdge.equals(d.box.MinEdge, 1e-4f))
        << box.MinEdge.X << " " << box.MinEdge.Y << " " << box.MinEdge.Z;
    EXPECT_TRUE(box.MaxEdge.equals(d.box.MaxEdge, 1e-4f))
        << box.MaxEdge.X << " " << box.MaxEdge.Y << " " << box.MaxEdge.Z;
    for (irr::u32 b = 0; b < mesh->getMeshBufferCount(); ++b) {
      EXPECT_GT(mesh->getMeshBuffer(b)->getIndexCount(), 0u);
      EXPECT_EQ(mesh->getMeshBuffer(b)->getIndexCount() % 3, 0u);
    }
  }
}

TEST(ModelToolGuiTest, ShapesFitTheirUseInTheView) {
  NullScreen screen;
  ASSERT_NE(screen.device, nullptr);
  irr::scene::ISceneManager* smgr = screen.device->getSceneManager();
  auto load = [&](const char* name) { return smgr->getMesh((mediaDir + name + ".b3d").c_str()); };

  // The gate is a flat unit frame: the view's scale is its size in metres, and it has no depth
  // that could stand round the camera.
  irr::scene::IAnimatedMesh* rect = load("rect");
  ASSERT_NE(rect, nullptr);
  EXPECT_TRUE(rect->getBoundingBox().MinEdge.equals({-0.5f, -0.5f, 0.f}));
  EXPECT_TRUE(rect->getBoundingBox().MaxEdge.equals({0.5f, 0.5f, 0.f}));

  // The own ship: wider than long (the view scales it by its span), its body white, which both
  // warning palettes recolour, and other parts in colours that neither palette touches.
  irr::scene::IAnimatedMesh* plane = load("plane");
  ASSERT_NE(plane, nullptr);
  const irr::core::vector3df extent = plane->getBoundingBox().getExtent();
  EXPECT_GT(extent.X, extent.Z);
  EXPECT_GT(extent.Z, extent.Y);
  const irr::u32 recoloured[] = {0x808080, 0x808000, 0xFFFFFF, 0x800000, 0xFFFF00, 0xFE0000};
  int body = 0;
  for (irr::u32 b = 0; b < plane->getMeshBufferCount(); ++b) {
    irr::scene::IMeshBuffer* buffer = plane->getMeshBuffer(b);
    // Lit: the material carries the colour, the vertices stay white for the ES material.
    ASSERT_EQ(buffer->getVertexType(), irr::video::EVT_STANDARD);
    const irr::video::S3DVertex* v =
        static_cast<const irr::video::S3DVertex*>(buffer->getVertices());
    for (irr::u32 i = 0; i < buffer->getVertexCount(); ++i) {
      ASSERT_EQ(v[i].Color.color, 0xFFFFFFFFu) << "buffer " << b << " vertex " << i;
    }
    const irr::u32 rgb = buffer->getMaterial().DiffuseColor.color & 0xFFFFFF;
    if (rgb == 0xFFFFFF) {
      ++body;
      continue;
    }
    for (irr::u32 c : recoloured) EXPECT_NE(rgb, c) << "buffer " << b;
  }
  EXPECT_EQ(body, 1);

  // The traffic marker has a height to scale by, and shows its colour unlit: in its vertices
  // and in the material, over a white ambient colour.
  irr::scene::IAnimatedMesh* traffic = load("traffic");
  ASSERT_NE(traffic, nullptr);
  EXPECT_GT(traffic->getBoundingBox().getExtent().Y, 0.1f);
  irr::scene::IMeshBuffer* marker = traffic->getMeshBuffer(0);
  EXPECT_FALSE(marker->getMaterial().Lighting);
  EXPECT_EQ(marker->getMaterial().AmbientColor.color, 0xFFFFFFFFu);
  const irr::video::S3DVertex* v = static_cast<const irr::video::S3DVertex*>(marker->getVertices());
  EXPECT_EQ(v[0].Color.color, marker->getMaterial().DiffuseColor.color);

  // A runway: a unit rectangle facing up behind the origin, the number texture beside it in
  // layer 0, the picture's bottom at end 0 (z -1) and its left at x -0.5.
  irr::scene::IAnimatedMesh* airport = load("airport");
  ASSERT_NE(airport, nullptr);
  EXPECT_TRUE(airport->getBoundingBox().MinEdge.equals({-0.5f, 0.f, -1.f}));
  EXPECT_TRUE(airport->getBoundingBox().MaxEdge.equals({0.5f, 0.f, 0.f}));
  irr::scene::IMeshBuffer* runway = airport->getMeshBuffer(0);
  irr::video::ITexture* number = runway->getMaterial().getTexture(0);
  ASSERT_NE(number, nullptr) << "media/runway00.png beside the model";
  EXPECT_NE(std::string(number->getName().getPath().c_str()).find("runway00.png"),
            std::string::npos);
  ASSERT_EQ(runway->getVertexType(), irr::video::EVT_STANDARD);
  const irr::video::S3DVertex* corner =
      static_cast<const irr::video::S3DVertex*>(runway->getVertices());
  for (irr::u32 i = 0; i < runway->getVertexCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(corner[i].Normal, irr::core::vector3df(0.f, 1.f, 0.f));
    EXPECT_EQ(corner[i].TCoords.X, corner[i].Pos.X + 0.5f);
    EXPECT_EQ(corner[i].TCoords.Y, -corner[i].Pos.Z);
  }
}

TEST(ModelToolGuiTest, TheObstacleStandsOnItsFootAndShowsTheWholeTexture) {
  NullScreen screen;
  ASSERT_NE(screen.device, nullptr);
  irr::scene::IAnimatedMesh* mesh =
      screen.device->getSceneManager()->getMesh((mediaDir + "obstruction.b3d").c_str());
  ASSERT_NE(mesh, nullptr);
  // 1 wide, 1 high from the origin up: the view scales it to the obstacle in metres.
  EXPECT_TRUE(mesh->getBoundingBox().MinEdge.equals({-0.5f, 0.f, -0.5f}));
  EXPECT_TRUE(mesh->getBoundingBox().MaxEdge.equals({0.5f, 1.f, 0.5f}));
  irr::scene::IMeshBuffer* buffer = mesh->getMeshBuffer(0);
  ASSERT_EQ(buffer->getVertexType(), irr::video::EVT_STANDARD);
  const auto* v = static_cast<const irr::video::S3DVertex*>(buffer->getVertices());
  irr::core::aabbox3df uv(irr::core::vector3df(v[0].TCoords.X, v[0].TCoords.Y, 0.f));
  for (irr::u32 i = 0; i < buffer->getVertexCount(); ++i) {
    uv.addInternalPoint(v[i].TCoords.X, v[i].TCoords.Y, 0.f);
    // The top of the picture at the top of the model.
    EXPECT_FLOAT_EQ(v[i].TCoords.Y, 1.f - v[i].Pos.Y) << i;
  }
  EXPECT_TRUE(uv.MinEdge.equals({0.f, 0.f, 0.f}));
  EXPECT_TRUE(uv.MaxEdge.equals({1.f, 1.f, 0.f}));
}

TEST(ModelToolGuiTest, RefusesUnknownNamesAndBadArguments) {
  TempFolder folder;
  const std::string out = folder.path() + "/out.txt";
  EXPECT_EQ(runCaptured({tool, "glider", folder.path() + "/g.b3d"}, out).status, 2);
  EXPECT_EQ(runCaptured({tool, "--describe", "glider"}, out).status, 2);
  EXPECT_EQ(runCaptured({tool}, out).status, 2);
  EXPECT_EQ(runCaptured({tool, "rect", folder.path() + "/missing/r.b3d"}, out).status, 1);
  const ToolRun list = runCaptured({tool, "--list"}, out);
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.output, "tablet\nplane\nrect\ntraffic\nairport\nobstruction\n");
}

}  // namespace
