// Terrain images over a generated cone (summit 2000 m at 47.5° N 11.25° E, 10 km foot): the
// texels decode to the cone's heights and normals; void over missing tiles but not over the
// sea; the half steps at the border of a 2 x 2 image; formats and sizes the fill leaves alone.
#include "Geodesy.h"
#include "ImageCall.h"
#include "TerrainImageFill.h"
#include "TerrainServiceTesting.h"

namespace {

using irr::core::vector3d;

// The unit normal a texel holds (east part in alpha, north part in red).
vector3d<double> normalOf(uint32_t texel) {
  const double x = (texel >> 24) / 255.0 * 2.0 - 1.0,
               z = ((texel >> 16) & 0xFF) / 255.0 * 2.0 - 1.0;
  return vector3d<double>(x, std::sqrt(std::max(0.0, 1.0 - x * x - z * z)), z);
}

double degreesBetween(vector3d<double> a, vector3d<double> b) {
  a.normalize();
  b.normalize();
  return std::acos(std::clamp(a.dotProduct(b), -1.0, 1.0)) * 180.0 / M_PI;
}

// Where texel (c, r) of a w x h image of the box lies.
ChartPosition texelPosition(const ChartPosition& nw, const ChartPosition& se, int w, int h, int c,
                            int r) {
  const vector3d<double> span = ChartPosition2Vector3df64(nw, se, 0.0, 10000.0);
  return Vector3df642ChartPosition(
      nw, vector3d<double>(double(c) / (w - 1) * span.X, 0.0, double(r) / (h - 1) * span.Z));
}

// The generated samples around a position, interpolated bilinearly.
double fieldAt(const ChartPosition& p) {
  const SyntheticTerrain cone(coneParams());
  const double x = p.longitude * SyntheticTerrain::kUnitsPerDegree;
  const double y = p.latitude * SyntheticTerrain::kUnitsPerDegree;
  const int64_t x0 = int64_t(std::floor(x)), y0 = int64_t(std::floor(y));
  const double fx = x - double(x0), fy = y - double(y0);
  const auto at = [&](int64_t dx, int64_t dy) { return double(cone.heightAt(x0 + dx, y0 + dy)); };
  return (at(0, 0) * (1 - fx) + at(1, 0) * fx) * (1 - fy) +
         (at(0, 1) * (1 - fx) + at(1, 1) * fx) * fy;
}

class TerrainImageTest : public TerrainServiceTest {
 protected:
  ImageCall fill(const ChartPosition& nw, const ChartPosition& se, irr::video::IImage* img) {
    ImageCall call;
    call.northWest = nw;
    call.southEast = se;
    call.image = img;
    fillTerrainImage(manager->getTerrainTree(), call);
    return call;
  }
};

}  // namespace

TEST_F(TerrainImageTest, TexelsOfALeafLevelBoxHoldTheHeightsAndNormalsOfTheGround) {
  writeConeLeaves();
  start(environment());
  // 128 x 128 over 0.1° x 0.1°: about 196 samples per km², the leaves' detail.
  const ChartPosition nw(11.2, 47.55), se(11.3, 47.45);
  irr::video::IImage* img = image(128, 128);
  const ImageCall call = fill(nw, se, img);
  EXPECT_FALSE(call.allVoid);
  EXPECT_GT(call.maximum, 1950.0f);
  EXPECT_GT(call.minimum, 500.0f);
  int checked = 0;
  for (int r = 0; r < 128; ++r) {
    for (int c = 0; c < 128; ++c) {
      const ChartPosition p = texelPosition(nw, se, 128, 128, c, r);
      const double d = calcDistance2(p, ChartPosition(kSummitLon, kSummitLat));
      // The summit and the foot are kinks that neither samples nor normals resolve.
      if (d < 300.0 || std::fabs(d - kConeRadiusKm * 1000.0) < 300.0) continue;
      const uint32_t t = texel(img, c, r);
      ASSERT_NEAR(terrainimage::elevationOf(t), fieldAt(p), 1.0) << c << " " << r;
      vector3d<double> ground(0.0, 1.0, 0.0);
      if (d < kConeRadiusKm * 1000.0) {
        const vector3d<double> away =
            ChartPosition2Vector3df64(ChartPosition(kSummitLon, kSummitLat), p, 0.0);
        const double slope = kSummit / (kConeRadiusKm * 1000.0);
        ground = vector3d<double>(slope * away.X / d, 1.0, slope * away.Z / d);
      }
      ASSERT_LT(degreesBetween(normalOf(t), ground), 2.0) << c << " " << r;
      ++checked;
    }
  }
  EXPECT_GT(checked, 10000);
}

