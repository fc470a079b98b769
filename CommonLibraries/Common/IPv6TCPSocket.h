#ifndef IPV6TCPSOCKET_H_INCLUDED
#define IPV6TCPSOCKET_H_INCLUDED

#include "IPv6Address.h"
#include "IPv6Socket.h"

#include <cstdint>

class IPv6TCPSocket : public IPv6Socket {
 public:
  IPv6TCPSocket();
  // Adopts a connected handle (an accepted connection).
  explicit IPv6TCPSocket(int socketHandle);

  // Rebuilds the socket, binds and sets the buffer size as before, then reconnects
  // or listens again.
  bool restore() override;

  bool listen(int maxPendingConnections);
  // A new connected socket owned by the caller, or null when nobody connects within
  // timeout ms (0 polls). peerAddress, when given, receives the peer's address.
  IPv6TCPSocket* accept(uint32_t timeout, IPv6Address* peerAddress);
  // True when connected within timeout ms; the socket stays blocking.
  bool connect(const IPv6Address& address, uint32_t timeout);

 private:
  int32_t restoreTimeout;  // -1: no connection to restore
  IPv6Address restoreAddress;
  int restoreListen;  // -1: not listening
};

#endif
