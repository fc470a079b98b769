#include "SocketFunctions.h"

#include "IPv4TCPSocket.h"
#include "IPv6Address.h"
#include "IPv6TCPSocket.h"
#include "SocketSupport.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>

ASocket* connectSocketForAddressList(const std::list<IIPAddress*>& addressList, uint32_t timeout) {
  for (const IIPAddress* address : addressList) {
    if (address == nullptr) {
      continue;
    }
    if (address->getIPVersion() == IIPAddress::IPV4) {
      const IPv4Address* v4 = dynamic_cast<const IPv4Address*>(address);
      if (v4 == nullptr) {
        continue;
      }
      IPv4TCPSocket* socket = new IPv4TCPSocket();
      if (socket->connect(*v4, timeout)) {
        return socket;
      }
      delete socket;
    } else if (address->getIPVersion() == IIPAddress::IPV6) {
      const IPv6Address* v6 = dynamic_cast<const IPv6Address*>(address);
      if (v6 == nullptr) {
        continue;
      }
      IPv6TCPSocket* socket = new IPv6TCPSocket();
      if (socket->connect(*v6, timeout)) {
        return socket;
      }
      delete socket;
    }
  }
  return nullptr;
}

std::list<IIPAddress*> queryIPAddressesForHostName(const std::string& hostName,
                                                   uint16_t portToFill) {
  checkAndInitGlobally();
  std::list<IIPAddress*> result;
  addrinfo* found = nullptr;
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
  if (result.empty()) {
    result.push_back(IPv4Address("255.255.255.255", portToFill));
  }
  return result;
}
