#ifndef IPUDPSOCKET_H_INCLUDED
#define IPUDPSOCKET_H_INCLUDED

#include "ISocket.h"
#include "SocketSupport.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cstdint>

// The UDP behaviour of both address families. FamilySocket is IPv4Socket or IPv6Socket;
// Concrete is the concrete class (IPv4UDPSocket or IPv6UDPSocket), which supplies what
// differs between the families:
//   void setFamilyOptions()                 options set on every new handle
//   static constexpr bool RECORDS_EMPTY_DATAGRAM_SENDER
//                                           whether an empty datagram's sender is kept
// A UDP socket receives only after it was bound or has sent.
template <class Concrete, class FamilySocket>
class IPUDPSocket : public FamilySocket {
 public:
  using Address = typename FamilySocket::Address;
  using ISocket::recv;

  // One datagram of the whole buffer to the UDP target.
  bool send(const char* buf, uint32_t bufSize) override;
  // One datagram; one larger than bufSize is dropped (counted) and 0 returned.
  uint32_t recv(char* buf, uint32_t bufSize, bool readBlocking) override;
  // The same with the count: -1 when nothing waits; a dropped datagram counts as 0 bytes.
  int64_t receive(char* buf, uint32_t bufSize, bool readBlocking, bool peek) override;
  bool bind(int port, bool reusePort) override;
  bool restore() override;

  // Creates the system socket when socketHandle is -1, else adopts it; sets the options.
  void init(int socketHandle);
  void setUDPTarget(const Address& address);
  // No target: send sends nothing and fails until a target is set again.
  void clearUDPTarget();
  const Address& getUDPTarget() const;
  // The sender of the last datagram received (see RECORDS_EMPTY_DATAGRAM_SENDER).
  const Address& getLastDatagramAddress() const;

 protected:
  // The concrete class calls init in its constructor: init uses its setFamilyOptions.
  IPUDPSocket() : FamilySocket(-1), boundOrSent(false), hasTarget(true) {}

 private:
  using typename FamilySocket::Sockaddr;
  using FamilySocket::FAMILY;

  bool boundOrSent;
  bool hasTarget;
  Address targetAddress;        // the wildcard address, port 0, until set
  Address lastReceivedAddress;  // likewise until a datagram came
};

template <class Concrete, class FamilySocket>
void IPUDPSocket<Concrete, FamilySocket>::init(int handle) {
  if (handle != this->socketHandle) {
    this->closeHandle();
  }
  this->socketHandle =
      handle == -1 ? ::socket(FAMILY, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP) : handle;
  static_cast<Concrete*>(this)->setFamilyOptions();
  // No receive time-out: a blocking receive waits until a datagram comes.
  timeval tv = {0, 0};
  if (setsockopt(this->socketHandle, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv)) != 0) {
    handleErrorMessage(nullptr);
  }
}

template <class Concrete, class FamilySocket>
bool IPUDPSocket<Concrete, FamilySocket>::bind(int port, bool reusePort) {
  boundOrSent = true;
  return FamilySocket::bind(port, reusePort);
}

template <class Concrete, class FamilySocket>
bool IPUDPSocket<Concrete, FamilySocket>::restore() {
  this->closeHandle();
  init(-1);
  return FamilySocket::restore();
}

template <class Concrete, class FamilySocket>
bool IPUDPSocket<Concrete, FamilySocket>::send(const char* buf, uint32_t bufSize) {
  if (!hasTarget) {
    return false;
  }
  boundOrSent = true;
  const Sockaddr& to = targetAddress.getInternalRepresentation();
  return this->sendDatagramWithRestore(buf, bufSize, reinterpret_cast<const sockaddr*>(&to),
                                       sizeof(to));
}

template <class Concrete, class FamilySocket>
uint32_t IPUDPSocket<Concrete, FamilySocket>::recv(char* buf, uint32_t bufSize, bool readBlocking) {
  const int64_t n = receive(buf, bufSize, readBlocking, false);
  return n <= 0 ? 0 : uint32_t(n);
}

template <class Concrete, class FamilySocket>
int64_t IPUDPSocket<Concrete, FamilySocket>::receive(char* buf, uint32_t bufSize,
                                                     bool readBlocking, bool peek) {
  if (!boundOrSent) {
    return -1;
  }
  Sockaddr from;
  socklen_t fromLen = sizeof(from);
  const int64_t n =
      this->receiveWithRestore(buf, bufSize, readBlocking, reinterpret_cast<sockaddr*>(&from),
                               &fromLen, MSG_TRUNC | (peek ? MSG_PEEK : 0));
  if (n < 0) {
    return -1;
  }
  if (n > int64_t(bufSize)) {
    this->reportDroppedDatagram(n, bufSize);
    return 0;
  }
  if ((n > 0 || Concrete::RECORDS_EMPTY_DATAGRAM_SENDER) && fromLen == sizeof(from) &&
      familyOf(from) == FAMILY) {
    lastReceivedAddress.setInternalRepresentation(from);
  }
  return n;
}

template <class Concrete, class FamilySocket>
void IPUDPSocket<Concrete, FamilySocket>::setUDPTarget(const Address& address) {
  targetAddress = address;
  hasTarget = true;
}

template <class Concrete, class FamilySocket>
void IPUDPSocket<Concrete, FamilySocket>::clearUDPTarget() {
  hasTarget = false;
}

template <class Concrete, class FamilySocket>
auto IPUDPSocket<Concrete, FamilySocket>::getUDPTarget() const -> const Address& {
  return targetAddress;
}

template <class Concrete, class FamilySocket>
auto IPUDPSocket<Concrete, FamilySocket>::getLastDatagramAddress() const -> const Address& {
  return lastReceivedAddress;
}

#endif
