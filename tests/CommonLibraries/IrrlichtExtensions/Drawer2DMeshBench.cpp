// Mesh building of the 2D drawer on the frame path: triangulating chart outlines and
// building polyline bands. Run: build/bench/Drawer2DMeshBench
#include "Drawer2D.h"
#include "Geometry2D.h"
#include "Triangulate.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <cmath>
#include <random>

namespace {

// A star outline: every other corner pulled in, so half the corners are reflex.
Vector2dVector star(int corners) {
  Vector2dVector v;
  for (int i = 0; i < corners; ++i) {
    const double a = 2 * M_PI * i / corners;
    const double r = (i % 2) ? 300 : 200;
    v.push_back(irr::core::vector2df(float(400 + r * std::cos(a)), float(400 + r * std::sin(a))));
  }
  return v;
}

// A ragged star: corners at even angles, each at a random radius from 200 to 300 (seeded), so
// reflex corners come in runs of any length, as in a real coastline or airspace edge.
Vector2dVector raggedStar(int corners) {
  std::mt19937 rng(20261217);
  std::uniform_real_distribution<double> radius(200.0, 300.0);
  Vector2dVector v;
  for (int i = 0; i < corners; ++i) {
    const double a = 2 * M_PI * i / corners;
    const double r = radius(rng);
    v.push_back(irr::core::vector2df(float(400 + r * std::cos(a)), float(400 + r * std::sin(a))));
  }
  return v;
}

void triangulate(benchmark::State& state, const Vector2dVector& poly) {
  Vector2dVector out;
  out.reallocate(65536);
  if (!Triangulate::Process(poly, out)) state.SkipWithError("not triangulated");
  for (auto _ : state) {
    out.set_used(0);
    benchmark::DoNotOptimize(Triangulate::Process(poly, out));
  }
}

void BM_TriangulateStar(benchmark::State& state) {
  triangulate(state, star(int(state.range(0))));
}
BENCHMARK(BM_TriangulateStar)->Arg(100)->Arg(1000)->Arg(4000)->Arg(10000)->Arg(20000);

void BM_TriangulateRaggedStar(benchmark::State& state) {
  triangulate(state, raggedStar(int(state.range(0))));
}
BENCHMARK(BM_TriangulateRaggedStar)->Arg(1000)->Arg(10000)->Arg(20000);

void BM_PolylineBand(benchmark::State& state) {
  irr::SIrrlichtCreationParameters p;
  p.DriverType = irr::video::EDT_NULL;
  p.LoggingLevel = irr::ELL_NONE;
  irr::IrrlichtDevice* device = irr::createDeviceEx(p);
  Drawer2D::initStaticVars();
  {
    Drawer2D drawer(device);
    irr::scene::SMeshBuffer* mb = new irr::scene::SMeshBuffer();
    mb->Vertices.reallocate(65536);
    mb->Indices.reallocate(0x60000);
    const Vector2dVector poly = star(int(state.range(0)));
    for (auto _ : state) {
      benchmark::DoNotOptimize(drawer.fillPolygonMeshBuffer(
          mb, poly, irr::video::SColor(255, 255, 255, 255), 4, 0.01f, nullptr, true, 0.5f,
          true, 0.2f));
    }
    mb->drop();
  }
  device->drop();
}
BENCHMARK(BM_PolylineBand)->Arg(1000)->Arg(10000);

void BM_OptimizePolygon(benchmark::State& state) {
  const Vector2dVector poly = star(int(state.range(0)));
  for (auto _ : state) {
    Vector2dVector copy = poly;
    optimizePolygon(copy, 1.0, true);
    benchmark::DoNotOptimize(copy.size());
  }
}
BENCHMARK(BM_OptimizePolygon)->Arg(10000);

}  // namespace
