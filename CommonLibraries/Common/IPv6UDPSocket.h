#ifndef IPV6UDPSOCKET_H_INCLUDED
#define IPV6UDPSOCKET_H_INCLUDED

#include "IPUDPSocket.h"
#include "IPv6Address.h"
#include "IPv6Socket.h"

#include <cstdint>

// A UDP socket for IPv6 that also receives IPv4 datagrams (their senders appear as
// IPv4-mapped addresses). It receives only after it was bound or has sent.
class IPv6UDPSocket : public IPUDPSocket<IPv6UDPSocket, IPv6Socket> {
 public:
  IPv6UDPSocket();
  // Adopts an existing datagram handle.
  explicit IPv6UDPSocket(int socketHandle);

  // Joins the link-local all-nodes group ff02::1 on that interface.
  void joinLinkLocalMulticastGroup(uint32_t multicastInterfaceIndex);
  // Joins or leaves a multicast group on that interface (0: the default one); true on
  // success. A missing interface is not reported.
  bool joinMulticastGroup(const IPv6Address& group, uint32_t multicastInterfaceIndex);
  bool leaveMulticastGroup(const IPv6Address& group, uint32_t multicastInterfaceIndex);

 private:
  friend class IPUDPSocket<IPv6UDPSocket, IPv6Socket>;

  // Multicast hop limit 63.
  void setFamilyOptions();
  // Only the sender of a datagram of at least one byte is recorded.
  static constexpr bool RECORDS_EMPTY_DATAGRAM_SENDER = false;

  bool changeMembership(int option, const IPv6Address& group, uint32_t multicastInterfaceIndex);
};

#endif
