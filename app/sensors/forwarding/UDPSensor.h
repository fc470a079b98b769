/*
 * Declares the sensor that joins three helpers: a link state that says when the network may be
 * used, a sender filter that reads the socket, and a receiver that holds the decoded records. The
 * sensor owns the socket and the buffer they work with, and Update is the call that moves data
 * through them.
 */
#ifndef UDPSENSOR_H_INCLUDED
#define UDPSENSOR_H_INCLUDED

#include "ISensor.h"
#include "forwarding/SDat.h"
#include "SensorSettingsDialog.h"
#include "SingleSenderFilter.h"

#include <vector>

class ASocket;
class SensorManager;

// Offers the records that another instance's UDP forwarder sends as "SDat" records, from one
// sender at a time. Main thread.
class UDPSensor : public ISensor {
 public:
  // One MiB, more than the largest UDP datagram, so none is cut short. It is separate from
  // bufferSize, which sets the socket's own buffers.
  static constexpr int RECEIVE_BUFFER_SIZE = 1048576;

  UDPSensor(SensorManager* manager, NetworkControl network, bool useIpv6, int bindPort,
            int bufferSize, std::vector<ISensorData::Type> supportedTypes, int timeout);
  ~UDPSensor() override;

  std::string getName() override { return "UDPSensor"; }
  bool Update() override;
  bool lastTimeUpdated(ISensorData::Type type) override;
  ISensorData* getData(ISensorData::Type type) override;
  bool isDataTypeSupported(ISensorData::Type type) override;
  std::vector<ISensorData::Type> getSupportedDataTypes() override;
  WarningLevel getWarning(ISensorData::Type type) override;
  std::string getSensorDetails() override;

  void setupSocket();
  bool isConnected() const { return true; }
  bool isSocketReady() const { return socketReady; }
  // The sensor keeps ownership and closes the socket in its destructor, so callers must not close
  // it.
  ASocket* getSocket() const { return socket; }
  const SDatReceiver& getReceiver() const { return receiver; }
  const SingleSenderFilter& getSenders() const { return senders; }

 private:
  void log(const std::string& line) const;

  // May be null; then messages and log lines are dropped. Declared before receiver, whose log
  // callback reads it.
  SensorManager* manager;
  NetworkControl network;
  bool useIpv6;
  int bindPort;
  int bufferSize;
  // Null until setupSocket succeeds in creating one.
  ASocket* socket = nullptr;
  // True once the socket was both created and bound.
  bool socketReady = false;
  std::vector<ISensorData::Type> supportedTypes;
  std::vector<char> receiveBuffer;
  NetworkLinkState link;
  SDatReceiver receiver;
  SingleSenderFilter senders;
};

#endif
