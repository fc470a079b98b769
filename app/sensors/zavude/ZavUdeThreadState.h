#ifndef ZAVUDETHREADSTATE_H_INCLUDED
#define ZAVUDETHREADSTATE_H_INCLUDED

#include "records/ProcedureData.h"
#include "zavude/ZavUdeData.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// What the Zavude sensor and its link thread share. The mutex is held only for the exchange
// at the start of each thread cycle and while the sensor's update moves records.
struct ZavUdeThreadState {
  // The unit's address on its own network first, then this machine.
  static std::vector<std::pair<std::string, int>> defaultTargets() {
    return {{"192.168.4.1", 9876}, {"127.0.0.1", 9876}};
  }
  static constexpr double STANDARD_SEA_LEVEL_PRESSURE = 1013.25;

  std::thread thread;
  std::mutex mutex;
  bool stop = false;
  ZavUdeData sharedData = createZavUdeData();
  double seaLevelPressure = STANDARD_SEA_LEVEL_PRESSURE;
  std::unique_ptr<ProcedureData> procedureData{new ProcedureData()};
  bool connected = false;
  uint64_t cycles = 0;  // for tests and diagnostics

  // Fixed before the thread starts. startTime: when the sensor was made (getSecs), so the
  // first connect attempt does not hang on when the thread happens to run first.
  double startTime = 0;
  std::vector<std::pair<std::string, int>> targets = defaultTargets();
  uint32_t connectTimeoutMs = 1000;
};

// The link thread: connects (every 2 s while down), reads the unit's sentences into records,
// sends the guidance, and drops a link that stays silent for 2 s. Returns once stop is set.
void ZavUdeConnectMain(ZavUdeThreadState* state);

#endif
