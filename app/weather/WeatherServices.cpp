#include "WeatherServices.h"

#include "PanelManager.h"

namespace {

FISDataManager::Environment managerEnvironment(PanelManager& panels) {
  FISDataManager::Environment env;
  env.context = panels.getEnvironment().context;
  // The panel manager outlives its weather part.
  env.chart = [&panels] { return panels.getChart(); };
  env.announce = [&panels](bool reportNew) { panels.OnFISDataChanged(reportNew); };
  return env;
}

}  // namespace

WeatherServices::WeatherServices(PanelManager& panels) : manager(managerEnvironment(panels)) {}

WeatherServices::~WeatherServices() = default;

FISDataManager* getFISDataManager(const PanelManager* panels) {
  auto* weather = panels ? dynamic_cast<WeatherServices*>(panels->getWeather()) : nullptr;
  return weather ? &weather->getFISDataManager() : nullptr;
}
