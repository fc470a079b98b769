#include "CourseListGeometry.h"
#include "Geodesy.h"
#include "TunnelMeshBuilder.h"

#include <benchmark/benchmark.h>

#include <vector>

// One build of the tunnel thread: 500 gates of the program's gate size (96 vertices, 144
// indices: 333 gates a buffer), 333 ahead and 167 behind the aircraft, along a 500 km line
// north in its pieces of an eighth of a degree, the aircraft 133 km along it.

namespace {

TunnelMeshBuilder::Gate programSizedGate() {
  TunnelMeshBuilder::Gate gate;
  for (int i = 0; i < 96; ++i)
    gate.vertices.emplace_back(float(i % 2) - 0.5f, float(i % 3) / 2.f - 0.5f,
                               float(i % 5) / 4.f - 0.5f, 0.f, 0.f, 1.f,
                               irr::video::SColor(0xFFFFFFFF), 0.f, 0.f);
  for (int i = 0; i < 144; ++i) gate.indices.push_back(irr::u16(i % 96));
  return gate;
}

void BM_TunnelBuild500Gates(benchmark::State& state) {
  const TunnelMeshBuilder builder(programSizedGate());
  const ChartPosition start(9.0, 45.0), end(9.0, 49.5);
  const CourseList line = calcLine(start, end, 1000.0, 1500.0, false);
  const std::vector<CourseElement> courses(line.begin(), line.end());
  const ChartPosition aircraft = Vector3df642ChartPosition(start, {0.0, 0.0, 133000.0});
  irr::scene::SMesh* mesh = builder.createMesh();
  for (auto _ : state) {
    builder.build(courses, aircraft, 1200.0, 33.f, 33.f, *mesh);
    benchmark::DoNotOptimize(mesh->getMeshBuffer(0)->getVertexCount());
  }
  const irr::u32 gates =
      (mesh->getMeshBuffer(0)->getVertexCount() + mesh->getMeshBuffer(1)->getVertexCount()) / 96;
  state.counters["gates"] = double(gates);
  state.counters["points"] = double(courses.size());
  mesh->drop();
}
BENCHMARK(BM_TunnelBuild500Gates)->Unit(benchmark::kMillisecond);

}  // namespace
