#ifndef ATTACHEDSUBNET_H_INCLUDED
#define ATTACHEDSUBNET_H_INCLUDED

// Whether a datagram's sender may be a device on the local network: a box or cache that
// announces itself is believed only when it is one hop away and has an address that cannot be
// routed on the internet.

#include <cstdint>
#include <string>
#include <vector>

// An IPv4 network in host byte order.
struct IPv4Network {
  uint32_t address = 0;
  uint32_t mask = 0;
};

// The IPv4 networks of this machine's interfaces, loopback (127.0.0.0/8) always among them.
std::vector<IPv4Network> attachedIPv4Networks();

// True when `address` is dotted IPv4 text in a private (10/8, 172.16/12, 192.168/16),
// link-local (169.254/16) or loopback (127/8) range and lies on one of `networks`.
bool isOnAttachedSubnet(const std::string& address, const std::vector<IPv4Network>& networks);

// The same against this machine's networks.
bool isOnAttachedSubnet(const std::string& address);

#endif
