// One followed sender on a shared UDP port; the others are dropped while it is live. Peers are
// real sockets on loopback; time is the test clock.
#include "SingleSenderFilter.h"
#include "SocketLayer.h"
#include "Timing.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <string>
#include <vector>

namespace {

struct Closer {
  ASocket* s;
  ~Closer() {
    if (s != nullptr) CloseSocket(s);
  }
};

bool waitReadable(ASocket* s) {
  pollfd p{s->getSocketHandle(), POLLIN, 0};
  return poll(&p, 1, HANG_GUARD_MS) == 1;
}

}  // namespace

TEST(SingleSenderFilter, FollowsOneSenderUntilItFallsSilent) {
  setTestClock(10.0);
  SingleSenderFilter f;
  EXPECT_EQ(f.describe(), "no sender");
  EXPECT_TRUE(f.accept("10.0.0.1", 4000));
  EXPECT_FALSE(f.accept("10.0.0.2", 4000));
  EXPECT_FALSE(f.accept("10.0.0.1", 4001));  // another port is another sender
  advanceTestClock(0.9);
  EXPECT_TRUE(f.accept("10.0.0.1", 4000));  // heard again: the hold starts anew
  advanceTestClock(0.9);
  EXPECT_FALSE(f.accept("10.0.0.2", 4000));
  EXPECT_EQ(f.describe(), "from 10.0.0.1:4000, 3 datagrams of other senders ignored");
  advanceTestClock(1.0);
  EXPECT_FALSE(f.isSenderLive());
  EXPECT_TRUE(f.accept("::1", 5000));  // silent for the hold time: the next one is taken
  EXPECT_EQ(f.getSenderAddress(), "::1");
  EXPECT_EQ(f.describe(), "from [::1]:5000, 3 datagrams of other senders ignored");
  EXPECT_FALSE(f.accept("10.0.0.1", 4000));
  f.reset();
  EXPECT_TRUE(f.accept("10.0.0.1", 4000));
  clearTestClock();
}

TEST(SingleSenderFilter, ReadsOnlyTheFollowedSenderAndBoundsTheFrame) {
  setTestClock(5.0);
  ASocket* rx = CreateIpv4UDPSocket(false);
  ASocket* a = CreateIpv4UDPSocket(false);
  ASocket* b = CreateIpv4UDPSocket(false);
  Closer c1{rx}, c2{a}, c3{b};
  ASSERT_TRUE(rx && a && b);
  ASSERT_EQ(BindSocket(rx, 0), 0);
  const int port = GetSocketPort(rx);
  ASSERT_EQ(SetUDPSocketTarget(a, "127.0.0.1", port), 0);
  ASSERT_EQ(SetUDPSocketTarget(b, "127.0.0.1", port), 0);

  const std::string big(1000, 'a');
  ASSERT_EQ(hlp_send(a, big.data(), int(big.size())), 1000);
  ASSERT_EQ(hlp_send(b, "bbbb", 4), 4);
  ASSERT_EQ(hlp_send(a, "", 0), 0);  // empty: read, not handed on
  for (int i = 0; i < 3; ++i) ASSERT_EQ(hlp_send(a, big.data(), int(big.size())), 1000);
  ASSERT_TRUE(waitReadable(rx));

  // A budget of 1500 bytes: the followed sender's datagrams stop a frame once 1500 bytes are
  // spent (1000 + 1000); the other sender's datagram and the empty one cost nothing of it.
  SingleSenderFilter f(1.0, 1500);
  std::vector<std::string> got;
  char buf[2048];
  auto collect = [&](const char* d, int n) { got.emplace_back(d, size_t(n)); };
  EXPECT_EQ(f.receive(rx, buf, sizeof(buf), collect), 2);
  EXPECT_EQ(f.getDroppedCount(), 1u);
  int frames = 1;
  while (got.size() < 4 && frames < 10) {
    f.receive(rx, buf, sizeof(buf), collect);
    ++frames;
  }
  EXPECT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], big);
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(f.getSenderAddress(), "127.0.0.1");
  EXPECT_EQ(f.getSenderPort(), GetSocketPort(a));
  clearTestClock();
}

// Three senders flood the port while the followed one sends now and then: the kernel filter
// keeps the flood out of the socket's queue, so none of the followed sender's datagrams is
// lost and none of the flood is handed on. Once the followed sender falls silent, the filter
// goes, and only a sender whose datagram the caller's check finds sound is taken.
TEST(SingleSenderFilter, AFloodNeitherCrowdsOutNorTakesOverTheFollowedSender) {
  setTestClock(5.0);
  ASocket* rx = CreateIpv4UDPSocket(false);
  ASocket* real = CreateIpv4UDPSocket(false);
  Closer c1{rx}, c2{real};
  ASSERT_TRUE(rx && real);
  ASSERT_EQ(BindSocket(rx, 0), 0);
  const int port = GetSocketPort(rx);
  ASSERT_EQ(SetUDPSocketTarget(real, "127.0.0.1", port), 0);
  ASocket* flooders[3] = {CreateIpv4UDPSocket(false), CreateIpv4UDPSocket(false),
                          CreateIpv4UDPSocket(false)};
  Closer c3{flooders[0]}, c4{flooders[1]}, c5{flooders[2]};
  for (ASocket* s : flooders) {
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(SetUDPSocketTarget(s, "127.0.0.1", port), 0);
  }
  SingleSenderFilter f(0.5);
  std::vector<std::string> got;
  char buf[2048];
  auto collect = [&](const char* d, int n) { got.emplace_back(d, size_t(n)); };
  auto sound = [](const char* d, int n) { return n >= 4 && std::string(d, 4) != "junk"; };
  // Updates until `count` datagrams were handed on in all (a hang guard of 1000 frames).
  auto receiveUntil = [&](size_t count) {
    for (int frame = 0; frame < 1000 && got.size() < count; ++frame)
      f.receive(rx, buf, sizeof(buf), collect, sound);
    return got.size() >= count;
  };

  ASSERT_EQ(hlp_send(real, "real0", 5), 5);
  ASSERT_TRUE(waitReadable(rx));
  ASSERT_TRUE(receiveUntil(1));
  EXPECT_TRUE(f.isKernelFilterOn());
  const std::string flood(200, 'x');
  for (int round = 1; round <= 10; ++round) {
    for (int i = 0; i < 3000; ++i) hlp_send(flooders[i % 3], flood.data(), int(flood.size()));
    const std::string mine = "real" + std::to_string(round);
    ASSERT_EQ(hlp_send(real, mine.data(), int(mine.size())), int(mine.size()));
    ASSERT_TRUE(receiveUntil(size_t(round + 1))) << "round " << round;
    advanceTestClock(0.1);
  }
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], "real" + std::to_string(i));
  EXPECT_EQ(f.getSenderPort(), GetSocketPort(real));

  // Silent for the hold time: a junk sender is refused, a sound one is taken.
  advanceTestClock(0.6);
  f.receive(rx, buf, sizeof(buf), collect, sound);
  EXPECT_FALSE(f.isKernelFilterOn());
  ASSERT_EQ(hlp_send(flooders[0], "junk", 4), 4);
  ASSERT_EQ(hlp_send(flooders[1], "good", 4), 4);
  ASSERT_TRUE(waitReadable(rx));
  ASSERT_TRUE(receiveUntil(got.size() + 1));
  EXPECT_EQ(got.back(), "good");
  EXPECT_EQ(f.getSenderPort(), GetSocketPort(flooders[1]));
  EXPECT_EQ(f.getRefusedCount(), 1u);
  clearTestClock();
}
