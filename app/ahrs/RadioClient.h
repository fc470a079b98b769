#ifndef RADIOCLIENT_H_INCLUDED
#define RADIOCLIENT_H_INCLUDED

#include "IRadioManager.h"
#include "SensorBoxLink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ISensorData;
class SensorManager;

// The radio receivers of the sensor box: their list and set-up over the box's radio link and
// their localizer and glideslope records from its radio datagrams. A record lives 2 s
// without new data.
class RadioClient : public IRadioManager {
 public:
  static constexpr const char* DEFAULT_ADDRESS = "192.168.3.1";
  static constexpr int32_t DEFAULT_TCP_PORT = 18723;
  static constexpr int32_t DEFAULT_UDP_PORT = 47352;
  static constexpr double RECORD_LIFETIME = 2.0;
  static constexpr uint64_t DEFAULT_FREQUENCY = 10950000;

  // sensors: record factories and the banner; required.
  RadioClient(SensorManager* sensors, const std::string& address, int32_t tcpPort,
              int32_t udpPort, std::function<void(const std::string&)> log = nullptr);
  ~RadioClient() override;

  void setIPAddress(const std::string& address) { link->setAddress(address); }

  uint32_t getRadioCount() override;
  uint64_t getReceiverCapabilities(uint32_t radio) override;
  void setUsedReceiverCapability(uint32_t radio, ReceiverCapability capability,
                                 uint64_t frequency) override;
  ReceiverCapability getUsedCapability(uint32_t radio) override;
  uint64_t getUsedFrequency(uint32_t radio) override;
  uint32_t getReceiverDataTypeCount(uint32_t) override { return 1; }
  ISensorData* getReceiverData(uint32_t radio, uint32_t index) override;
  void Update() override;

  // The receivers known, whether or not the radio link is up.
  uint32_t getKnownReceiverCount() const { return uint32_t(receivers.size()); }
  uint64_t getForeignDatagramCount() const { return link->getForeignDatagramCount(); }

 private:
  struct Receiver {
    std::unique_ptr<ISensorData> record;
    double lastData = 0.0;
    uint64_t capabilities = 0;
    ReceiverCapability used = NONE;
    uint64_t frequency = DEFAULT_FREQUENCY;
  };

  void reallocRadios(uint32_t count, double now);
  void applyList(const std::vector<uint8_t>& frame, double now);
  void applyData(const std::vector<uint8_t>& frame, double now);

  SensorManager* sensors;
  std::vector<Receiver> receivers;
  double lastFrameTime = 0.0;
  // Banner owners: a bad localizer and a bad glideslope signal are shown side by side.
  const char localizerMessageOwner = 0;
  const char glideslopeMessageOwner = 0;
  std::unique_ptr<SensorBoxLink> link;
};

#endif
