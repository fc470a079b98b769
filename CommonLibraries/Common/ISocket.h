#ifndef ISOCKET_H_INCLUDED
#define ISOCKET_H_INCLUDED

#include "ICommunicationEndpoint.h"

#include <cstdint>

class ISocket : public ICommunicationEndpoint {
 public:
  // The endpoint receive: the receive below without blocking.
  int32_t recv(char* buf, uint32_t bufSize) override;

  // Bytes waiting in the system's receive queue (for UDP: the size of the next datagram).
  virtual uint32_t getAvailableBytes() const = 0;

  // Never writes more than bufSize bytes; 0 stands for no data, a closed peer and
  // every failure alike.
  virtual uint32_t recv(char* buf, uint32_t bufSize, bool readBlocking) = 0;
};

#endif
