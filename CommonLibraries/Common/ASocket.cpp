/*
 * Keeps one socket handle and runs the system's send, receive, bind and buffer-size calls on it.
 * Both directions share one repair path: on ENOTCONN they go through tryRestoreOnce, which calls
 * the virtual restore and stores its outcome in shallTryRestore. Buffer sizes are remembered once
 * the system has accepted them, so that restore can set them again on a new handle. Failed calls
 * leave their code in errno before handleErrorMessage is called.
 */
#include "ASocket.h"

#include "SocketSupport.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

ASocket::ASocket() : ASocket(-1) {}

ASocket::ASocket(int handle)
    : socketHandle(handle), shallTryRestore(true), restoreReceiveSize(-1), restoreSendSize(-1), droppedDatagrams(0) {
  checkAndInitGlobally();
}

ASocket::~ASocket() {
  closeHandle();
}

void ASocket::closeHandle() {
  if (socketHandle != -1) {
    // Linux releases the descriptor even when close reports EIO or EINTR. So the handle is
    // forgotten whatever the result, and close is not repeated: a second call could hit a
    // descriptor just given to another thread.
    if (::close(socketHandle) != 0 && errno != EIO && errno != EINTR) {
      handleErrorMessage(nullptr);
    }
    socketHandle = -1;
  }
}

bool ASocket::tryRestoreOnce() {
  if (!shallTryRestore) {
    return false;
  }
  shallTryRestore = restore();
  return shallTryRestore;
}

bool ASocket::restore() {
  // -1 means that no size was ever set, and the system's default stays; 0 counts as a size that
  // was set.
  if (restoreReceiveSize >= 0 && !setReceiveBufferSize(uint32_t(restoreReceiveSize))) {
    return false;
  }
  return restoreSendSize < 0 || setSendBufferSize(uint32_t(restoreSendSize));
}

uint64_t ASocket::getDroppedDatagramCount() const {
  return droppedDatagrams;
}

int ASocket::getSocketHandle() const {
  return socketHandle;
}

bool ASocket::setReceiveBufferSize(uint32_t size) {
  // The option is passed as an int, where a larger value would not fit.
  if (size > uint32_t(INT32_MAX)) {
    return false;
  }
  const int value = int(size);
  if (setsockopt(socketHandle, SOL_SOCKET, SO_RCVBUF, &value, sizeof(value)) != 0) {
    return false;
  }
  // Stored only after the system took it, and as requested: the kernel may use a different size,
  // as Linux does by doubling it.
  restoreReceiveSize = int32_t(size);
  return true;
}

bool ASocket::setSendBufferSize(uint32_t size) {
  if (size > uint32_t(INT32_MAX)) {
    return false;
  }
  const int value = int(size);
  if (setsockopt(socketHandle, SOL_SOCKET, SO_SNDBUF, &value, sizeof(value)) != 0) {
    return false;
  }
  restoreSendSize = int32_t(size);
  return true;
}

uint32_t ASocket::getAvailableBytes() const {
  int count = 0;
  if (ioctl(socketHandle, FIONREAD, &count) != 0) {
    handleErrorMessage(nullptr);
    return 0;
  }
  return count > 0 ? uint32_t(count) : 0;
}

int64_t ASocket::receiveWithRestore(char* buf, uint32_t bufSize, bool readBlocking,
                                    sockaddr* from, socklen_t* fromLen, int extraFlags) {
  // recvfrom overwrites *fromLen with the length of the sender's address, so the capacity is kept
  // here and put back before each attempt.
  const socklen_t fromCapacity = fromLen != nullptr ? *fromLen : 0;
  const int flags = extraFlags | (readBlocking ? 0 : MSG_DONTWAIT);
  // The second pass is reached only after a successful restore. ENOTCONN on that pass matches
  // neither of the quiet cases below and is reported.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (fromLen != nullptr) {
      *fromLen = fromCapacity;
    }
    const ssize_t n = ::recvfrom(socketHandle, buf, bufSize, flags, from, fromLen);
    if (n >= 0) {
      return int64_t(n);
    }
    const int err = errno;
    if (err == ENOTCONN && attempt == 0) {
      if (tryRestoreOnce()) {
        continue;
      }
      return -1;
    }
    // Nothing waiting, a reset or unreachable peer and an interrupted call return without a
    // report. EINTR is not repeated here, unlike in the send loops.
    if (err == EAGAIN || err == EWOULDBLOCK || err == ECONNRESET || err == EHOSTUNREACH ||
        err == EINTR) {
      return -1;
    }
    errno = err;
    handleErrorMessage(nullptr);
    return -1;
  }
  return -1;
}

