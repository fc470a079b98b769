#ifndef IPV4TCPSOCKET_H_INCLUDED
#define IPV4TCPSOCKET_H_INCLUDED

#include "IPTCPSocket.h"
#include "IPv4Address.h"
#include "IPv4Socket.h"

class IPv4TCPSocket : public IPTCPSocket<IPv4TCPSocket, IPv4Socket> {
 public:
  IPv4TCPSocket();
  // Adopts a connected handle (an accepted connection).
  explicit IPv4TCPSocket(int socketHandle);
};

#endif
