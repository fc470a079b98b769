/*
 * Drives the IPv4 and IPv6 address, UDP and TCP socket classes and the connect and lookup helpers
 * against real sockets of the same machine. Tests mostly bind to port 0, read the chosen port back
 * from the handle and point a second socket at it, so no fixed port is needed. Since a
 * non-blocking receive answers 0 both for no data and for other outcomes, a test first waits until
 * the handle is readable and then receives. The TCP cases share a template that builds a listener,
 * a client and an accepted socket for either address family. The restore cases swap the system
 * socket beneath a live object and watch it rebuild itself.
 */
#include "IPv4Address.h"
#include "IPv4TCPSocket.h"
#include "IPv4UDPSocket.h"
#include "IPv6Address.h"
#include "IPv6TCPSocket.h"
#include "IPv6UDPSocket.h"
#include "SocketFunctions.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Every peer here is on loopback. SIGPIPE keeps its default action in this program, so
// a send that raised it would end the test run.

namespace {

// Returns false on a time-out and on a poll error alike. A closed TCP peer also makes the handle
// readable, so true does not promise that bytes are waiting.
bool waitReadable(int fd, int ms = HANG_GUARD_MS) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) == 1;
}

// Finds the port the system picked after a bind to 0 or an implicit bind by send or connect. The
// sockaddr_storage has room for either family, and ss_family tells which view to read the port
// through. A failed query gives 0, which no bound socket has.
uint16_t localPort(int fd) {
  sockaddr_storage ss;
  socklen_t len = sizeof(ss);
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return 0;
  if (ss.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
  return ntohs(reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port);
}

// A port that was free a moment ago (the restore remembers the port as given, so
// tests that rebuild a bound socket bind to a fixed port, not to 0).
uint16_t freeTcpPort() {
  // The port is read while the probe still holds it; the probe is destroyed on return, which
  // leaves the port free for the caller to bind or to find closed. A failed bind gives 0.
  IPv4TCPSocket probe;
  return probe.bind(0, false) ? localPort(probe.getSocketHandle()) : 0;
}

// The steady clock keeps a change of the system time from stretching or cutting a measured wait.
double elapsedMs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

// The generator is seeded with a fixed number, so a failing run can be repeated with the same
// bytes. Different seeds give different data, which lets a test notice two streams being mixed up.
std::vector<char> pattern(size_t size, unsigned seed) {
  std::vector<char> data(size);
  std::mt19937 gen(seed);
  for (char& c : data) c = char(gen() & 0xFF);
  return data;
}

// Receives exactly `want` bytes (or until the deadline) without blocking.
std::vector<char> receiveAll(ISocket& s, size_t want, int deadlineMs = HANG_GUARD_MS) {
  std::vector<char> got;
  std::vector<char> buf(65536);
  const auto start = std::chrono::steady_clock::now();
  while (got.size() < want && elapsedMs(start) < deadlineMs) {
    // A result of 0 may mean nothing has arrived yet or that the stream has ended; the loop treats
    // both the same and tries again until the deadline. A caller therefore gets fewer bytes than
    // wanted when the peer closes early.
    const uint32_t n = s.recv(buf.data(), uint32_t(buf.size()), false);
    if (n == 0) {
      // The handle is only reachable through ASocket, so the argument must really be one; the
      // static_cast does not check it. Waiting in slices of at most 50 ms keeps the loop from
      // spinning and still lets it notice its deadline.
      pollfd p{static_cast<ASocket&>(s).getSocketHandle(), POLLIN, 0};
      poll(&p, 1, 50);
      continue;
    }
    got.insert(got.end(), buf.begin(), buf.begin() + n);
  }
  return got;
}

// Adress family traits, so each TCP case runs on IPv4 and IPv6 alike.
struct V4 {
  using Tcp = IPv4TCPSocket;
  using Address = IPv4Address;
  static Address loopback(uint16_t port) { return Address("127.0.0.1", port); }
};
// Must offer the same names as V4, because Connection and the typed tests use nothing but Tcp,
// Address and loopback.
struct V6 {
  using Tcp = IPv6TCPSocket;
  using Address = IPv6Address;
  static Address loopback(uint16_t port) { return Address("::1", port); }
};

// One established loopback connection with both ends in the same thread. Call open() once and go
// on only if it returns true; before that server is null. Tests reset single members to play a
// vanished peer or listener.
template <typename F>
struct Connection {
  std::unique_ptr<typename F::Tcp> listener{new typename F::Tcp()};
  std::unique_ptr<typename F::Tcp> client{new typename F::Tcp()};
  // Set from the pointer accept returns, which the caller owns.
  std::unique_ptr<typename F::Tcp> server;
  // Filled in by accept with the client's end of the connection.
  typename F::Address peer;
  // Kept apart from the listener so that it can still be used after the listener has been reset.
  uint16_t port = 0;

  bool open() {
    // The port can only be read after bind, since 0 leaves the choice to the system, and listen
    // must come before the client connects or it would be refused.
    if (!listener->bind(0, false) || !listener->listen(4)) return false;
    port = localPort(listener->getSocketHandle());
    // The system completes the handshake from the listener's backlog, so connect returns before
    // accept is called and no second thread is needed.
    if (!client->connect(F::loopback(port), 2000)) return false;
    server.reset(listener->accept(2000, &peer));
    return server != nullptr;
  }
};

// Holds no state; it only carries the address family into the typed tests, which build their own
// sockets.
template <typename F>
class TcpTest : public ::testing::Test {};
using Families = ::testing::Types<V4, V6>;
// Each TYPED_TEST below runs once with V4 and once with V6, where it sees the family as TypeParam.
TYPED_TEST_SUITE(TcpTest, Families);

}  // namespace

