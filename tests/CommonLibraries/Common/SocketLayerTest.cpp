/*
 * Runs the socket layer on real loopback sockets, from address text through UDP and TCP to the
 * reporting of system errors. Servers bind to port 0 and read the port the system chose with
 * GetSocketPort, which then becomes the peer's target, so parallel runs do not collide; the test
 * of port wrapping alone needs a fixed number. Closer owns the sockets for the length of a scope,
 * and waitReadable stands between a send and the read that expects its bytes. Results follow one
 * pattern: a read gives -1 when nothing waits and 0 for an empty datagram or the end of a stream.
 */
#include "SocketLayer.h"
#include "SocketSupport.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>

#include <cerrno>
#include <cstring>
#include <string>

// Peers are on loopback; every address text is checked against inet_pton/inet_ntop.

namespace {

// With one descriptor, poll gives 1 when it is ready, 0 on timeout and -1 on error, so the last
// two both count as failure. A hang-up also makes it ready, so true does not promise bytes.
bool waitReadable(ASocket* s) {
  pollfd p{s->getSocketHandle(), POLLIN, 0};
  return poll(&p, 1, HANG_GUARD_MS) == 1;
}

// Closes the socket on scope exit, also when a failed ASSERT returns early. A test that closes the
// socket itself must set s to nullptr afterwards, or it would be closed twice.
struct Closer {
  ASocket* s;
  ~Closer() {
    if (s != nullptr) CloseSocket(s);
  }
};

}  // namespace

TEST(SocketLayerText, Ipv6TextAgreesWithTheSystem) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"FF02::1", true},
      {"::1", true},
      {"2001:db8:0:1:2:3:4:5", true},  // eight blocks, no "::"
      {"fe80::1:2", true},
      {"::", true},
      {"::ffff:10.1.2.3", true},
      {"FF02::1::2", false},
      {"12345::1", false},
      {"1:2:3:4:5:6:7:8:9", false},
      {"fe80::1%eth0", false},
      {"hello", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    in6_addr ours;
    // The pattern makes the check for rejected text meaningful: a failed parse has to write the
    // all-zero address, not merely leave the memory alone.
    std::memset(&ours, 0xAB, sizeof(ours));
    ASSERT_EQ(hlp_string2ipv6(c.text, ours), c.valid);
    in6_addr system;
    if (!c.valid) {
      EXPECT_TRUE(IN6_IS_ADDR_UNSPECIFIED(&ours));
      continue;
    }
    ASSERT_EQ(inet_pton(AF_INET6, c.text, &system), 1);
    EXPECT_EQ(std::memcmp(&ours, &system, sizeof(ours)), 0);
    // The long form reads back to the same address.
    const std::string text = hlp_ipv62string(ours);
    // Eight blocks of four hex digits plus seven colons: 32 + 7 = 39. Zeros are not shortened, so
    // the text is compared through inet_pton rather than with the system's own short form.
    EXPECT_EQ(text.size(), 39u);
    in6_addr back;
    ASSERT_EQ(inet_pton(AF_INET6, text.c_str(), &back), 1);
    EXPECT_EQ(std::memcmp(&back, &system, sizeof(back)), 0);
  }
  in6_addr loopback = in6addr_loopback;
  EXPECT_EQ(hlp_ipv62string(loopback), "0000:0000:0000:0000:0000:0000:0000:0001");
  in6_addr group;
  ASSERT_TRUE(hlp_string2ipv6("FF02::1", group));
  EXPECT_EQ(hlp_ipv62string(group), "FF02:0000:0000:0000:0000:0000:0000:0001");
}

TEST(SocketLayerText, Ipv4AndHexForms) {
  in_addr a;
  ASSERT_EQ(inet_pton(AF_INET, "192.168.10.255", &a), 1);
  EXPECT_EQ(hlp_ipv42string(a), "192.168.10.255");
  char system[INET_ADDRSTRLEN];
  EXPECT_EQ(hlp_ipv42string(a), inet_ntop(AF_INET, &a, system, sizeof(system)));
  EXPECT_EQ(hlp_byte2hex(0x0A), "0A");
  EXPECT_EQ(hlp_byte2hex(0xFF), "FF");
  EXPECT_EQ(hlp_hex2byte("fF"), 0xFFu);
  // More than two digits are taken: 0x1A2 is 418, beyond one byte, so the result type must be
  // wider than the name suggests.
  EXPECT_EQ(hlp_hex2byte("1a2"), 0x1A2u);
  EXPECT_EQ(hlp_hex2byte(""), 0u);
  // One bad digit discards the whole text instead of keeping the 1. As empty text gives 0 too, a
  // result of 0 does not tell bad input from a real zero.
  EXPECT_EQ(hlp_hex2byte("1G"), 0u);
}

