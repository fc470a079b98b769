#ifndef SOCKETFUNCTIONS_H_INCLUDED
#define SOCKETFUNCTIONS_H_INCLUDED

#include "ASocket.h"
#include "IIPAddress.h"
#include "IPv4Address.h"

#include <cstdint>
#include <list>
#include <string>

// Tries the addresses in order with a TCP connect of at most timeout ms each and
// returns the first connected socket (caller deletes it), or null. The list and its
// addresses stay the caller's.
ASocket* connectSocketForAddressList(const std::list<IIPAddress*>& addressList, uint32_t timeout);

// The resolver's addresses for the host, in its order, each with the given port; new
// objects that the caller deletes. Empty when the name does not resolve.
std::list<IIPAddress*> queryIPAddressesForHostName(const std::string& hostName,
                                                   uint16_t portToFill);

// The broadcast addresses of the machine's IPv4 interfaces with the given port;
// 255.255.255.255 when there is none, so never empty.
std::list<IPv4Address> queryIPv4BroadcastAdresses(uint16_t portToFill);

#endif