TEST(IPAddress, ParsesTextAndFallsBackOnBadText) {
  struct Case {
    std::string text;
    uint16_t port;
    std::string expect;
  };
  for (const Case& c : {Case{"127.0.0.1", 80, "127.0.0.1"}, Case{"10.1.2.3", 65535, "10.1.2.3"},
                        Case{"localhost", 80, "0.0.0.0"}, Case{"1.2.3", 1, "0.0.0.0"},
                        Case{"", 7, "0.0.0.0"}}) {
    // The address class reports bad text on standard output, so the output is captured around the
    // constructor alone.
    testing::internal::CaptureStdout();
    const IPv4Address a(c.text, c.port);
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(report.find("socket error: Invalid IP address") != std::string::npos,
              c.expect != c.text)
        << c.text;
    EXPECT_EQ(a.getAddressAsString(), c.expect) << c.text;
    EXPECT_EQ(a.getPort(), c.port) << c.text;
    EXPECT_EQ(a.getIPVersion(), IIPAddress::IPV4);
    EXPECT_EQ(a.getInternalRepresentation().sin_family, AF_INET);
    EXPECT_EQ(a.getInternalRepresentation().sin_port, htons(c.port));
  }
  for (const Case& c : {Case{"::1", 443, "::1"}, Case{"fe80::1:2", 5, "fe80::1:2"},
                        Case{"::ffff:127.0.0.1", 9, "::ffff:127.0.0.1"},
                        Case{"127.0.0.1", 9, "::"}, Case{"zz::", 9, "::"}}) {
    const IPv6Address a(c.text, c.port);
    EXPECT_EQ(a.getAddressAsString(), c.expect) << c.text;
    EXPECT_EQ(a.getPort(), c.port) << c.text;
    EXPECT_EQ(a.getIPVersion(), IIPAddress::IPV6);
  }
}

TEST(IPAddress, CopiesKeepTheWholeSocketAddress) {
  IPv6Address a("fe80::1", 1000);
  // Scope and flow are not part of the address text or the port, so a copy rebuilt from those two
  // would lose them; comparing the whole structure shows that.
  a.getInternalRepresentation().sin6_scope_id = 3;
  a.getInternalRepresentation().sin6_flowinfo = 77;
  std::unique_ptr<IIPAddress> copy(a.createNewCopy());
  const IPv6Address& c = dynamic_cast<const IPv6Address&>(*copy);
  EXPECT_EQ(0, std::memcmp(&c.getInternalRepresentation(), &a.getInternalRepresentation(),
                           sizeof(sockaddr_in6)));
  IPv6Address b;
  b = a;
  EXPECT_EQ(b.getInternalRepresentation().sin6_scope_id, 3u);
  // Changing the copy must leave the source's port at 1000.
  b.setPort(1);
  EXPECT_EQ(a.getPort(), 1000);

  // The source is a temporary that is gone after this statement, so the copy has to stand on its
  // own.
  std::unique_ptr<IIPAddress> v4(IPv4Address("192.168.1.1", 2).createNewCopy());
  EXPECT_EQ(v4->getAddressAsString(), "192.168.1.1");
  EXPECT_EQ(v4->getPort(), 2);
}

