/*
 * The default constructor hands -1 to the adopting one, which runs init; a refused SO_BROADCAST is
 * reported, not returned.
 */
#include "IPv4UDPSocket.h"

#include "SocketSupport.h"

#include <sys/socket.h>

IPv4UDPSocket::IPv4UDPSocket() : IPv4UDPSocket(-1) {}

IPv4UDPSocket::IPv4UDPSocket(int handle) {
  init(handle);
}

void IPv4UDPSocket::setFamilyOptions() {
  const int one = 1;
  if (setsockopt(socketHandle, SOL_SOCKET, SO_BROADCAST, &one, sizeof(one)) != 0) {
    handleErrorMessage(nullptr);
  }
}