int64_t ASocket::receive(char* buf, uint32_t bufSize, bool readBlocking, bool peek) {
  const int64_t n =
      receiveWithRestore(buf, bufSize, readBlocking, nullptr, nullptr, peek ? MSG_PEEK : 0);
  // A stream receive never reports more than it was given room for.
  return n > int64_t(bufSize) ? int64_t(bufSize) : n;
}

// End of stream, nothing waiting and failure all become 0; a caller that must tell 0 from -1 needs
// receive.
uint32_t ASocket::recv(char* buf, uint32_t bufSize, bool readBlocking) {
  const int64_t n = receive(buf, bufSize, readBlocking, false);
  return n <= 0 ? 0 : uint32_t(n);
}

bool ASocket::send(const char* buf, uint32_t bufSize) {
  uint32_t sent = 0;
  bool mayRestore = true;
  while (sent < bufSize) {
    // The system may take only part: of 1000 bytes the first call may take 600, and the next then
    // offers 400 from offset 600. A result of 0 is handled as EIO, which ends the loop instead of
    // spinning.
    const ssize_t n = ::send(socketHandle, buf + sent, bufSize - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += uint32_t(n);
      mayRestore = false;
      continue;
    }
    // Only a connection that took nothing yet may be rebuilt and the buffer sent again.
    if (!retryAfterSendError(n == 0 ? EIO : errno, mayRestore)) {
      return false;
    }
  }
  return true;
}

bool ASocket::sendDatagramWithRestore(const char* buf, uint32_t bufSize, const sockaddr* to,
                                      socklen_t toLen) {
  bool mayRestore = true;
  // EINTR repeats without limit, but ENOTCONN at most once, because retryAfterSendError clears
  // mayRestore.
  for (;;) {
    const ssize_t n = ::sendto(socketHandle, buf, bufSize, MSG_NOSIGNAL, to, toLen);
    if (n >= 0) {
      if (uint64_t(n) == bufSize) {
        return true;
      }
      handleErrorMessage("datagram sent incompletely");
      return false;
    }
    if (!retryAfterSendError(errno, mayRestore)) {
      return false;
    }
  }
}

bool ASocket::retryAfterSendError(int err, bool& mayRestore) {
  if (err == EINTR) {
    return true;
  }
  if (err == ENOTCONN && mayRestore) {
    mayRestore = false;
    return tryRestoreOnce();
  }
  errno = err;
  handleErrorMessage(nullptr);
  return false;
}

bool ASocket::bindWithReuse(const sockaddr* address, socklen_t addressLen, bool reusePort) {
  const int one = 1;
  // Both options must be set before bind, since they influence whether bind accepts an address
  // already in use.
  if (setsockopt(socketHandle, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) != 0) {
    handleErrorMessage(nullptr);
  }
  if (reusePort && setsockopt(socketHandle, SOL_SOCKET, SO_REUSEPORT, &one, sizeof(one)) != 0) {
    handleErrorMessage(nullptr);
  }
  return ::bind(socketHandle, address, addressLen) == 0;
}

void ASocket::reportDroppedDatagram(int64_t length, uint32_t bufSize) {
  // Reported for the first and then every 1000th, so a flood costs no output.
  if (droppedDatagrams % 1000 == 0) {
    // The counter is raised after the message, hence the + 1: counts 0, 1000 and 2000 announce
    // datagrams 1, 1001 and 2001.
    std::fprintf(stderr,
                 "socket: dropped a datagram of %lld bytes larger than the receive buffer of %u "
                 "bytes (%llu dropped so far)\n",
                 (long long)length, bufSize, (unsigned long long)(droppedDatagrams + 1));
  }
  ++droppedDatagrams;
}
