#ifndef FLIGHTSTATEIMUFACTORY_H_INCLUDED
#define FLIGHTSTATEIMUFACTORY_H_INCLUDED

#include "FlightStateIMU.h"
#include "IRotationEstimationFactory.h"
#include "ISensorFactory.h"

#include <memory>
#include <string>
#include <vector>

// "Official SensorFusion" (sensor factory 0): the settings of the flight-state sensor and the
// attitude-estimator factories every flight-state sensor builds its estimators from.
class FlightStateIMUFactory : public ISensorFactory {
 public:
  // The settings as they are stored in a sensor section.
  struct Record {
    InternalSensorFusion::Settings tuning;
    int lmodeSelected = 0;
    FlightStateIMU::ConfigMode configMode = FlightStateIMU::ASK_USER;
  };
  static const char* const CONFIG_MODE_TEXTS[6];
  static constexpr int CHOICE_COUNT = 26;

  explicit FlightStateIMUFactory(FlightStateEnvironment environment);
  ~FlightStateIMUFactory() override;

  void loadSetupFromIni(IniFile* ini, std::string section) override;
  bool setup(IniFile* ini, std::string section) override;
  std::unique_ptr<ISensor> Create() override;
  std::string getName() override { return FlightStateIMU::NAME; }
  std::vector<ISensorData::Type> getSupportedDataTypes() override { return supportedTypes; }
  bool isDataTypeSupported(ISensorData::Type type) override;

  int getRotationEstimationCount() const { return int(estimators.size()); }
  // position 0 .. count − 1.
  IRotationEstimationFactory* getRotationEstimationFactory(int position) const;

  // The estimation mode and the estimator type of an entry of the choice list; any entry,
  // also one outside the list, gives a valid pair.
  void estimationFor(int entry, int& mode, IRotationEstimationFactory::Type& type) const;
  // The texts of the choice list ("automatic", "gyro+(...)", ...).
  std::vector<std::string> estimationChoices() const;

  // The settings editor's field table: the keys with their labels and defaults.
  std::wstring settingsFieldCode() const;

  const Record& getRecord() const { return record; }
  void setRecord(const Record& r) { record = r; }
  const FlightStateEnvironment& getEnvironment() const { return env; }

 private:
  FlightStateEnvironment env;
  Record record;
  std::vector<ISensorData::Type> supportedTypes;
  std::vector<std::unique_ptr<IRotationEstimationFactory>> estimators;
};

#endif
