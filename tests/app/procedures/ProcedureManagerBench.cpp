#include "DirectProcedure.h"
#include "DirectProcedureFactory.h"
#include "Geodesy.h"
#include "ICommonAppContext.h"
#include "PanelServices.h"
#include "ProcedureManager.h"
#include "ScriptedSensor.h"
#include "records/Altitude_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <benchmark/benchmark.h>

#include <memory>

// The flight plan's recomputations over a plan of 20 direct-to legs to targets 10 km apart on a
// zig-zag northwards (every leg turns before its line): the course lists of the whole plan from
// the aircraft on, and the cheapest place of a 21st leg, which recomputes the plan once per
// candidate place.

namespace {

// The context the manager reads: the sensors, nothing else (no engine, no panel manager).
class SensorsOnly : public ICommonAppContext, public PanelServices {
 public:
  SensorsOnly()
      : sensors({ISensorData::POSITION_DATA, ISensorData::ALTITUDE_DATA,
                 ISensorData::HEADING_DATA}) {
    sensors.sensor->set(std::make_unique<Position_Data>(9.0, 49.0, 1));
    sensors.sensor->set(std::make_unique<Altitude_Data>(500.0, 1));
    sensors.sensor->set(std::make_unique<Heading_Data>(90.0, 1));
  }
  IMultiEventReceiver* getEventReceiver() override { return nullptr; }
  Drawer2D* getDrawer() override { return nullptr; }
  irr::IrrlichtDevice* getIrrlichtDevice() override { return nullptr; }
  FlexibleFont* getFlexibleFont() override { return nullptr; }
  irr::s32 getRecommendedButtonWidth() override { return 0; }
  irr::s32 getRecommendedButtonHeight() override { return 0; }
  std::string getPath(const std::string& relPath) override { return relPath; }
  void setSoftInputVisibility(bool) override {}
  void gotoURL(const std::string&) override {}
  SensorManager* getSensorManager() override { return sensors.manager.get(); }
  ProcedureManager* getProcedureManager() override { return nullptr; }
  bool getActiveLeg(ActiveLeg&) override { return false; }
  AircraftManager* getAircraftManager() override { return nullptr; }
  PanelManager* getPanelManager() override { return nullptr; }
  units::UnitConverter* getUnitConverter() override { return nullptr; }
  bool isPortrait() override { return false; }
  void writeLog(const std::string&) override {}

  ScriptedSensors sensors;
};

ChartPosition target(int i) {
  return Vector3df642ChartPosition(ChartPosition(9.0, 49.0),
                                   {(i % 2 ? 3000.0 : -3000.0), 0.0, 10000.0 * (i + 1)});
}

struct Plan {
  SensorsOnly context;
  ProcedureManager manager{&context};
  DirectProcedureFactory* factory = new DirectProcedureFactory(&context);

  Plan() {
    for (int i = 0; i < 20; ++i) manager.addProcedure(new DirectProcedure(target(i), factory));
    manager.setCurrentProcedure(0);
  }
  ~Plan() { delete factory; }
};

void BM_CalculateCourseList20DirectLegs(benchmark::State& state) {
  Plan plan;
  for (auto _ : state) plan.manager.calculateCourseList(false, false);
  state.counters["points"] = double(plan.manager.getProcedures().back()->getCourseList().size());
}
BENCHMARK(BM_CalculateCourseList20DirectLegs)->Unit(benchmark::kMillisecond);

void BM_InsertShortestInto20Legs(benchmark::State& state) {
  Plan plan;
  for (auto _ : state) {
    // To the 11th leg's own target: it belongs before the 11th leg.
    auto* leg = new DirectProcedure(target(10), plan.factory);
    plan.manager.insertShortest(leg);
    state.PauseTiming();
    plan.manager.deleteProcedure(leg);
    plan.manager.setCurrentProcedure(0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InsertShortestInto20Legs)->Unit(benchmark::kMillisecond);

}  // namespace