TEST(IPAddress, OrderingServesAsMapKey) {
  std::map<IPv4Address, int> m;
  m[IPv4Address("10.0.0.1", 1)] = 1;
  m[IPv4Address("10.0.0.1", 2)] = 2;
  m[IPv4Address("10.0.0.2", 1)] = 3;
  // Equal address and port find the first entry again and overwrite it, which leaves three entries
  // and the value 4.
  m[IPv4Address("10.0.0.1", 1)] = 4;
  EXPECT_EQ(m.size(), 3u);
  EXPECT_EQ(m[IPv4Address("10.0.0.1", 1)], 4);

  IPv6Address x("::1", 5), y("::1", 5);
  y.getInternalRepresentation().sin6_scope_id = 9;  // scope and flow take no part
  // Neither being less than the other is what a map takes as the same key.
  EXPECT_FALSE(x < y);
  EXPECT_FALSE(y < x);
  // The address outranks the port: ::1 with port 5 comes before ::2 with port 1.
  EXPECT_TRUE(IPv6Address("::1", 5) < IPv6Address("::2", 1));
  // Bytes count from the front and as unsigned values. "ff::" starts with the bytes 00 ff and
  // "::2" with 00 00, so the second byte decides; read as signed, ff would be -1 and the order
  // would turn round.
  EXPECT_TRUE(IPv6Address("::2", 1) < IPv6Address("ff::", 0));
}

TEST(UDPSocket, IPv4RoundTripRecordsSenderAndEmptyDatagrams) {
  IPv4UDPSocket receiver;
  ASSERT_TRUE(receiver.bind(0, false));
  const uint16_t port = localPort(receiver.getSocketHandle());

  IPv4UDPSocket sender;
  sender.setUDPTarget(IPv4Address("127.0.0.1", port));
  EXPECT_EQ(sender.getUDPTarget().getPort(), port);
  ASSERT_TRUE(sender.send("hello", 5));
  ASSERT_TRUE(waitReadable(receiver.getSocketHandle()));
  EXPECT_EQ(receiver.getAvailableBytes(), 5u);
  char buf[16] = {};
  EXPECT_EQ(receiver.recv(buf, sizeof(buf), false), 5u);
  EXPECT_EQ(std::string(buf, 5), "hello");
  EXPECT_EQ(receiver.getLastDatagramAddress().getAddressAsString(), "127.0.0.1");
  // The sender was never bound by hand; its first send made the system give it a port, and that is
  // the one the receiver must have recorded.
  EXPECT_EQ(receiver.getLastDatagramAddress().getPort(), localPort(sender.getSocketHandle()));
  EXPECT_EQ(receiver.recv(buf, sizeof(buf)), 0);  // nothing more waiting

  // An empty datagram from another sender: 0, but the sender is recorded.
  IPv4UDPSocket other;
  other.setUDPTarget(IPv4Address("127.0.0.1", port));
  ASSERT_TRUE(other.send("", 0));
  ASSERT_TRUE(waitReadable(receiver.getSocketHandle()));
  // The return value cannot tell an empty datagram from none at all; the new sender's port in the
  // next check is the proof that it was taken in.
  EXPECT_EQ(receiver.recv(buf, sizeof(buf), false), 0u);
  EXPECT_EQ(receiver.getLastDatagramAddress().getPort(), localPort(other.getSocketHandle()));
}

