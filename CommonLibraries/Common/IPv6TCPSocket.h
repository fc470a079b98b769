#ifndef IPV6TCPSOCKET_H_INCLUDED
#define IPV6TCPSOCKET_H_INCLUDED

#include "IPTCPSocket.h"
#include "IPv6Address.h"
#include "IPv6Socket.h"

// A TCP socket for IPv6 that also takes IPv4 peers (as IPv4-mapped addresses).
class IPv6TCPSocket : public IPTCPSocket<IPv6TCPSocket, IPv6Socket> {
 public:
  IPv6TCPSocket();
  // Adopts a connected handle (an accepted connection).
  explicit IPv6TCPSocket(int socketHandle);
};

#endif
