#ifndef IPV6UDPSOCKET_H_INCLUDED
#define IPV6UDPSOCKET_H_INCLUDED

#include "IPv6Address.h"
#include "IPv6Socket.h"

// A UDP socket for IPv6 that also receives IPv4 datagrams (their senders appear as
// IPv4-mapped addresses). It receives only after it was bound or has sent.
class IPv6UDPSocket : public IPv6Socket {
 public:
  IPv6UDPSocket();
  // Adopts an existing datagram handle.
  explicit IPv6UDPSocket(int socketHandle);

  using ISocket::recv;

  bool send(const char* buf, uint32_t bufSize) override;
  // One datagram; one larger than bufSize is dropped (counted) and 0 returned.
  uint32_t recv(char* buf, uint32_t bufSize, bool readBlocking) override;
  bool bind(int port, bool reusePort) override;
  bool restore() override;

  void init(int socketHandle);
  void setUDPTarget(const IPv6Address& address);
  const IPv6Address& getUDPTarget() const;
  // The sender of the last datagram of at least one byte.
  const IPv6Address& getLastDatagramAddress() const;

  // Joins the link-local all-nodes group ff02::1 on that interface.
  void joinLinkLocalMulticastGroup(uint32_t multicastInterfaceIndex);

 private:
  bool boundOrSent;
  IPv6Address targetAddress;
  IPv6Address lastReceivedAddress;
};

#endif
