#ifndef UDPFORWARDER_H_INCLUDED
#define UDPFORWARDER_H_INCLUDED

#include "records/ISensorData.h"
#include "ISensorForwarder.h"
#include "SensorSettingsDialog.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ASocket;
class SensorManager;

// Sends the records of its sensors as "SDat" records in UDP datagrams, at most once per forward
// period and sensor, by default as IPv4 broadcast: each kind renewed since its last send, and
// each kind holding a state that is still a reading and was not sent for a while, so that the
// receiver's time-out takes only what its source lost. Messages (raw samples, traffic reports,
// uplink frames) go out once: a receiver takes every record it gets as new. Main thread.
class UDPForwarder : public ISensorForwarder {
 public:
  static constexpr int DEFAULT_FORWARD_PERIOD = 37;
  // The longest a state that is a reading goes unsent: half the receiver's default time-out
  // (500 ms), so one lost datagram does not end the link there.
  static constexpr int REPEAT_MS = 250;

  // setupFirst: the network set-up dialog comes before the socket (a forwarder the user just
  // added); a restored one opens its socket at once.
  UDPForwarder(SensorManager* manager, NetworkControl network, bool useIpv6, bool useBroadcast,
               std::string targetAddress, int targetPort,
               std::map<ISensorData::Type, ISensor*> typeSensors, bool setupFirst = false);
  ~UDPForwarder() override;

  void forward(ISensor* sensor) override;
  void forwardUnchanged(ISensor* sensor) override;
  // Periods below 1 ms are taken as 1: the sequence number divides by it.
  void setForwardPeriod(int ms) override;
  std::string getName() override { return "UDPForwarder"; }
  void setPause(bool pause) override { paused = pause; }

  void setupSocket();
  // The destination setupSocket chose.
  const std::string& getFinalTargetAddress() const { return finalTargetAddress; }
  int getSendBufferSize() const { return int(sendBuffer.size()); }
  int getLinkState() const { return link.get(); }
  // The low 8 bits of the millisecond clock divided by the forward period.
  static uint8_t sequenceNumber(uint64_t milliSecs, int forwardPeriod);

 private:
  void log(const std::string& line) const;
  void step(ISensor* sensor, bool updated);
  void send(ISensor* sensor, bool updated);
  void flush(int& fill);

  SensorManager* manager;
  NetworkControl network;
  bool useIpv6;
  bool useBroadcast;
  std::string targetAddress;
  int targetPort;
  std::string finalTargetAddress;
  ASocket* socket = nullptr;
  int forwardPeriod = DEFAULT_FORWARD_PERIOD;
  bool paused = false;
  std::map<ISensor*, std::vector<ISensorData::Type>> sensorTypes;
  std::map<ISensor*, uint32_t> lastForwardTime;
  // Per kind: renewed at its source since it was last sent; when it was last sent (ms clock).
  std::bitset<ISensorData::TYPE_COUNT> unsent;
  std::array<uint64_t, ISensorData::TYPE_COUNT> sentAt{};
  std::vector<char> sendBuffer;
  NetworkLinkState link;
};

#endif
