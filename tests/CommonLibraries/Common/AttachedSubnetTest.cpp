/*
 * Checks that isOnAttachedSubnet accepts an IPv4 address only when it is local in scope and also
 * falls in one of the given network and mask pairs, or in this machine's own networks when no list
 * is passed.
 */
#include "AttachedSubnet.h"

#include <gtest/gtest.h>

namespace {

TEST(AttachedSubnetTest, OnlyLocalScopeAddressesOnAnAttachedNetworkCount) {
  // This machine as if on 192.168.1.0/24, 10.20.0.0/16, 169.254.0.0/16 and a public /24.
  const std::vector<IPv4Network> networks{{0xC0A80100u, 0xFFFFFF00u},
                                          {0x0A140000u, 0xFFFF0000u},
                                          {0xA9FE0000u, 0xFFFF0000u},
                                          {0x5DB8D800u, 0xFFFFFF00u},
                                          {0x7F000000u, 0xFF000000u}};
  const struct {
    const char* address;
    bool attached;
  } cases[] = {
      {"192.168.1.20", true},   {"192.168.2.20", false},  // private, other subnet
      {"10.20.3.4", true},      {"10.21.3.4", false},     {"169.254.7.7", true},
      {"127.0.0.1", true},      {"127.9.9.9", true},
      {"93.184.216.34", false},  // public, even on an attached network
      {"172.16.0.1", false},     // private, not attached
      {"not an address", false}, {"", false},             {"192.168.1.20:80", false},
      {"192.168.1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isOnAttachedSubnet(c.address, networks), c.attached) << c.address;
  EXPECT_FALSE(isOnAttachedSubnet("172.31.255.254", {}));
  EXPECT_TRUE(isOnAttachedSubnet("172.31.255.254", {{0xAC1F0000u, 0xFFFF0000u}}));
  EXPECT_FALSE(isOnAttachedSubnet("172.32.0.1", {{0xAC200000u, 0xFFFF0000u}}));
}

TEST(AttachedSubnetTest, LoopbackIsAlwaysAmongThisMachinesNetworks) {
  EXPECT_TRUE(isOnAttachedSubnet("127.0.0.1"));
  EXPECT_FALSE(isOnAttachedSubnet("8.8.8.8"));
}

}  // namespace
