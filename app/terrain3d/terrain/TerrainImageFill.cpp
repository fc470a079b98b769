/*
 * Turns terrain heights into an image in two passes. The first samples the tree at each pixel, at
 * a density of pixels per area, stores the coded heights and gathers the statistics. The second
 * derives surface normals from the stored heights of neighbouring pixels and adds them to the same
 * texels, so it can only run once all heights are in place.
 */
#include "TerrainImageFill.h"

#include "Geodesy.h"
#include "ITerrainNode.h"
#include "ImageCall.h"
#include "IrrCompat.h"

#include <irrlicht.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace irr;

namespace {

// 0..255 of a unit vector component, rounded half away from zero.
uint32_t unitByte(double component) {
  // For example -1 gives 0, 0 gives 127.5 and so 128, and 1 gives 255.
  const double value = std::round((component / 2.0 + 0.5) * 255.0);
  return uint32_t(std::clamp(value, 0.0, 255.0));
}

// Outside -12000..53535 m a height does not fit; it is held at the nearest code that does,
// never wrapped round into a wrong height.
uint32_t elevationCode(float h) {
  const double code = std::round(double(h)) + terrainimage::kElevationOffset;
  return uint32_t(std::clamp(code, 0.0, 65535.0));
}

}  // namespace

void fillTerrainImage(ITerrainNode* root, ImageCall& call) {
  video::IImage* image = call.image;
  if (!image || !root || image->getColorFormat() != video::ECF_A8R8G8B8) return;
  const core::vector3d<double> span =
      ChartPosition2Vector3df64(call.northWest, call.southEast, 0.0, 10000.0);
  const int W = int(image->getDimension().Width), H = int(image->getDimension().Height);
  if (W <= 1 || H <= 1) {
    call.allVoid = true;
    call.minimum = 40000.0f;
    call.average = 0.0f;
    call.maximum = -40000.0f;
    return;
  }
  const double area = calcConstrainedArea(call.northWest, call.southEast);
  // A box without area is answered from the finest level.
  const double density =
      area > 0.0 ? double(W) * double(H) / area : std::numeric_limits<double>::infinity();
  auto* pixels = static_cast<uint8_t*>(compat::imageData(image));
  const u32 pitch = image->getPitch();
  const auto texel = [&](int c, int r) -> uint32_t& {
    return *reinterpret_cast<uint32_t*>(pixels + size_t(r) * pitch + size_t(c) * 4u);
  };

  bool allVoid = true;
  double minimum = 40000.0, maximum = -40000.0, average = 0.0;
  const double samples = double(W) * double(H);
  for (int r = 0; r < H; ++r) {
    for (int c = 0; c < W; ++c) {
      // Dividing by W - 1 and H - 1 puts the last column and row exactly on the far edges; the
      // early return above keeps both divisors from being zero.
      const core::vector3d<double> offset(double(c) / (W - 1) * span.X, 0.0,
                                          double(r) / (H - 1) * span.Z);
      float h =
          root->getHeight(Vector3df642ChartPosition(call.northWest, offset), density, true, false);
      // A sample without data enters the statistics as 0 m; allVoid stays true only if no pixel
      // had a height.
      if (std::isinf(h) || std::isnan(h)) {
        h = 0.0f;
      } else {
        allVoid = false;
      }
      texel(c, r) = 0xFFFF0000u | elevationCode(h);
      minimum = std::min(minimum, double(h));
      maximum = std::max(maximum, double(h));
      average += double(h) / samples;
    }
  }

  const auto height = [&](int c, int r) { return double(terrainimage::elevationOf(texel(c, r))); };
  for (int r = 0; r < H; ++r) {
    double stepZ = 2.0 * span.Z / (H - 1);
    // On the border the clamped neighbour is the pixel itself, so the difference spans one step
    // instead of two.
    if (r == 0 || r == H - 1) stepZ /= 2.0;
    for (int c = 0; c < W; ++c) {
      double stepX = 2.0 * span.X / (W - 1);
      if (c == 0 || c == W - 1) stepX /= 2.0;
      const double a = height(c, std::min(r + 1, H - 1)) - height(c, std::max(r - 1, 0));
      const double b = height(std::min(c + 1, W - 1), r) - height(std::max(c - 1, 0), r);
      // The cross product of the tangents (stepX, b, 0) and (0, a, stepZ).
      core::vector3d<double> normal(b * stepZ, -stepX * stepZ, a * stepX);
      const double length = normal.getLength();
      if (length != 0.0) normal /= length;
      uint32_t& t = texel(c, r);
      // Only the upper half is replaced: pixels still to come read this one's height from the low
      // 16 bits.
      t = (unitByte(normal.X) << 24) | (unitByte(normal.Z) << 16) | (t & 0xFFFFu);
    }
  }
  call.allVoid = allVoid;
  call.minimum = float(minimum);
  call.average = float(average);
  call.maximum = float(maximum);
}