TEST(UDPSocket, FullSizeDatagramsArriveWhole) {
  // The largest UDP payloads: 65507 bytes over IPv4, 65527 over IPv6.
  {
    IPv4UDPSocket receiver, sender;
    ASSERT_TRUE(receiver.bind(0, false));
    sender.setUDPTarget(IPv4Address("127.0.0.1", localPort(receiver.getSocketHandle())));
    // An IPv4 packet holds at most 65535 bytes, less 20 for the IP header and 8 for the UDP
    // header: 65507.
    const std::vector<char> data = pattern(65507, 1);
    ASSERT_TRUE(sender.send(data.data(), uint32_t(data.size())));
    ASSERT_TRUE(waitReadable(receiver.getSocketHandle()));
    std::vector<char> buf(65536);
    ASSERT_EQ(receiver.recv(buf.data(), uint32_t(buf.size()), false), data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), buf.begin()));
    // One byte more does not leave.
    const std::vector<char> tooBig(65508, 'x');
    EXPECT_FALSE(sender.send(tooBig.data(), uint32_t(tooBig.size())));
  }
  {
    IPv6UDPSocket receiver, sender;
    ASSERT_TRUE(receiver.bind(0, false));
    sender.setUDPTarget(IPv6Address("::1", localPort(receiver.getSocketHandle())));
    // The IPv6 length field does not count the fixed IP header, so only the 8 bytes of the UDP
    // header come off: 65535 - 8 = 65527.
    const std::vector<char> data = pattern(65527, 2);
    ASSERT_TRUE(sender.send(data.data(), uint32_t(data.size())));
    ASSERT_TRUE(waitReadable(receiver.getSocketHandle()));
    std::vector<char> buf(65536);
    ASSERT_EQ(receiver.recv(buf.data(), uint32_t(buf.size()), false), data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), buf.begin()));
    EXPECT_EQ(receiver.getLastDatagramAddress().getAddressAsString(), "::1");
  }
}

TEST(UDPSocket, DatagramLargerThanBufferIsDroppedNotCut) {
  IPv4UDPSocket receiver, sender;
  ASSERT_TRUE(receiver.bind(0, false));
  sender.setUDPTarget(IPv4Address("127.0.0.1", localPort(receiver.getSocketHandle())));
  const std::vector<char> big = pattern(100, 3);
  ASSERT_TRUE(sender.send(big.data(), 100));
  // Queued behind the large datagram, to show later that dropping one leaves the next intact.
  ASSERT_TRUE(sender.send("ok", 2));

  // The receive buffer is 40 bytes inside a guarded array.
  char area[60];
  std::memset(area, 0x5A, sizeof(area));
  // Bytes 10 to 49 are the buffer, with guards at 0 to 9 and 50 to 59. A receive that wrote past
  // its 40 bytes would change the 0x5A in the upper guard.
  char* buf = area + 10;
  ASSERT_TRUE(waitReadable(receiver.getSocketHandle()));
  EXPECT_EQ(receiver.recv(buf, 40, false), 0u);
  EXPECT_EQ(receiver.getDroppedDatagramCount(), 1u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(area[i], 0x5A);
    EXPECT_EQ(area[50 + i], 0x5A);
  }
  ASSERT_TRUE(waitReadable(receiver.getSocketHandle()));
  EXPECT_EQ(receiver.recv(buf, 40, false), 2u);
  EXPECT_EQ(std::string(buf, 2), "ok");
}

TEST(UDPSocket, ReceivesNothingBeforeBindOrSend) {
  // A handle bound elsewhere and holding a datagram, adopted by a fresh socket object.
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in the zeroed structure is 0, so the system chooses one here too.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
  IPv4UDPSocket sender;
  sender.setUDPTarget(IPv4Address("127.0.0.1", localPort(fd)));
  ASSERT_TRUE(sender.send("x", 1));
  ASSERT_TRUE(waitReadable(fd));

  IPv4UDPSocket adopted(fd);
  char buf[8];
  // The handle is bound and has data, but the object itself has neither bound nor sent, and it
  // goes by its own state: it answers 0 without touching the queue.
  EXPECT_EQ(adopted.recv(buf, sizeof(buf), false), 0u);
  EXPECT_EQ(adopted.getAvailableBytes(), 1u);  // still waiting: nothing was read
  // Once it has sent, it receives.
  adopted.setUDPTarget(IPv4Address("127.0.0.1", localPort(sender.getSocketHandle())));
  ASSERT_TRUE(adopted.send("y", 1));
  // The datagram that arrived before the send is still first in the queue, so x comes out now.
  EXPECT_EQ(adopted.recv(buf, sizeof(buf), false), 1u);
  EXPECT_EQ(buf[0], 'x');
}

