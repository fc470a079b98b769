/*
 * Runs a TCP command connection and a UDP data socket side by side. OnConnect() queues the start
 * frame, and the destructor sends the stop frame before it lets go of the callback and the socket.
 * receive() has to be polled: it opens the socket when there is none, on later calls feeds the
 * box's datagrams to the parser, and takeFrames() then hands out the frames.
 */
#include "SensorBoxLink.h"

#include "SensorBoxCommands.h"
#include "SimpleQueuedBuffer.h"
#include "SocketLayer.h"

#include <iostream>

namespace {

constexpr float CONNECT_TIMEOUT = 1.0f;
constexpr float RECONNECT_DELAY = 1.0f;
constexpr float SILENCE_TIMEOUT = 2.0f;
constexpr float KEEP_ALIVE_PERIOD = 1.0f;
constexpr float STOP_WAIT = 1.0f;

}  // namespace

SensorBoxLink::SensorBoxLink(std::string name, std::string address, int32_t tcpPort,
                             int32_t udpPort, std::function<void(const std::string&)> log)
    : name(std::move(name)),
      parser(&std::cout),
      address(std::move(address)),
      tcpPort(tcpPort),
      udpPort(udpPort),
      buffer(BUFFER_SIZE),
      log(std::move(log)) {
  // The parameter of the same name was moved from above, so the member is read here.
  tcp.tryConnect(this->address, tcpPort, CONNECT_TIMEOUT, RECONNECT_DELAY, SILENCE_TIMEOUT);
  const std::vector<uint8_t> keepAlive = makeKeepAliveCommand();
  tcp.setKeepAlive(reinterpret_cast<const char*>(keepAlive.data()), uint32_t(keepAlive.size()),
                   KEEP_ALIVE_PERIOD);
  tcp.addCallback(this);
}

SensorBoxLink::~SensorBoxLink() {
  registerListener(false, true);
  tcp.removeCallback(this);
  closeSocket();
}

void SensorBoxLink::setAddress(const std::string& newAddress) {
  // receive() compares senders with this new text at once, even while the old connection goes on.
  address = newAddress;
  tcp.tryConnect(address, tcpPort, CONNECT_TIMEOUT, RECONNECT_DELAY, SILENCE_TIMEOUT);
}

void SensorBoxLink::registerListener(bool enable, bool wait) {
  const std::vector<uint8_t> frame =
      enable ? makeStartListeningCommand() : makeStopListeningCommand();
  tcp.send(reinterpret_cast<const char*>(frame.data()), uint32_t(frame.size()), true,
           wait ? STOP_WAIT : 0.0f);
}

void SensorBoxLink::OnConnect() { registerListener(true, false); }

bool SensorBoxLink::send(const std::vector<uint8_t>& frame) {
  // makeCalibrationCommand() gives an empty frame for too many values; it is refused here.
  if (frame.empty()) return false;
  return tcp.send(reinterpret_cast<const char*>(frame.data()), uint32_t(frame.size()), false, 0);
}

void SensorBoxLink::closeSocket() {
  if (socket != nullptr) CloseSocket(socket);
  socket = nullptr;
}

bool SensorBoxLink::receive(double now) {
  if (socket == nullptr) {
    // triedSocket lets the first attempt through whatever the clock says: at now = 1.0 the
    // difference to the initial 0.0 would not exceed 3 seconds.
    if (!triedSocket || now - lastSocketAttempt > SOCKET_RETRY_SECONDS) {
      triedSocket = true;
      lastSocketAttempt = now;
      socket = CreateIpv4UDPSocket(true);
      if (socket == nullptr || BindSocket(socket, udpPort) != 0) {
        const std::string line = name + ": Bind UDP Socket failed.\n";
        if (log) log(line);
        std::cout << line;
        closeSocket();
      } else {
        SetSocketBuffer(socket, BUFFER_SIZE, BUFFER_SIZE);
      }
    }
    return false;
  }
  for (int n; (n = RecvData(socket, buffer.data(), BUFFER_SIZE, false)) > 0;) {
    // This is a plain text comparison, so address must be numeric and in the form
    // GetLastDatagramIp() gives; a host name would match no datagram.
    if (GetLastDatagramIp(socket) != address) {
      ++foreignDatagrams;
      continue;
    }
    parser.parse(reinterpret_cast<const uint8_t*>(buffer.data()), size_t(n));
  }
  return true;
}

void SensorBoxLink::discardCommandReplies() {
  SimpleQueuedBuffer* replies = tcp.recv();
  if (replies != nullptr) deleteBufferQueue(replies);
}
