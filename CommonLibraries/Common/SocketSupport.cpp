#include "SocketSupport.h"

#include "DiagnosticLimiter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

namespace {
std::atomic<bool> initialized{false};
}

namespace {

// System errors, per errno value: one line every REPORT_INTERVAL seconds at most, so a
// failing datagram stream cannot flood the output; the first report of a value carries a
// backtrace. A report with its own message (bad address text, ...) is one line each time.
constexpr double REPORT_INTERVAL = 10.0;
std::mutex reportMutex;
std::map<int, DiagnosticLimiter> limiters;

}  // namespace

void handleErrorMessage(const char* error) {
  const int err = errno;
  if (error != nullptr) {
    std::printf("errno: %d\nsocket error: %s\n", err, error);
    std::fflush(stdout);
    errno = err;
    return;
  }
  bool first = false;
  uint64_t suppressed = 0;
  {
    std::lock_guard<std::mutex> lock(reportMutex);
    auto found = limiters.find(err);
    if (found == limiters.end()) {
      first = true;
      found = limiters.emplace(err, DiagnosticLimiter(1, REPORT_INTERVAL)).first;
    }
    if (!found->second.allow(suppressed)) {
      errno = err;
      return;
    }
  }
  char text[256];
  // GNU strerror_r returns the text, which may or may not be in our buffer.
  const char* message = strerror_r(err, text, sizeof(text));
  std::printf("%serrno: %d\nsocket error: %s\n",
              DiagnosticLimiter::suppressedText(suppressed).c_str(), err, message);
  std::fflush(stdout);
  if (first) {
    void* frames[100];
    const int count = backtrace(frames, 100);
    backtrace_symbols_fd(frames, count, STDOUT_FILENO);
  }
  errno = err;
}

void checkAndInitGlobally() {
  initialized.store(true);
}

int setBlockingFlag(int socketHandle, bool blocking) {
  const int flags = fcntl(socketHandle, F_GETFL, 0);
  if (flags == -1) {
    return -1;
  }
  const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  if (wanted != flags && fcntl(socketHandle, F_SETFL, wanted) == -1) {
    return -1;
  }
  return 0;
}

int waitForHandle(int socketHandle, short events, uint32_t timeout) {
  // Real time, not the test clock: the kernel waits in real time.
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t elapsed =
        int64_t(now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    int64_t remaining = int64_t(timeout) - elapsed;
    if (remaining < 0) {
      remaining = 0;
    }
    if (remaining > INT_MAX) {
      remaining = INT_MAX;
    }
    pollfd pfd;
    pfd.fd = socketHandle;
    pfd.events = events;
    pfd.revents = 0;
    const int r = poll(&pfd, 1, int(remaining));
    if (r > 0) {
      // An error or hang-up also ends the wait; the caller's next call tells which.
      return 1;
    }
    if (r == 0) {
      return 0;
    }
    if (errno != EINTR) {
      return -1;
    }
  }
}

int connectWithTimeout(int socketHandle, uint32_t timeout, const sockaddr* addr, socklen_t addrLen,
                       bool restoreBlocking) {
  if (setBlockingFlag(socketHandle, false) == -1) {
    return -1;
  }
  int result = -1;
  if (::connect(socketHandle, addr, addrLen) == 0) {
    result = 0;
  } else if (errno == EINPROGRESS) {
    if (waitForHandle(socketHandle, POLLOUT, timeout) == 1) {
      int soError = -1;
      socklen_t len = sizeof(soError);
      if (getsockopt(socketHandle, SOL_SOCKET, SO_ERROR, &soError, &len) == 0) {
        result = soError;
      }
    }
  } else {
    return -1;
  }
  if (restoreBlocking && setBlockingFlag(socketHandle, true) == -1) {
    return -1;
  }
  return result;
}

int acceptWithTimeout(int socketHandle, uint32_t timeout, sockaddr* saddr, socklen_t* saddrLen) {
  if (waitForHandle(socketHandle, POLLIN, timeout) <= 0) {
    return -1;
  }
  // poll() said a connection waits, but it can be gone again before accept() runs;
  // a blocking listener would then hang here, so this one call does not wait.
  const int flags = fcntl(socketHandle, F_GETFL, 0);
  const bool wasBlocking = flags != -1 && (flags & O_NONBLOCK) == 0;
  if (wasBlocking) {
    fcntl(socketHandle, F_SETFL, flags | O_NONBLOCK);
  }
  // The accepted handle is blocking (accept4 does not pass O_NONBLOCK on).
  const int handle = accept4(socketHandle, saddr, saddrLen, SOCK_CLOEXEC);
  const int err = errno;
  if (wasBlocking) {
    fcntl(socketHandle, F_SETFL, flags);
  }
  errno = err;
  return handle;
}
