#ifndef IWEATHERSERVICES_H_INCLUDED
#define IWEATHERSERVICES_H_INCLUDED

class ISensorDataReceiver;
class IWeatherSymbols;
namespace irr {
struct SEvent;
}

// The weather part as the panel manager holds it: the report cache with its sources and the map's
// station symbols. They live in the weather library, above the panels; the panel manager makes
// them through its environment's `makeWeather` (which the Context fills), owns them and drives
// them from its frame and its notifications. Main thread only.
class IWeatherServices {
 public:
  virtual ~IWeatherServices() = default;
  // Once per frame after the panels are drawn: polls the sources and tells the panels of new
  // weather (PanelManager::OnFISDataChanged), at most once every 10 seconds.
  virtual void update() = 0;
  // The chart data changed: every cached report goes (its chart index may name another element).
  virtual void OnChartChanged() = 0;
  // The screen size or orientation changed: screen-dependent GUI is rebuilt.
  virtual void OnScreenChanged() = 0;
  // The panels and their font are about to go: nothing may keep drawing with the font.
  virtual void OnFontDelete() = 0;
  // What the sensor manager tells at the end of every update (FIS-B uplinks); the Context
  // registers it once the sensor manager exists and unregisters it before the teardown.
  virtual ISensorDataReceiver* getSensorDataReceiver() = 0;
  // The map's station symbols; null while there is no renderer.
  virtual IWeatherSymbols* getSymbols() = 0;
  // Opens the weather dialog (the main menu's weather button); false when it could not be
  // built.
  virtual bool showWeatherDialog() = 0;
  // Whether the weather dialog could be built (the menu's weather button is enabled then).
  virtual bool isWeatherDialogAvailable() const = 0;
  // The events that reach the end of the panel manager's dispatch: the dialog's button clicks.
  // Never consumes.
  virtual void processEvent(const irr::SEvent& event) = 0;
};

#endif
