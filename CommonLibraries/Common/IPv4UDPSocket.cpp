#include "IPv4UDPSocket.h"

#include "SocketSupport.h"

#include <netinet/in.h>
#include <sys/time.h>

IPv4UDPSocket::IPv4UDPSocket() : IPv4UDPSocket(-1) {}

IPv4UDPSocket::IPv4UDPSocket(int handle)
    : IPv4Socket(-1), boundOrSent(false), targetAddress("0.0.0.0", 0),
      lastReceivedAddress("0.0.0.0", 0) {
  init(handle);
}

void IPv4UDPSocket::init(int handle) {
  if (handle != socketHandle) {
    closeHandle();
  }
  socketHandle =
      handle == -1 ? ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP) : handle;
  const int one = 1;
  if (setsockopt(socketHandle, SOL_SOCKET, SO_BROADCAST, &one, sizeof(one)) != 0) {
    handleErrorMessage(nullptr);
  }
  // No receive time-out: a blocking receive waits until a datagram comes.
  timeval tv = {0, 0};
  if (setsockopt(socketHandle, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv)) != 0) {
    handleErrorMessage(nullptr);
  }
}

bool IPv4UDPSocket::bind(int port, bool reusePort) {
  boundOrSent = true;
  return IPv4Socket::bind(port, reusePort);
}

bool IPv4UDPSocket::restore() {
  closeHandle();
  init(-1);
  return IPv4Socket::restore();
}

bool IPv4UDPSocket::send(const char* buf, uint32_t bufSize) {
  boundOrSent = true;
  const sockaddr_in& to = targetAddress.getInternalRepresentation();
  return sendDatagramWithRestore(buf, bufSize, reinterpret_cast<const sockaddr*>(&to),
                                 sizeof(to));
}

uint32_t IPv4UDPSocket::recv(char* buf, uint32_t bufSize, bool readBlocking) {
  if (!boundOrSent) {
    return 0;
  }
  sockaddr_in from;
  socklen_t fromLen = sizeof(from);
  const int64_t n = receiveWithRestore(buf, bufSize, readBlocking,
                                       reinterpret_cast<sockaddr*>(&from), &fromLen, MSG_TRUNC);
  if (n < 0) {
    return 0;
  }
  if (n > int64_t(bufSize)) {
    reportDroppedDatagram(n, bufSize);
    return 0;
  }
  if (fromLen == sizeof(from) && from.sin_family == AF_INET) {
    lastReceivedAddress.setInternalRepresentation(from);
  }
  return uint32_t(n);
}

void IPv4UDPSocket::setUDPTarget(const IPv4Address& address) {
  targetAddress = address;
}

const IPv4Address& IPv4UDPSocket::getUDPTarget() const {
  return targetAddress;
}

const IPv4Address& IPv4UDPSocket::getLastDatagramAddress() const {
  return lastReceivedAddress;
}
