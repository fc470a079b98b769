#ifndef COMGPSRECEIVER_H_INCLUDED
#define COMGPSRECEIVER_H_INCLUDED

#include "ISensor.h"
#include "ISensorFactory.h"
#include "serial/NMEA_Parser.h"
#include "RS232.h"
#include "ReadingExpiry.h"
#include "records/samples/SampleList.h"
#include "records/factories/SensorDataFactories.h"
#include "SensorGUIHooks.h"
#include "serial/SerialSensorSettings.h"

#include <memory>
#include <vector>

// A GNSS receiver writing NMEA 0183 on a serial line: the fix, and altitude, track, position
// and ground speed from it, with turn rate and vertical speed from their time series. Its
// records are no reading once no fix came for the time-out.
class ComGPSReceiver : public ISensor {
 public:
  ComGPSReceiver(std::string device, int bufferSize, int timeoutMs, int baudRate, double window,
                 double minimumStep);
  ~ComGPSReceiver() override;

  std::string getName() override { return "ComGPSReceiver at: " + device; }
  bool Update() override;
  bool lastTimeUpdated(ISensorData::Type) override { return updated; }
  ISensorData* getData(ISensorData::Type type) override;
  bool isDataTypeSupported(ISensorData::Type type) override;
  std::vector<ISensorData::Type> getSupportedDataTypes() override { return supportedTypes(); }
  WarningLevel getWarning(ISensorData::Type type) override;
  bool isUsableForAutomaticLogging() const override { return true; }

  bool isConnected() const;
  static std::vector<ISensorData::Type> supportedTypes();

 private:
  std::string device;
  std::vector<char> receiveBuffer;
  GPS_Data gps;
  Altitude_Data altitude;
  Heading_Data heading;
  Position_Data position;
  GroundSpeed_Data groundSpeed;
  TurnRate_Data turnRate;
  VerticalSpeed_Data verticalSpeed;
  RS232 serialPort;
  bool portOpen = false;
  NMEA_Parser parser{NMEA_Parser::ANY_TALKER, 5000};
  uint32_t lastDataMs;
  int timeoutMs;
  int baudRate;
  bool updated = false;
  std::unique_ptr<SampleList<double, double>> altitudeSeries;
  std::unique_ptr<SampleList<double, double>> trackSeries;
  ReadingExpiry expiry;
};

// "GPSReceiver (RS232)". Not offered in the sensor list; complete for a later registration.
class ComGPSReceiverFactory : public ISensorFactory {
 public:
  explicit ComGPSReceiverFactory(SensorGUIHooks hooks = {}) : hooks(std::move(hooks)) {}
  void loadSetupFromIni(IniFile* ini, std::string section) override { settings.load(*ini, section); }
  bool setup(IniFile* ini, std::string section) override {
    return hooks.edit(SerialSensorSettings::fieldCode(L"/dev/ttyUSB0"), ini, section);
  }
  std::unique_ptr<ISensor> Create() override;
  std::string getName() override { return "GPSReceiver (RS232)"; }
  std::vector<ISensorData::Type> getSupportedDataTypes() override { return ComGPSReceiver::supportedTypes(); }
  bool isDataTypeSupported(ISensorData::Type type) override;
  const SerialSensorSettings& getSettings() const { return settings; }

 private:
  SensorGUIHooks hooks;
  SerialSensorSettings settings;
};

#endif
