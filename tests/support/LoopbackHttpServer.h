#ifndef LOOPBACKHTTPSERVER_H_INCLUDED
#define LOOPBACKHTTPSERVER_H_INCLUDED

// A small HTTP/1.1 server on 127.0.0.1 for tests: each path answers with a fixed response, a
// stream of a given length, or never answers at all. One thread per connection; the destructor
// ends and joins every thread.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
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
  };

  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // Paths without a route answer 404 with the body "not found".
  void route(const std::string& path, const Response& response);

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
  std::string lastRequest_;
  std::thread acceptThread_;
  std::vector<std::thread> connections_;
};

#endif
