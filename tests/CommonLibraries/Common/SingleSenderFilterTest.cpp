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

  // A budget of 1500 bytes: two datagrams per frame (1000, then 4 counted as 256).
  SingleSenderFilter f(1.0, 1500);
  std::vector<std::string> got;
  char buf[2048];
  auto collect = [&](const char* d, int n) { got.emplace_back(d, size_t(n)); };
  EXPECT_EQ(f.receive(rx, buf, sizeof(buf), collect), 1);
  EXPECT_EQ(f.getDroppedCount(), 1u);
  int frames = 1;
  while (got.size() < 4 && frames < 10) {
    f.receive(rx, buf, sizeof(buf), collect);
    ++frames;
  }
  EXPECT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], big);
  EXPECT_GE(frames, 3);
  EXPECT_EQ(f.getSenderAddress(), "127.0.0.1");
  EXPECT_EQ(f.getSenderPort(), GetSocketPort(a));
  clearTestClock();
}
