#include "IPv4Address.h"
#include "IPv4TCPSocket.h"
#include "WaitUntil.h"
#include "ZSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// One end of an in-memory byte pipe: what one end sends, the other receives. It
// counts the calls so tests can see what the compressed layer does with its slave.
class MemoryEnd : public ISocket {
 public:
  MemoryEnd* peer = nullptr;
  std::deque<char> inbox;
  size_t sentBytes = 0;
  int sendCalls = 0;
  int recvCalls = 0;
  bool* deletedFlag = nullptr;

  ~MemoryEnd() override {
    if (deletedFlag != nullptr) *deletedFlag = true;
  }
  using ISocket::recv;
  bool send(const char* buf, uint32_t bufSize) override {
    ++sendCalls;
    sentBytes += bufSize;
    if (peer != nullptr) peer->inbox.insert(peer->inbox.end(), buf, buf + bufSize);
    return true;
  }
  uint32_t getAvailableBytes() const override { return uint32_t(inbox.size()); }
  uint32_t recv(char* buf, uint32_t bufSize, bool) override {
    ++recvCalls;
    const uint32_t n = uint32_t(std::min<size_t>(bufSize, inbox.size()));
    std::copy(inbox.begin(), inbox.begin() + n, buf);
    inbox.erase(inbox.begin(), inbox.begin() + n);
    return n;
  }
  // Raw bytes as if they had come from the wire.
  void inject(const std::string& bytes) { inbox.insert(inbox.end(), bytes.begin(), bytes.end()); }
  std::string take() {
    std::string s(inbox.begin(), inbox.end());
    inbox.clear();
    return s;
  }
};

struct MemoryPipe {
  MemoryEnd a, b;
  MemoryPipe() {
    a.peer = &b;
    b.peer = &a;
  }
};

std::string message(size_t size, unsigned seed) {
  // Half text that compresses, half noise that does not.
  std::string s;
  std::mt19937 gen(seed);
  while (s.size() < size) {
    s += "{\"jsonrpc\":\"2.0\",\"method\":\"sendClientStats\",\"id\":" + std::to_string(gen() % 1000) +
         "}";
    for (int i = 0; i < 40; ++i) s.push_back(char(gen() & 0xFF));
  }
  s.resize(size);
  return s;
}

// Drains the receiver in pieces of `piece` bytes until nothing more comes.
std::string drain(ZSocket& z, uint32_t piece) {
  std::string out;
  std::vector<char> buf(piece);
  for (;;) {
    const uint32_t n = z.recv(buf.data(), piece, false);
    if (n == 0) break;
    EXPECT_LE(n, piece);
    out.append(buf.data(), n);
  }
  return out;
}

