// libFuzzer target for the polygon code that chart outlines from data files pass through:
// triangulation, polyline preparation and polygon thinning. Input: one byte of flags and sizes,
// then (x, y) pairs of 16-bit signed coordinates in tenths of a pixel. Besides memory errors it
// checks the counts each function promises. Run it with -max_len=4096.
// Libraries: IrrlichtExtensions
// Seeds: tests/fixtures/polygons
#include "Geometry2D.h"
#include "Triangulate.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  Vector2dVector poly;
  for (size_t i = 1; i + 4 <= size; i += 4) {
    int16_t x, y;
    std::memcpy(&x, data + i, 2);
    std::memcpy(&y, data + i + 2, 2);
    poly.push_back(irr::core::vector2df(x * 0.1f, y * 0.1f));
  }
  const irr::u32 n = poly.size();

  // Room for a few triangles, or for all of them: the result never grows and holds whole
  // triangles only, after what was already in it.
  Vector2dVector tris;
  const irr::u32 room = (flags & 1) ? 3 * (flags >> 4) : (n >= 3 ? 3 * (n - 2) : 0);
  tris.reallocate(room + 1);
  tris.push_back(irr::core::vector2df(-1, -1));
  const bool ok = Triangulate::Process(poly, tris);
  check(tris.allocated_size() == room + 1);
  check((tris.size() - 1) % 3 == 0);
  check(n < 3 || tris.size() - 1 <= 3 * (n - 2));
  check(!ok || n >= 3);

  const float thickness = 0.5f + float(flags >> 3);
  const bool closed = (flags & 2) != 0;
  irr::core::array<irr::core::vector2df> prepared;
  preprocessPoly(poly, prepared, thickness, float(flags & 7) / 7.f, closed);
  check(prepared.size() <= 3 * n + 1);
  for (irr::u32 i = 0; i < prepared.size(); ++i) {
    check(prepared[i].X == prepared[i].X && prepared[i].Y == prepared[i].Y);
  }

  irr::core::array<irr::core::vector2df> thinned = poly;
  optimizePolygon(thinned, double(thickness * thickness) / 16.0, closed);
  check(thinned.size() <= n);
  if (!closed && n >= 3) {
    check(thinned.size() >= 2);
    check(thinned[0] == poly[0] && thinned.getLast() == poly.getLast());
  }
  return 0;
}
