#ifndef WEATHERSERVICES_H_INCLUDED
#define WEATHERSERVICES_H_INCLUDED

#include "FISDataManager.h"
#include "IWeatherServices.h"
#include "IWeatherSymbols.h"

#include <memory>

class PanelManager;

// The weather part the panel manager owns: the weather data manager (the report cache, fed by
// FIS-B uplinks) and the map's station symbols, which read its cache. The Context makes it
// through PanelManager::Environment::makeWeather.
class WeatherServices : public IWeatherServices {
 public:
  // The manager files its reports against the panel manager's chart database and announces
  // them through PanelManager::OnFISDataChanged; web requests go to `weatherServer` (the
  // "weatherURL" setting; empty: none).
  explicit WeatherServices(PanelManager& panels, const std::string& weatherServer = "");
  ~WeatherServices() override;

  void update() override { manager.update(); }
  void OnChartChanged() override { manager.OnChartChanged(); }
  void OnScreenChanged() override { manager.OnScreenChanged(); }
  void OnFontDelete() override { manager.OnFontDelete(); }
  ISensorDataReceiver* getSensorDataReceiver() override { return &manager; }
  IWeatherSymbols* getSymbols() override { return symbols.get(); }
  bool showWeatherDialog() override { return manager.OnShowWeatherDialog(); }
  bool isWeatherDialogAvailable() const override { return manager.isDialogBuilt(); }
  void processEvent(const irr::SEvent& event) override { manager.processEvent(event); }

  FISDataManager& getFISDataManager() { return manager; }
  // The map's station symbols (the weather renderer over this manager); replaces any before.
  void setSymbols(std::unique_ptr<IWeatherSymbols> renderer) { symbols = std::move(renderer); }

 private:
  FISDataManager manager;
  // Declared after the manager: it reads the manager's cache, so it goes first.
  std::unique_ptr<IWeatherSymbols> symbols;
};

// The weather data manager of a panel manager's weather part; null without one.
FISDataManager* getFISDataManager(const PanelManager* panels);

#endif
