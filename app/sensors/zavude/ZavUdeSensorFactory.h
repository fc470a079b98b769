#ifndef ZAVUDESENSORFACTORY_H_INCLUDED
#define ZAVUDESENSORFACTORY_H_INCLUDED

#include "NoSetupGUISensorFactory.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class SensorManager;
struct ProcedureData;

// "Zavude Autopilot + Sensors": the Zavude autopilot and sensor unit over TCP. No settings.
class ZavUdeSensorFactory : public NoSetupGUISensorFactory {
 public:
  // What the sensors of this kind need of the program.
  struct Environment {
    // Where the unit is tried, in order (IPv4 text, TCP port).
    std::vector<std::pair<std::string, int>> targets;
    uint32_t connectTimeoutMs = 1000;
    // Fills the guidance of the active leg (the name as it is; the sensor makes it safe for
    // a sentence) with the arrival time of the position behind it (positionTime); false while
    // no procedure is active. Unset: never one.
    std::function<bool(ProcedureData& leg)> currentGuidance;
    // The A/P dialog "Enable or disable autopilot?": 1 Enable, 0 Disable, -1 the program is
    // ending, -2 it was left for a change of the program's state. Unset: no dialog.
    std::function<int()> askAutopilot;
  };

  static constexpr const char* NAME = "Zavude Autopilot + Sensors";

  ZavUdeSensorFactory(SensorManager* manager, Environment environment);
  // The product's link targets.
  static Environment defaultEnvironment();

  std::unique_ptr<ISensor> Create() override;

  SensorManager* getSensorManager() const { return manager; }
  const Environment& getEnvironment() const { return environment; }

 private:
  SensorManager* manager;
  Environment environment;
};

#endif
