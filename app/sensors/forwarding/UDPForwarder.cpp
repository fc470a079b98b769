/*
 * Forwards sensor records over UDP. Both forwarding entry points pass through the link state,
 * which opens the socket through a callback and decides whether sending may go ahead. Sending
 * first notes which kinds were renewed, then, once the sensor's period has passed, packs the due
 * records into a shared buffer and flushes it as datagrams. Kinds noted in between stay marked
 * until a later send.
 */
#include "forwarding/UDPForwarder.h"

#include "Geodesy.h"
#include "ISensor.h"
#include "forwarding/SDat.h"
#include "SensorManager.h"
#include "SensorReading.h"
#include "SocketLayer.h"
#include "Timing.h"

#include <cstdio>

namespace {
constexpr size_t BUFFER_STEP = 1024;
}

UDPForwarder::UDPForwarder(SensorManager* sensorManager, NetworkControl networkControl,
                           bool ipv6, bool broadcast, std::string address, int port,
                           std::map<ISensorData::Type, ISensor*> typeSensors, bool setupFirst)
    : manager(sensorManager),
      network(std::move(networkControl)),
      useIpv6(ipv6),
      useBroadcast(broadcast),
      targetAddress(std::move(address)),
      targetPort(port),
      sendBuffer(BUFFER_STEP),
      link(setupFirst) {
  for (const auto& entry : typeSensors) {
    // Types without a sensor are left out, so a lookup by sensor later yields just the types it
    // supplies.
    if (entry.second == nullptr) continue;
    sensorTypes[entry.second].push_back(entry.first);
    lastForwardTime[entry.second] = 0;
  }
  if (manager) {
    manager->showMessage(this, L"A network connection (e.g. via a wifi hotspot) is required for UDP.",
                         1, 40000);
  }
}

UDPForwarder::~UDPForwarder() {
  if (socket) CloseSocket(socket);
  if (manager) manager->removeMessage(this);
}

void UDPForwarder::log(const std::string& line) const {
  if (manager) manager->log(line);
}

uint8_t UDPForwarder::sequenceNumber(uint64_t milliSecs, int period) {
  // The cast keeps the low 8 bits: at a period of 37 ms, time 370 gives 10, and the number wraps
  // after 9472 ms.
  return uint8_t(milliSecs / uint64_t(period < 1 ? 1 : period));
}

void UDPForwarder::setForwardPeriod(int ms) { forwardPeriod = ms < 1 ? 1 : ms; }

void UDPForwarder::setupSocket() {
  if (useBroadcast) {
    // IPv6 has no broadcast; FF02::1 is the multicast group of all nodes on the local link.
    finalTargetAddress = useIpv6 ? "FF02::1" : network.broadcastAddress();
  } else {
    finalTargetAddress = targetAddress;
  }
  log("finalTargetAddress: " + finalTargetAddress);
  socket = useIpv6 ? CreateIpv6UDPSocket(true) : CreateIpv4UDPSocket(true);
  if (socket == nullptr) {
    std::printf("Socket creation failed.\n");
    return;
  }
  if (SetUDPSocketTarget(socket, finalTargetAddress, targetPort) != 0) {
    log("Invalid target address: " + finalTargetAddress);
  }
}

void UDPForwarder::forward(ISensor* sensor) { step(sensor, true); }

void UDPForwarder::forwardUnchanged(ISensor* sensor) { step(sensor, false); }

void UDPForwarder::step(ISensor* sensor, bool updated) {
  if (link.step(network, [this](const std::string& l) { log(l); }, [this] { setupSocket(); })) {
    send(sensor, updated);
  }
}

void UDPForwarder::flush(int& fill) {
  if (fill > 0) hlp_send(socket, sendBuffer.data(), fill);
  fill = 0;
}

void UDPForwarder::send(ISensor* sensor, bool updated) {
  if (socket == nullptr || paused || sensor == nullptr) {
    return;
  }
  auto it = sensorTypes.find(sensor);
  if (it == sensorTypes.end()) {
    return;
  }
  // A kind renewed in a frame between two sends goes with the next one.
  if (updated) {
    // This comes before the period check, so an update arriving too early is remembered rather
    // than lost.
    for (ISensorData::Type type : it->second) {
      if (sensor->lastTimeUpdated(type)) unsent.set(size_t(type));
    }
  }
  const uint64_t nowMs = getMilliSecs();
  const uint32_t now = uint32_t(nowMs);
  uint32_t& last = lastForwardTime[sensor];
  // The comparison includes equality, so with a period of 37 the next send comes at a difference
  // of 38 or more.
  if (TimeDiff(now, last) <= forwardPeriod) {
    return;
  }
  last = now;
  // Taken once, so all records of this send carry the same number even when they fill several
  // datagrams.
  const uint8_t seq = sequenceNumber(nowMs, forwardPeriod);
  int fill = 0;
  for (ISensorData::Type type : it->second) {
    ISensorData* record = sensor->getData(type);
    if (record == nullptr) continue;
    // The next chance to send comes a period later at the earliest: repeat a state that is a
    // reading now if waiting could leave it unsent for longer than REPEAT_MS. No reading is not
    // repeated, so the receiver's time-out takes the kind as it should; a message never is.
    const uint64_t sent = sentAt[size_t(type)];
    // With a period of 37, a state is due from 213 ms after its last send, since 213 + 37 reaches
    // 250. A clock that went backwards also counts as due, which avoids the unsigned subtraction
    // wrapping.
    const bool due = nowMs < sent || nowMs - sent + uint64_t(forwardPeriod) >= uint64_t(REPEAT_MS);
    if (!unsent.test(size_t(type)) && !(due && holdsState(type) && isReading(record))) continue;
    unsent.reset(size_t(type));
    int n = 0;
    const uint8_t* payload = record->serialize(&n);
    if (payload == nullptr || n < 0) continue;
    const size_t size = size_t(n) + sdat::HEADER_SIZE;
    if (size_t(fill) + size >= sendBuffer.size() && fill > 0) {
      flush(fill);
    }
    // Nothing pending is lost by reassigning the buffer: a record this large has already met the
    // flush condition above, so fill is 0. A record of 1024 bytes gives a buffer of 2048.
    if (size >= sendBuffer.size()) {
      sendBuffer.assign((size / BUFFER_STEP + 1) * BUFFER_STEP, 0);
    }
    writeSDatRecord(sendBuffer.data() + fill, type, int(sensor->getWarning(type)), seq, payload, n);
    fill += int(size);
    sentAt[size_t(type)] = nowMs;
  }
  flush(fill);
}