uint16_t localPort(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof(a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

}  // namespace

TEST(ZSocket, RoundTripsThroughSmallBuffers) {
  MemoryPipe pipe;
  ZSocket sender(&pipe.a, 64, 64, 9, false);
  ZSocket receiver(&pipe.b, 64, 64, 9, false);
  for (size_t size : {size_t(1), size_t(63), size_t(64), size_t(65), size_t(5000),
                      size_t(300000)}) {
    const std::string m = message(size, unsigned(size));
    ASSERT_TRUE(sender.send(m.data(), uint32_t(m.size())));
    for (uint32_t piece : {1u, 7u, 4096u}) {
      // Each piece size on its own copy of the message, so every path is taken.
      if (piece != 1u) {
        ASSERT_TRUE(sender.send(m.data(), uint32_t(m.size())));
      }
      EXPECT_TRUE(drain(receiver, piece) == m) << size << " in pieces of " << piece;
    }
  }
  EXPECT_EQ(pipe.a.inbox.size(), 0u);
}

TEST(ZSocket, PendingOutputComesBeforeANewSlaveRead) {
  MemoryPipe pipe;
  ZSocket sender(&pipe.a, 1 << 16, 1 << 16, 9, false);
  ZSocket receiver(&pipe.b, 1 << 16, 1 << 16, 9, false);
  const std::string m(10000, 'a');  // a few compressed bytes for many output bytes
  ASSERT_TRUE(sender.send(m.data(), uint32_t(m.size())));
  char buf[1000];
  std::string got;
  ASSERT_EQ(receiver.recv(buf, sizeof(buf), false), 1000u);
  got.append(buf, 1000);
  EXPECT_EQ(pipe.b.recvCalls, 1);
  for (int i = 1; i < 10; ++i) {
    ASSERT_EQ(receiver.recv(buf, sizeof(buf), false), 1000u);
    got.append(buf, 1000);
  }
  EXPECT_EQ(pipe.b.recvCalls, 1);  // all ten pieces from one slave read
  EXPECT_TRUE(got == m);
  EXPECT_EQ(receiver.recv(buf, sizeof(buf), false), 0u);  // nothing more
}

TEST(ZSocket, EmptySendAndEmptySlave) {
  MemoryPipe pipe;
  ZSocket z(&pipe.a, 1024, 1024, 6, false);
  EXPECT_TRUE(z.send("", 0));
  EXPECT_EQ(pipe.a.sendCalls, 0);
  char buf[16];
  EXPECT_EQ(z.recv(buf, sizeof(buf), false), 0u);
  EXPECT_EQ(z.recv(buf, sizeof(buf)), 0);
  EXPECT_EQ(z.recv(buf, 0, false), 0u);
  pipe.a.inject("xyz");
  EXPECT_EQ(z.getAvailableBytes(), 3u);  // compressed bytes, not decompressed ones
}

TEST(ZSocket, RepeatedMessagesShareOneStream) {
  MemoryPipe pipe;
  ZSocket sender(&pipe.a, 1 << 20, 1 << 20, 9, false);
  ZSocket receiver(&pipe.b, 1 << 20, 1 << 20, 9, false);
  const std::string request =
      "{\"jsonrpc\":\"2.0\",\"method\":\"getPackageList\",\"params\":{\"region\":\"EU\"},"
      "\"id\":1}";
  ASSERT_TRUE(sender.send(request.data(), uint32_t(request.size())));
  const size_t first = pipe.a.sentBytes;
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(sender.send(request.data(), uint32_t(request.size())));
  // Each repeat costs far less than the first: the dictionary carries over.
  EXPECT_LT((pipe.a.sentBytes - first) / 50, request.size() / 4);
  std::string expected;
  for (int i = 0; i < 51; ++i) expected += request;
  EXPECT_TRUE(drain(receiver, 333) == expected);
}

TEST(ZSocket, CorruptStreamIsReportedAndAFreshStreamDecodes) {
  MemoryPipe pipe;
  ZSocket receiver(&pipe.b, 256, 256, 9, false);
  char buf[4096];

  // Plain bytes are no zlib stream.
  pipe.b.inject("this is not compressed at all");
  testing::internal::CaptureStderr();
  EXPECT_EQ(receiver.recv(buf, sizeof(buf), false), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: zlib inflate error: -3\n");

  // A valid header followed by a block of the reserved type.
  pipe.b.inject(std::string("\x78\xda\xff\xff\xff", 5));
  testing::internal::CaptureStderr();
  EXPECT_EQ(receiver.recv(buf, sizeof(buf), false), 0u);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("zlib inflate error"), std::string::npos);

  // A new sender starts a new stream, which the receiver takes from the start.
  ZSocket sender(&pipe.a, 256, 256, 9, false);
  const std::string m = message(3000, 5);
  ASSERT_TRUE(sender.send(m.data(), uint32_t(m.size())));
  EXPECT_TRUE(drain(receiver, 100) == m);
}

TEST(ZSocket, TruncatedStreamDeliversOnlyTrueBytesAndBrokenRestIsReported) {
  const std::string m = message(20000, 6);
  MemoryPipe pipe;
  ZSocket sender(&pipe.a, 1 << 16, 1 << 16, 9, false);
  ASSERT_TRUE(sender.send(m.data(), uint32_t(m.size())));
  const std::string stream = pipe.b.take();
  ASSERT_GT(stream.size(), 100u);

  // Only the first half arrives: what comes out is a true prefix of the message.
  ZSocket receiver(&pipe.b, 512, 512, 9, false);
  pipe.b.inject(stream.substr(0, stream.size() / 2));
  const std::string part = drain(receiver, 777);
  EXPECT_LT(part.size(), m.size());
  EXPECT_TRUE(part == m.substr(0, part.size()));
  // The rest completes it.
  pipe.b.inject(stream.substr(stream.size() / 2));
  EXPECT_TRUE(part + drain(receiver, 777) == m);

  // Cut off and followed by a stream from a restarted peer: reported, never delivered.
  ZSocket second(&pipe.b, 512, 512, 9, false);
  ZSocket restarted(&pipe.a, 1 << 16, 1 << 16, 9, false);
  ASSERT_TRUE(restarted.send(m.data(), uint32_t(m.size())));
  const std::string again = pipe.b.take();
  pipe.b.inject(stream.substr(0, 2) + again.substr(2, 40) + again);
  testing::internal::CaptureStderr();
  std::string delivered;
  char buf[100000];
  for (int i = 0; i < 100; ++i) {
    const uint32_t n = second.recv(buf, sizeof(buf), false);
    delivered.append(buf, n);
    if (n == 0 && pipe.b.inbox.empty()) break;
  }
  EXPECT_NE(testing::internal::GetCapturedStderr().find("zlib inflate error"), std::string::npos);
  EXPECT_EQ(delivered.find(m), std::string::npos);
}

TEST(ZSocket, OwnsItsSlaveOnlyWhenTold) {
  bool deleted = false;
  MemoryEnd* owned = new MemoryEnd();
  owned->deletedFlag = &deleted;
  delete new ZSocket(owned, 100, 100, 9, true);
  EXPECT_TRUE(deleted);

  MemoryPipe pipe;
  bool keptDeleted = false;
  pipe.a.deletedFlag = &keptDeleted;
  { ZSocket z(&pipe.a, 100, 100, 9, false); }
  EXPECT_FALSE(keptDeleted);
  EXPECT_TRUE(pipe.a.send("still", 5));
  pipe.a.deletedFlag = nullptr;
}

TEST(ZSocket, OddSettingsStillWork) {
  // Zero-sized buffers and a level above 9 must neither hang nor fail.
  MemoryPipe pipe;
  ZSocket sender(&pipe.a, 0, 0, 42, false);
  ZSocket receiver(&pipe.b, 0, 0, 0, false);
  const std::string m = message(2000, 7);
  ASSERT_TRUE(sender.send(m.data(), uint32_t(m.size())));
  EXPECT_TRUE(drain(receiver, 50) == m);
}

TEST(ZSocket, OverALoopbackConnection) {
  IPv4TCPSocket listener;
  ASSERT_TRUE(listener.bind(0, false));
  ASSERT_TRUE(listener.listen(1));
  IPv4TCPSocket* client = new IPv4TCPSocket();
  ASSERT_TRUE(client->connect(IPv4Address("127.0.0.1", localPort(listener.getSocketHandle())),
                              2000));
  IPv4TCPSocket* server = listener.accept(2000, nullptr);
  ASSERT_NE(server, nullptr);
  ZSocket zc(client, 1048576, 1048576, 9, true);
  ZSocket zs(server, 4096, 512, 9, true);

  const std::string m = message(2 * 1024 * 1024, 8);
  // The compressed stream is larger than the socket buffers: send while the other reads.
  bool sent = false;
  std::thread sending([&] { sent = zc.send(m.data(), uint32_t(m.size())); });
  std::string got;
  std::vector<char> buf(1000);
  const auto start = std::chrono::steady_clock::now();
  while (got.size() < m.size() &&
         std::chrono::steady_clock::now() - start < std::chrono::duration<double>(HANG_GUARD_SECONDS)) {
    const uint32_t n = zs.recv(buf.data(), uint32_t(buf.size()), false);
    if (n == 0) {
      pollfd p{server->getSocketHandle(), POLLIN, 0};
      poll(&p, 1, 50);
    }
    got.append(buf.data(), n);
  }
  sending.join();
  EXPECT_TRUE(sent);
  EXPECT_TRUE(got == m);
  ASSERT_TRUE(zs.send("reply", 5));
  char r[16];
  uint32_t n = 0;
  EXPECT_TRUE(waitUntil([&] { return (n = zc.recv(r, sizeof(r), false)) != 0; }));
  EXPECT_EQ(std::string(r, n), "reply");
}
