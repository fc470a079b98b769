#ifndef LEVILSENSOR_H_INCLUDED
#define LEVILSENSOR_H_INCLUDED

#include "ISensor.h"
#include "ISensorFactory.h"
#include "RS232.h"
#include "ReadingExpiry.h"
#include "records/factories/SensorDataFactories.h"
#include "SensorGUIHooks.h"
#include "serial/SerialSensorSettings.h"

#include <string>
#include <vector>

// The line reader of the Levil unit: "$NAME,value,value,...\n", no checksum. A line longer
// than MAX_LINE bytes is dropped whole.
class LevilOutputParser {
 public:
  static constexpr size_t MAX_LINE = 256;

  // True when the character ended a sentence.
  bool parse(char c);
  const std::string& getName() const { return lastName; }
  int getValueCount() const { return valueCount; }
  // Below getValueCount(); later entries hold older texts.
  const std::string& getValue(int i) const { return values[size_t(i)]; }

 private:
  std::string nameText;
  std::vector<std::string> fieldTexts = std::vector<std::string>(8);
  std::vector<std::string> values = std::vector<std::string>(8);
  int state = 0;
  size_t fieldIndex = 0;
  int valueCount = 0;
  size_t lineLength = 0;
  std::string lastName;
};

// A Levil attitude and heading unit on a serial line, read from its "$RPYL" sentences. Its
// data integrity cannot be judged: never better than MAYBE_WRONG. Its records are no reading
// once no sentence came for the time-out.
class LevilSensor : public ISensor {
 public:
  LevilSensor(std::string device, int bufferSize, int timeoutMs, int baudRate);
  ~LevilSensor() override;

  std::string getName() override { return "LevilSensor at: " + device; }
  bool Update() override;
  bool lastTimeUpdated(ISensorData::Type) override { return updated; }
  ISensorData* getData(ISensorData::Type type) override;
  bool isDataTypeSupported(ISensorData::Type type) override;
  std::vector<ISensorData::Type> getSupportedDataTypes() override { return supportedTypes(); }
  WarningLevel getWarning(ISensorData::Type type) override;
  std::string getSensorDetails() override;
  bool isUsableForAutomaticLogging() const override { return true; }

  bool isConnected() const;
  static std::vector<ISensorData::Type> supportedTypes();

 private:
  void apply();

  std::string device;
  std::vector<char> receiveBuffer;
  Attitude_Data attitude;
  Acceleration_Data acceleration;
  Heading_Data heading;
  TurnRate_Data turnRate;
  RS232 serialPort;
  bool portOpen = false;
  uint32_t lastDataMs;
  int timeoutMs;
  int baudRate;
  bool updated = false;
  LevilOutputParser parser;
  ReadingExpiry expiry;
};

// "3rd party LevilSensor (RS232)". Not offered in the sensor list; complete for a later
// registration.
class LevilSensorFactory : public ISensorFactory {
 public:
  explicit LevilSensorFactory(SensorGUIHooks hooks = {}) : hooks(std::move(hooks)) {}
  void loadSetupFromIni(IniFile* ini, std::string section) override { settings.load(*ini, section); }
  bool setup(IniFile* ini, std::string section) override {
    return hooks.edit(SerialSensorSettings::fieldCode(L"/dev/ttyACM0"), ini, section);
  }
  std::unique_ptr<ISensor> Create() override;
  std::string getName() override { return "3rd party LevilSensor (RS232)"; }
  std::vector<ISensorData::Type> getSupportedDataTypes() override { return LevilSensor::supportedTypes(); }
  bool isDataTypeSupported(ISensorData::Type type) override;
  const SerialSensorSettings& getSettings() const { return settings; }

 private:
  SensorGUIHooks hooks;
  SerialSensorSettings settings;
};

#endif
