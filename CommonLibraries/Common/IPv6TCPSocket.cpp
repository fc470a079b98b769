#include "IPv6TCPSocket.h"

#include "SocketSupport.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

IPv6TCPSocket::IPv6TCPSocket()
    : IPv6TCPSocket(::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP)) {}

IPv6TCPSocket::IPv6TCPSocket(int handle)
    : IPv6Socket(handle), restoreTimeout(-1), restoreAddress("::", 0), restoreListen(-1) {
  // On an adopted, already connected handle this has no effect (and is not reported).
  setIPv4ReceptionEnabled(true);
}

bool IPv6TCPSocket::restore() {
  closeHandle();
  socketHandle = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  // IPv4 reception, bind and buffer size first: none can be applied once connected
  // or listening.
  if (!IPv6Socket::restore()) {
    return false;
  }
  if (restoreTimeout >= 0) {
    const IPv6Address address = restoreAddress;
    return connect(address, uint32_t(restoreTimeout));
  }
  if (restoreListen >= 0) {
    return listen(restoreListen);
  }
  return true;
}

bool IPv6TCPSocket::listen(int maxPendingConnections) {
  if (::listen(socketHandle, maxPendingConnections) != 0) {
    return false;
  }
  restoreListen = maxPendingConnections;
  restoreTimeout = -1;
  return true;
}

IPv6TCPSocket* IPv6TCPSocket::accept(uint32_t timeout, IPv6Address* peerAddress) {
  sockaddr_in6 peer;
  socklen_t peerLen = sizeof(peer);
  const int handle =
      acceptWithTimeout(socketHandle, timeout, reinterpret_cast<sockaddr*>(&peer), &peerLen);
  if (handle == -1) {
    return nullptr;
  }
  if (peerAddress != nullptr && peerLen == sizeof(peer) && peer.sin6_family == AF_INET6) {
    peerAddress->setInternalRepresentation(peer);
  }
  return new IPv6TCPSocket(handle);
}

bool IPv6TCPSocket::connect(const IPv6Address& address, uint32_t timeout) {
  const sockaddr_in6& to = address.getInternalRepresentation();
  if (connectWithTimeout(socketHandle, timeout, reinterpret_cast<const sockaddr*>(&to),
                         sizeof(to), true) != 0) {
    return false;
  }
  restoreTimeout = timeout > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(timeout);
  restoreAddress = address;
  restoreListen = -1;
  return true;
}
