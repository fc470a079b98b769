/*
 * Receives forwarded sensor records over UDP and serves them as a sensor. Update drives everything
 * once per call: the link state decides whether the network may be used and calls setupSocket when
 * a socket is due, then the sender filter reads datagrams into receiveBuffer and passes them to
 * the receiver. The data getters answer from that receiver, so they show what the latest Update
 * calls took in.
 */
#include "forwarding/UDPSensor.h"

#include "SensorManager.h"
#include "SocketLayer.h"

// No socket is opened here; that waits for Update. The time-out is in milliseconds for the
// receiver but in seconds for the sender filter, so 500 becomes 0.5, while zero or a negative
// value selects the filter's default hold. The receiver's log callback captures this, so the
// sensor must stay at its address.
UDPSensor::UDPSensor(SensorManager* sensorManager, NetworkControl networkControl, bool ipv6,
                     int port, int bufSize, std::vector<ISensorData::Type> types, int timeout)
    : manager(sensorManager),
      network(std::move(networkControl)),
      useIpv6(ipv6),
      bindPort(port),
      bufferSize(bufSize),
      supportedTypes(std::move(types)),
      receiveBuffer(RECEIVE_BUFFER_SIZE),
      receiver(timeout, [this](const std::string& line) { log(line); }),
      // The link changes sender only once the followed one was silent for the time-out.
      senders(timeout > 0 ? timeout / 1000.0 : SingleSenderFilter::DEFAULT_HOLD_SECS) {
  if (manager) {
    manager->showMessage(this, L"A network connection (e.g. via a wifi hotspot) is required for UDP.",
                         1, 40000);
  }
}

// The message was shown under this pointer as its key, so it is withdrawn before the pointer goes
// stale.
UDPSensor::~UDPSensor() {
  if (socket) CloseSocket(socket);
  if (manager) manager->removeMessage(this);
}

void UDPSensor::log(const std::string& line) const {
  if (manager) manager->log(line);
}

void UDPSensor::setupSocket() {
  socket = useIpv6 ? CreateIpv6UDPSocket(true) : CreateIpv4UDPSocket(true);
  // Kept apart from the pointer: after a failed bind the socket still exists and the destructor
  // must close it, yet Update must not read from it.
  socketReady = socket != nullptr;
  if (!socketReady) {
    log("Socket creation failed.");
    return;
  }
  if (BindSocket(socket, bindPort) == -1) {
    socketReady = false;
    log("Socket bind failed.");
  }
  SetSocketBuffer(socket, bufferSize, bufferSize);
  // FF02::2 is the link-local all-routers multicast group of IPv6, so the IPv4 socket has no use
  // for it.
  if (useIpv6) AddIpv6MulticastMembership(socket, "FF02::2");
}

bool UDPSensor::Update() {
  // Socket creation is handed over as a callback, so the link state picks the moment; until step
  // returns true nothing is received.
  if (!link.step(network, [this](const std::string& l) { log(l); }, [this] { setupSocket(); })) {
    return false;
  }
  if (socket == nullptr) return false;
  // Must come before the first datagram of this call. It also runs when the socket exists but its
  // bind failed.
  receiver.startFrame();
  if (!socketReady) return false;
  // In the callback scanDatagram stands left of the ||, so a datagram is scanned even when an
  // earlier one already set found. With the operands swapped, later datagrams would be skipped.
  bool found = false;
  // A new sender is taken only with sound records: a flood of damaged or absurd records
  // never takes the link over.
  senders.receive(
      socket, receiveBuffer.data(), int(receiveBuffer.size()),
      [&](const char* data, int n) { found = receiver.scanDatagram(data, n) || found; },
      [&](const char* data, int n) { return receiver.isSound(data, n); });
  return found;
}

bool UDPSensor::lastTimeUpdated(ISensorData::Type type) { return receiver.lastTimeUpdated(type); }

ISensorData* UDPSensor::getData(ISensorData::Type type) { return receiver.getData(type); }

// Tests the type alone; the supportedTypes list is not consulted.
bool UDPSensor::isDataTypeSupported(ISensorData::Type type) {
  return ISensorData::isValidType(type);
}

std::vector<ISensorData::Type> UDPSensor::getSupportedDataTypes() { return supportedTypes; }

// Without a bound socket no record can arrive, so each type reports WRONG whatever the receiver
// still holds.
ISensor::WarningLevel UDPSensor::getWarning(ISensorData::Type type) {
  return socketReady ? receiver.getWarning(type) : WRONG;
}

// Gives text such as "Last Update: 120 ms, " followed by the sender filter's own description.
std::string UDPSensor::getSensorDetails() {
  const uint64_t e = receiver.getMillisSinceReceive();
  return (receiver.isSilent() ? "Timeout: " : "Last Update: ") + std::to_string(e) + " ms, " +
         senders.describe();
}