TEST(SocketLayerUdp, RoundTripsOnBothLoopbacks) {
  struct Case {
    bool v6;
    const char* loopback;
  };
  for (const Case c : {Case{false, "127.0.0.1"}, Case{true, "::1"}}) {
    SCOPED_TRACE(c.loopback);
    Closer receiver{c.v6 ? CreateIpv6UDPSocket(false) : CreateIpv4UDPSocket(true)};
    Closer sender{c.v6 ? CreateIpv6UDPSocket(false) : CreateIpv4UDPSocket(true)};
    ASSERT_NE(receiver.s, nullptr);
    ASSERT_NE(sender.s, nullptr);
    ASSERT_EQ(BindSocket(receiver.s, 0), 0);
    ASSERT_EQ(SetSocketBuffer(receiver.s, 1 << 16, 1 << 16), 0);
    const int port = GetSocketPort(receiver.s);
    ASSERT_GT(port, 0);
    char buf[64];
    EXPECT_EQ(RecvData(receiver.s, buf, sizeof(buf), false), -1);  // nothing waits

    ASSERT_EQ(SetUDPSocketTarget(sender.s, c.loopback, port), 0);
    EXPECT_EQ(hlp_send(sender.s, "one", 3), 3);
    EXPECT_EQ(hlp_send(sender.s, "", 0), 0);
    ASSERT_TRUE(waitReadable(receiver.s));
    EXPECT_EQ(RecvData(receiver.s, buf, sizeof(buf), false), 3);  // one datagram per call
    EXPECT_EQ(std::string(buf, 3), "one");
    ASSERT_TRUE(waitReadable(receiver.s));
    EXPECT_EQ(RecvData(receiver.s, buf, sizeof(buf), false), 0);  // the empty one
    EXPECT_EQ(RecvData(receiver.s, buf, sizeof(buf), false), -1);

    // The receiver remembers who sent the last datagram it read, and the failed read just above
    // does not clear that. IPv6 senders come in the long form, so compare them with that and not
    // with "::1".
    const std::string sender4 = c.v6 ? "0000:0000:0000:0000:0000:0000:0000:0001" : "127.0.0.1";
    EXPECT_EQ(GetLastDatagramIp(receiver.s), sender4);
    EXPECT_EQ(GetLastDatagramPort(receiver.s), GetSocketPort(sender.s));
  }
}

TEST(SocketLayerUdp, BadTargetTextSendsNothing) {
  Closer receiver{CreateIpv4UDPSocket(false)};
  Closer sender{CreateIpv4UDPSocket(true)};
  ASSERT_EQ(BindSocket(receiver.s, 0), 0);
  const int port = GetSocketPort(receiver.s);
  ASSERT_EQ(SetUDPSocketTarget(sender.s, "127.0.0.1", port), 0);
  // A typo after a good target: refused, and the old target is not used either.
  for (const char* bad : {"127.0.0.256", "localhost", "", "::1"}) {
    SCOPED_TRACE(bad);
    // Only numeric text of the socket's own family is taken: 256 exceeds an octet, a host name is
    // not looked up, and "::1" does not fit an IPv4 socket.
    EXPECT_EQ(SetUDPSocketTarget(sender.s, bad, port), -1);
    EXPECT_EQ(hlp_send(sender.s, "x", 1), -1);
  }
  ASSERT_EQ(SetUDPSocketTarget(sender.s, "127.0.0.1", port), 0);
  EXPECT_EQ(hlp_send(sender.s, "y", 1), 1);
  ASSERT_TRUE(waitReadable(receiver.s));
  char buf[8];
  // Had one of the four "x" gone out, it would be queued ahead of "y" or show up in the read after
  // it.
  ASSERT_EQ(RecvData(receiver.s, buf, sizeof(buf), false), 1);
  EXPECT_EQ(buf[0], 'y');
  EXPECT_EQ(RecvData(receiver.s, buf, sizeof(buf), false), -1);

  Closer v6{CreateIpv6UDPSocket(false)};
  EXPECT_EQ(SetUDPSocketTarget(v6.s, "127.0.0.1", port), -1);
  EXPECT_EQ(hlp_send(v6.s, "x", 1), -1);
}

