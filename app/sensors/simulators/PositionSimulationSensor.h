#ifndef POSITIONSIMULATIONSENSOR_H_INCLUDED
#define POSITIONSIMULATIONSENSOR_H_INCLUDED

#include "ChartPosition.h"
#include "NullSensor.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class PositionSimulationSensor;

// The location dialog of the position simulation: the user picks a place from the chart data
// and types a heading and an altitude. Built by the program (it needs the GUI); the sensor
// owns it while it lives.
class ILocationDialog {
 public:
  virtual ~ILocationDialog() = default;
  // Whether chart data is installed, so that a place can be chosen.
  virtual bool hasChartData() = 0;
  // Runs the dialog modally; a confirmed place goes to the sensor's setSimulation.
  virtual void run() = 0;
  // The screen changed: the dialog's window is built again.
  virtual void OnScreenChanged() = 0;
};

// What the position simulation needs of the program. Hooks left unset do nothing.
struct PositionSimulationEnvironment {
  // The current aircraft's Vno in knots; none when there is no current aircraft.
  std::function<std::optional<double>()> aircraftVno;
  // The location dialog of a new sensor; null or unset: the sensor has none.
  std::function<std::unique_ptr<ILocationDialog>(PositionSimulationSensor&)> createDialog;
};

// "Position Simulation": a null sensor that reports the aircraft standing still at a chosen
// place, pointing the chosen way at the chosen altitude, with the current aircraft's Vno as
// its ground speed. The place lives only in the records: every load starts from the null
// sensor's defaults. Every type stays WRONG, so nothing takes the place for a measured one.
class PositionSimulationSensor : public NullSensor {
 public:
  static constexpr const char* NAME = "Position Simulation";

  PositionSimulationSensor(SensorManager* manager, const PositionSimulationEnvironment& environment);
  ~PositionSimulationSensor() override;

  std::string getName() override { return NAME; }
  // Opens the location dialog once, at the first update that finds chart data.
  bool Update() override;
  // Runs the location dialog.
  bool OnCalibrate() override;
  const wchar_t* getCalibLabelOverride() const override { return L"Location"; }
  void OnScreenChanged() override;

  // Writes the place into the held records: position and GNSS fix, altitude (metres),
  // heading and ground track (degrees), a yaw-only attitude and the Vno as ground speed
  // (0 without a current aircraft).
  void setSimulation(const ChartPosition& position, int heading, int altitude);
  // The same from the dialog's texts: the heading brought into 0 .. 360, the altitude in the
  // display unit whose factor to metres is lengthFactors[unit][METER]; a text without a
  // number gives 0.
  void setSimulationFromText(const ChartPosition& position, const std::wstring& headingText,
                             const std::wstring& altitudeText, int altitudeUnit);

  static int parseHeading(const std::wstring& text);
  static int parseAltitudeMetres(const std::wstring& text, int altitudeUnit);

 private:
  const PositionSimulationEnvironment& env;
  std::unique_ptr<ILocationDialog> dialog;
  bool autoOpen = true;
};

#endif
