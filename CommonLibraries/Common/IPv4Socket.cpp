/*
 * Binds to all local IPv4 interfaces and remembers the port and reuse flag, so that restore can
 * bind again the same way.
 */
#include "IPv4Socket.h"

#include <netinet/in.h>

#include <cstring>

IPv4Socket::IPv4Socket() : IPv4Socket(-1) {}

IPv4Socket::IPv4Socket(int handle) : ASocket(handle), restoreBind(-1), restoreReusePort(false) {}

bool IPv4Socket::bind(int port, bool reusePort) {
  sockaddr_in addr;
  std::memset(&addr, 0, sizeof(addr));
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  addr.sin_port = htons(uint16_t(port & 0xFFFF));
  restoreReusePort = reusePort;
  if (!bindWithReuse(reinterpret_cast<const sockaddr*>(&addr), sizeof(addr), reusePort)) {
    return false;
  }
  // Set only after success, so a failed bind leaves the earlier port for restore.
  restoreBind = port;
  return true;
}

bool IPv4Socket::restore() {
  if (restoreBind >= 0 && !bind(restoreBind, restoreReusePort)) {
    return false;
  }
  return ASocket::restore();
}
