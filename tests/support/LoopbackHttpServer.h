#ifndef LOOPBACKHTTPSERVER_H_INCLUDED
#define LOOPBACKHTTPSERVER_H_INCLUDED

// A small HTTP/1.1 server on 127.0.0.1 for tests: each path answers with a fixed response, a
// stream of a given length, never at all, or what a handler makes of the request body (read by
// its Content-Length, for POST). One thread per connection; the destructor
// ends and joins every thread, at once whatever a client does: no socket call waits except in
// poll, which the end wakes. Header-only, so only the tests that use it build it.

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class LoopbackHttpServer {
 public:
  struct Response {
    int status = 200;
    std::string body;
    // When > 0 the body is this many bytes of 'x' sent in blocks (overrides `body`).
    uint64_t streamBytes = 0;
    // Send a Content-Length header (otherwise the body ends when the connection closes).
    bool declareLength = true;
    // Read the request and never answer, until the client goes away or the server stops.
    bool hang = false;
    // When > 0, `body` trickles out this many bytes a second (a slow or hostile server).
    unsigned trickleBytesPerSecond = 0;
    std::string contentType = "application/octet-stream";
    // Further header lines, each ended by "\r\n" (e.g. "Retry-After: 5\r\n").
    std::string extraHeaders = {};
  };
  // Makes the response to a request body.
  using Handler = std::function<Response(const std::string& body)>;

  // Listens on the given port (0: one the system picks); a fixed port lets a test stop the
  // server and start it again where its clients look for it.
  explicit LoopbackHttpServer(uint16_t port = 0);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // Paths without a route answer 404 with the body "not found".
  void route(const std::string& path, const Response& response);
  void handle(const std::string& path, const Handler& handler);
  // Every request body received, in order.
  std::vector<std::string> bodies() const;

  uint16_t port() const { return port_; }
  std::string url(const std::string& path) const;

  // Requests whose header was read completely, and the last such header.
  int requestCount() const { return requests_.load(); }
  // Connections accepted and not yet closed.
  int openConnections() const { return open_.load(); }
  std::string lastRequest() const;

 private:
  void acceptLoop();
  void serve(int fd);
  bool waitFor(int fd, short events) const;

  int listenFd_ = -1;
  int stopPipe_[2] = {-1, -1};
  uint16_t port_ = 0;
  std::atomic<int> requests_{0};
  std::atomic<int> open_{0};
  mutable std::mutex mutex_;
  std::map<std::string, Response> routes_;
  std::map<std::string, Handler> handlers_;
  std::vector<std::string> bodies_;
  std::string lastRequest_;
  std::thread acceptThread_;
  std::vector<std::thread> connections_;
};

namespace loopback_http {

inline const char* reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

}  // namespace loopback_http

inline LoopbackHttpServer::LoopbackHttpServer(uint16_t port) {
  if (pipe2(stopPipe_, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe2 failed");
  }
  // Non-blocking: a connection the client dropped after poll saw it must not hold accept().
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  socklen_t len = sizeof(addr);
  // Also for a port the system picks: a server started again on it must not wait for the
  // connections of this one to leave TIME_WAIT.
  const int reuse = 1;
  if (listenFd_ >= 0) setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
  if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      listen(listenFd_, 16) != 0 || getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("loopback listen failed");
  }
  port_ = ntohs(addr.sin_port);
  acceptThread_ = std::thread([this] { acceptLoop(); });
}

inline LoopbackHttpServer::~LoopbackHttpServer() {
  const char stop = 1;
  (void)!write(stopPipe_[1], &stop, 1);
  acceptThread_.join();
  for (auto& t : connections_) {
    t.join();
  }
  close(listenFd_);
  close(stopPipe_[0]);
  close(stopPipe_[1]);
}

inline void LoopbackHttpServer::route(const std::string& path, const Response& response) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = response;
}

inline void LoopbackHttpServer::handle(const std::string& path, const Handler& handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handlers_[path] = handler;
}

inline std::vector<std::string> LoopbackHttpServer::bodies() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bodies_;
}

inline std::string LoopbackHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

inline std::string LoopbackHttpServer::lastRequest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastRequest_;
}

