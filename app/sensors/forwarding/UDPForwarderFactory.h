#ifndef UDPFORWARDERFACTORY_H_INCLUDED
#define UDPFORWARDERFACTORY_H_INCLUDED

#include "records/ISensorData.h"
#include "ISensorForwarderFactory.h"
#include "SensorSettingsDialog.h"

#include <map>
#include <string>

class ISensor;
class SensorManager;

// "UDP": forwarders that send the records of the default sensors to other instances.
// Settings keys "Ipv6", "Broadcast", "TargetAddress", "TargetPort".
class UDPForwarderFactory : public ISensorForwarderFactory {
 public:
  static constexpr const wchar_t* FIELD_CODE =
      L"Ipv6,Use Ipv6,0,BOOLEAN;Broadcast,Use broadcast address,1,BOOLEAN;"
      L"TargetAddress,Target address (if no broadcast): ,255.255.255.255,STRING;"
      L"TargetPort,Target port: ,1991,INT;";

  UDPForwarderFactory(SensorManager* manager, SensorSettingsDialog dialog, NetworkControl network);

  // Maps every type to its default sensor, leaving out the null sensor.
  void recalculateTypeMapping();
  // The dialog always starts from the defaults. The forwarder created after it shows the
  // network set-up before it opens its socket; one created from stored settings does not.
  bool setup() override;
  bool loadSetupFromIni(IniFile* ini, std::string section) override;
  bool saveSetupToIni(IniFile* ini, std::string section) override;
  std::unique_ptr<ISensorForwarder> Create() override;
  std::string getName() override { return "UDP"; }

  bool getUseIpv6() const { return useIpv6; }
  bool getUseBroadcast() const { return useBroadcast; }
  const std::string& getTargetAddress() const { return targetAddress; }
  int getTargetPort() const { return targetPort; }

 private:
  SensorManager* manager;
  SensorSettingsDialog dialog;
  NetworkControl network;
  std::map<ISensorData::Type, ISensor*> typeSensors;
  bool useIpv6 = false;
  bool useBroadcast = true;
  std::string targetAddress = "255.255.255.255";
  int targetPort = 1991;
  bool setUpByUser = false;
};

#endif
