/*
 * Wraps a sockaddr_in6 whose port stays in network byte order: the constructor from text and
 * setPort convert with htons, getPort converts back, and the raw accessors hand over the structure
 * unconverted.
 */
#include "IPv6Address.h"

#include "SocketSupport.h"

#include <arpa/inet.h>

#include <cstring>

IPv6Address::IPv6Address(const std::string& addressString, uint16_t port) {
  checkAndInitGlobally();
  // Also clears flow info and scope id, which nothing below sets.
  std::memset(&addr, 0, sizeof(addr));
  addr.sin6_family = AF_INET6;
  addr.sin6_port = htons(port);
  if (inet_pton(AF_INET6, addressString.c_str(), &addr.sin6_addr) != 1) {
    handleErrorMessage("Invalid IP address");
    addr.sin6_addr = in6addr_any;
  }
}

IPv6Address::IPv6Address(const sockaddr_in6& a) : addr(a) {
  checkAndInitGlobally();
}

IIPAddress::IP_VERSION IPv6Address::getIPVersion() const {
  return IPV6;
}

std::string IPv6Address::getAddressAsString() const {
  char text[INET6_ADDRSTRLEN];
  if (inet_ntop(AF_INET6, &addr.sin6_addr, text, sizeof(text)) == nullptr) {
    handleErrorMessage(nullptr);
    return "::";
  }
  return text;
}

uint16_t IPv6Address::getPort() const {
  return ntohs(addr.sin6_port);
}

void IPv6Address::setPort(uint16_t port) {
  addr.sin6_port = htons(port);
}

// The caller owns the returned object and must delete it.
IIPAddress* IPv6Address::createNewCopy() const {
  return new IPv6Address(*this);
}

sockaddr_in6& IPv6Address::getInternalRepresentation() {
  return addr;
}

const sockaddr_in6& IPv6Address::getInternalRepresentation() const {
  return addr;
}

void IPv6Address::setInternalRepresentation(const sockaddr_in6& a) {
  addr = a;
}

bool IPv6Address::operator<(const IPv6Address& other) const {
  const int c = std::memcmp(addr.sin6_addr.s6_addr, other.addr.sin6_addr.s6_addr, 16);
  if (c != 0) {
    return c < 0;
  }
  // Compares the ports as stored, which is not numeric order on a little-endian machine: port 256
  // reads as 1 there and sorts before port 1, which reads as 256.
  return uint16_t(addr.sin6_port) < uint16_t(other.addr.sin6_port);
}
