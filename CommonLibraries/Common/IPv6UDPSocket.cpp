#include "IPv6UDPSocket.h"

#include "SocketSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>

IPv6UDPSocket::IPv6UDPSocket() : IPv6UDPSocket(-1) {}

IPv6UDPSocket::IPv6UDPSocket(int handle) {
  init(handle);
  setIPv4ReceptionEnabled(true);
}

void IPv6UDPSocket::setFamilyOptions() {
  const int hops = 63;
  if (setsockopt(socketHandle, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, &hops, sizeof(hops)) != 0) {
    handleErrorMessage(nullptr);
  }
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