TEST(SocketLayerUdp, BindTakesTheLowSixteenBitsOfThePort) {
  Closer s{CreateIpv4UDPSocket(true)};
  Closer probe{CreateIpv4UDPSocket(true)};
  // The probe finds out whether the port is free, so that a busy port skips the test instead of
  // failing it. It must be closed before the real bind, which wants the same port.
  if (BindSocket(probe.s, 5327) != 0) {
    GTEST_SKIP() << "UDP port 5327 is in use on this machine";
  }
  CloseSocket(probe.s);
  probe.s = nullptr;
  // 70863 - 65536 = 5327, the port the probe has just released.
  ASSERT_EQ(BindSocket(s.s, 70863), 0);
  EXPECT_EQ(GetSocketPort(s.s), 5327);
}

TEST(SocketLayerUdp, Ipv6GroupsByName) {
  Closer s{CreateIpv6UDPSocket(true)};
  ASSERT_NE(s.s, nullptr);
  EXPECT_EQ(AddIpv6MulticastMembership(s.s, "not-a-group"), -1);
  Closer v4{CreateIpv4UDPSocket(true)};
  EXPECT_EQ(AddIpv6MulticastMembership(v4.s, "FF02::1"), -1);
  // Joining needs a multicast-capable interface; loopback alone may have none.
  if (AddIpv6MulticastMembership(s.s, "FF02::1:3") != 0) {
    GTEST_SKIP() << "no IPv6 multicast interface on this machine";
  }
  // A group can be left only by a socket that has joined it, so this also confirms the join above.
  EXPECT_EQ(DropIpv6MulticastMembership(s.s, "FF02::1:3"), 0);
}

TEST(SocketLayerTcp, StreamsStringsAndAddresses) {
  Closer listener{CreateIpv6TCPSocket(true)};
  ASSERT_NE(listener.s, nullptr);
  ASSERT_EQ(BindSocket(listener.s, 0), 0);
  ASSERT_EQ(ListenSocket(listener.s, 2), 0);
  const int port = GetSocketPort(listener.s);
  // Here -1 returns at once; it does not mean an endless wait as it does for poll.
  EXPECT_EQ(AcceptSocket(listener.s, -1), nullptr);  // nobody waits

  Closer client{CreateIpv4TCPSocket()};
  EXPECT_EQ(GetLastDatagramIp(client.s), "-1");  // unconnected stream socket
  EXPECT_EQ(GetSocketRemotePort(client.s), -1);
  // Bad address text fails without spoiling the socket: the next line connects the same one.
  EXPECT_EQ(ConnectSocket(client.s, "127.0.0.x", port), -1);
  ASSERT_EQ(ConnectSocketWithTimeout(client.s, "127.0.0.1", port, 2, 0), 0);
  EXPECT_TRUE(isTCPSocketReadyToWrite(client.s));
  Closer server{AcceptSocket(listener.s, 2000)};
  ASSERT_NE(server.s, nullptr);
  EXPECT_EQ(GetSocketRemoteIp(client.s), "127.0.0.1");
  EXPECT_EQ(GetLastDatagramPort(client.s), port);
  EXPECT_EQ(GetSocketRemoteIp(server.s), "0000:0000:0000:0000:0000:FFFF:7F00:0001");

  // The terminating zero is sent and counted: 2 + 1 = 3, then 3 + 1 = 4. SendData adds none, so
  // "fg" stays 2.
  ASSERT_EQ(SendString(client.s, "ab"), 3);
  ASSERT_EQ(SendString(client.s, "cde"), 4);
  ASSERT_EQ(SendData(client.s, "fg", 2), 2);
  char buf[16];
  ASSERT_TRUE(waitReadable(server.s));
  // The peek leaves the bytes; strings come one at a time, the tail without its zero.
  EXPECT_GT(RecvData(server.s, buf, 1, true), 0);
  EXPECT_EQ(buf[0], 'a');
  std::string got;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(waitReadable(server.s));
    std::unique_ptr<std::string> part = RecvString(server.s);
    ASSERT_NE(part, nullptr);
    got += *part + "|";
  }
  // The zero stays inside each received part, so the expected text needs its explicit length of
  // 12; without it the literal would end after "ab".
  EXPECT_EQ(got, std::string("ab\0|cde\0|fg|", 12));
  EXPECT_EQ(RecvString(server.s), nullptr);

  ASSERT_EQ(SetSocketBlocking(server.s, false), 0);
  EXPECT_EQ(RecvData(server.s, buf, sizeof(buf), false), -1);  // nothing waits
  testing::internal::CaptureStdout();
  EXPECT_EQ(SetUDPSocketTarget(server.s, "127.0.0.1", port), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Override\n");
  EXPECT_EQ(CloseSocket(client.s), 0);
  client.s = nullptr;
  // Blocking again, so that the read waits for the peer's close to arrive instead of giving -1 if
  // it comes a moment early.
  ASSERT_EQ(SetSocketBlocking(server.s, true), 0);
  EXPECT_EQ(RecvData(server.s, buf, sizeof(buf), false), 0);  // end of stream
}

