/*
 * Reads GDL90 bytes from UDP sockets, a serial line or a TCP client and turns them into sensor
 * records. Update drives it once per frame: it reads the slots, feed runs the bytes through the
 * slot's own parser, and the mapper takes the completed messages and supplies the records behind
 * getData and getWarning. The constructor fixes the slot order: 0 is the main input, and a Talos
 * device over UDP adds 1 for its second port and 2 for its TCP client. The sensor counts as
 * connected from the first bytes fed until more than CONNECTION_TIMEOUT_SECS pass without new
 * ones.
 */
#include "gdl90/GDL90Sensor.h"

#include "gdl90/GDL90Messages.h"
#include "gdl90/GDL90SensorFactory.h"
#include "IPv6UDPSocket.h"
#include "RS232.h"
#include "SensorManager.h"
#include "SensorReading.h"
#include "SocketLayer.h"
#include "Timing.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

namespace {

// The address as IPv6 (IPv4 mapped), so that a UDP sender heard on a dual-stack socket and a
// TCP peer of an IPv4 listener compare equal.
bool sameHost(const std::string& a, const std::string& b) {
  // Both forms end as 16 bytes: a dotted IPv4 text becomes ten zero bytes, two of 0xFF and its own
  // four; other text goes to the IPv6 parser.
  auto parse = [](const std::string& text, in6_addr& out) {
    in_addr v4;
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
      std::memset(&out, 0, sizeof(out));
      out.s6_addr[10] = out.s6_addr[11] = 0xFF;
      std::memcpy(&out.s6_addr[12], &v4, 4);
      return true;
    }
    return hlp_string2ipv6(text, out);
  };
  in6_addr x, y;
  // Text that does not parse makes the hosts differ, even if both strings are identical, and the
  // order of the tests keeps memcmp from reading an address that was not filled.
  return parse(a, x) && parse(b, y) && std::memcmp(&x, &y, sizeof(x)) == 0;
}

ASocket* openUdp(uint16_t port) {
  auto* s = new IPv6UDPSocket();
  // Comes before bind, because a socket's IPv6-only option has to be chosen before it is bound.
  s->setIPv4ReceptionEnabled(true);
  if (!s->bind(port, true)) {
    std::fprintf(stderr, "GDL90: cannot bind UDP port %u\n", unsigned(port));
  }
  return s;
}

}  // namespace

GDL90Sensor::GDL90Sensor(Source source, GDL90SensorFactory* factory, SensorManager* manager,
                         Flavor flavor)
    : factory(factory),
      manager(manager),
      flavor(flavor),
      buffer(new char[RECEIVE_BUFFER]),
      lastDataTime(getSecs() - 1.0),
      mapper(flavor) {
  // With a serial line no socket or listener is made, whatever the flavor, so slots has one entry
  // and listener stays null.
  if (source.useSerial) {
    serial = std::make_unique<RS232>();
    slots.push_back(std::make_unique<Slot>());
    if (!serial->open(source.baudRate, source.deviceNode, false, false) && factory)
      factory->getHooks().messageBox(L"Error while opening the device node.");
  } else {
    slots.push_back(std::make_unique<Slot>());
    slots[0]->socket = openUdp(source.port);
    slots[0]->udp = true;
    if (flavor == Flavor::Talos) {
      slots.push_back(std::make_unique<Slot>());
      slots[1]->socket = openUdp(source.talosUdpPort);
      slots[1]->udp = true;
      slots.push_back(std::make_unique<Slot>());  // the TCP client, once one connects
      listener = CreateIpv4TCPSocket();
      if (!listener || !listener->bind(source.talosTcpPort, false) || ListenSocket(listener, 10) != 0)
        std::fprintf(stderr, "GDL90: cannot listen on TCP port %u\n", unsigned(source.talosTcpPort));
    }
  }
}

GDL90Sensor::~GDL90Sensor() {
  // Slot holds a plain socket pointer and does not close it; the serial line goes with its
  // unique_ptr.
  for (auto& slot : slots)
    if (slot->socket) CloseSocket(slot->socket);
  if (listener) CloseSocket(listener);
}

std::string GDL90Sensor::getName() {
  return flavor == Flavor::Talos ? "Talos Zoziroru Device" : "GDL90 compatible device";
}

void GDL90Sensor::feed(Slot& slot, const char* data, int length, double now, bool& received) {
  if (length <= 0) return;
  received = true;
  // Bytes alone keep the link alive, whether or not a frame comes out of them.
  lastDataTime = now;
  if (!connected) {
    connected = true;
    if (manager) manager->showMessage(this, L"Connection established.", 0, 10000);
  }
  // The slot's parser stays in place between calls, so a frame may begin in one read and end in a
  // later one.
  for (int i = 0; i < length; ++i)
    if (slot.parser->parse(uint8_t(data[i])))
      mapper.processMessage(slot.parser->createParsedMessage(), now);
}