TEST(UDPSocket, IPv6SocketReceivesIPv4AsMappedAndIgnoresEmptySenders) {
  IPv6UDPSocket receiver;
  ASSERT_TRUE(receiver.bind(0, false));
  const uint16_t port = localPort(receiver.getSocketHandle());

  IPv4UDPSocket v4sender;
  v4sender.setUDPTarget(IPv4Address("127.0.0.1", port));
  ASSERT_TRUE(v4sender.send("four", 4));
  ASSERT_TRUE(waitReadable(receiver.getSocketHandle()));
  char buf[16];
  EXPECT_EQ(receiver.recv(buf, sizeof(buf), false), 4u);
  // A socket that serves both families shows an IPv4 peer in mapped form, so the text differs from
  // what an IPv4 socket would record for the same sender.
  EXPECT_EQ(receiver.getLastDatagramAddress().getAddressAsString(), "::ffff:127.0.0.1");
  EXPECT_EQ(receiver.getLastDatagramAddress().getPort(), localPort(v4sender.getSocketHandle()));

  // An empty IPv6 datagram leaves the recorded sender as it was.
  IPv6UDPSocket v6sender;
  v6sender.setUDPTarget(IPv6Address("::1", port));
  ASSERT_TRUE(v6sender.send("", 0));
  ASSERT_TRUE(waitReadable(receiver.getSocketHandle()));
  // The wait before this proves the datagram had arrived, so the 0 stands for an empty datagram
  // and not for an early look.
  EXPECT_EQ(receiver.recv(buf, sizeof(buf), false), 0u);
  EXPECT_EQ(receiver.getLastDatagramAddress().getAddressAsString(), "::ffff:127.0.0.1");
}

TEST(UDPSocket, BroadcastOnLoopbackAndSocketOptions) {
  // 127.255.255.255 reaches sockets bound on loopback; the broadcast flag is needed.
  IPv4UDPSocket receiver, sender;
  ASSERT_TRUE(receiver.bind(0, true));
  sender.setUDPTarget(IPv4Address("127.255.255.255", localPort(receiver.getSocketHandle())));
  ASSERT_TRUE(sender.send("bc", 2));
  ASSERT_TRUE(waitReadable(receiver.getSocketHandle()));
  char buf[4];
  EXPECT_EQ(receiver.recv(buf, sizeof(buf), false), 2u);

  int value = 0;
  socklen_t len = sizeof(value);
  ASSERT_EQ(getsockopt(sender.getSocketHandle(), SOL_SOCKET, SO_BROADCAST, &value, &len), 0);
  EXPECT_EQ(value, 1);
  IPv6UDPSocket v6;
  ASSERT_EQ(getsockopt(v6.getSocketHandle(), IPPROTO_IPV6, IPV6_MULTICAST_HOPS, &value, &len), 0);
  EXPECT_EQ(value, 63);
  ASSERT_EQ(getsockopt(v6.getSocketHandle(), IPPROTO_IPV6, IPV6_V6ONLY, &value, &len), 0);
  EXPECT_EQ(value, 0);
  v6.setIPv4ReceptionEnabled(false);
  ASSERT_EQ(getsockopt(v6.getSocketHandle(), IPPROTO_IPV6, IPV6_V6ONLY, &value, &len), 0);
  EXPECT_EQ(value, 1);
  // Loopback carries no multicast, so group delivery is not tried here; joining on a
  // missing interface is quietly nothing.
  v6.joinLinkLocalMulticastGroup(999999);
}

TEST(UDPSocket, BindUsesLowSixteenBitsAndRestoreRebinds) {
  uint16_t freePort;
  {
    IPv4UDPSocket probe;
    ASSERT_TRUE(probe.bind(0, false));
    // Read inside the block: the probe is closed at its end, which frees the port for the bind
    // below.
    freePort = localPort(probe.getSocketHandle());
  }
  IPv4UDPSocket s;
  // Only the low 16 bits count: with a free port of 40000 the argument is 105536, and 105536 -
  // 65536 gives 40000 again.
  ASSERT_TRUE(s.bind(65536 + freePort, false));
  EXPECT_EQ(localPort(s.getSocketHandle()), freePort);
  // Set before the restore, so that the check of SO_RCVBUF below can tell whether the rebuilt
  // socket was given the size again.
  ASSERT_TRUE(s.setReceiveBufferSize(65536));
  ASSERT_TRUE(s.restore());
  EXPECT_EQ(localPort(s.getSocketHandle()), freePort);
  int rcvbuf = 0;
  socklen_t len = sizeof(rcvbuf);
  ASSERT_EQ(getsockopt(s.getSocketHandle(), SOL_SOCKET, SO_RCVBUF, &rcvbuf, &len), 0);
  EXPECT_GE(rcvbuf, 65536);  // the system doubles what it is given
  // And it still receives after the rebuild.
  IPv4UDPSocket sender;
  sender.setUDPTarget(IPv4Address("127.0.0.1", freePort));
  ASSERT_TRUE(sender.send("r", 1));
  ASSERT_TRUE(waitReadable(s.getSocketHandle()));
  char c;
  EXPECT_EQ(s.recv(&c, 1, false), 1u);
}

