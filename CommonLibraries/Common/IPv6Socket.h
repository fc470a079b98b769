#ifndef IPV6SOCKET_H_INCLUDED
#define IPV6SOCKET_H_INCLUDED

#include "ASocket.h"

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
  int restoreBind;  // -1: never bound
  bool restoreReusePort;
  bool restoreIPv4ReceptionEnabled;
};

#endif
