#ifndef ZAVUDESENSOR_H_INCLUDED
#define ZAVUDESENSOR_H_INCLUDED

#include "ISensor.h"
#include "ReadingExpiry.h"
#include "zavude/ZavUdeData.h"
#include "zavude/ZavUdeDeadReckoning.h"

#include <memory>

class ZavUdeSensorFactory;
struct ZavUdeThreadState;

// The Zavude autopilot and sensor unit: attitude, heading, air data and turn rate from its
// vendor sentence, position from its NMEA fixes (carried on by dead reckoning for a while
// between fixes), and the active leg's guidance sent back while the pilot has enabled the
// autopilot output (it starts disabled) and the guidance rests on a position at most
// ProcedureData::MAX_AGE old; else the no-guidance sentence. A link thread owns the connection.
// A kind of value the unit stopped sending (and dead reckoning no longer carries) is no reading
// after STALE_SECS.
class ZavUdeSensor : public ISensor {
 public:
  // Leaves a 1 Hz receiver two missed fixes.
  static constexpr double STALE_SECS = 3.5;

  static std::vector<ISensorData::Type> supportedTypes();

  explicit ZavUdeSensor(ZavUdeSensorFactory* factory);
  ~ZavUdeSensor() override;

  std::string getName() override;
  bool Update() override;
  bool lastTimeUpdated(ISensorData::Type type) override;
  ISensorData* getData(ISensorData::Type type) override;
  bool isDataTypeSupported(ISensorData::Type type) override;
  std::vector<ISensorData::Type> getSupportedDataTypes() override;
  WarningLevel getWarning(ISensorData::Type type) override;
  bool OnCalibrate() override;
  std::string getSensorDetails() override;
  const wchar_t* getCalibLabelOverride() const override { return L"A/P"; }
  bool isUsableForAutomaticLogging() const override { return true; }

  bool isAutopilotEnabled() const { return autopilotEnabled; }
  // For tests and diagnostics: the link thread's completed cycles.
  uint64_t getLinkCycles();

 private:
  std::unique_ptr<ZavUdeThreadState> threadState;
  ZavUdeData data;
  bool connected = true;
  bool autopilotEnabled = false;
  ZavUdeSensorFactory* factory;
  ZavUdeDeadReckoning deadReckoning;
  // Records move between the link thread and this sensor: the expiry follows each one taken over.
  ReadingExpiry expiry{STALE_SECS};
};

#endif
