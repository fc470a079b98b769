#ifndef RFCOMMSOCKET_H_INCLUDED
#define RFCOMMSOCKET_H_INCLUDED

#include "IComSocket.h"

// The Bluetooth serial (RFCOMM) socket. This desktop build has no Bluetooth stack: it never
// connects and never carries data.
class RFCommSocket : public IComSocket {
 public:
  bool connectSocket(const std::string& address) override;
  int send(const char* bytes, int n) override;
  int recv(char* bytes, int n) override;
  int getAvailableBytes() override;
  void closeSocket() override;
};

#endif
