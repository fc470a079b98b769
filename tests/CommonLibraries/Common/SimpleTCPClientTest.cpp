#include "SimpleTCPClient.h"

#include "SocketLayer.h"
#include "Timing.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <memory>
#include <string>

// The peer is a real listener on loopback; the client's times run on the test clock,
// and "nothing happens" is checked after the worker has completed further passes.

namespace {

struct Counter : ISimpleTCPCallback {
  std::atomic<int> connects{0};
  std::atomic<int> disconnects{0};
  SimpleTCPClient* sendOnConnect = nullptr;
  void OnConnect() override {
    ++connects;
    if (sendOnConnect != nullptr) sendOnConnect->send("S", 1, true, 0);
  }
  void OnDisconnect() override { ++disconnects; }
};

struct SocketDeleter {
  void operator()(ASocket* s) const { CloseSocket(s); }
};
using Socket = std::unique_ptr<ASocket, SocketDeleter>;

class SimpleTCPClientTest : public testing::Test {
 protected:
  void SetUp() override {
    setTestClock(100.0);
    listener.reset(CreateIpv4TCPSocket());
    ASSERT_EQ(BindSocket(listener.get(), 0), 0);
    ASSERT_EQ(ListenSocket(listener.get(), 4), 0);
    port = GetSocketPort(listener.get());
  }
  void TearDown() override { clearTestClock(); }

  // Lets the worker complete n more passes at the current test time.
  void passes(SimpleTCPClient& c, uint64_t n = 3) {
    const uint64_t target = c.getPassCount() + n;
    ASSERT_TRUE(waitUntil([&] { return c.getPassCount() >= target; }));
  }

  Socket accept() { return Socket(AcceptSocket(listener.get(), 5000)); }

  // Everything the peer has received by now, without waiting.
  static std::string drain(ASocket* peer) {
    std::string got;
    char buf[256];
    SetSocketBlocking(peer, false);
    for (int n; (n = RecvData(peer, buf, sizeof(buf), false)) > 0;) got.append(buf, size_t(n));
    SetSocketBlocking(peer, true);
    return got;
  }

  // Reads until the peer has `count` bytes (or the wait ends).
  static std::string read(ASocket* peer, size_t count) {
    std::string got;
    waitUntil([&] {
      got += drain(peer);
      return got.size() >= count;
    });
    return got;
  }

  Socket listener;
  int port = 0;
};

}  // namespace

TEST_F(SimpleTCPClientTest, RefusedConnectsAreSpacedByTheDelayAndTheSixthRenewsTheSocket) {
  // A bound socket that does not listen refuses every connect.
  Socket refusing(CreateIpv4TCPSocket());
  ASSERT_EQ(BindSocket(refusing.get(), 0), 0);
  const int refusedPort = GetSocketPort(refusing.get());

  SimpleTCPClient client;
  passes(client);
  EXPECT_EQ(client.getConnectAttemptCount(), 0u);  // idle until asked
  EXPECT_FALSE(client.isConnected());

  client.tryConnect("127.0.0.1", refusedPort, 0.5f, 1.0f, 2.0f);
  for (uint32_t attempt = 1; attempt <= 7; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_TRUE(waitUntil([&] { return client.getConnectAttemptCount() == attempt; }));
    passes(client);
    EXPECT_EQ(client.getConnectAttemptCount(), attempt);  // no retry before the delay
    EXPECT_EQ(client.getSocketRenewalCount(), attempt >= 6 ? 1u : 0u);
    EXPECT_FALSE(client.isConnected());
    advanceTestClock(1.01);
  }
}

