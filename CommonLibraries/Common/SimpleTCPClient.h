#ifndef SIMPLETCPCLIENT_H_INCLUDED
#define SIMPLETCPCLIENT_H_INCLUDED

#include "ISimpleTCPCallback.h"
#include "SimpleQueuedBuffer.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Keeps one IPv4 TCP connection to a device alive from a worker thread of its own
// (TCPMain): connects with a time-out and retries after a delay, sends a periodic
// keep-alive and the queued buffers (oldest first), collects what arrives (at most 100
// buffers waiting), and drops the link after a silence or a failed send. The owner only
// queues, polls and reads; no call of the owner touches the socket. Times are seconds on
// getSecs, so a test clock drives them.
class SimpleTCPClient {
 public:
  enum State { IDLE = 0, CONNECTING = 1, CONNECTED = 2, WAITING = 3 };
  static constexpr uint32_t MAX_QUEUED = 100;
  // Every this many failed connects in a row the socket is replaced by a fresh one.
  static constexpr uint32_t CONNECT_FAILURES_BEFORE_RENEWAL = 6;

  SimpleTCPClient();
  ~SimpleTCPClient();

  SimpleTCPClient(const SimpleTCPClient&) = delete;
  SimpleTCPClient& operator=(const SimpleTCPClient&) = delete;

  // Connect (or, while connected, use from the next connect on) to the dotted IPv4
  // address and the low 16 bits of port. silenceTimeout 0: no silence check.
  void tryConnect(const std::string& address, int32_t port, float connectTimeout,
                  float reconnectDelay, float silenceTimeout);
  // Null bytes or size 0 switch the keep-alive off.
  void setKeepAlive(const char* bytes, uint32_t size, float period);
  bool isConnected();

  // Queues a copy when connected and fewer than MAX_QUEUED wait, or when forced (a forced
  // buffer waits for the next connection); false when nothing was queued. With wait above
  // 0.1 s, returns only once the worker has taken the queue or wait seconds (real time)
  // have passed.
  bool send(const char* bytes, uint32_t size, bool force, float wait);
  // What arrived, oldest first, or null; the caller frees it with deleteBufferQueue.
  SimpleQueuedBuffer* recv();

  // A callback registered again moves to the end of the list.
  void addCallback(ISimpleTCPCallback* callback);
  void removeCallback(ISimpleTCPCallback* callback);

  // For tests and diagnostics: the worker's completed passes, its connect attempts and
  // socket renewals so far, and the buffers waiting to be sent.
  uint64_t getPassCount();
  uint32_t getConnectAttemptCount();
  uint32_t getSocketRenewalCount();
  uint32_t getQueuedSendCount();

 private:
  struct Worker;
  void TCPMain();

  std::thread thread;
  std::mutex mutex;

  std::vector<ISimpleTCPCallback*> callbacks;
  bool callbacksChanged;

  std::string address;
  int32_t port;
  float connectTimeout;
  float reconnectDelay;
  float silenceTimeout;
  bool connectRequested;

  std::vector<char> keepAlive;
  float keepAlivePeriod;
  bool keepAliveChanged;

  bool exitRequested;

  // Both chains run oldest first.
  SimpleQueuedBuffer* sendHead;
  SimpleQueuedBuffer* sendTail;
  uint32_t sendCount;
  SimpleQueuedBuffer* receiveHead;
  SimpleQueuedBuffer* receiveTail;
  int32_t receiveCount;

  int32_t state;
  uint64_t passCount;
  uint32_t connectAttempts;
  uint32_t socketRenewals;
};

#endif
