#include "Camera2DParameterCalculator.h"
#include "Transformation2DHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using irr::core::dimension2du;
using irr::core::matrix4;
using irr::core::vector2df;
using irr::core::vector3df;

namespace {

const float kPi = 3.14159265f;

// Where the camera puts a pixel-space vertex: normalised device coordinates x, y in -1..1
// with y up, and the depth after the perspective division.
struct Ndc {
  float x, y, z;
};

Ndc project(const Camera2DParameterCalculator& cam, const matrix4& world, float x, float y) {
  matrix4 wvp = cam.getProjectionMatrix();
  wvp *= cam.getViewMatrix();
  wvp *= world;
  float out[4];
  wvp.transformVect(out, vector3df(x, y, 1.f));
  return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

// The pixel an NDC point lands on in a W x H viewport (y down).
vector2df toPixel(const Ndc& n, float W, float H) {
  return vector2df((n.x + 1.f) * 0.5f * W, (1.f - n.y) * 0.5f * H);
}

vector2df apply2D(const matrix4& m, float x, float y) {
  vector3df v(x, y, 1.f);
  m.transformVect(v);
  return vector2df(v.X, v.Y);
}

}  // namespace

TEST(Transformation2D, ReadableMatrixPutsTheLastColumnIntoTheTranslation) {
  const matrix4 m = createReadableCMatrix4<float>(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                                  15, 16);
  EXPECT_EQ(m[12], 4.f);
  EXPECT_EQ(m[13], 8.f);
  EXPECT_EQ(m[14], 12.f);
  EXPECT_EQ(m[4], 2.f);  // input y in output x
  EXPECT_EQ(m[1], 5.f);  // input x in output y
  vector3df v(1, 1, 1);
  m.transformVect(v);
  EXPECT_EQ(v, vector3df(1 + 2 + 3 + 4, 5 + 6 + 7 + 8, 9 + 10 + 11 + 12));
}

TEST(Transformation2D, WorldTransformationScalesAndTurnsAboutTheOrigin) {
  // Scale 2 about (10, 10), a quarter turn, moved to (100, 50).
  const matrix4 m = create2DWorldTransformation({100, 50}, {2, 2}, kPi / 2, {10, 10});
  const vector2df o = apply2D(m, 10, 10);
  EXPECT_NEAR(o.X, 100, 1e-4);
  EXPECT_NEAR(o.Y, 50, 1e-4);
  // One pixel to the right of the origin ends two pixels above the translation: a positive
  // angle turns counter-clockwise on the screen.
  const vector2df r = apply2D(m, 11, 10);
  EXPECT_NEAR(r.X, 100, 1e-4);
  EXPECT_NEAR(r.Y, 48, 1e-4);
}

TEST(Transformation2D, PixelsLandOnTheirPlaceOnScreen) {
  const struct {
    unsigned W, H;
  } viewports[] = {{1600, 900}, {1280, 800}, {480, 800}, {300, 300}, {7, 1000}};
  for (const auto& vp : viewports) {
    Camera2DParameterCalculator cam(1.7777778f, 1.f, 1000.f, 1e-4f);
    cam.setAspectRatio(float(vp.W) / float(vp.H));
    const float W = float(vp.W), H = float(vp.H);
    const matrix4 inv = create2DInverseProjection(cam.getCameraScreenParameters(),
                                                  dimension2du(vp.W, vp.H),
                                                  cam.getRecommendedInverseProjectionDistance());
    const float pts[][2] = {{0, 0}, {W, H}, {W, 0}, {0, H}, {W * 0.25f, H * 0.75f}};
    for (const auto& p : pts) {
      const Ndc n = project(cam, inv, p[0], p[1]);
      const vector2df px = toPixel(n, W, H);
      EXPECT_NEAR(px.X, p[0], 1e-3 * W) << vp.W << "x" << vp.H;
      EXPECT_NEAR(px.Y, p[1], 1e-3 * H) << vp.W << "x" << vp.H;
      // Between the near and far planes of the engine's 0..1 depth range.
      EXPECT_GT(n.z, 0.f);
      EXPECT_LT(n.z, 1.f);
    }
    // A larger y lands lower on the screen.
    EXPECT_LT(project(cam, inv, 5, 20).y, project(cam, inv, 5, 10).y);
  }
}

TEST(Transformation2D, OptimizedTransformIsInverseProjectionTimesWorld) {
  Camera2DParameterCalculator cam(1.7777778f, 1.f, 1000.f, 1e-4f);
  cam.setAspectRatio(1280.f / 800.f);
  const dimension2du vp(1280, 800);
  const float d = cam.getRecommendedInverseProjectionDistance();
  EXPECT_EQ(d, 2.f);
  const struct {
    vector2df t, s;
    float a;
    vector2df o;
  } cases[] = {
      {{0, 0}, {1, 1}, 0, {0, 0}},
      {{300, 200}, {2, 0.5f}, 0.7f, {40, 30}},
      {{-20, 900}, {-1, 3}, -2.5f, {5, -8}},
  };
  for (const auto& c : cases) {
    const matrix4 fused =
        createOptimized2DTransform(c.t, c.s, c.a, c.o, cam.getCameraScreenParameters(), vp, d);
    const matrix4 product = create2DInverseProjection(cam.getCameraScreenParameters(), vp, d) *
                            create2DWorldTransformation(c.t, c.s, c.a, c.o);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(fused[i], product[i], 1e-5) << "element " << i;
    // The origin of the mesh lands on the translation's pixel.
    const vector2df px = toPixel(project(cam, fused, c.o.X, c.o.Y), 1280, 800);
    EXPECT_NEAR(px.X, c.t.X, 0.01);
    EXPECT_NEAR(px.Y, c.t.Y, 0.01);
  }
}

TEST(Camera2DParameterCalculator, RecomputesOnlyForARealChangeOfTheAspectRatio) {
  Camera2DParameterCalculator cam(1.7777778f, 1.f, 1000.f, 1e-4f);
  const CameraScreenParameters start = cam.getCameraScreenParameters();
  EXPECT_NEAR(start.farLeftUp.Z, 1000.f, 0.01);
  EXPECT_NEAR(start.leftToRight.X / -start.upToDown.Y, 1.7777778f, 1e-5);
  EXPECT_NEAR(-start.upToDown.Y, 2 * 1000 * std::tan(1.2566371 / 2), 0.01);

  EXPECT_FALSE(cam.setAspectRatio(1600.f / 900.f));
  EXPECT_FALSE(cam.setAspectRatio(1.7777778f + 0.00009f));
  EXPECT_EQ(cam.getCameraScreenParameters().leftToRight, start.leftToRight);
  // Small steps do not add up unnoticed.
  EXPECT_TRUE(cam.setAspectRatio(1.7777778f + 0.00018f));
  EXPECT_TRUE(cam.setAspectRatio(1.5f));
  EXPECT_NEAR(cam.getCameraScreenParameters().leftToRight.X /
                  -cam.getCameraScreenParameters().upToDown.Y,
              1.5f, 1e-5);

  const CameraScreenParameters before = cam.getCameraScreenParameters();
  for (float bad : {0.f, -1.f, -0.f, INFINITY, NAN}) {
    EXPECT_FALSE(cam.setAspectRatio(bad)) << bad;
  }
  EXPECT_EQ(cam.getCameraScreenParameters().leftToRight, before.leftToRight);
  EXPECT_EQ(cam.getCameraScreenParameters().farLeftUp, before.farLeftUp);
}
