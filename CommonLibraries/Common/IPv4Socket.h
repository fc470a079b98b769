#ifndef IPV4SOCKET_H_INCLUDED
#define IPV4SOCKET_H_INCLUDED

#include "ASocket.h"

class IPv4Socket : public ASocket {
 public:
  IPv4Socket();
  explicit IPv4Socket(int socketHandle);

  bool bind(int port, bool reusePort) override;
  bool restore() override;

 protected:
  int restoreBind;  // -1: never bound
  bool restoreReusePort;
};

#endif
