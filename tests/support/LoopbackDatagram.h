#ifndef LOOPBACKDATAGRAM_H_INCLUDED
#define LOOPBACKDATAGRAM_H_INCLUDED

// Datagrams on loopback for listener tests: a port nobody uses, and one datagram sent from a
// chosen loopback source address (any 127.x.y.z is this machine on Linux). Header-only.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

// A UDP port free right now (0 when none could be had).
inline int freeLoopbackUdpPort() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

// Sends `payload` as one datagram from `source` (a loopback address) to 127.0.0.1:`port`.
inline bool sendLoopbackDatagram(const std::string& payload, int port, const std::string& source = "127.0.0.1") {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  sockaddr_in from{};
  from.sin_family = AF_INET;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(uint16_t(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::inet_pton(AF_INET, source.c_str(), &from.sin_addr) == 1 &&
            ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0;
  ok = ok && ::sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
                 ssize_t(payload.size());
  ::close(fd);
  return ok;
}

#endif
