/*
 * Builds IPv4 TCP sockets on a new or an adopted handle.
 */
#include "IPv4TCPSocket.h"

IPv4TCPSocket::IPv4TCPSocket() : IPv4TCPSocket(createHandle()) {}

IPv4TCPSocket::IPv4TCPSocket(int handle) : IPTCPSocket(handle) {}
