/*
 * Declares the factory for the UDP sensor, with its dialog description and the settings that
 * Create hands on.
 */
#ifndef UDPSENSORFACTORY_H_INCLUDED
#define UDPSENSORFACTORY_H_INCLUDED

#include "ISensorFactory.h"
#include "SensorSettingsDialog.h"

class SensorManager;

// "UDP (forwarded data)": records another instance forwards. Keys "ipv6", "bindPort",
// "bufferSize", "timeOut".
class UDPSensorFactory : public ISensorFactory {
 public:
  // Entries are split by semicolons, each with key, label, default and kind. The keys must match
  // those read in loadSetupFromIni, and the defaults here should agree with the member
  // initialisers below.
  static constexpr const wchar_t* FIELD_CODE =
      L"ipv6,Use IPv6,0,BOOLEAN;bindPort,Bind to port:,1991,INT;bufferSize,Buffer Size:,1048576,"
      L"INT;timeOut,Timeout (milliseconds):,500,INT;";

  UDPSensorFactory(SensorManager* manager, SensorSettingsDialog dialog, NetworkControl network);

  void loadSetupFromIni(IniFile* ini, std::string section) override;
  bool setup(IniFile* ini, std::string section) override;
  std::unique_ptr<ISensor> Create() override;
  std::string getName() override { return "UDP (forwarded data)"; }
  std::vector<ISensorData::Type> getSupportedDataTypes() override;
  bool isDataTypeSupported(ISensorData::Type type) override;

  int getBindPort() const { return bindPort; }
  int getTimeout() const { return timeout; }

 private:
  // Handed on to each created sensor and not deleted here.
  SensorManager* manager;
  SensorSettingsDialog dialog;
  NetworkControl network;
  // These initial values apply when Create runs before any ini was loaded.
  bool useIpv6 = false;
  int bindPort = 1991;
  int bufferSize = 1048576;
  // Milliseconds; the sensor derives the sender hold time from it as well.
  int timeout = 500;
};

#endif
