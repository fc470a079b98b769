#ifndef FAKESENSORBOX_H_INCLUDED
#define FAKESENSORBOX_H_INCLUDED

// A sensor box on loopback for tests: it announces itself by discovery datagrams, accepts the
// flight-state and the radio command links, records every command frame it receives (and
// answers each keep-alive, so the links stay up), and sends data frames of every kind to the
// program's datagram ports, from 127.0.0.1 or, as a foreign sender, from 127.0.0.2.
// Header only: it uses the frame builders of the ahrs library.

#include "FusionProtocolParser.h"
#include "records/ISensorData.h"
#include "SensorBoxCommands.h"
#include "SocketLayer.h"

#include "ByteStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class FakeSensorBox {
 public:
  enum Link { FLIGHT_STATE = 0, RADIO = 1 };
  using Frame = std::vector<uint8_t>;

  // Data go to the program's flight-state and radio datagram ports on 127.0.0.1. The command
  // links listen on the given ports, or on free ones (0).
  FakeSensorBox(int flightStateDataPort, int radioDataPort, int flightStateCommandPort = 0,
                int radioCommandPort = 0)
      : dataPorts{flightStateDataPort, radioDataPort} {
    const int commandPorts[2] = {flightStateCommandPort, radioCommandPort};
    for (int i = 0; i < 2; ++i) {
      links[i].listener = CreateIpv4TCPSocket();
      SetSocketAddressReusable(links[i].listener);
      BindSocket(links[i].listener, commandPorts[i]);
      ListenSocket(links[i].listener, 4);
      links[i].port = GetSocketPort(links[i].listener);
    }
    ownSender = udpFrom("127.0.0.1");
    foreignSender = udpFrom("127.0.0.2");
    worker = std::thread([this] { run(); });
  }

  ~FakeSensorBox() {
    stop = true;
    worker.join();
    for (LinkState& l : links) {
      if (l.peer != nullptr) CloseSocket(l.peer);
      CloseSocket(l.listener);
    }
    ::close(ownSender);
    ::close(foreignSender);
  }

  int commandPort(Link link) const { return links[link].port; }

  // Sends "Veltrin-Varnexo" datagrams to the discovery port every 20 ms until stopped.
  void announce(int discoveryPort) {
    std::lock_guard<std::mutex> lock(mutex);
    this->discoveryPort = discoveryPort;
  }
  void stopAnnouncing() { announce(-1); }

  // Every frame received on the link so far, oldest first.
  std::vector<Frame> commands(Link link) {
    std::lock_guard<std::mutex> lock(mutex);
    return links[link].commands;
  }
  // The received frames of the type, oldest first.
  std::vector<Frame> commands(Link link, uint8_t type) {
    std::vector<Frame> result;
    for (Frame& f : commands(link)) {
      if (f.size() > 4 && f[4] == type) result.push_back(std::move(f));
    }
    return result;
  }
  int connections(Link link) {
    std::lock_guard<std::mutex> lock(mutex);
    return links[link].connections;
  }
  // Drops the current command connection of the link (the program reconnects by itself).
  void dropConnection(Link link) {
    std::lock_guard<std::mutex> lock(mutex);
    if (links[link].peer != nullptr) CloseSocket(links[link].peer);
    links[link].peer = nullptr;
  }

  // One datagram to the link's data port.
  void sendData(Link link, const std::vector<uint8_t>& bytes, bool foreign = false) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(dataPorts[link]));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    ::sendto(foreign ? foreignSender : ownSender, bytes.data(), bytes.size(), 0,
             reinterpret_cast<sockaddr*>(&to), sizeof(to));
  }

  // --- Data frames of the flight-state link
  static Frame statusFrame(bool gyroDone, uint8_t version, double pitch, double yaw, double roll,
                           const std::vector<std::pair<uint8_t, uint8_t>>& warnings = {},
                           size_t extraBytes = 0) {
    std::vector<uint8_t> p(30 + 2 * warnings.size() + extraBytes, 0);
    ByteWriter w(p.data(), p.size());
    w.u8(gyroDone ? 1 : 0);
    w.u8(version);
    w.zeros(4);
    w.f64(pitch);
    w.f64(yaw);
    w.f64(roll);
    for (const auto& pair : warnings) {
      w.u8(pair.first);
      w.u8(pair.second);
    }
    return makeSFFrame(0, p);
  }
  static Frame recordFrame(ISensorData& record) {
    return recordFrame(uint8_t(record.getType()), payloadOf(record));
  }
  static Frame recordFrame(uint8_t type, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> p{type};
    p.insert(p.end(), payload.begin(), payload.end());
    return makeSFFrame(1, p);
  }
  // declaredLength: the length field (the text's length when negative).
  static Frame detailsFrame(const std::string& text, int64_t declaredLength = -1) {
    std::vector<uint8_t> p(4 + text.size());
    ByteWriter w(p.data(), p.size());
    w.u32(uint32_t(declaredLength < 0 ? int64_t(text.size()) : declaredLength));
    w.bytes(text.data(), text.size());
    return makeSFFrame(2, p);
  }
  static Frame messageFrame(bool warning, int32_t durationMs, const std::string& text,
                            int64_t declaredLength = -1) {
    std::vector<uint8_t> p(9 + text.size());
    ByteWriter w(p.data(), p.size());
    w.u8(warning ? 1 : 0);
    w.i32(durationMs);
    w.u32(uint32_t(declaredLength < 0 ? int64_t(text.size()) : declaredLength));
    w.bytes(text.data(), text.size());
    return makeSFFrame(3, p);
  }

  // --- Data frames of the radio link
  struct Receiver {
    uint64_t capabilities;
    uint8_t used;
    uint64_t frequency;
  };
  // dropBytes: the frame is built that much shorter than its count announces.
  static Frame receiverListFrame(const std::vector<Receiver>& receivers, size_t dropBytes = 0) {
    const size_t n = receivers.size();
    std::vector<uint8_t> p(1 + 17 * n);
    ByteWriter w(p.data(), p.size());
    w.u8(uint8_t(n));
    for (const Receiver& r : receivers) w.u64(r.capabilities);
    for (const Receiver& r : receivers) w.u8(r.used);
    for (const Receiver& r : receivers) w.u64(r.frequency);
    p.resize(p.size() - dropBytes);
    return makeSFFrame(2, p);
  }
  static Frame receiverDataFrame(uint8_t radio, ISensorData& record) {
    std::vector<uint8_t> p{radio, uint8_t(record.getType())};
    const std::vector<uint8_t> payload = payloadOf(record);
    p.insert(p.end(), payload.begin(), payload.end());
    return makeSFFrame(1, p);
  }

  static std::vector<uint8_t> payloadOf(ISensorData& record) {
    int length = 0;
    const uint8_t* bytes = record.serialize(&length);
    return std::vector<uint8_t>(bytes, bytes + length);
  }

 private:
  struct LinkState {
    ASocket* listener = nullptr;
    ASocket* peer = nullptr;
    int port = 0;
    int connections = 0;
    std::unique_ptr<FusionProtocolParser> parser;
    std::vector<Frame> commands;
  };

  static int udpFrom(const char* address) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, address, &from.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof(from));
    return fd;
  }

  void run() {
    auto lastAnnounce = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    while (!stop) {
      for (LinkState& l : links) serve(l);
      int port;
      {
        std::lock_guard<std::mutex> lock(mutex);
        port = discoveryPort;
      }
      const auto now = std::chrono::steady_clock::now();
      if (port >= 0 && now - lastAnnounce > std::chrono::milliseconds(20)) {
        lastAnnounce = now;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(port));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        const char text[] = "box Veltrin-Varnexo v1";
        ::sendto(ownSender, text, sizeof(text) - 1, 0, reinterpret_cast<sockaddr*>(&to),
                 sizeof(to));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  void serve(LinkState& l) {
    ASocket* fresh = AcceptSocket(l.listener, 0);
    std::lock_guard<std::mutex> lock(mutex);
    if (fresh != nullptr) {
      if (l.peer != nullptr) CloseSocket(l.peer);
      l.peer = fresh;
      SetSocketBlocking(l.peer, false);
      l.parser = std::make_unique<FusionProtocolParser>();
      ++l.connections;
    }
    if (l.peer == nullptr) return;
    char buffer[4096];
    for (int n; (n = RecvData(l.peer, buffer, sizeof(buffer), false)) > 0;) {
      l.parser->parse(reinterpret_cast<const uint8_t*>(buffer), size_t(n));
    }
    for (Frame& f : l.parser->takeFrames()) {
      if (f.size() > 4 && f[4] == 4) {
        const Frame reply = makeKeepAliveCommand();
        SendData(l.peer, reinterpret_cast<const char*>(reply.data()), int(reply.size()));
      }
      l.commands.push_back(std::move(f));
    }
  }

  std::mutex mutex;
  LinkState links[2];
  int dataPorts[2];
  int ownSender = -1;
  int foreignSender = -1;
  int discoveryPort = -1;
  std::atomic<bool> stop{false};
  std::thread worker;
};

#endif
