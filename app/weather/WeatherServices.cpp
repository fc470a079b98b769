#include "WeatherServices.h"

#include "IMenu.h"
#include "PanelManager.h"
#include "WeatherRenderer.h"

namespace {

// The banner line of the weather part (PanelManager::setMessage keys lines by owner).
char weatherBannerOwner;
// How long a failed request's line stays in the banner, in milliseconds.
constexpr int kBannerMs = 10000;

FISDataManager::Environment managerEnvironment(PanelManager& panels,
                                               const std::string& weatherServer) {
  FISDataManager::Environment env;
  env.weatherServer = weatherServer;
  env.skin = panels.getSkin();
  env.font = [&panels] { return panels.getFlexibleFont(); };
  env.setMenuVisible = [&panels](bool visible) {
    if (IMenu* menu = panels.getMenu()) menu->setVisible(visible);
  };
  env.context = panels.getEnvironment().context;
  // The panel manager outlives its weather part.
  env.chart = [&panels] { return panels.getChart(); };
  env.announce = [&panels](bool reportNew) { panels.OnFISDataChanged(reportNew); };
  env.showBanner = [&panels](const std::string& text) {
    panels.setMessage(&weatherBannerOwner, text, PanelManager::MC_YELLOW, kBannerMs);
  };
  return env;
}

}  // namespace

WeatherServices::WeatherServices(PanelManager& panels, const std::string& weatherServer)
    : manager(managerEnvironment(panels, weatherServer)) {
  symbols = std::make_unique<WeatherRenderer>(panels.getEnvironment().context, &manager, &panels);
}

WeatherServices::~WeatherServices() = default;

FISDataManager* getFISDataManager(const PanelManager* panels) {
  auto* weather = panels ? dynamic_cast<WeatherServices*>(panels->getWeather()) : nullptr;
  return weather ? &weather->getFISDataManager() : nullptr;
}
