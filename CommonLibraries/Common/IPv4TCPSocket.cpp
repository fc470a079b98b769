#include "IPv4TCPSocket.h"

#include "SocketSupport.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

IPv4TCPSocket::IPv4TCPSocket()
    : IPv4TCPSocket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP)) {}

IPv4TCPSocket::IPv4TCPSocket(int handle)
    : IPv4Socket(handle), restoreTimeout(-1), restoreAddress("0.0.0.0", 0), restoreListen(-1) {}

bool IPv4TCPSocket::restore() {
  closeHandle();
  socketHandle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  // Bind and buffer size first: neither can be applied once connected or listening.
  if (!IPv4Socket::restore()) {
    return false;
  }
  if (restoreTimeout >= 0) {
    const IPv4Address address = restoreAddress;
    return connect(address, uint32_t(restoreTimeout));
  }
  if (restoreListen >= 0) {
    return listen(restoreListen);
  }
  return true;
}

bool IPv4TCPSocket::listen(int maxPendingConnections) {
  if (::listen(socketHandle, maxPendingConnections) != 0) {
    return false;
  }
  restoreListen = maxPendingConnections;
  restoreTimeout = -1;
  return true;
}

IPv4TCPSocket* IPv4TCPSocket::accept(uint32_t timeout, IPv4Address* peerAddress) {
  sockaddr_in peer;
  socklen_t peerLen = sizeof(peer);
  const int handle =
      acceptWithTimeout(socketHandle, timeout, reinterpret_cast<sockaddr*>(&peer), &peerLen);
  if (handle == -1) {
    return nullptr;
  }
  if (peerAddress != nullptr && peerLen == sizeof(peer) && peer.sin_family == AF_INET) {
    peerAddress->setInternalRepresentation(peer);
  }
  return new IPv4TCPSocket(handle);
}

bool IPv4TCPSocket::connect(const IPv4Address& address, uint32_t timeout) {
  const sockaddr_in& to = address.getInternalRepresentation();
  if (connectWithTimeout(socketHandle, timeout, reinterpret_cast<const sockaddr*>(&to),
                         sizeof(to), true) != 0) {
    return false;
  }
  restoreTimeout = timeout > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(timeout);
  restoreAddress = address;
  restoreListen = -1;
  return true;
}
