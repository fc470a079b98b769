#ifndef ICOMMUNICATIONENDPOINT_H_INCLUDED
#define ICOMMUNICATIONENDPOINT_H_INCLUDED

#include <cstdint>

// A byte endpoint: sockets and serial lines both implement it, so a protocol
// reader works on either without knowing which one it was given.
class ICommunicationEndpoint {
 public:
  virtual ~ICommunicationEndpoint() {}

  // Reads what is there into buf (never more than bufSize bytes); the count,
  // 0 when nothing is waiting now.
  virtual int32_t recv(char* buf, uint32_t bufSize) = 0;

  // True when the whole buffer was handed on.
  virtual bool send(const char* buf, uint32_t bufSize) = 0;
};

#endif
