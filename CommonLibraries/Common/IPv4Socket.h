#ifndef IPV4SOCKET_H_INCLUDED
#define IPV4SOCKET_H_INCLUDED

#include "ASocket.h"
#include "IPv4Address.h"

#include <netinet/in.h>

class IPv4Socket : public ASocket {
 public:
  IPv4Socket();
  explicit IPv4Socket(int socketHandle);

  bool bind(int port, bool reusePort) override;
  bool restore() override;

 protected:
  // The family's socket address, for the UDP and TCP sockets built on this class.
  using Address = IPv4Address;
  using Sockaddr = sockaddr_in;
  static constexpr int FAMILY = AF_INET;

  int restoreBind;  // -1: never bound
  bool restoreReusePort;
};

#endif