TEST_F(SimpleTCPClientTest, SilenceDropsTheLinkOnceAndItComesBackAfterTheDelay) {
  Counter callbacks;
  SimpleTCPClient client;
  client.addCallback(&callbacks);
  client.addCallback(&callbacks);  // still once
  client.tryConnect("127.0.0.1", port, 1.0f, 0.5f, 2.0f);
  Socket peer = accept();
  ASSERT_NE(peer, nullptr);
  ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));
  EXPECT_EQ(callbacks.connects.load(), 1);

  ASSERT_EQ(SendData(peer.get(), "hi", 2), 2);
  std::string got;
  ASSERT_TRUE(waitUntil([&] {
    SimpleQueuedBuffer* b = client.recv();
    for (SimpleQueuedBuffer* i = b; i != nullptr; i = i->getNext())
      got.append(i->getData(), i->getSize());
    deleteBufferQueue(b);
    return got == "hi";
  }));

  advanceTestClock(1.9);  // 1.9 s after the last bytes: still up
  passes(client);
  EXPECT_TRUE(client.isConnected());
  testing::internal::CaptureStdout();
  advanceTestClock(0.2);
  ASSERT_TRUE(waitUntil([&] { return callbacks.disconnects.load() == 1; }));
  passes(client);
  EXPECT_FALSE(client.isConnected());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Disconnected\n");
  EXPECT_EQ(drain(peer.get()), "");  // the peer sees the end of the stream

  EXPECT_EQ(client.getConnectAttemptCount(), 1u);  // waits the reconnect delay
  advanceTestClock(0.6);
  Socket again = accept();
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));
  EXPECT_EQ(callbacks.connects.load(), 2);
  EXPECT_EQ(callbacks.disconnects.load(), 1);
  client.removeCallback(&callbacks);
}

TEST_F(SimpleTCPClientTest, KeepAliveGoesOutOncePerPeriod) {
  SimpleTCPClient client;
  client.setKeepAlive("K", 1, 1.0f);
  client.tryConnect("127.0.0.1", port, 1.0f, 0.5f, 0.0f);  // no silence check
  Socket peer = accept();
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(read(peer.get(), 1), "K");  // at once on the first connected pass
  passes(client);
  EXPECT_EQ(drain(peer.get()), "");
  advanceTestClock(0.9);
  passes(client);
  EXPECT_EQ(drain(peer.get()), "");
  advanceTestClock(0.2);
  EXPECT_EQ(read(peer.get(), 1), "K");
  passes(client);
  EXPECT_EQ(drain(peer.get()), "");

  client.setKeepAlive(nullptr, 0, 1.0f);  // off
  advanceTestClock(5.0);
  passes(client);
  EXPECT_EQ(drain(peer.get()), "");
  EXPECT_TRUE(client.isConnected());
}

TEST_F(SimpleTCPClientTest, QueueGoesOutOldestFirstAndForcedBuffersWaitForTheLink) {
  Counter callbacks;
  SimpleTCPClient client;
  callbacks.sendOnConnect = &client;  // queues from the worker thread
  client.addCallback(&callbacks);

  EXPECT_FALSE(client.send("x", 1, false, 0.0f));  // not connected: refused
  EXPECT_EQ(client.getQueuedSendCount(), 0u);
  EXPECT_TRUE(client.send("F", 1, true, 0.0f));
  EXPECT_TRUE(client.send("G", 1, true, 0.2f));  // nobody takes it: returns after the wait
  EXPECT_EQ(client.getQueuedSendCount(), 2u);

  client.tryConnect("127.0.0.1", port, 1.0f, 0.5f, 0.0f);
  Socket peer = accept();
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(read(peer.get(), 3), "FGS");

  ASSERT_TRUE(client.send("a", 1, false, 0.0f));
  ASSERT_TRUE(client.send("b", 1, false, 0.0f));
  ASSERT_TRUE(client.send("c", 1, false, 0.0f));
  EXPECT_EQ(read(peer.get(), 3), "abc");
  ASSERT_TRUE(client.send("d", 1, false, 5.0f));
  EXPECT_EQ(client.getQueuedSendCount(), 0u);  // the wait ended when the worker took it
  EXPECT_EQ(read(peer.get(), 1), "d");

  // New parameters while connected apply to the next connect only.
  client.tryConnect("127.0.0.2", port + 1, 1.0f, 0.5f, 0.0f);
  passes(client);
  EXPECT_TRUE(client.isConnected());
  EXPECT_EQ(client.getConnectAttemptCount(), 1u);
  EXPECT_EQ(callbacks.connects.load(), 1);
}

TEST_F(SimpleTCPClientTest, SendQueueIsBoundedUnlessForced) {
  SimpleTCPClient client;
  client.tryConnect("127.0.0.1", port, 1.0f, 0.5f, 0.0f);
  Socket peer = accept();
  ASSERT_NE(peer, nullptr);
  ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));
  // The worker may take the queue at any pass; the owner never has more than 100 waiting.
  uint32_t accepted = 0;
  for (int i = 0; i < 1000; ++i) {
    if (client.send("q", 1, false, 0.0f)) ++accepted;
    EXPECT_LE(client.getQueuedSendCount(), SimpleTCPClient::MAX_QUEUED);
  }
  EXPECT_EQ(read(peer.get(), accepted), std::string(accepted, 'q'));
}
