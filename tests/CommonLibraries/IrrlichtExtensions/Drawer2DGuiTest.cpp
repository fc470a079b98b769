#include "Camera2DParameterCalculator.h"
#include "Drawer2D.h"
#include "NullDevice.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <initializer_list>

using irr::core::vector2df;
using irr::video::SColor;

namespace {

irr::core::array<vector2df> pts(std::initializer_list<vector2df> l) {
  irr::core::array<vector2df> a;
  for (const vector2df& p : l) a.push_back(p);
  return a;
}

vector2df pos(const irr::video::S3DVertex& v) { return vector2df(v.Pos.X, v.Pos.Y); }

class Drawer2DGuiTest : public testing::Test {
 protected:
  void SetUp() override {
    device = openNullDevice(800, 480);
    ASSERT_NE(device, nullptr);
    Drawer2D::initStaticVars();
    drawer = new Drawer2D(device);
    mb = new irr::scene::SMeshBuffer();
  }
  void TearDown() override {
    if (mb) mb->drop();
    delete drawer;
    if (device) device->drop();
  }

  irr::IrrlichtDevice* device = nullptr;
  Drawer2D* drawer = nullptr;
  irr::scene::SMeshBuffer* mb = nullptr;
};

}  // namespace

TEST_F(Drawer2DGuiTest, PolylineBandVertexAndIndexCounts) {
  const irr::core::array<vector2df> seg = pts({{0, 0}, {10, 0}});
  const irr::core::array<vector2df> square = pts({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const struct {
    const char* name;
    const irr::core::array<vector2df>* poly;
    bool closed, welded;
    irr::u32 vertices, indices;
  } cases[] = {
      {"open segment, welded", &seg, false, true, 4, 6},
      {"open segment, per segment", &seg, false, false, 6, 6},
      {"closed square, welded", &square, true, true, 10, 24},
      {"closed square, per segment", &square, true, false, 16, 24},
      {"open square, welded", &square, false, true, 8, 18},
      {"open square, per segment", &square, false, false, 14, 18},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(drawer->fillPolygonMeshBuffer(mb, *c.poly, SColor(255, 1, 2, 3), 2, 0.5f, nullptr,
                                              c.closed, 0.5f, c.welded, 0.25f))
        << c.name;
    EXPECT_EQ(mb->getVertexCount(), c.vertices) << c.name;
    EXPECT_EQ(mb->getIndexCount(), c.indices) << c.name;
    for (irr::u32 i = 0; i < mb->getIndexCount(); ++i) {
      ASSERT_LT(mb->Indices[i], mb->getVertexCount()) << c.name;
    }
    EXPECT_EQ(mb->Material.Shininess, 0.25f) << c.name;
    EXPECT_EQ(mb->Vertices[0].Color, SColor(255, 1, 2, 3));
    EXPECT_EQ(mb->Vertices[0].Pos.Z, 1.f);
  }
}

TEST_F(Drawer2DGuiTest, BandGeometryAndTextureAlongTheLine) {
  // Two points 10 pixels apart, 4 thick, centred: 2 pixels to each side, v 0 on the left
  // (above, moving right on a y-down screen) and 1 on the right.
  ASSERT_TRUE(drawer->fillPolygonMeshBuffer(mb, pts({{0, 0}, {10, 0}}), SColor(255, 255, 255, 255),
                                            4, 0.1f, nullptr, false, 0.5f, true, 0));
  EXPECT_EQ(pos(mb->Vertices[0]), vector2df(0, -2));
  EXPECT_EQ(pos(mb->Vertices[1]), vector2df(0, 2));
  EXPECT_EQ(pos(mb->Vertices[2]), vector2df(10, -2));
  EXPECT_EQ(pos(mb->Vertices[3]), vector2df(10, 2));
  EXPECT_EQ(mb->Vertices[0].TCoords, vector2df(0, 0));
  EXPECT_EQ(mb->Vertices[3].TCoords, vector2df(1, 1));

  // lineHandle 0: the whole band on the right of the line.
  ASSERT_TRUE(drawer->fillPolygonMeshBuffer(mb, pts({{0, 0}, {10, 0}}), SColor(255, 255, 255, 255),
                                            4, 0.1f, nullptr, false, 0.f, true, 0));
  EXPECT_EQ(pos(mb->Vertices[0]), vector2df(0, 0));
  EXPECT_EQ(pos(mb->Vertices[1]), vector2df(0, 4));

  // A closed square: the last pair repeats the first at u = perimeter * texPerLinePixel.
  ASSERT_TRUE(drawer->fillPolygonMeshBuffer(mb, pts({{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
                                            SColor(255, 255, 255, 255), 2, 0.1f, nullptr, true,
                                            0.5f, true, 0));
  EXPECT_EQ(pos(mb->Vertices[8]), pos(mb->Vertices[0]));
  EXPECT_NEAR(mb->Vertices[8].TCoords.X, 4.f, 1e-5);
  EXPECT_NEAR(mb->Vertices[9].TCoords.X, 4.f, 1e-5);
  EXPECT_EQ(mb->Vertices[9].TCoords.Y, 1.f);
  // The mitred corner (0,0) of a counter-clockwise-on-screen square lies on the diagonal.
  EXPECT_NEAR(mb->Vertices[0].Pos.X, -1.f, 1e-4);
  EXPECT_NEAR(mb->Vertices[0].Pos.Y, -1.f, 1e-4);

  // Per segment: the arriving pair of the first point closes the loop at the perimeter.
  ASSERT_TRUE(drawer->fillPolygonMeshBuffer(mb, pts({{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
                                            SColor(255, 255, 255, 255), 2, 0.1f, nullptr, true,
                                            0.5f, false, 0));
  // The outer mitre corner A = (-1, -1) lies 1 px beyond p0 along the arriving edge and
  // 1 px before it along the leaving edge: each pair follows its own segment.
  EXPECT_NEAR(mb->Vertices[14].TCoords.X, 4.f + 0.1f, 1e-4);
  EXPECT_NEAR(mb->Vertices[0].TCoords.X, -0.1f, 1e-4);
  EXPECT_EQ(pos(mb->Vertices[14]), pos(mb->Vertices[0]));
}

TEST_F(Drawer2DGuiTest, MitreIsLimited) {
  // A zig-zag of needle-sharp corners: no band vertex lies further from its line point
  // than the miter limit allows.
  irr::core::array<vector2df> zig;
  for (int i = 0; i < 12; ++i) zig.push_back(vector2df(i * 3.f, (i % 2) ? 80.f : 0.f));
  const float t = 6;
  ASSERT_TRUE(drawer->fillPolygonMeshBuffer(mb, zig, SColor(255, 255, 255, 255), t, 0.01f,
                                            nullptr, false, 0.5f, true, 0));
  for (irr::u32 i = 0; i + 1 < mb->getVertexCount(); i += 2) {
    EXPECT_LE((pos(mb->Vertices[i]) - pos(mb->Vertices[i + 1])).getLength(),
              2.6131258f * t + 1e-3f)
        << "pair " << i / 2;
  }
}

TEST_F(Drawer2DGuiTest, NoBandLeavesTheBufferAsItWas) {
  ASSERT_TRUE(drawer->fillPolygonMeshBuffer(mb, pts({{0, 0}, {10, 0}}), SColor(255, 255, 255, 255),
                                            4, 0.1f, nullptr, false, 0.5f, true, 0));
  const struct {
    const char* name;
    irr::core::array<vector2df> poly;
  } cases[] = {
      {"no point", pts({})},
      {"one point", pts({{3, 3}})},
      {"all within 1 % of the thickness", pts({{3, 3}, {3.01f, 3}, {3.02f, 3.01f}})},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(drawer->fillPolygonMeshBuffer(mb, c.poly, SColor(255, 0, 0, 0), 4, 0.1f, nullptr,
                                               true, 0.5f, true, 0))
        << c.name;
    EXPECT_EQ(mb->getVertexCount(), 4u) << c.name;
    EXPECT_EQ(mb->getIndexCount(), 6u) << c.name;
    EXPECT_EQ(pos(mb->Vertices[2]), vector2df(10, -2)) << c.name;
  }

  // More than 65536 vertices: 40000 points welded and closed would need 80002.
  irr::core::array<vector2df> many;
  for (int i = 0; i < 40000; ++i) many.push_back(vector2df(float(i % 200) * 5, float(i / 200) * 5));
  EXPECT_FALSE(drawer->fillPolygonMeshBuffer(mb, many, SColor(255, 0, 0, 0), 1, 0.1f, nullptr,
                                             true, 0.5f, true, 0));
  EXPECT_EQ(mb->getVertexCount(), 4u);
}

TEST_F(Drawer2DGuiTest, ArcBands) {
  // 350 to 10 degrees in steps of 5: 20 degrees, k = 4, six evenly spaced points.
  ASSERT_TRUE(drawer->fillArcMeshBuffer(mb, nullptr, {100, 100}, 50, 350, 10, 5,
                                        SColor(255, 255, 255, 255), 4, 0.5f, 0.01f, true, 0.1f));
  ASSERT_EQ(mb->getVertexCount(), 12u);
  for (irr::u32 j = 0; j < 6; ++j) {
    const vector2df mid = (pos(mb->Vertices[2 * j]) + pos(mb->Vertices[2 * j + 1])) * 0.5f;
    const float a = (350.f + 4.f * j) * 3.14159265f / 180.f;
    EXPECT_NEAR(mid.X, 100 - 50 * std::cos(a), 0.05) << j;
    EXPECT_NEAR(mid.Y, 100 - 50 * std::sin(a), 0.05) << j;
  }
  // A full turn normalises to an empty arc; a step that is not above 0 gives nothing
  // instead of an endless point list.
  EXPECT_FALSE(drawer->fillArcMeshBuffer(mb, nullptr, {100, 100}, 50, 0, 360, 5,
                                         SColor(255, 255, 255, 255), 4, 0.5f, 0.01f, true, 0.1f));
  for (float step : {0.f, -5.f, 1e-9f, NAN}) {
    EXPECT_FALSE(drawer->fillArcMeshBuffer(mb, nullptr, {100, 100}, 50, 10, 300, step,
                                           SColor(255, 255, 255, 255), 4, 0.5f, 0.01f, true, 0.1f))
        << step;
  }
}

TEST_F(Drawer2DGuiTest, NinePatchCoversTheRectangleGrownByTheCorner) {
  drawer->fillRectWithCornerMeshBuffer(mb, irr::core::rectf(10, 10, 50, 30), 0.25f, 4, nullptr,
                                       SColor(255, 9, 9, 9));
  ASSERT_EQ(mb->getVertexCount(), 16u);
  ASSERT_EQ(mb->getIndexCount(), 54u);
  const irr::core::aabbox3df& box = mb->getBoundingBox();
  EXPECT_EQ(box.MinEdge.X, 6.f);
  EXPECT_EQ(box.MinEdge.Y, 6.f);
  EXPECT_EQ(box.MaxEdge.X, 54.f);
  EXPECT_EQ(box.MaxEdge.Y, 34.f);
  EXPECT_EQ(mb->Vertices[0].TCoords, vector2df(0, 0));
  EXPECT_EQ(mb->Vertices[3].TCoords, vector2df(0.25f, 0.25f));
  EXPECT_EQ(mb->Vertices[12].TCoords, vector2df(0.75f, 0.75f));
  EXPECT_EQ(mb->Vertices[15].TCoords, vector2df(1, 1));
  // 18 triangles with no overlap: their areas add up to the grown rectangle.
  float area = 0;
  for (irr::u32 i = 0; i < 54; i += 3) {
    const vector2df a = pos(mb->Vertices[mb->Indices[i]]);
    const vector2df b = pos(mb->Vertices[mb->Indices[i + 1]]);
    const vector2df c = pos(mb->Vertices[mb->Indices[i + 2]]);
    area += std::fabs(0.5f * ((b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X)));
  }
  EXPECT_FLOAT_EQ(area, 48.f * 28.f);
}

TEST_F(Drawer2DGuiTest, PolylineMaterialChoice) {
  irr::video::ITexture* tex = device->getVideoDriver()->addTexture(
      irr::core::dimension2du(4, 4), "tex", irr::video::ECF_A8R8G8B8);
  // The null driver has no shaders: both polyline materials are the transparent one.
  EXPECT_EQ(Drawer2D::getPolygonMaterialType(true), irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL);
  drawer->fillPolygonMeshBuffer(mb, pts({{0, 0}, {10, 0}}), SColor(255, 0, 0, 0), 4, 0.1f, tex,
                                false, 0.5f, true, 0.3f);
  EXPECT_EQ(mb->Material.getTexture(0), tex);
  EXPECT_EQ(mb->Material.MaterialType, Drawer2D::getPolygonMaterialType(true));
  EXPECT_FALSE(mb->Material.BackfaceCulling);

  const irr::video::E_MATERIAL_TYPE solid = irr::video::EMT_SOLID;
  drawer->setOverridePolygonMaterialType(&solid);
  drawer->fillPolygonMeshBuffer(mb, pts({{0, 0}, {10, 0}}), SColor(255, 0, 0, 0), 4, 0.1f, tex,
                                false, 0.5f, true, 0.3f);
  EXPECT_EQ(mb->Material.MaterialType, irr::video::EMT_SOLID);
  drawer->setOverridePolygonMaterialType(nullptr);
  drawer->fillPolygonMeshBuffer(mb, pts({{0, 0}, {10, 0}}), SColor(255, 0, 0, 0), 4, 0.1f,
                                nullptr, false, 0.5f, true, 0.3f);
  EXPECT_EQ(mb->Material.MaterialType, Drawer2D::getPolygonMaterialType(false));
  EXPECT_EQ(mb->Material.getTexture(0), nullptr);
}

TEST_F(Drawer2DGuiTest, AutoResetDecidesWhetherThe2DTransformsStay) {
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  ASSERT_TRUE(driver->beginScene(true, true, SColor(255, 0, 0, 0)));
  drawer->draw(nullptr, irr::core::recti(0, 0, 10, 10));
  EXPECT_FALSE(Camera2DParameterCalculator::are2DTransformsSet());

  drawer->setAutoResetTransformEnabled(false);
  drawer->draw(nullptr, irr::core::recti(0, 0, 10, 10));
  EXPECT_TRUE(Camera2DParameterCalculator::are2DTransformsSet());
  // A transformed draw leaves its own world transform: the next plain draw must send the
  // pixel-space one again.
  drawer->draw2DMeshBuffer(mb, {5, 5}, {2, 2}, 30, {0, 0});
  EXPECT_FALSE(Camera2DParameterCalculator::are2DTransformsSet());
  drawer->draw(nullptr, irr::core::recti(0, 0, 10, 10));
  EXPECT_TRUE(Camera2DParameterCalculator::are2DTransformsSet());
  drawer->reset2DTransforms();
  EXPECT_FALSE(Camera2DParameterCalculator::are2DTransformsSet());

  // Nothing to draw: the transforms are not touched.
  drawer->draw(nullptr, vector2df(5, 5), vector2df(0.00005f, 10));
  drawer->drawLine(nullptr, {10, 10}, {10, 10}, 3);
  EXPECT_FALSE(Camera2DParameterCalculator::are2DTransformsSet());
  driver->endScene();
}
