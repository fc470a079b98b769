// The tests' loopback web server (tests/support/LoopbackHttpServer.h) must end at once whatever
// its client does: the e2e scripts stop it under a program that holds its connection, and a
// hung end hangs the test.
#include "LoopbackHttpServer.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <future>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A connected client whose receive buffer is small.
int connectSmallClient(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int small = 4096;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The server's listening socket (in this process) by its port: a small send buffer set on it
// goes to the connections it accepts, so that a long answer fills it soon.
int listeningSocket(uint16_t port) {
  for (int fd = 3; fd < 1024; ++fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    int listening = 0;
    socklen_t optLen = sizeof(listening);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0 && addr.sin_family == AF_INET &&
        ntohs(addr.sin_port) == port &&
        getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &optLen) == 0 && listening)
      return fd;
  }
  return -1;
}

int bytesWaiting(int fd) {
  int n = 0;
  return ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

}  // namespace

TEST(LoopbackHttpServerTest, EndsAtOnceWhileItsClientReadsNothingOfALongAnswer) {
  auto server = std::make_unique<LoopbackHttpServer>();
  LoopbackHttpServer::Response endless;
  endless.streamBytes = uint64_t(1) << 32;
  server->route("/long", endless);
  const int listening = listeningSocket(server->port());
  ASSERT_GE(listening, 0);
  const int small = 4096;
  ASSERT_EQ(setsockopt(listening, SOL_SOCKET, SO_SNDBUF, &small, sizeof(small)), 0);
  const int client = connectSmallClient(server->port());
  ASSERT_GE(client, 0);
  const std::string request = "GET /long HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  ASSERT_EQ(send(client, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
  // The answer has filled the client's buffer, and the server's small one after it.
  ASSERT_TRUE(waitUntil([&] { return bytesWaiting(client) >= 2048; }, 60.0));

  // The end runs beside the test, so that a hang fails the test instead of holding it.
  auto ended = std::async(std::launch::async, [&server] { server.reset(); });
  const bool endedAtOnce = ended.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  close(client);  // lets a hung end go, so that the test program itself can end
  ended.wait();
  EXPECT_TRUE(endedAtOnce) << "the server's end waited for its client";
}
