#include "LegGuidance.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <iterator>

#include "Geodesy.h"

// One frame's guidance update on a course list of 5,000 points, 222 m apart (about 1,100 km).
// Argument 0: a straight list, the aircraft half way along it (the nearest-point pass alone).
// Argument 1: a list that zig-zags by 60 degrees every 25 points, the aircraft at its start:
// the turn point comes early, so the remaining length runs over nearly the whole list.
// Argument 2: the straight list, the aircraft jumping between its two ends on every update: the
// search cannot start from the last nearest segment (as on the first update of a leg).

namespace {

constexpr int POINTS = 5000;
constexpr double SPACING = 222.0;  // metres

CourseList makeList(bool zigzag) {
  CourseList list;
  ChartPosition p(8.5, 40.0);
  for (int i = 0; i < POINTS; ++i) {
    const double course = zigzag ? ((i / 25) % 2 ? 330.0 : 30.0) : 0.0;
    CourseElement e;
    e.position = p;
    e.altitude = 1000.0;
    e.course = course;
    list.push_back(e);
    const double c = course * PI / 180.0;
    p = Vector3df642ChartPosition(p, {SPACING * std::sin(c), 0.0, SPACING * std::cos(c)});
  }
  return list;
}

// Beside the list, 150 m to the right of `at`.
ChartPosition beside(const CourseElement& at) {
  return Vector3df642ChartPosition(at.position, {150.0, 0.0, 40.0});
}

void BM_UpdatePosRelated(benchmark::State& state) {
  const int kind = int(state.range(0));
  const CourseList list = makeList(kind == 1);
  const ChartPosition aircraft[2] = {
      beside(*std::next(list.begin(), kind == 0 ? POINTS / 2 : 0)),
      beside(*std::next(list.begin(), kind == 2 ? POINTS - 2 : 0)),
  };
  LegGuidance guidance;
  guidance.settings.targetGroundSpeed = 120.0;
  guidance.settings.targetTurnRate = 3.0;
  guidance.setCourseList(list);
  int frame = 0;
  for (auto _ : state) {
    guidance.updatePosRelated(aircraft[frame++ % 2 == 0 || kind != 2 ? 0 : 1], 1020.0, 120.0,
                              kind == 1 ? 30.0 : 0.0);
    benchmark::DoNotOptimize(guidance.getLength());
  }
  state.counters["remaining_NM"] = guidance.getLength();
}
BENCHMARK(BM_UpdatePosRelated)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
