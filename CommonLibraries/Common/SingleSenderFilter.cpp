#include "SingleSenderFilter.h"

#include "SocketLayer.h"
#include "Timing.h"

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
}

std::string SingleSenderFilter::lastAddress(ASocket* socket) { return GetLastDatagramIp(socket); }

int SingleSenderFilter::lastPort(ASocket* socket) { return GetLastDatagramPort(socket); }

int SingleSenderFilter::receiveOne(ASocket* socket, char* buf, int bufSize) {
  return hlp_recv(socket, buf, bufSize, false);
}
