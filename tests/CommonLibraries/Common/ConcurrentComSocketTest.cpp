/*
 * A device double whose connect blocks until the test answers it lets these tests hold
 * ConcurrentComSocket in each state and look at it from outside. A test starts an attempt, waits
 * until the device reports that it is inside connect, then answers with success or failure and
 * waits for the state to follow. The device counts its calls, and one shared sequence counter
 * numbers events on different threads so that their order can be compared. That counter must be
 * attached before the first attempt, because connectSocket() dereferences it.
 */
#include "ConcurrentComSocket.h"

#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

// A device whose connect blocks until the test answers it.
class BlockingDevice : public IComSocket {
 public:
  bool connectSocket(const std::string& address) override {
    std::unique_lock<std::mutex> lock(mutex);
    lastAddress = address;
    ++connectCalls;
    inConnect = true;
    // Waiting releases the mutex, so isInConnect(), address() and answerConnect() can run while
    // the connect is blocked. The predicate also accepts an answer given before the wait began.
    changed.wait(lock, [&] { return answer != 0; });
    const bool ok = answer > 0;
    // Each answer serves one connect; without the reset the next attempt would return at once.
    answer = 0;
    inConnect = false;
    connectReturnedAt = ++*sequence;
    return ok;
  }
  int send(const char*, int n) override {
    // The three data methods share this counter, so a count of zero shows that the wrapper
    // answered by itself without touching the device.
    ++dataCalls;
    return n;
  }
  int recv(char* bytes, int n) override {
    ++dataCalls;
    if (n < 3) return 0;
    std::memcpy(bytes, "abc", 3);
    return 3;
  }
  int getAvailableBytes() override {
    ++dataCalls;
    return 3;
  }
  void closeSocket() override { ++closeCalls; }

  // +1: the blocked connect succeeds, -1: it fails.
  void answerConnect(int result) {
    std::lock_guard<std::mutex> lock(mutex);
    answer = result;
    changed.notify_all();
  }
  bool isInConnect() {
    std::lock_guard<std::mutex> lock(mutex);
    return inConnect;
  }
  std::string address() {
    std::lock_guard<std::mutex> lock(mutex);
    return lastAddress;
  }

  // Atomic because the test thread reads these counters without taking the mutex while another
  // thread may be inside connectSocket().
  std::atomic<int> connectCalls{0};
  std::atomic<int> closeCalls{0};
  std::atomic<int> dataCalls{0};
  std::atomic<int>* sequence = nullptr;
  std::atomic<int> connectReturnedAt{0};

 private:
  std::mutex mutex;
  std::condition_variable changed;
  int answer = 0;
  bool inConnect = false;
  std::string lastAddress;
};

}  // namespace

