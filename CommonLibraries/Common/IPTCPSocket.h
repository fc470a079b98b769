#ifndef IPTCPSOCKET_H_INCLUDED
#define IPTCPSOCKET_H_INCLUDED

#include "SocketSupport.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

// The TCP behaviour of both address families. FamilySocket is IPv4Socket or IPv6Socket;
// Concrete is the concrete class (IPv4TCPSocket or IPv6TCPSocket), the type of the
// sockets that accept returns.
template <class Concrete, class FamilySocket>
class IPTCPSocket : public FamilySocket {
 public:
  using Address = typename FamilySocket::Address;

  // Rebuilds the socket, binds and sets the buffer size as before, then reconnects
  // or listens again.
  bool restore() override;

  bool listen(int maxPendingConnections);
  // A new connected socket owned by the caller, or null when nobody connects within
  // timeout ms (0 polls). peerAddress, when given, receives the peer's address.
  Concrete* accept(uint32_t timeout, Address* peerAddress);
  // True when connected within timeout ms; the socket stays blocking.
  bool connect(const Address& address, uint32_t timeout);

 protected:
  // Adopts the handle (-1 for none).
  explicit IPTCPSocket(int socketHandle)
      : FamilySocket(socketHandle), restoreTimeout(-1), restoreListen(-1) {}

  // A new stream socket of the family, with no options.
  static int createHandle() {
    return ::socket(FamilySocket::FAMILY, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  }

 private:
  using typename FamilySocket::Sockaddr;
  using FamilySocket::FAMILY;

  int32_t restoreTimeout;  // -1: no connection to restore
  Address restoreAddress;  // the wildcard address, port 0, until connected
  int restoreListen;       // -1: not listening
};

template <class Concrete, class FamilySocket>
bool IPTCPSocket<Concrete, FamilySocket>::restore() {
  this->closeHandle();
  this->socketHandle = createHandle();
  // The family base's set-up first (bind, buffer size and, for IPv6, IPv4 reception):
  // none of it can be applied once connected or listening.
  if (!FamilySocket::restore()) {
    return false;
  }
  if (restoreTimeout >= 0) {
    const Address address = restoreAddress;
    return connect(address, uint32_t(restoreTimeout));
  }
  if (restoreListen >= 0) {
    return listen(restoreListen);
  }
  return true;
}

template <class Concrete, class FamilySocket>
bool IPTCPSocket<Concrete, FamilySocket>::listen(int maxPendingConnections) {
  if (::listen(this->socketHandle, maxPendingConnections) != 0) {
    return false;
  }
  restoreListen = maxPendingConnections;
  restoreTimeout = -1;
  return true;
}

template <class Concrete, class FamilySocket>
Concrete* IPTCPSocket<Concrete, FamilySocket>::accept(uint32_t timeout, Address* peerAddress) {
  Sockaddr peer;
  socklen_t peerLen = sizeof(peer);
  const int handle =
      acceptWithTimeout(this->socketHandle, timeout, reinterpret_cast<sockaddr*>(&peer), &peerLen);
  if (handle == -1) {
    return nullptr;
  }
  if (peerAddress != nullptr && peerLen == sizeof(peer) && familyOf(peer) == FAMILY) {
    peerAddress->setInternalRepresentation(peer);
  }
  return new Concrete(handle);
}

template <class Concrete, class FamilySocket>
bool IPTCPSocket<Concrete, FamilySocket>::connect(const Address& address, uint32_t timeout) {
  const Sockaddr& to = address.getInternalRepresentation();
  if (connectWithTimeout(this->socketHandle, timeout, reinterpret_cast<const sockaddr*>(&to),
                         sizeof(to), true) != 0) {
    return false;
  }
  restoreTimeout = timeout > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(timeout);
  restoreAddress = address;
  restoreListen = -1;
  return true;
}

#endif
