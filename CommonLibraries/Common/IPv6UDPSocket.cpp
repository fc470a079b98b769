/*
 * Prepares an IPv6 datagram socket that also takes IPv4, and moves it in and out of multicast
 * groups. Joining and leaving share changeMembership and differ only in the socket option they
 * pass.
 */
#include "IPv6UDPSocket.h"

#include "SocketSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>

IPv6UDPSocket::IPv6UDPSocket() : IPv6UDPSocket(-1) {}

IPv6UDPSocket::IPv6UDPSocket(int handle) {
  init(handle);
  // This also stores the choice in restoreIPv4ReceptionEnabled, so IPv6Socket::restore sets it
  // again.
  setIPv4ReceptionEnabled(true);
}

void IPv6UDPSocket::setFamilyOptions() {
  const int hops = 63;
  if (setsockopt(socketHandle, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, &hops, sizeof(hops)) != 0) {
    handleErrorMessage(nullptr);
  }
}

void IPv6UDPSocket::joinLinkLocalMulticastGroup(uint32_t multicastInterfaceIndex) {
  // The result is dropped here; changeMembership still reports failures other than a missing
  // interface.
  joinMulticastGroup(IPv6Address("FF02::1"), multicastInterfaceIndex);
}

bool IPv6UDPSocket::joinMulticastGroup(const IPv6Address& group,
                                       uint32_t multicastInterfaceIndex) {
  return changeMembership(IPV6_ADD_MEMBERSHIP, group, multicastInterfaceIndex);
}

bool IPv6UDPSocket::leaveMulticastGroup(const IPv6Address& group,
                                        uint32_t multicastInterfaceIndex) {
  return changeMembership(IPV6_DROP_MEMBERSHIP, group, multicastInterfaceIndex);
}

bool IPv6UDPSocket::changeMembership(int option, const IPv6Address& group,
                                     uint32_t multicastInterfaceIndex) {
  ipv6_mreq request;
  std::memset(&request, 0, sizeof(request));
  // Only the address bytes enter the request. The group's port and scope id are ignored, so the
  // interface is chosen by the index alone.
  request.ipv6mr_multiaddr = group.getInternalRepresentation().sin6_addr;
  request.ipv6mr_interface = multicastInterfaceIndex;
  if (setsockopt(socketHandle, IPPROTO_IPV6, option, &request, sizeof(request)) == 0) {
    return true;
  }
  // ENODEV: no such interface (for example a network that went away); nothing to change.
  if (errno != ENODEV) {
    handleErrorMessage(nullptr);
  }
  return false;
}
