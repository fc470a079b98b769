#include "IPv6UDPSocket.h"

#include "SocketSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/time.h>

#include <cerrno>
#include <cstring>

IPv6UDPSocket::IPv6UDPSocket() : IPv6UDPSocket(-1) {}

IPv6UDPSocket::IPv6UDPSocket(int handle)
    : IPv6Socket(-1), boundOrSent(false), targetAddress("::", 0), lastReceivedAddress("::", 0) {
  init(handle);
  setIPv4ReceptionEnabled(true);
}

void IPv6UDPSocket::init(int handle) {
  if (handle != socketHandle) {
    closeHandle();
  }
  socketHandle =
      handle == -1 ? ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP) : handle;
  const int hops = 63;
  if (setsockopt(socketHandle, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, &hops, sizeof(hops)) != 0) {
    handleErrorMessage(nullptr);
  }
  timeval tv = {0, 0};
  if (setsockopt(socketHandle, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv)) != 0) {
    handleErrorMessage(nullptr);
  }
}

bool IPv6UDPSocket::bind(int port, bool reusePort) {
  boundOrSent = true;
  return IPv6Socket::bind(port, reusePort);
}

bool IPv6UDPSocket::restore() {
  closeHandle();
  init(-1);
  return IPv6Socket::restore();
}

bool IPv6UDPSocket::send(const char* buf, uint32_t bufSize) {
  boundOrSent = true;
  const sockaddr_in6& to = targetAddress.getInternalRepresentation();
  return sendDatagramWithRestore(buf, bufSize, reinterpret_cast<const sockaddr*>(&to),
                                 sizeof(to));
}

uint32_t IPv6UDPSocket::recv(char* buf, uint32_t bufSize, bool readBlocking) {
  if (!boundOrSent) {
    return 0;
  }
  sockaddr_in6 from;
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
  if (n > 0 && fromLen == sizeof(from) && from.sin6_family == AF_INET6) {
    lastReceivedAddress.setInternalRepresentation(from);
  }
  return uint32_t(n);
}

void IPv6UDPSocket::setUDPTarget(const IPv6Address& address) {
  targetAddress = address;
}

const IPv6Address& IPv6UDPSocket::getUDPTarget() const {
  return targetAddress;
}

const IPv6Address& IPv6UDPSocket::getLastDatagramAddress() const {
  return lastReceivedAddress;
}

void IPv6UDPSocket::joinLinkLocalMulticastGroup(uint32_t multicastInterfaceIndex) {
  ipv6_mreq group;
  std::memset(&group, 0, sizeof(group));
  inet_pton(AF_INET6, "FF02::1", &group.ipv6mr_multiaddr);
  group.ipv6mr_interface = multicastInterfaceIndex;
  // ENODEV: no such interface (for example a network that went away); nothing to join.
  if (setsockopt(socketHandle, IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP, &group, sizeof(group)) != 0 &&
      errno != ENODEV) {
    handleErrorMessage(nullptr);
  }
}
