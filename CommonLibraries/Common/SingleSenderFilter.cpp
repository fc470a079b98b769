#include "SingleSenderFilter.h"

#include "IPv4UDPSocket.h"
#include "IPv6UDPSocket.h"
#include "SocketLayer.h"
#include "Timing.h"

#include <cstring>

SingleSenderFilter::SingleSenderFilter(double holdSecs, uint32_t bytesPerUpdate)
    : holdSecs(holdSecs), bytesPerUpdate(bytesPerUpdate == 0 ? 1 : bytesPerUpdate) {}

bool SingleSenderFilter::accept(const std::string& address, int port) {
  const double now = getSecs();
  if (hasSender && address == senderAddress && port == senderPort) {
    lastHeard = now;
    return true;
  }
  if (isSenderLive()) {
    ++dropped;
    return false;
  }
  senderAddress = address;
  senderPort = port;
  senderRaw = RawSender();
  hasSender = true;
  lastHeard = now;
  return true;
}

bool SingleSenderFilter::isSenderLive() const {
  if (!hasSender) {
    return false;
  }
  const double age = getSecs() - lastHeard;
  // A clock that went backwards (test clock set anew) counts as just heard.
  return age < holdSecs;
}

const std::string& SingleSenderFilter::getSenderAddress() const { return senderAddress; }

int SingleSenderFilter::getSenderPort() const { return senderPort; }

uint64_t SingleSenderFilter::getDroppedCount() const { return dropped; }

std::string SingleSenderFilter::describe() const {
  if (!hasSender) {
    return "no sender";
  }
  const bool v6 = senderAddress.find(':') != std::string::npos;
  std::string text = "from " + (v6 ? "[" + senderAddress + "]" : senderAddress) + ":" +
                     std::to_string(senderPort);
  if (dropped > 0) {
    text += ", " + std::to_string(dropped) + " datagrams of other senders ignored";
  }
  return text;
}

void SingleSenderFilter::reset() {
  hasSender = false;
  senderAddress.clear();
  senderPort = 0;
  lastHeard = 0.0;
  senderRaw = RawSender();
}

bool SingleSenderFilter::acceptLast(ASocket* socket) {
  const RawSender raw = lastRawSender(socket);
  if (hasSender && raw.size > 0 && raw == senderRaw) {
    lastHeard = getSecs();
    return true;
  }
  if (!accept(lastAddress(socket), lastPort(socket))) {
    return false;
  }
  senderRaw = raw;
  return true;
}

SingleSenderFilter::RawSender SingleSenderFilter::lastRawSender(ASocket* socket) {
  RawSender raw;
  if (auto* v4 = dynamic_cast<IPv4UDPSocket*>(socket)) {
    const sockaddr_in& a = v4->getLastDatagramAddress().getInternalRepresentation();
    raw.bytes[0] = 4;
    std::memcpy(&raw.bytes[1], &a.sin_port, sizeof(a.sin_port));
    std::memcpy(&raw.bytes[3], &a.sin_addr, sizeof(a.sin_addr));
    raw.size = uint8_t(3 + sizeof(a.sin_addr));
  } else if (auto* v6 = dynamic_cast<IPv6UDPSocket*>(socket)) {
    const sockaddr_in6& a = v6->getLastDatagramAddress().getInternalRepresentation();
    raw.bytes[0] = 6;
    std::memcpy(&raw.bytes[1], &a.sin6_port, sizeof(a.sin6_port));
    std::memcpy(&raw.bytes[3], &a.sin6_addr, sizeof(a.sin6_addr));
    raw.size = uint8_t(3 + sizeof(a.sin6_addr));
  }
  return raw;
}

std::string SingleSenderFilter::lastAddress(ASocket* socket) { return GetLastDatagramIp(socket); }

int SingleSenderFilter::lastPort(ASocket* socket) { return GetLastDatagramPort(socket); }

int SingleSenderFilter::receiveOne(ASocket* socket, char* buf, int bufSize) {
  return hlp_recv(socket, buf, bufSize, false);
}