bool GDL90Sensor::Update() {
  const double now = getSecs();
  mapper.beginUpdate();
  bool received = false;
  for (auto& slotPtr : slots) {
    Slot& slot = *slotPtr;
    if (slot.udp) {
      // A new sender is taken only with sound frames: a flood of damaged or absurd messages
      // never takes the link over.
      slot.filter.receive(
          slot.socket, buffer.get(), int(RECEIVE_BUFFER),
          [&](const char* data, int n) { feed(slot, data, n, now, received); },
          [&](const char* data, int n) { return isSound(*slot.trial, data, n); });
      continue;
    }
    // A stream: the serial line or the Talos TCP client, read until it has nothing more or
    // this frame's share is spent.
    uint32_t spent = 0;
    // The share is tested before a read, not after: four full buffers of 65536 bytes spend it
    // exactly, while shorter reads can overshoot it by less than one buffer.
    while (spent < BYTES_PER_UPDATE) {
      int n = -1;
      // A Talos TCP slot without a client has neither source, so n stays -1 and the loop ends at
      // once.
      if (slot.socket) {
        n = hlp_recv(slot.socket, buffer.get(), int(RECEIVE_BUFFER), false);
      } else if (serial && &slot == slots[0].get()) {
        n = serial->recv(buffer.get(), RECEIVE_BUFFER);
      }
      if (n <= 0) break;
      spent += uint32_t(n);
      feed(slot, buffer.get(), n, now, received);
    }
  }
  // Polled after the slots, so a sender first heard in this very Update already counts when a
  // client is checked. The new client's bytes are read from the next Update on.
  if (listener) pollTalosListener();
  if (received) mapper.updateDataExceptTrafficAndUAT(now, readingStamp(getMilliSecs()));
  // The constructor sets lastDataTime one second back, as long as the timeout, so a silent device
  // is reported at the start and not a second later.
  if (now - lastDataTime > CONNECTION_TIMEOUT_SECS) {
    connected = false;
    if (manager) manager->showMessage(this, L"Connection lost.", 3, -1);
  }
  // Ageing and expiry run without new bytes too; otherwise old traffic and readings would stay
  // when the device falls silent.
  mapper.ageTraffic(now);
  mapper.expireReadings(now);
  return received;
}

void GDL90Sensor::pollTalosListener() {
  ASocket* client = AcceptSocket(listener, 0);
  if (!client) return;
  // Only the device itself may feed the sensor: the client must come from the address its
  // datagrams come from (the first client is taken while none has come yet).
  const std::string peer = GetSocketRemoteIp(client);
  std::string device;
  // The first UDP slot that has a sender decides, so the main port's sender goes before the second
  // port's.
  for (const auto& slot : slots)
    if (slot->udp && device.empty()) device = slot->filter.getSenderAddress();
  if (!device.empty() && !sameHost(peer, device)) {
    ++refusedClients;
    std::fprintf(stderr, "GDL90: refused TCP client %s (the device sends from %s)\n", peer.c_str(),
                 device.c_str());
    CloseSocket(client);
    return;
  }
  SetSocketBlocking(client, false);
  // Slot 2 exists whenever there is a listener, as the constructor makes both in the same branch.
  Slot& slot = *slots[2];
  if (slot.socket) CloseSocket(slot.socket);
  slot.socket = client;
  // A newly accepted client replaces the earlier one, and a fresh parser keeps half a frame of the
  // old stream from joining the new one.
  slot.parser = std::make_unique<GDL90Parser>();
}

bool GDL90Sensor::lastTimeUpdated(ISensorData::Type type) { return mapper.updated(type); }

ISensorData* GDL90Sensor::getData(ISensorData::Type type) {
  return isDataTypeSupported(type) ? mapper.record(type) : nullptr;
}

bool GDL90Sensor::isDataTypeSupported(ISensorData::Type type) {
  return GDL90SensorFactory::supports(type);
}

std::vector<ISensorData::Type> GDL90Sensor::getSupportedDataTypes() {
  return GDL90SensorFactory::supportedTypes();
}

ISensor::WarningLevel GDL90Sensor::getWarning(ISensorData::Type type) {
  if (!connected) return WRONG;
  // What a device sends can decode to values no aircraft has (a latitude beyond the pole).
  const ISensorData* record = isDataTypeSupported(type) ? mapper.record(type) : nullptr;
  return rangeCheckedLevel(record, mapper.warning(type));
}

bool GDL90Sensor::isSound(GDL90Parser& parser, const char* data, int length) {
  // Drops what an earlier datagram left behind, so each datagram is judged by itself.
  parser.reset();
  int frames = 0;
  for (int i = 0; i < length; ++i) {
    if (!parser.parse(uint8_t(data[i]))) continue;
    const std::unique_ptr<IGDL90Message> message = parser.createParsedMessage();
    if (!message || !message->isValidMsg() || !isInRange(*message)) return false;
    // Valid messages of unknown type do no harm but do not count: a heartbeat with an unknown
    // message passes, an unknown message alone does not.
    if (message->getType() != IGDL90Message::UNKNOWN) ++frames;
  }
  return frames > 0;
}

bool GDL90Sensor::isInRange(const IGDL90Message& message) {
  const IGDL90Message::Type type = message.getType();
  if (type == IGDL90Message::TRAFFIC || type == IGDL90Message::OWNSHIP) {
    // The cast relies on both types being decoded into TrafficGDL90Message. The comparisons also
    // turn down a NaN latitude.
    const auto& report = static_cast<const TrafficGDL90Message&>(message);
    return report.latitude >= -90.0 && report.latitude <= 90.0;
  }
  return true;
}

bool GDL90Sensor::OnCalibrate() {
  if (!connected) {
    if (factory) factory->getHooks().messageBox(L"Error: GDL90 interface in use but no GDL90 device connected.");
    return true;
  }
  if (factory && factory->getCalibrate()) factory->getCalibrate()(*this);
  return true;
}

std::string GDL90Sensor::getSensorDetails() {
  std::string text = mapper.details();
  // Only a UDP main input has a sender to describe; a serial line adds nothing here.
  if (!slots.empty() && slots[0]->udp) text += " " + slots[0]->filter.describe();
  return text + (connected ? " connected" : " disconnected");
}
