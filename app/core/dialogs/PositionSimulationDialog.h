#ifndef POSITIONSIMULATIONDIALOG_H_INCLUDED
#define POSITIONSIMULATIONDIALOG_H_INCLUDED

#include "ChartPosition.h"
#include "simulators/PositionSimulationSensor.h"
#include "dialogs/SensorSetupServices.h"

#include <irrlicht.h>

#include <functional>
#include <memory>
#include <optional>

class GUI;

// The location dialog of the position simulation (window "media/GUI/simulation.gui"): a place
// from the chart data's destination search, a heading and an altitude; Start hands them to the
// sensor, Stop leaves it as it is.
class PositionSimulationDialog : public ILocationDialog {
 public:
  // The destination search over the installed chart data. Unset hooks: no chart data.
  struct PlaceSearch {
    std::function<bool()> hasChartData;
    // Binds the search to the destination box, the result list and the recent button.
    std::function<void(irr::gui::IGUIEditBox*, irr::gui::IGUIListBox*, irr::gui::IGUIButton*)> bind;
    std::function<void(const irr::SEvent&)> processEvent;
    // The chosen place, none when nothing is chosen.
    std::function<std::optional<ChartPosition>()> selected;
    // The chosen place joins the recent destinations.
    std::function<void()> finish;
  };

  // altitudeUnit: the display unit of altitudes (units::LengthUnit).
  PositionSimulationDialog(PositionSimulationSensor& sensor, SensorSetupServices services,
                           PlaceSearch search, std::function<int()> altitudeUnit);
  ~PositionSimulationDialog() override;

  bool hasChartData() override;
  void run() override;
  void OnScreenChanged() override;

  irr::gui::IGUIWindow* getWindow() const { return window; }
  irr::gui::IGUIElement* getElement(const char* id) const;

 private:
  void initScreenRelated();
  void bindAndFocus();
  void messageBox(const wchar_t* text);
  std::wstring textOf(const char* id) const;

  PositionSimulationSensor& sensor;
  SensorSetupServices services;
  PlaceSearch search;
  std::function<int()> altitudeUnit;
  irr::IrrlichtDevice* device;
  std::unique_ptr<GUI> gui;
  irr::gui::IGUIWindow* window = nullptr;
  bool rebind = true;
};

#endif
