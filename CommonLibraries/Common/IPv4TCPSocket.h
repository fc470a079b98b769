#ifndef IPV4TCPSOCKET_H_INCLUDED
#define IPV4TCPSOCKET_H_INCLUDED

#include "IPv4Address.h"
#include "IPv4Socket.h"

#include <cstdint>

class IPv4TCPSocket : public IPv4Socket {
 public:
  IPv4TCPSocket();
  // Adopts a connected handle (an accepted connection).
  explicit IPv4TCPSocket(int socketHandle);

  // Rebuilds the socket, binds and sets the buffer size as before, then reconnects
  // or listens again.
  bool restore() override;

  bool listen(int maxPendingConnections);
  // A new connected socket owned by the caller, or null when nobody connects within
  // timeout ms (0 polls). peerAddress, when given, receives the peer's address.
  IPv4TCPSocket* accept(uint32_t timeout, IPv4Address* peerAddress);
  // True when connected within timeout ms; the socket stays blocking.
  bool connect(const IPv4Address& address, uint32_t timeout);

 private:
  int32_t restoreTimeout;  // -1: no connection to restore
  IPv4Address restoreAddress;
  int restoreListen;  // -1: not listening
};

#endif
