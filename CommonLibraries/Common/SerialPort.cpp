/*
 * Opens, reads and writes serial lines through termios. A numeric rate first goes through
 * getBaudFlag, whose constant openTerm applies before it fills the SerialPort that the other calls
 * use. Reads and single writes may move fewer bytes than asked, and sendWholeTermData repeats
 * writes to cover that. Failures print to the error output and come back as return values, except
 * that a port search on an unreadable directory just gives an empty list.
 */
#include "SerialPort.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

const int bauds[serialBaudCount] = {
    50,     75,     110,    134,    150,    200,     300,     600,     1200,    1800,
    2400,   4800,   9600,   19200,  38400,  57600,   115200,  230400,  460800,  500000,
    576000, 921600, 1000000, 1152000, 1500000, 2000000, 2500000, 3000000, 3500000, 4000000};

const SerialBaudType baudFlags[serialBaudCount] = {
    B50,     B75,     B110,     B134,     B150,     B200,     B300,     B600,     B1200,    B1800,
    B2400,   B4800,   B9600,    B19200,   B38400,   B57600,   B115200,  B230400,  B460800,  B500000,
    B576000, B921600, B1000000, B1152000, B1500000, B2000000, B2500000, B3000000, B3500000, B4000000};

// For 9600 in the rate table the probes are indices 14, 6, 10 and 12, where it is found. An empty
// range, r below l, ends the recursion with -1.
int binarySearch(const int* arr, int l, int r, int x) {
  if (r < l) {
    return -1;
  }
  const int mid = l + (r - l) / 2;
  if (arr[mid] == x) {
    return mid;
  }
  if (x < arr[mid]) {
    return binarySearch(arr, l, mid - 1, x);
  }
  return binarySearch(arr, mid + 1, r, x);
}

// Only exact rates match: 9601 is refused, not rounded, and outFlag stays unwritten. errno is set
// before perror because the search itself sets none.
int getBaudFlag(int baudRate, SerialBaudType* outFlag) {
  const int index = binarySearch(bauds, 0, serialBaudCount - 1, baudRate);
  if (index < 0) {
    errno = EINVAL;
    std::perror("No matching baud flag found in getBaudFlag.");
    return -1;
  }
  *outFlag = baudFlags[index];
  return 0;
}

int openTerm(const char* deviceString, SerialBaudType baud, SerialPort* port, bool hwFlowControl,
             bool readBlocking) {
  // Opened without blocking: a line whose modem lines are not set up yet (no carrier)
  // would otherwise wait in open() for good. Blocking mode comes back once CLOCAL is set.
  const int fd = ::open(deviceString, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd == -1) {
    std::perror("Opening device");
    return -1;
  }
  termios tio;
  if (tcgetattr(fd, &tio) != 0) {
    std::perror("Configuring serial line");
    ::close(fd);
    return -1;
  }
  cfsetispeed(&tio, baud);
  cfsetospeed(&tio, baud);
  tio.c_iflag &= ~tcflag_t(IGNBRK | IGNPAR | ICRNL | IXON | IXOFF);
  tio.c_oflag &= ~tcflag_t(OPOST | ONLCR);
  // CSIZE is cleared so that CS8 is the character size and not mixed with an old one.
  tio.c_cflag &= ~tcflag_t(CSIZE | CSTOPB | PARENB | PARODD);
  tio.c_cflag |= CS8 | CREAD | CLOCAL;
  if (hwFlowControl) {
    tio.c_cflag |= CRTSCTS;
  } else {
    tio.c_cflag &= ~tcflag_t(CRTSCTS);
  }
  tio.c_lflag &= ~tcflag_t(ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHONL | IEXTEN);
  // VMIN 1 makes a read wait for the first byte, and with VTIME 0 no timer cuts that wait short.
  // With both at 0 a read returns at once, giving 0 when nothing has arrived.
  tio.c_cc[VMIN] = readBlocking ? 1 : 0;
  tio.c_cc[VTIME] = 0;
  tcflush(fd, TCIFLUSH);
  // TCSAFLUSH also drops input not yet read, so bytes received under the old settings do not reach
  // the first read.
  if (tcsetattr(fd, TCSAFLUSH, &tio) != 0) {
    std::perror("Configuring serial line");
    ::close(fd);
    return -1;
  }
  // O_NONBLOCK would override VMIN: a read meant to wait would fail with EAGAIN instead.
  const int flags = fcntl(fd, F_GETFL, 0);
  if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    std::perror("Configuring serial line");
    ::close(fd);
    return -1;
  }
  // The port is written only after every step succeeded; on failure the caller's struct keeps its
  // old values.
  port->handle = fd;
  port->name = deviceString;
  return 0;
}

int closeTerm(SerialPort* port) {
  const int result = ::close(port->handle);
  // The handle is cleared even when close reports an error, so a later call cannot close a
  // descriptor number that has since been reused.
  port->handle = -1;
  return result == 0 ? 0 : -1;
}

int recvTermData(SerialPort* port, char* buf, int bufLen) {
  if (bufLen <= 0) {
    return 0;
  }
  const ssize_t n = ::read(port->handle, buf, size_t(bufLen));
  if (n >= 0) {
    return int(n);
  }
  // A signal or an empty non-blocking line is no error: nothing was read.
  if (errno == EINTR || errno == EAGAIN) {
    return 0;
  }
  std::perror("during read(int, void *, size_t)");
  std::fprintf(stderr, "Occurred on read access to %s\n", port->name.c_str());
  return -1;
}

int sendTermData(SerialPort* port, const char* buf, int bufLen) {
  if (bufLen <= 0) {
    return 0;
  }
  ssize_t n;
  // A write fails with EINTR only if nothing was sent yet, so repeating it duplicates no bytes.
  do {
    n = ::write(port->handle, buf, size_t(bufLen));
  } while (n < 0 && errno == EINTR);
  if (n >= 0) {
    return int(n);
  }
  std::perror("during write(int, void *, size_t)");
  std::fprintf(stderr, "Occurred on write access to %s with data:\n", port->name.c_str());
  std::fwrite(buf, 1, size_t(bufLen), stderr);
  std::fputc('\n', stderr);
  return -1;
}

int sendWholeTermData(SerialPort* port, const char* buf, int bufLen) {
  int total = 0;
  while (total < bufLen) {
    const int n = sendTermData(port, buf + total, bufLen - total);
    // A failure is visible only as a short total: if 40 of 100 bytes went out before it, the
    // result is 40, never -1.
    if (n == -1) {
      break;
    }
    total += n;
    if (total < bufLen) {
      // Lets the line's driver drain before the next write.
      const timespec pause = {0, 1};
      nanosleep(&pause, nullptr);
    }
  }
  return total;
}

std::list<std::string> findSerialPorts() {
  return findSerialPorts("/dev");
}

std::list<std::string> findSerialPorts(const std::string& directory) {
  std::list<std::string> result;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) {
    return result;
  }
  const std::string prefix =
      (!directory.empty() && directory.back() == '/') ? directory : directory + "/";
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    // The match is on the name alone, anywhere in it; no device is opened, so a listed port may
    // have no hardware behind it.
    if (std::strstr(name, "ttyACM") != nullptr || std::strstr(name, "ttyUSB") != nullptr ||
        std::strstr(name, "ttyS") != nullptr) {
      result.push_back(prefix + name);
    }
  }
  closedir(dir);
  return result;
}
