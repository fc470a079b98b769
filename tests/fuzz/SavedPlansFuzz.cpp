// libFuzzer target for the saved flight plans ("data/fpl.ini", also the text an account sync
// or an import brings): the text replaces the saved plans and every plan in it is loaded as
// the flight plan, each leg by the factory its record names. Besides memory errors it checks
// that a plan never holds more legs than its section has leg records.
// Libraries: procedures
// Seeds: tests/fixtures/savedplans
#include "ApproachProcedureFactory.h"
#include "DirectProcedureFactory.h"
#include "HoldingProcedureFactory.h"
#include "IniFile.h"
#include "InterceptProcedureFactory.h"
#include "NullProcedureFactory.h"
#include "ProcedureManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// One manager for the whole run, with every kind of leg: without a program around it, it has
// no file, no chart and no screen.
ProcedureManager& manager() {
  static ProcedureManager* m = [] {
    auto* made = new ProcedureManager(nullptr);
    made->addProcedureFactory(new NullProcedureFactory());
    made->addProcedureFactory(new DirectProcedureFactory(nullptr));
    made->addProcedureFactory(new HoldingProcedureFactory(nullptr));
    made->addProcedureFactory(new ApproachProcedureFactory(nullptr));
    made->addProcedureFactory(new InterceptProcedureFactory(nullptr));
    return made;
  }();
  return *m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  ProcedureManager& plans = manager();
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!plans.importData(text, false)) return 0;
  const IniFile saved = *plans.getSavedFlightPlans();
  for (const auto& section : saved.data) {
    plans.retrieveFlightPlan(section.first);
    const auto records = std::count_if(section.second.begin(), section.second.end(), [](const auto& key) {
      return key.first.size() > 5 && key.first.compare(key.first.size() - 5, 5, ".name") == 0;
    });
    if (plans.getProcedureCount() > size_t(records)) std::abort();
  }
  plans.deleteAllProcedures();
  return 0;
}
