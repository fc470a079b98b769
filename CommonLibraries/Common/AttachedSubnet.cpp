/*
 * Accepts an address only if it passes two tests, a fixed list of local ranges and the networks of
 * this machine. Addresses are converted to host byte order first, so masks and constants compare
 * as plain numbers. The one-argument check reads the interfaces again on each call.
 */
#include "AttachedSubnet.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace {

bool inRange(uint32_t address, uint32_t network, int prefixBits) {
  const uint32_t mask = prefixBits == 0 ? 0 : ~uint32_t(0) << (32 - prefixBits);
  return (address & mask) == network;
}

bool isLocalScope(uint32_t a) {
  return inRange(a, 0x0A000000u, 8) || inRange(a, 0xAC100000u, 12) || inRange(a, 0xC0A80000u, 16) ||
         inRange(a, 0xA9FE0000u, 16) || inRange(a, 0x7F000000u, 8);
}

}  // namespace

std::vector<IPv4Network> attachedIPv4Networks() {
  // Loopback is attached even where the interface is down or hidden in a namespace.
  std::vector<IPv4Network> networks{{0x7F000000u, 0xFF000000u}};
  ifaddrs* list = nullptr;
  // On failure the list holds loopback alone.
  if (getifaddrs(&list) != 0) return networks;
  for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    // getifaddrs can list interfaces without an address.
    if (i->ifa_addr == nullptr || i->ifa_netmask == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    const uint32_t own = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
    const uint32_t mask = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr);
    networks.push_back({own & mask, mask});
  }
  freeifaddrs(list);
  return networks;
}

bool isOnAttachedSubnet(const std::string& address, const std::vector<IPv4Network>& networks) {
  in_addr parsed{};
  if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) return false;
  const uint32_t a = ntohl(parsed.s_addr);
  if (!isLocalScope(a)) return false;
  for (const IPv4Network& n : networks)
    if ((a & n.mask) == (n.address & n.mask)) return true;
  return false;
}

bool isOnAttachedSubnet(const std::string& address) { return isOnAttachedSubnet(address, attachedIPv4Networks()); }
