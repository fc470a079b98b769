#ifndef SOCKETLAYER_H_INCLUDED
#define SOCKETLAYER_H_INCLUDED

// Free functions over the socket classes (ASocket and its IPv4/IPv6 UDP and TCP sockets)
// for the sensor links. They return the system's kind of result: a count or 0, -1 on
// failure, null when no socket could be made; nothing throws. Address texts go through
// inet_pton/inet_ntop, so a mistyped address is refused, never guessed.

#include "ASocket.h"

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// An address of a name lookup.
struct IpAddress {
  std::string address;
  bool isIpv6 = false;
};

// New sockets (deleted by CloseSocket), or null when the system gives no descriptor.
// The IPv4 UDP socket may broadcast when asked; the IPv6 one has multicast hop limit 63
// and joins the all-nodes group FF02::1 on the default interface when asked.
ASocket* CreateIpv4UDPSocket(bool broadcast);
ASocket* CreateIpv6UDPSocket(bool joinAllNodes);
ASocket* CreateIpv4TCPSocket();
// dualStack: IPv4 peers are taken as well (IPv4-mapped).
ASocket* CreateIpv6TCPSocket(bool dualStack);

// Binds to the wildcard address at the low 16 bits of port; 0, or -1 on failure.
int BindSocket(ASocket* s, int port);
int ListenSocket(ASocket* s, int backlog);
// Waits up to timeoutMs (negative: not at all) for a connection; the new socket or null.
ASocket* AcceptSocket(ASocket* s, int timeoutMs);
// Connects a TCP socket to the address text and port; 0, or -1 (also for bad text).
int ConnectSocket(ASocket* s, const std::string& address, int port);
int ConnectSocketWithTimeout(ASocket* s, const std::string& address, int port, int seconds,
                             int microseconds);
// The datagram target of a UDP socket. Text that is no address of the socket's family
// fails (-1) and leaves the socket without a target, so it sends nothing. On a stream
// socket it prints "Override" and fails.
int SetUDPSocketTarget(ASocket* s, const std::string& address, int port);

// One datagram (UDP) or the whole buffer (TCP): bytes sent, or -1.
int hlp_send(ASocket* s, const char* buf, int n);
int SendData(ASocket* s, const char* data, int n);
// One datagram, never waiting (UDP), or what the stream has (waiting unless the
// descriptor is non-blocking): bytes, 0 at the end of a stream or for an empty datagram,
// -1 when nothing waits or on failure. peek leaves the bytes waiting.
int hlp_recv(ASocket* s, char* buf, int n, bool peek);
int RecvData(ASocket* s, char* data, int n, bool peek);
// The text and its terminating zero byte; bytes sent or -1.
int SendString(ASocket* s, const std::string& text);
// Null when nothing waits; otherwise the waiting bytes up to and including the first zero
// byte (consumed), or all waiting bytes when there is none.
std::unique_ptr<std::string> RecvString(ASocket* s);
int AvailableBytes(ASocket* s);

// 0, or -1 on failure.
int SetSocketBuffer(ASocket* s, int receiveBytes, int sendBytes);
int SetSocketAddressReusable(ASocket* s);
int SetSocketBlocking(ASocket* s, bool blocking);
// A blocking send that cannot hand on its bytes within ms fails instead of waiting for a
// peer that stopped reading; 0 or -1.
int SetSocketSendTimeout(ASocket* s, int ms);
// Writable within 500 us and no pending error.
bool isTCPSocketReadyToWrite(ASocket* s);
// The first address of the list that connects in time (the others are closed), or null.
ASocket* CreateTCPSocketFromList(const std::vector<IpAddress>& addresses, int port, int seconds,
                                 int microseconds);

// Joins or leaves an IPv6 group given as text on the default interface; 0, or -1.
int AddIpv6MulticastMembership(ASocket* s, const std::string& group);
int DropIpv6MulticastMembership(ASocket* s, const std::string& group);

// Local and peer address text and port, looked up each time; "-1" or -1 when the lookup
// fails. IPv6 addresses in the eight-group form of hlp_ipv62string.
std::string GetSocketIp(ASocket* s);
int GetSocketPort(ASocket* s);
std::string GetSocketRemoteIp(ASocket* s);
int GetSocketRemotePort(ASocket* s);
// The sender of the last datagram of a UDP socket; for a stream socket its peer.
std::string GetLastDatagramIp(ASocket* s);
int GetLastDatagramPort(ASocket* s);

// Shuts the connection down both ways, closes the descriptor and deletes the socket;
// 0, or -1 when there was nothing to close.
int CloseSocket(ASocket* s);

// Every result of the system's name resolution, in its order; empty on failure.
std::vector<IpAddress> queryIpAddressList(const std::string& host);
// The reverse lookup of the address; "" on failure.
std::string queryHostName(const IpAddress& address);

// "%d.%d.%d.%d" of the address.
std::string hlp_ipv42string(const in_addr& address);
// Two uppercase hex digits.
std::string hlp_byte2hex(uint8_t value);
// Eight groups of four uppercase hex digits, unshortened (always 39 characters).
std::string hlp_ipv62string(const in6_addr& address);
// The value of the hex text (last character lowest); 0 for empty text or a non-hex digit.
uint32_t hlp_hex2byte(const std::string& text);
// Any IPv6 text form; false (and the address all zero) for text that is none.
bool hlp_string2ipv6(const std::string& text, in6_addr& address);

#endif
