#ifndef PTYPAIR_H_INCLUDED
#define PTYPAIR_H_INCLUDED

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "WaitUntil.h"

// A pty pair stands in for the serial line: the program opens the slave device by
// name, the test plays the far end on the master.
struct PtyPair {
  int master = -1;
  int slave = -1;
  std::string name;
  PtyPair() {
    char path[256] = {};
    if (openpty(&master, &slave, path, nullptr, nullptr) == 0) name = path;
  }
  ~PtyPair() {
    if (master != -1) close(master);
    if (slave != -1) close(slave);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  // Writes to the far end and returns once the bytes wait on the slave side:
  // a pty hands them over on a kernel worker, not within the write.
  bool sendToSlave(const std::string& bytes) const {
    if (write(master, bytes.data(), bytes.size()) != ssize_t(bytes.size())) return false;
    pollfd p{slave, POLLIN, 0};
    return poll(&p, 1, HANG_GUARD_MS) == 1;
  }
  // Bytes on the slave side that the program has not read yet.
  int pending() const {
    int n = 0;
    return ioctl(slave, FIONREAD, &n) == 0 ? n : 0;
  }
  // Writes what the far end takes now without waiting (the master turns non-blocking); the
  // count written. For streams larger than the line's buffer, written while the program reads.
  size_t writeSome(const void* data, size_t n) const {
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    const ssize_t w = write(master, data, n);
    return w > 0 ? size_t(w) : 0;
  }
};

// Reads from fd until `want` bytes came (or the hang guard ran out).
inline std::string readFd(int fd, size_t want) {
  std::string got;
  const auto start = std::chrono::steady_clock::now();
  while (got.size() < want && std::chrono::steady_clock::now() - start < std::chrono::duration<double>(HANG_GUARD_SECONDS)) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) != 1) continue;
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof(buf));
    if (n > 0) got.append(buf, size_t(n));
  }
  return got;
}

#endif
