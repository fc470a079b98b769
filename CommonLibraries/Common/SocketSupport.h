#ifndef SOCKETSUPPORT_H_INCLUDED
#define SOCKETSUPPORT_H_INCLUDED

// Helpers shared by the address and socket classes; not meant for other callers.

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

// The socket layer's error report on standard output: the errno value and the message
// (or the system's text for errno when error is null). System errors are rate-limited:
// the first report of each errno value adds a backtrace, later ones come at most every
// 10 s with the count of those not shown. Never stops the program.
void handleErrorMessage(const char* error);

// Process-wide socket start-up; nothing is needed on this platform beyond the flag.
void checkAndInitGlobally();

// Sets or clears O_NONBLOCK; -1 on failure.
int setBlockingFlag(int socketHandle, bool blocking);

// Waits with poll() until the handle is ready for the given events or the time-out
// (ms) passes; 1 ready, 0 time-out, -1 failure. Signals do not shorten the wait.
int waitForHandle(int socketHandle, short events, uint32_t timeout);

// Non-blocking connect limited to timeout ms; 0 when connected, otherwise -1 or the
// socket's pending error. With restoreBlocking the handle is blocking again afterwards.
int connectWithTimeout(int socketHandle, uint32_t timeout, const sockaddr* addr, socklen_t addrLen,
                       bool restoreBlocking);

// Waits up to timeout ms (0 polls) for a pending connection and accepts it; the new
// handle or -1.
int acceptWithTimeout(int socketHandle, uint32_t timeout, sockaddr* saddr, socklen_t* saddrLen);

// The family field of a socket address that the system filled in.
inline sa_family_t familyOf(const sockaddr_in& address) {
  return address.sin_family;
}
inline sa_family_t familyOf(const sockaddr_in6& address) {
  return address.sin6_family;
}

#endif
