#ifndef GDL90SENSORFACTORY_H_INCLUDED
#define GDL90SENSORFACTORY_H_INCLUDED

#include "gdl90/GDL90Sensor.h"
#include "ISensorFactory.h"
#include "SensorGUIHooks.h"

#include <functional>
#include <string>
#include <vector>

class SensorManager;

// "GDL90 compatible device": the settings of a GDL90 receiver (UDP port or serial line, device
// flavour) and its creation.
class GDL90SensorFactory : public ISensorFactory {
 public:
  static constexpr const char* NAME = "GDL90 compatible device";
  static const wchar_t* const FIELD_CODE;
  static constexpr int DEFAULT_PORT = 4000;

  // calibrate opens the calibration dialog on the sensor; unset: nothing opens.
  GDL90SensorFactory(SensorManager* manager, SensorGUIHooks hooks,
                     std::function<void(GDL90Sensor&)> calibrate = nullptr);

  void loadSetupFromIni(IniFile* ini, std::string section) override;
  bool setup(IniFile* ini, std::string section) override;
  std::unique_ptr<ISensor> Create() override;
  std::string getName() override { return NAME; }
  std::vector<ISensorData::Type> getSupportedDataTypes() override { return supportedTypes(); }
  bool isDataTypeSupported(ISensorData::Type type) override { return supports(type); }

  static std::vector<ISensorData::Type> supportedTypes();
  static bool supports(ISensorData::Type type);
  // The flavour of the settings text; exact and case-sensitive, anything else Generic.
  static GDL90Flavor flavorOf(const std::string& text);

  const SensorGUIHooks& getHooks() const { return hooks; }
  const std::function<void(GDL90Sensor&)>& getCalibrate() const { return calibrate; }
  GDL90Flavor getFlavor() const { return flavor; }
  const GDL90Sensor::Source& getSource() const { return source; }
  // Tests run the Talos device's extra inputs on free ports.
  void setTalosPorts(uint16_t udp, uint16_t tcp) {
    source.talosUdpPort = udp;
    source.talosTcpPort = tcp;
  }

 private:
  SensorManager* manager;
  SensorGUIHooks hooks;
  std::function<void(GDL90Sensor&)> calibrate;
  GDL90Flavor flavor = GDL90Flavor::Generic;
  GDL90Sensor::Source source;
};

#endif
