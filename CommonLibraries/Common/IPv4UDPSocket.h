#ifndef IPV4UDPSOCKET_H_INCLUDED
#define IPV4UDPSOCKET_H_INCLUDED

#include "IPv4Address.h"
#include "IPv4Socket.h"

// A UDP socket with broadcast enabled. It receives only after it was bound or has sent.
class IPv4UDPSocket : public IPv4Socket {
 public:
  IPv4UDPSocket();
  // Adopts an existing datagram handle.
  explicit IPv4UDPSocket(int socketHandle);

  using ISocket::recv;

  // One datagram of the whole buffer to the UDP target.
  bool send(const char* buf, uint32_t bufSize) override;
  // One datagram; one larger than bufSize is dropped (counted) and 0 returned.
  uint32_t recv(char* buf, uint32_t bufSize, bool readBlocking) override;
  bool bind(int port, bool reusePort) override;
  bool restore() override;

  // Creates the system socket when socketHandle is -1, else adopts it; sets the options.
  void init(int socketHandle);
  void setUDPTarget(const IPv4Address& address);
  const IPv4Address& getUDPTarget() const;
  // The sender of the last datagram received (an empty datagram included).
  const IPv4Address& getLastDatagramAddress() const;

 private:
  bool boundOrSent;
  IPv4Address targetAddress;
  IPv4Address lastReceivedAddress;
};

#endif
