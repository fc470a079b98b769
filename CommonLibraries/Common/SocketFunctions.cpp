/*
 * Resolves host names, opens a TCP connection to the first address that answers, and lists the
 * IPv4 broadcast addresses of the local interfaces. A list from the host name query can go
 * straight to the connect function, which only reads it. Address objects and the connected socket
 * are handed out as raw pointers that the caller must free.
 */
#include "SocketFunctions.h"

#include "IPv4TCPSocket.h"
#include "IPv6Address.h"
#include "IPv6TCPSocket.h"
#include "SocketSupport.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>

#include <memory>

namespace {

// A TCP socket of the address's family, connected within timeout ms, or null.
template <class Socket>
ASocket* connectTo(const IIPAddress& address, uint32_t timeout) {
  // Yields null when the object is not of this socket's address class, whatever version it
  // reports.
  const auto* typed = dynamic_cast<const typename Socket::Address*>(&address);
  if (typed == nullptr) {
    return nullptr;
  }
  std::unique_ptr<Socket> socket(new Socket());
  // A failed connect leaves the socket to the unique_ptr, which deletes it; only a connected one
  // is released to the caller.
  return socket->connect(*typed, timeout) ? socket.release() : nullptr;
}

}  // namespace

// Addresses are tried one after another in list order, each with the full timeout: three silent
// hosts at 2000 ms can take about 6 s. Null entries and other IP versions are skipped.
ASocket* connectSocketForAddressList(const std::list<IIPAddress*>& addressList, uint32_t timeout) {
  for (const IIPAddress* address : addressList) {
    if (address == nullptr) {
      continue;
    }
    ASocket* socket = nullptr;
    if (address->getIPVersion() == IIPAddress::IPV4) {
      socket = connectTo<IPv4TCPSocket>(*address, timeout);
    } else if (address->getIPVersion() == IIPAddress::IPV6) {
      socket = connectTo<IPv6TCPSocket>(*address, timeout);
    }
    if (socket != nullptr) {
      return socket;
    }
  }
  return nullptr;
}

std::list<IIPAddress*> queryIPAddressesForHostName(const std::string& hostName,
                                                   uint16_t portToFill) {
  checkAndInitGlobally();
  std::list<IIPAddress*> result;
  addrinfo* found = nullptr;
  // Without hints, getaddrinfo may report one address once per socket type, and such repeats stay
  // in the list. A failed lookup gives an empty list.
  if (getaddrinfo(hostName.c_str(), nullptr, nullptr, &found) != 0) {
    return result;
  }
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_addr == nullptr) {
      continue;
    }
    // The socket address is taken as it is, so a link-local IPv6 address keeps its scope.
    if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
      IPv4Address* address = new IPv4Address(*reinterpret_cast<const sockaddr_in*>(entry->ai_addr));
      address->setPort(portToFill);
      result.push_back(address);
    } else if (entry->ai_family == AF_INET6 && entry->ai_addrlen >= sizeof(sockaddr_in6)) {
      IPv6Address* address =
          new IPv6Address(*reinterpret_cast<const sockaddr_in6*>(entry->ai_addr));
      address->setPort(portToFill);
      result.push_back(address);
    }
  }
  freeaddrinfo(found);
  return result;
}

std::list<IPv4Address> queryIPv4BroadcastAdresses(uint16_t portToFill) {
  checkAndInitGlobally();
  std::list<IPv4Address> result;
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) == 0) {
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
      // An interface may have no address at all, hence the null check. The broadcast flag must be
      // tested before ifa_broadaddr is read, because that field shares its storage with the peer
      // address of point-to-point links.
      if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_BROADCAST) == 0 ||
          entry->ifa_addr->sa_family != AF_INET) {
        continue;
      }
      const sockaddr* broadcast = entry->ifa_broadaddr;
      if (broadcast == nullptr || broadcast->sa_family != AF_INET) {
        continue;
      }
      IPv4Address address(*reinterpret_cast<const sockaddr_in*>(broadcast));
      address.setPort(portToFill);
      result.push_back(address);
    }
    freeifaddrs(interfaces);
  }
  // Also covers a failed getifaddrs, so the caller always gets at least one address to send to.
  if (result.empty()) {
    result.push_back(IPv4Address("255.255.255.255", portToFill));
  }
  return result;
}