TEST(ConcurrentComSocket, StatesFollowTheAttemptsAndDataPassesOnlyWhenTakenOver) {
  std::atomic<int> sequence{0};
  BlockingDevice device;
  device.sequence = &sequence;
  // Declared last so that it is destroyed first: its destructor waits for a running connect, which
  // still uses the device and the counter.
  ConcurrentComSocket s(&device);
  char buf[8];
  EXPECT_EQ(s.getCurrentState(), ConcurrentComSocket::IDLE);

  // 0 -> 3 -> 0: a failed attempt, then a new one.
  EXPECT_EQ(s.tryConnectSocket("AA:BB"), 3);
  ASSERT_TRUE(waitUntil([&] { return device.isInConnect(); }));
  EXPECT_EQ(s.tryConnectSocket("other"), 3);  // the running attempt goes on
  EXPECT_EQ(s.recv(buf, sizeof(buf)), 0);
  device.answerConnect(-1);
  ASSERT_TRUE(waitUntil([&] { return s.getCurrentState() == ConcurrentComSocket::IDLE; }));
  EXPECT_EQ(device.address(), "AA:BB");

  // 0 -> 3 -> 2 -> 1.
  EXPECT_EQ(s.tryConnectSocket("CC:DD"), 3);
  // The count tells this attempt from the first one.
  ASSERT_TRUE(waitUntil([&] { return device.connectCalls.load() == 2 && device.isInConnect(); }));
  EXPECT_EQ(device.address(), "CC:DD");
  device.answerConnect(+1);
  ASSERT_TRUE(waitUntil([&] { return s.getCurrentState() == ConcurrentComSocket::CONNECTED; }));
  EXPECT_EQ(s.recv(buf, sizeof(buf)), 0);  // not yet taken over
  EXPECT_EQ(s.send("x", 1), 0);
  EXPECT_EQ(s.getAvailableBytes(), 0);
  EXPECT_EQ(device.dataCalls.load(), 0);
  // The return value is the state found by the call, 2, and the same call then moves the socket to
  // IN_USE. From here on data reaches the device.
  EXPECT_EQ(s.tryConnectSocket("CC:DD"), 2);
  EXPECT_EQ(s.getCurrentState(), ConcurrentComSocket::IN_USE);
  EXPECT_EQ(s.getAvailableBytes(), 3);
  EXPECT_EQ(s.recv(buf, sizeof(buf)), 3);
  EXPECT_EQ(std::string(buf, 3), "abc");
  EXPECT_EQ(s.send("xy", 2), 2);

  // A close leaves the state; the worker closes the device.
  const int closes = device.closeCalls.load();
  s.closeSocket();
  ASSERT_TRUE(waitUntil([&] { return device.closeCalls.load() > closes; }));
  EXPECT_EQ(s.getCurrentState(), ConcurrentComSocket::IN_USE);

  // 1 -> 3: a reconnect.
  EXPECT_EQ(s.tryConnectSocket("CC:DD"), 3);
  ASSERT_TRUE(waitUntil([&] { return device.connectCalls.load() == 3 && device.isInConnect(); }));
  EXPECT_EQ(s.recv(buf, sizeof(buf)), 0);
  // Without this answer the destructor of s would wait for the blocked connect and the test would
  // hang.
  device.answerConnect(+1);
}

TEST(ConcurrentComSocket, BlockingConnectLeavesTheConnectionToBeTakenOver) {
  BlockingDevice device;
  std::atomic<int> sequence{0};
  device.sequence = &sequence;
  ConcurrentComSocket s(&device);
  // connectSocket() holds up its caller until the device answers, so the answer has to come from a
  // second thread.
  std::thread answer([&] {
    waitUntil([&] { return device.isInConnect(); });
    device.answerConnect(+1);
  });
  EXPECT_TRUE(s.connectSocket("EE:FF"));
  answer.join();
  EXPECT_EQ(s.getCurrentState(), ConcurrentComSocket::CONNECTED);
  EXPECT_EQ(s.tryConnectSocket("EE:FF"), 2);
}

TEST(ConcurrentComSocket, DestructorWaitsForABlockedConnect) {
  std::atomic<int> sequence{0};
  BlockingDevice device;
  device.sequence = &sequence;
  std::unique_ptr<ConcurrentComSocket> s(new ConcurrentComSocket(&device));
  s->tryConnectSocket("AA:BB");
  ASSERT_TRUE(waitUntil([&] { return device.isInConnect(); }));
  std::atomic<bool> destroying{false};
  std::atomic<int> destroyedAt{0};
  std::thread owner([&] {
    destroying = true;
    s.reset();
    destroyedAt = ++sequence;
  });
  ASSERT_TRUE(waitUntil([&] { return destroying.load(); }));
  // The flag is set just before reset(), so this check alone cannot show that the destructor is
  // waiting; the sequence numbers below do. The connect returns as event 1 and the destruction
  // ends as event 2.
  EXPECT_EQ(destroyedAt.load(), 0);
  device.answerConnect(+1);
  owner.join();
  EXPECT_GT(destroyedAt.load(), device.connectReturnedAt.load());
  // Rules out the initial 0, with which the comparison above would hold even if no connect had
  // returned.
  EXPECT_GT(device.connectReturnedAt.load(), 0);
  EXPECT_EQ(device.connectCalls.load(), 1);  // no new attempt on the way out
  EXPECT_GE(device.closeCalls.load(), 2);    // before the connect and at the end
}
