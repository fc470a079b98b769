// Libraries: veltrin_test_panels
#include "DirectProcedureFactory.h"
#include "FinalApproach.h"
#include "Geodesy.h"
#include "IChart.h"
#include "PanelServicesTestContext.h"
#include "RunwayGeometry.h"
#include "TrafficPatternApproach.h"
#include "engine/NullDevice.h"

#include <benchmark/benchmark.h>

#include <iomanip>
#include <memory>
#include <sstream>

// One course-list computation of an approach leg, as the flight plan makes it whenever the plan
// changes (and once per candidate place when a leg is inserted where the plan grows least): a
// 5 NM straight-in final and a left traffic circuit at 100 kt with a 1 NM final, both flown to
// a 2000 m runway with surveyed thresholds from 15 km away.

namespace {

std::string num(double v) {
  std::ostringstream out;
  out << std::setprecision(15) << v;
  return out.str();
}

struct Airfield {
  NullScreen screen{320, 240};
  PanelServicesTestContext ctx{screen.device, {ISensorData::POSITION_DATA}};
  DirectProcedureFactory general{&ctx};
  const ChartPosition field{9.0, 49.0};
  AppRunway runway;

  Airfield() {
    ctx.loadChart();
    const ChartPosition far = Vector3df642ChartPosition(field, {-2000.0, 0.0, 0.0});
    runway.airportChartIndex = ctx.addChartElement(
        "Type = AIRPORT\nIdent = EDBM\nName = EDBM\nLong = " + num(field.longitude) +
        "\nLat = " + num(field.latitude) + "\nEle = 500\nAccuracy = 3\nRunCnt = 1\n[Run0]\n" +
        "Dir = 270\nLen = 6562\nAccuracy = 3\nName0 = 27\nName1 = 09\nLong0 = " +
        num(field.longitude) + "\nLat0 = " + num(field.latitude) + "\nLong1 = " +
        num(far.longitude) + "\nLat1 = " + num(far.latitude) + "\n");
    runway.runwayIndex = 0;
    runway.end0 = true;
    runway.runwayCourse = 270.0;
  }
  ChartPosition start() const { return Vector3df642ChartPosition(field, {-10000.0, 0.0, 11000.0}); }
};

void BM_FinalApproachCourseList(benchmark::State& state) {
  Airfield a;
  FinalApproach leg(&a.ctx, a.runway, FinalApproachFix::byDistance(5.0, 270.0, 600.0),
                    IApproach::FAF_DISTANCE, &a.general);
  const ChartPosition start = a.start();
  for (auto _ : state) {
    leg.calculateCourseList(start, 900.0, 180.0);
    benchmark::DoNotOptimize(leg.getCourseList().size());
  }
}
BENCHMARK(BM_FinalApproachCourseList);

void BM_TrafficPatternCourseList(benchmark::State& state) {
  Airfield a;
  TrafficPatternApproach leg(&a.ctx, a.runway, FinalApproachFix::byDistance(1.0, 270.0, 250.0),
                             IApproach::FAF_DISTANCE, true, 457.2, &a.general);
  leg.generalValues().targetGroundSpeed = 100.0;
  const ChartPosition start = a.start();
  for (auto _ : state) {
    leg.calculateCourseList(start, 900.0, 180.0);
    benchmark::DoNotOptimize(leg.getCourseList().size());
  }
  state.counters["points"] = double(leg.getCourseList().size());
}
BENCHMARK(BM_TrafficPatternCourseList);

}  // namespace