TEST(SocketLayerTcp, ListConnectsToTheFirstThatAnswers) {
  Closer listener{CreateIpv4TCPSocket()};
  ASSERT_EQ(SetSocketAddressReusable(listener.s), 0);
  ASSERT_EQ(BindSocket(listener.s, 0), 0);
  ASSERT_EQ(ListenSocket(listener.s, 2), 0);
  const int port = GetSocketPort(listener.s);
  // The entries are tried in order: the unreadable one is passed over, the second is refused, the
  // third connects. The remote address below shows which one won.
  const std::vector<IpAddress> list = {{"bad text", false}, {"::1", true}, {"127.0.0.1", false}};
  // ::1 at the listener's port has nobody (the listener is IPv4 only).
  Closer s{CreateTCPSocketFromList(list, port, 1, 0)};
  ASSERT_NE(s.s, nullptr);
  EXPECT_EQ(GetSocketRemoteIp(s.s), "127.0.0.1");
  EXPECT_EQ(CreateTCPSocketFromList({{"::1", true}}, port, 1, 0), nullptr);

  const std::vector<IpAddress> found = queryIpAddressList("localhost");
  ASSERT_FALSE(found.empty());
  for (const IpAddress& a : found) {
    in6_addr v6;
    in_addr v4;
    // The flag must match the text: inet_pton gives 1 only if the address parses in the family
    // that isIpv6 names. The casts give both branches of the conditional one pointer type.
    EXPECT_EQ(inet_pton(a.isIpv6 ? AF_INET6 : AF_INET, a.address.c_str(),
                        a.isIpv6 ? static_cast<void*>(&v6) : static_cast<void*>(&v4)),
              1)
        << a.address;
  }
  EXPECT_EQ(queryHostName({"not an address", false}), "");
}

TEST(SocketErrorReport, RepeatedSystemErrorIsReportedOnce) {
  testing::internal::CaptureStdout();
  for (int i = 0; i < 1000; ++i) {
    // Set anew in each round because the handler reads errno; it must also leave it unchanged, so
    // that a caller can still act on it after reporting.
    errno = EHOSTDOWN;
    handleErrorMessage(nullptr);
    EXPECT_EQ(errno, EHOSTDOWN);
  }
  const std::string out = testing::internal::GetCapturedStdout();
  // Equal positions mean at most one report, but they are also equal when there is none; the
  // search for the number (EHOSTDOWN is 112 on Linux) proves that one was printed.
  EXPECT_EQ(out.find("socket error"), out.rfind("socket error"));  // one report in 10 s
  EXPECT_NE(out.find("errno: 112"), std::string::npos);
}

TEST(SocketLayerTcp, SendToAPeerThatStoppedReadingGivesUp) {
  Closer listener{CreateIpv4TCPSocket()};
  ASSERT_EQ(BindSocket(listener.s, 0), 0);
  ASSERT_EQ(ListenSocket(listener.s, 2), 0);
  Closer client{CreateIpv4TCPSocket()};
  ASSERT_EQ(SetSocketBuffer(client.s, 4096, 4096), 0);
  ASSERT_EQ(ConnectSocketWithTimeout(client.s, "127.0.0.1", GetSocketPort(listener.s), 2, 0), 0);
  Closer server{AcceptSocket(listener.s, 2000)};
  ASSERT_NE(server.s, nullptr);
  // Without a timeout a blocking send would wait forever here, since the server stays open but
  // takes nothing.
  ASSERT_EQ(SetSocketSendTimeout(client.s, 50), 0);
  // Far more than both buffers hold; the server never reads.
  const std::string block(1 << 22, 'x');
  testing::internal::CaptureStdout();
  // The block is 4194304 bytes against buffers requested at 4096. Some of it has already gone into
  // them, so -1 does not mean that nothing was sent.
  EXPECT_EQ(hlp_send(client.s, block.data(), int(block.size())), -1);
  testing::internal::GetCapturedStdout();
}
