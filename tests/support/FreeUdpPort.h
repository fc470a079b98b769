#ifndef FREEUDPPORT_H_INCLUDED
#define FREEUDPPORT_H_INCLUDED

#include "SocketLayer.h"

// A UDP port nobody uses right now.
inline int freeUdpPort() {
  ASocket* s = CreateIpv4UDPSocket(false);
  BindSocket(s, 0);
  const int port = GetSocketPort(s);
  CloseSocket(s);
  return port;
}

#endif
