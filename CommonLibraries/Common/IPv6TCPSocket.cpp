#include "IPv6TCPSocket.h"

IPv6TCPSocket::IPv6TCPSocket() : IPv6TCPSocket(createHandle()) {}

IPv6TCPSocket::IPv6TCPSocket(int handle) : IPTCPSocket(handle) {
  // On an adopted, already connected handle this has no effect (and is not reported).
  setIPv4ReceptionEnabled(true);
}