TYPED_TEST(TcpTest, ConnectAcceptAndPeerAddress) {
  Connection<TypeParam> c;
  ASSERT_TRUE(c.open());
  EXPECT_EQ(c.peer.getPort(), localPort(c.client->getSocketHandle()));
  // Only the address text is compared, so the port passed to loopback does not matter.
  EXPECT_EQ(c.peer.getAddressAsString(), TypeParam::loopback(0).getAddressAsString());

  // The accepted socket is blocking and reads exactly into the caller's room.
  ASSERT_TRUE(c.client->send("0123456789", 10));
  char area[16];
  std::memset(area, '#', sizeof(area));
  EXPECT_EQ(c.server->recv(area, 4, true), 4u);
  // Four bytes were asked for, so the # marks from index 4 on must be untouched although ten bytes
  // were sent; the other six stay in the socket for the next check.
  EXPECT_EQ(std::string(area, 8), "0123####");
  ASSERT_TRUE(waitReadable(c.server->getSocketHandle()));
  EXPECT_EQ(c.server->getAvailableBytes(), 6u);
  EXPECT_TRUE(c.client->send("", 0));
}

TYPED_TEST(TcpTest, LargeTransfersBothWaysLoseNothing) {
  Connection<TypeParam> c;
  ASSERT_TRUE(c.open());
  const size_t size = 8 * 1024 * 1024 + 13;
  const std::vector<char> up = pattern(size, 10);
  const std::vector<char> down = pattern(size, 11);
  // Each flag is written by one thread and read only after that thread has been joined, so neither
  // needs a lock.
  bool upSent = false, downSent = false;
  // Both directions at once: each blocking send needs the other side to read.
  std::thread upThread([&] { upSent = c.client->send(up.data(), uint32_t(up.size())); });
  std::thread downThread([&] { downSent = c.server->send(down.data(), uint32_t(down.size())); });
  std::vector<char> gotUp, gotDown;
  std::vector<char> buf(100000);
  const auto start = std::chrono::steady_clock::now();
  while ((gotUp.size() < size || gotDown.size() < size) && elapsedMs(start) < HANG_GUARD_MS) {
    // Both directions share one buffer, so the bytes of the first receive have to be appended
    // before the second receive overwrites them.
    uint32_t n = c.server->recv(buf.data(), uint32_t(buf.size()), false);
    gotUp.insert(gotUp.end(), buf.begin(), buf.begin() + n);
    uint32_t m = c.client->recv(buf.data(), uint32_t(buf.size()), false);
    gotDown.insert(gotDown.end(), buf.begin(), buf.begin() + m);
    if (n == 0 && m == 0) {
      // Waits only when neither side had data, and on both handles at once, so that a pause in one
      // direction does not hold up the other.
      pollfd p[2] = {{c.server->getSocketHandle(), POLLIN, 0},
                     {c.client->getSocketHandle(), POLLIN, 0}};
      poll(p, 2, 100);
    }
  }
  upThread.join();
  downThread.join();
  EXPECT_TRUE(upSent);
  EXPECT_TRUE(downSent);
  EXPECT_TRUE(gotUp == up);
  EXPECT_TRUE(gotDown == down);
}

TYPED_TEST(TcpTest, AcceptAndConnectKeepTheirTimeOuts) {
  typename TypeParam::Tcp listener;
  ASSERT_TRUE(listener.bind(0, false));
  ASSERT_TRUE(listener.listen(0));
  const uint16_t port = localPort(listener.getSocketHandle());

  // Time-outs are kept to the full length; the upper bounds only tell a time-out taken for
  // "forever" (or a far longer one) from a kept one. How fast the calls that need not wait
  // return: IPSocketBench.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(listener.accept(0, nullptr), nullptr);
  EXPECT_LT(elapsedMs(start), 10000);
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(listener.accept(150, nullptr), nullptr);
  // The bound is 10 ms below the time-out to allow for the coarseness of timers and clocks.
  EXPECT_GE(elapsedMs(start), 140);
  EXPECT_LT(elapsedMs(start), 10000);

  // A backlog of 0 holds one pending connection; the next one is never answered.
  typename TypeParam::Tcp first, second;
  // Succeeds although accept is never called for it; it stays pending and so fills the backlog for
  // the second client.
  ASSERT_TRUE(first.connect(TypeParam::loopback(port), HANG_GUARD_MS));
  start = std::chrono::steady_clock::now();
  EXPECT_FALSE(second.connect(TypeParam::loopback(port), 250));
  const double waited = elapsedMs(start);
  EXPECT_GE(waited, 240);
  EXPECT_LT(waited, 10000);

  // A refused connection fails without waiting for its time-out.
  typename TypeParam::Tcp refused;
  const uint16_t closedPort = freeTcpPort();
  start = std::chrono::steady_clock::now();
  // The time-out is twice the bound checked below, so a connect that waited it out could not pass.
  EXPECT_FALSE(refused.connect(TypeParam::loopback(closedPort), 60000));
  EXPECT_LT(elapsedMs(start), 30000);
}

