#ifndef IPV4UDPSOCKET_H_INCLUDED
#define IPV4UDPSOCKET_H_INCLUDED

#include "IPUDPSocket.h"
#include "IPv4Address.h"
#include "IPv4Socket.h"

// A UDP socket with broadcast enabled. It receives only after it was bound or has sent.
class IPv4UDPSocket : public IPUDPSocket<IPv4UDPSocket, IPv4Socket> {
 public:
  IPv4UDPSocket();
  // Adopts an existing datagram handle.
  explicit IPv4UDPSocket(int socketHandle);

 private:
  friend class IPUDPSocket<IPv4UDPSocket, IPv4Socket>;

  // Broadcast on.
  void setFamilyOptions();
  // The sender of every datagram is recorded, an empty one included.
  static constexpr bool RECORDS_EMPTY_DATAGRAM_SENDER = true;
};

#endif
