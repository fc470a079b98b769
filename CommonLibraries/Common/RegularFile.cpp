#include "RegularFile.h"

#include <cerrno>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int openRegularFile(const std::string& path) {
  // Non-blocking for the open only: a pipe opened so returns at once and is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool openRegularFile(std::ifstream& stream, const std::string& path) {
  if (stream.is_open()) stream.close();
  const int fd = openRegularFile(path);
  if (fd < 0) {
    stream.setstate(std::ios::failbit);
    return false;
  }
  // The stream opens the file the checked descriptor holds, so a pipe put in its place in
  // between cannot be opened instead.
  stream.open("/proc/self/fd/" + std::to_string(fd), std::ios::binary);
  ::close(fd);
  if (stream.is_open()) return true;
  // Without /proc the checked path is opened again.
  stream.open(path, std::ios::binary);
  if (stream.is_open()) return true;
  stream.setstate(std::ios::failbit);
  return false;
}
