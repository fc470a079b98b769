/*
 * Wraps a sockaddr_in so that address text, port numbers and raw socket calls share one value. The
 * port is held in network byte order and converted in getPort and setPort, while the internal
 * representation is passed unconverted.
 */
#include "IPv4Address.h"

#include "SocketSupport.h"

#include <arpa/inet.h>

#include <cstring>

IPv4Address::IPv4Address(const std::string& addressString, uint16_t port) {
  checkAndInitGlobally();
  std::memset(&addr, 0, sizeof(addr));
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  // inet_pton returns 1 only for a valid address; after a failure the wildcard address is set and
  // the port stays.
  if (inet_pton(AF_INET, addressString.c_str(), &addr.sin_addr) != 1) {
    handleErrorMessage("Invalid IP address");
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
  }
}

IPv4Address::IPv4Address(const sockaddr_in& a) : addr(a) {
  checkAndInitGlobally();
}

IIPAddress::IP_VERSION IPv4Address::getIPVersion() const {
  return IPV4;
}

std::string IPv4Address::getAddressAsString() const {
  char text[INET_ADDRSTRLEN];
  if (inet_ntop(AF_INET, &addr.sin_addr, text, sizeof(text)) == nullptr) {
    handleErrorMessage(nullptr);
    return "0.0.0.0";
  }
  return text;
}

uint16_t IPv4Address::getPort() const {
  return ntohs(addr.sin_port);
}

void IPv4Address::setPort(uint16_t port) {
  addr.sin_port = htons(port);
}

IIPAddress* IPv4Address::createNewCopy() const {
  return new IPv4Address(*this);
}

sockaddr_in& IPv4Address::getInternalRepresentation() {
  return addr;
}

const sockaddr_in& IPv4Address::getInternalRepresentation() const {
  return addr;
}

void IPv4Address::setInternalRepresentation(const sockaddr_in& a) {
  addr = a;
}

bool IPv4Address::operator<(const IPv4Address& other) const {
  const uint32_t a = addr.sin_addr.s_addr;
  const uint32_t b = other.addr.sin_addr.s_addr;
  if (a != b) {
    return a < b;
  }
  // Ports compare as stored: on a little-endian machine 256 is held as 1 and 1 as 256, so 256
  // sorts first.
  return uint16_t(addr.sin_port) < uint16_t(other.addr.sin_port);
}
