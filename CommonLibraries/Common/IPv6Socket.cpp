/*
 * Binds an IPv6 socket to the any address and remembers port, reuse flag and IPv4 reception, so
 * that restore can apply them again.
 */
#include "IPv6Socket.h"

#include "SocketSupport.h"

#include <netinet/in.h>

#include <cerrno>
#include <cstring>

IPv6Socket::IPv6Socket() : IPv6Socket(-1) {}

IPv6Socket::IPv6Socket(int handle)
    : ASocket(handle), restoreBind(-1), restoreReusePort(false), restoreIPv4ReceptionEnabled(false) {}

bool IPv6Socket::bind(int port, bool reusePort) {
  sockaddr_in6 addr;
  std::memset(&addr, 0, sizeof(addr));
  addr.sin6_family = AF_INET6;
  addr.sin6_addr = in6addr_any;
  // Only the low 16 bits count: 65536 becomes port 0, which lets the system choose one.
  addr.sin6_port = htons(uint16_t(port & 0xFFFF));
  restoreReusePort = reusePort;
  if (!bindWithReuse(reinterpret_cast<const sockaddr*>(&addr), sizeof(addr), reusePort)) {
    return false;
  }
  // Recorded only after success, so restore does not try a port that was never bound.
  restoreBind = port;
  return true;
}

void IPv6Socket::setIPv4ReceptionEnabled(bool enabled) {
  restoreIPv4ReceptionEnabled = enabled;
  const int v6only = enabled ? 0 : 1;
  // EINVAL: the socket is already bound or connected and keeps its setting.
  if (setsockopt(socketHandle, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, sizeof(v6only)) != 0 &&
      errno != EINVAL) {
    handleErrorMessage(nullptr);
  }
}

bool IPv6Socket::restore() {
  // Must come before bind, because a bound socket keeps its old IPV6_V6ONLY setting.
  setIPv4ReceptionEnabled(restoreIPv4ReceptionEnabled);
  if (restoreBind >= 0 && !bind(restoreBind, restoreReusePort)) {
    return false;
  }
  return ASocket::restore();
}
