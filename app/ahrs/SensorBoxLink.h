#ifndef SENSORBOXLINK_H_INCLUDED
#define SENSORBOXLINK_H_INCLUDED

#include "FusionProtocolParser.h"
#include "ISimpleTCPCallback.h"
#include "SimpleTCPClient.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ASocket;

// One link to the sensor box as both of its clients (flight state, radios) use it: a TCP
// command link that sends the start frame on every connection, the keep-alive every second
// and the stop frame at the end, and a UDP port whose datagrams are cut into frames. Only
// datagrams from the box address count; others are dropped and counted. Main thread only,
// except OnConnect (the command link's thread, which only queues a frame).
class SensorBoxLink : public ISimpleTCPCallback {
 public:
  static constexpr int BUFFER_SIZE = 1048576;
  static constexpr double SOCKET_RETRY_SECONDS = 3.0;

  // name heads the log line of a failed bind ("<name>: Bind UDP Socket failed.").
  SensorBoxLink(std::string name, std::string address, int32_t tcpPort, int32_t udpPort,
                std::function<void(const std::string&)> log);
  // Sends the stop frame (waiting up to 1 s), closes the datagram socket, ends the link.
  ~SensorBoxLink() override;
  SensorBoxLink(const SensorBoxLink&) = delete;
  SensorBoxLink& operator=(const SensorBoxLink&) = delete;

  const std::string& getAddress() const { return address; }
  // Connects there from now on; a running connection goes on.
  void setAddress(const std::string& address);

  // Type 2 (enable) or 3 (disable), forced; wait: up to 1 s until it is handed on.
  void registerListener(bool enable, bool wait);
  void OnConnect() override;
  // Not forced: dropped while the link is down.
  bool send(const std::vector<uint8_t>& frame);
  bool isConnected() { return tcp.isConnected(); }

  // Creates the datagram socket when there is none (at most every 3 s) and then returns false;
  // otherwise reads every waiting datagram into the parser and returns true.
  bool receive(double now);
  // The complete frames, oldest first; none are left afterwards.
  std::vector<std::vector<uint8_t>> takeFrames() { return parser.takeFrames(); }
  // Drops what the box sent on the command link: nothing there is read.
  void discardCommandReplies();
  uint64_t getForeignDatagramCount() const { return foreignDatagrams; }

 private:
  void closeSocket();

  std::string name;
  FusionProtocolParser parser;
  std::string address;
  int32_t tcpPort;
  int32_t udpPort;
  ASocket* socket = nullptr;
  std::vector<char> buffer;
  double lastSocketAttempt = 0.0;
  bool triedSocket = false;
  uint64_t foreignDatagrams = 0;
  std::function<void(const std::string&)> log;
  // Last: its thread (which calls OnConnect) ends before the rest of the link.
  SimpleTCPClient tcp;
};

#endif
