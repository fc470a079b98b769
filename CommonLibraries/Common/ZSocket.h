#ifndef ZSOCKET_H_INCLUDED
#define ZSOCKET_H_INCLUDED

#include "ISocket.h"

#include <cstdint>

class ZSocketPrivate;

// A socket over another connected socket (the slave) that carries one continuous
// zlib stream in each direction for the whole connection: what is sent is compressed
// and flushed so the peer can decompress all of it at once; what arrives is
// decompressed before the caller sees it.
class ZSocket : public ISocket {
 public:
  // compressionLevel 0 to 9 (higher values mean 9). With mustDeleteSlaveSocket the
  // slave belongs to this object.
  ZSocket(ISocket* slaveSocket, uint32_t sendBufSize, uint32_t recvBufSize,
          uint32_t compressionLevel, bool mustDeleteSlaveSocket);
  ~ZSocket() override;

  ZSocket(const ZSocket&) = delete;
  ZSocket& operator=(const ZSocket&) = delete;

  using ISocket::recv;

  // True when every compressed byte went through the slave.
  bool send(const char* buf, uint32_t bufSize) override;
  // Compressed bytes waiting at the slave, not the count recv will deliver.
  uint32_t getAvailableBytes() const override;
  // Decompressed bytes written into buf; 0 when there is nothing, and after a corrupt
  // stream (reported on the error output; the receive side then starts afresh).
  uint32_t recv(char* buf, uint32_t bufSize, bool readBlocking) override;

 private:
  ZSocketPrivate* p;
};

#endif