TYPED_TEST(TcpTest, ClosedPeerReadsAsNothingAndSendFailsWithoutSignal) {
  Connection<TypeParam> c;
  ASSERT_TRUE(c.open());
  // Destroying the accepted socket closes its end; the client then sees the end of the stream,
  // which is what makes its handle readable.
  c.server.reset();
  ASSERT_TRUE(waitReadable(c.client->getSocketHandle()));
  char buf[8];
  EXPECT_EQ(c.client->recv(buf, sizeof(buf), false), 0u);
  EXPECT_EQ(c.client->recv(buf, sizeof(buf), true), 0u);  // end of stream does not block

  // The first send may still leave (the peer answers it with a reset); soon one fails.
  bool failed = false;
  const auto start = std::chrono::steady_clock::now();
  while (!failed && elapsedMs(start) < HANG_GUARD_MS) {
    failed = !c.client->send("data", 4);
  }
  EXPECT_TRUE(failed);
}

TEST(TcpRestore, BrokenConnectionReconnectsToTheRememberedPeer) {
  Connection<V4> c;
  ASSERT_TRUE(c.open());
  // Break the client's connection: its handle now refers to a fresh, unconnected socket,
  // which answers a receive with ENOTCONN.
  const int fresh = socket(AF_INET, SOCK_STREAM, 0);
  // dup2 closes the old connection and puts the new socket under the same number, so the client
  // object still holds a valid handle and learns of the change only when a call fails.
  ASSERT_EQ(dup2(fresh, c.client->getSocketHandle()), c.client->getSocketHandle());
  close(fresh);

  char buf[16];
  // The receive fails, the socket is rebuilt and connected again, and the repeated receive finds
  // nothing yet: hence 0 and not an error the caller would see.
  EXPECT_EQ(c.client->recv(buf, sizeof(buf), false), 0u);
  // The first connection was already taken in open(), so whatever is pending here is the client's
  // own reconnect.
  std::unique_ptr<IPv4TCPSocket> again(c.listener->accept(2000, nullptr));
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(again->send("again", 5));
  EXPECT_EQ(std::string(receiveAll(*c.client, 5).data(), 5), "again");
}

TEST(TcpRestore, ListenerRebindsBeforeListening) {
  const uint16_t port = freeTcpPort();
  IPv6TCPSocket listener;
  ASSERT_TRUE(listener.bind(port, false));
  ASSERT_TRUE(listener.listen(2));
  ASSERT_TRUE(listener.restore());
  EXPECT_EQ(localPort(listener.getSocketHandle()), port);
  // Still takes IPv4 clients after the rebuild.
  IPv4TCPSocket client;
  // An IPv4 client can only get through if the rebuilt IPv6 socket takes both families again, so
  // this also checks that the setting outlived the restore.
  ASSERT_TRUE(client.connect(IPv4Address("127.0.0.1", port), 2000));
  IPv6Address peer;
  std::unique_ptr<IPv6TCPSocket> server(listener.accept(2000, &peer));
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(peer.getAddressAsString(), "::ffff:127.0.0.1");
}

TEST(TcpRestore, NeverConnectedSocketRestoresEachTimeAndAnswersZero) {
  IPv4TCPSocket s;
  char buf[4];
  // Restored into a fresh unconnected socket, the repeat fails again (reported): 0.
  testing::internal::CaptureStdout();
  EXPECT_EQ(s.recv(buf, sizeof(buf), false), 0u);
  // 107 is ENOTCONN on Linux, the answer to a receive on a TCP socket without a connection.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("errno: 107"), std::string::npos);
  EXPECT_TRUE(s.tryRestoreOnce());  // the restore succeeded, so restoring goes on
  EXPECT_EQ(s.recv(buf, sizeof(buf), false), 0u);
  EXPECT_NE(s.getSocketHandle(), -1);
}

