#ifndef IPV6SOCKET_H_INCLUDED
#define IPV6SOCKET_H_INCLUDED

#include "ASocket.h"
#include "IPv6Address.h"

#include <netinet/in.h>

class IPv6Socket : public ASocket {
 public:
  IPv6Socket();
  explicit IPv6Socket(int socketHandle);

  bool bind(int port, bool reusePort) override;
  bool restore() override;

  // With reception on, IPv4 peers reach this socket as IPv4-mapped IPv6 addresses.
  // Only takes effect before the socket is bound or connected.
  void setIPv4ReceptionEnabled(bool enabled);

 protected:
  // The family's socket address, for the UDP and TCP sockets built on this class.
  using Address = IPv6Address;
  using Sockaddr = sockaddr_in6;
  static constexpr int FAMILY = AF_INET6;

  int restoreBind;  // -1: never bound
  bool restoreReusePort;
  bool restoreIPv4ReceptionEnabled;
};

#endif