TEST_F(TerrainImageTest, MissingTilesAreVoidTheSeaIsNot) {
  start(environment());
  struct Case {
    ChartPosition nw, se;
    bool allVoid;
  };
  const Case cases[] = {
      {{20.1, 47.6}, {20.2, 47.5}, true},   // land without a tile file
      {{10.0, 86.2}, {10.5, 86.0}, false},  // the sea north of 85° N
  };
  for (const Case& k : cases) {
    irr::video::IImage* img = image(16, 16);
    const ImageCall call = fill(k.nw, k.se, img);
    EXPECT_EQ(call.allVoid, k.allVoid);
    EXPECT_EQ(call.minimum, 0.0f);
    EXPECT_EQ(call.maximum, 0.0f);
    EXPECT_EQ(call.average, 0.0f);
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) ASSERT_EQ(texel(img, c, r), 0x80802EE0u) << c << " " << r;
  }
}

TEST_F(TerrainImageTest, ATwoByTwoImageHasItsCornersAndTheGradientOverTheWholeBox) {
  writeConeLeaves();
  start(environment());
  // 75 m x 111 m: four samples at the leaves' detail on the cone's eastern flank.
  const ChartPosition nw(11.300, 47.5005), se(11.301, 47.4995);
  irr::video::IImage* img = image(2, 2);
  fill(nw, se, img);
  const vector3d<double> span = ChartPosition2Vector3df64(nw, se, 0.0, 10000.0);
  const auto h = [&](int c, int r) { return double(terrainimage::elevationOf(texel(img, c, r))); };
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) {
      EXPECT_NEAR(h(c, r), fieldAt(texelPosition(nw, se, 2, 2, c, r)), 1.0);
      const double east = (h(1, r) - h(0, r)) / span.X, north = (h(c, 1) - h(c, 0)) / span.Z;
      EXPECT_LT(degreesBetween(normalOf(texel(img, c, r)), vector3d<double>(-east, 1.0, -north)),
                0.5)
          << c << " " << r;
    }
  }
}

TEST_F(TerrainImageTest, OtherFormatsAndSinglePixelRowsAreLeftAlone) {
  start(environment());
  struct Case {
    irr::video::ECOLOR_FORMAT format;
    int w, h;
    float minimum, maximum;
  };
  const Case cases[] = {{irr::video::ECF_R8G8B8, 4, 4, 0.0f, 0.0f},
                        {irr::video::ECF_A8R8G8B8, 1, 4, 40000.0f, -40000.0f},
                        {irr::video::ECF_A8R8G8B8, 4, 1, 40000.0f, -40000.0f}};
  for (const Case& k : cases) {
    irr::video::IImage* img = image(k.w, k.h, k.format);
    std::memset(img->lock(), 0x5A, img->getImageDataSizeInBytes());
    const ImageCall call = fill(ChartPosition(20.1, 47.6), ChartPosition(20.2, 47.5), img);
    EXPECT_TRUE(call.allVoid);
    EXPECT_EQ(call.minimum, k.minimum);
    EXPECT_EQ(call.maximum, k.maximum);
    const auto* bytes = static_cast<const uint8_t*>(img->lock());
    for (irr::u32 i = 0; i < img->getImageDataSizeInBytes(); ++i) ASSERT_EQ(bytes[i], 0x5A);
  }
}