// Waits until `fd` is ready for `events`; false when the server stops or the peer hangs up.
inline bool LoopbackHttpServer::waitFor(int fd, short events) const {
  for (;;) {
    pollfd fds[2] = {{fd, events, 0}, {stopPipe_[0], POLLIN, 0}};
    const int n = poll(fds, 2, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (fds[1].revents) return false;
    if (fds[0].revents & (events)) return true;
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
  }
}

inline void LoopbackHttpServer::acceptLoop() {
  while (waitFor(listenFd_, POLLIN)) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    open_.fetch_add(1);
    connections_.emplace_back([this, fd] {
      serve(fd);
      close(fd);
      open_.fetch_sub(1);
    });
  }
}

inline void LoopbackHttpServer::serve(int fd) {
  std::string request;
  char buf[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    if (request.size() > 65536 || !waitFor(fd, POLLIN)) return;
    const ssize_t n = recv(fd, buf, sizeof(buf), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (n <= 0) return;
    request.append(buf, size_t(n));
  }
  // The body, as long as the header declares (at most 64 MiB).
  const size_t headerEnd = request.find("\r\n\r\n") + 4;
  size_t declared = 0;
  {
    std::string lower = request.substr(0, headerEnd);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    const size_t at = lower.find("\r\ncontent-length:");
    if (at != std::string::npos) declared = size_t(std::strtoull(lower.c_str() + at + 17, nullptr, 10));
  }
  if (declared > (64u << 20)) return;
  while (request.size() - headerEnd < declared) {
    if (!waitFor(fd, POLLIN)) return;
    const ssize_t n = recv(fd, buf, sizeof(buf), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (n <= 0) return;
    request.append(buf, size_t(n));
  }
  const std::string body = request.substr(headerEnd, declared);
  const size_t sp1 = request.find(' ');
  const size_t sp2 = request.find(' ', sp1 + 1);
  const std::string path = (sp1 == std::string::npos || sp2 == std::string::npos)
                               ? std::string()
                               : request.substr(sp1 + 1, sp2 - sp1 - 1);
  Response response;
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lastRequest_ = request.substr(0, headerEnd);
    bodies_.push_back(body);
    auto it = routes_.find(path);
    auto h = handlers_.find(path);
    if (h != handlers_.end()) {
      handler = h->second;
    } else if (it != routes_.end()) {
      response = it->second;
    } else {
      response.status = 404;
      response.body = "not found";
    }
  }
  // Outside the lock: a handler may look at the server.
  if (handler) response = handler(body);
  requests_.fetch_add(1);

  if (response.hang) {
    // Hold the connection until the client gives up or the server stops.
    while (waitFor(fd, POLLIN)) {
      const ssize_t n = recv(fd, buf, sizeof(buf), MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
      if (n <= 0) return;
    }
    return;
  }

  const uint64_t length = response.streamBytes > 0 ? response.streamBytes : response.body.size();
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + loopback_http::reasonPhrase(response.status) +
                     "\r\nContent-Type: " + response.contentType + "\r\nConnection: close\r\n" +
                     response.extraHeaders;
  if (response.declareLength) {
    head += "Content-Length: " + std::to_string(length) + "\r\n";
  }
  head += "\r\n";

  // A blocking send would wait until all of a block fits, for ever when the client reads no
  // more: each send takes what fits now.
  auto sendAll = [&](const char* p, size_t n) {
    while (n > 0) {
      if (!waitFor(fd, POLLOUT)) return false;
      const ssize_t w = send(fd, p, n, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
      if (w <= 0) return false;
      p += w;
      n -= size_t(w);
    }
    return true;
  };
  if (!sendAll(head.data(), head.size())) return;
  if (response.trickleBytesPerSecond > 0) {
    for (size_t at = 0; at < response.body.size(); at += response.trickleBytesPerSecond) {
      const size_t n = std::min<size_t>(response.trickleBytesPerSecond, response.body.size() - at);
      if (!sendAll(response.body.data() + at, n)) return;
      // The server's own pace; ends at once when the server stops.
      pollfd stop = {stopPipe_[0], POLLIN, 0};
      if (poll(&stop, 1, 1000) != 0) return;
    }
  } else if (response.streamBytes == 0) {
    sendAll(response.body.data(), response.body.size());
  } else {
    const std::string block(65536, 'x');
    for (uint64_t left = response.streamBytes; left > 0;) {
      const size_t n = size_t(left < block.size() ? left : block.size());
      if (!sendAll(block.data(), n)) return;
      left -= n;
    }
  }
  shutdown(fd, SHUT_WR);
}

#endif
