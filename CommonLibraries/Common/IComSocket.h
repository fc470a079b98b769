#ifndef ICOMSOCKET_H_INCLUDED
#define ICOMSOCKET_H_INCLUDED

#include <string>

// A byte-stream connection to an external device (a Bluetooth serial link, for example).
class IComSocket {
 public:
  virtual ~IComSocket() {}

  // Connects to the device address (in the device kind's own form); true when connected.
  // May block for seconds.
  virtual bool connectSocket(const std::string& address) = 0;
  // Bytes written.
  virtual int send(const char* bytes, int n) = 0;
  // Bytes read, at most n.
  virtual int recv(char* bytes, int n) = 0;
  // Bytes waiting.
  virtual int getAvailableBytes() = 0;
  virtual void closeSocket() = 0;
  virtual void* getPlatformDependentInformation() { return nullptr; }
  virtual void setMTSendRecvInformation(void* /*information*/) {}
};

#endif