TEST(TcpRestore, FailedRestoreEndsRestoring) {
  Connection<V4> c;
  ASSERT_TRUE(c.open());
  const uint16_t port = c.port;
  // Both have to be gone before the receive below: with the listener still open the reconnect
  // would succeed and the failure path would not be reached.
  c.listener.reset();  // nobody to reconnect to
  c.server.reset();
  const int fresh = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(dup2(fresh, c.client->getSocketHandle()), c.client->getSocketHandle());
  close(fresh);
  char buf[4];
  EXPECT_EQ(c.client->recv(buf, sizeof(buf), false), 0u);  // restore refused

  // A listener is back, but the socket no longer tries (and says nothing about it).
  IPv4TCPSocket listener;
  ASSERT_TRUE(listener.bind(port, false));
  ASSERT_TRUE(listener.listen(2));
  testing::internal::CaptureStdout();
  EXPECT_EQ(c.client->recv(buf, sizeof(buf), false), 0u);
  // No output means the call ended without a new attempt and without reporting an error.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(c.client->send("x", 1));
  EXPECT_FALSE(c.client->tryRestoreOnce());
  // Nothing pending after 100 ms shows that none of the three calls above tried to connect,
  // although the remembered port would answer now.
  EXPECT_EQ(listener.accept(100, nullptr), nullptr);
}

TEST(SocketFunctions, ConnectsToTheFirstAddressThatAnswers) {
  IPv6TCPSocket listener;
  ASSERT_TRUE(listener.bind(0, false));
  ASSERT_TRUE(listener.listen(2));
  const uint16_t closedPort = freeTcpPort();
  IPv4Address refused("127.0.0.1", closedPort);
  IPv6Address open("::1", localPort(listener.getSocketHandle()));
  // The refused address stands first, so a result at all shows that the helper went on to the next
  // one. The list only points to the addresses, which stay with the test, while the returned
  // socket belongs to the caller.
  std::unique_ptr<ASocket> s(connectSocketForAddressList({&refused, &open}, 1000));
  ASSERT_NE(s, nullptr);
  // The class of the returned socket follows the family of the address that answered.
  EXPECT_NE(dynamic_cast<IPv6TCPSocket*>(s.get()), nullptr);
  std::unique_ptr<IPv6TCPSocket> server(listener.accept(1000, nullptr));
  ASSERT_NE(server, nullptr);
  ASSERT_TRUE(s->send("hi", 2));
  EXPECT_EQ(std::string(receiveAll(*server, 2).data(), 2), "hi");

  EXPECT_EQ(connectSocketForAddressList({}, 100), nullptr);
  // With an empty list, or when no address answers, the result is null.
  EXPECT_EQ(connectSocketForAddressList({&refused}, 100), nullptr);
}

TEST(SocketFunctions, LookupsFillThePort) {
  std::list<IIPAddress*> found = queryIPAddressesForHostName("localhost", 8080);
  ASSERT_FALSE(found.empty());
  bool loopback = false;
  // The list holds plain pointers that the caller has to delete, so each address is freed once it
  // has been checked.
  for (IIPAddress* a : found) {
    EXPECT_EQ(a->getPort(), 8080);
    const std::string text = a->getAddressAsString();
    // Either family will do, because it depends on the system's configuration which addresses
    // localhost stands for.
    loopback = loopback || text == "127.0.0.1" || text == "::1";
    delete a;
  }
  EXPECT_TRUE(loopback);
  // A numeric address is accepted in place of a host name and keeps its family. The earlier
  // pointers have been deleted, so the list may be overwritten.
  found = queryIPAddressesForHostName("::1", 1);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.front()->getIPVersion(), IIPAddress::IPV6);
  for (IIPAddress* a : found) delete a;
  EXPECT_TRUE(queryIPAddressesForHostName("", 1).empty());

  const std::list<IPv4Address> broadcast = queryIPv4BroadcastAdresses(4000);
  // Needs at least one interface with an IPv4 broadcast address on the machine that runs the test.
  ASSERT_FALSE(broadcast.empty());
  for (const IPv4Address& a : broadcast) EXPECT_EQ(a.getPort(), 4000);
}
