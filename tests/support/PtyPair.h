#ifndef PTYPAIR_H_INCLUDED
#define PTYPAIR_H_INCLUDED

// A pty pair stands in for a serial line: the sensor opens the slave by name, the test plays
// the device on the master (non-blocking).

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

struct PtyPair {
  int master = -1;
  int slave = -1;
  std::string name;
  PtyPair() {
    char path[256] = {};
    if (openpty(&master, &slave, path, nullptr, nullptr) == 0) {
      name = path;
      fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    }
  }
  ~PtyPair() {
    if (master != -1) close(master);
    if (slave != -1) close(slave);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;
  // Bytes written on the master that the slave side has not read yet.
  int pending() const {
    int n = 0;
    return ioctl(slave, FIONREAD, &n) == 0 ? n : 0;
  }
  // Writes what the pty takes now; the count written.
  size_t write(const void* data, size_t n) const {
    const ssize_t w = ::write(master, data, n);
    return w > 0 ? size_t(w) : 0;
  }
};

#endif
