/*
 * Runs a TCP link on one worker thread that shares mutex-guarded fields with its owner. The
 * owner's calls only leave requests and buffers there; each pass of TCPMain copies them into its
 * Worker, does the socket work and callbacks without the lock, then locks again to publish state,
 * received buffers and counters. The link goes from IDLE through CONNECTING to CONNECTED or
 * WAITING, and from WAITING back to CONNECTING. Buffers change hands by moving whole links between
 * chains, so each is freed by whoever holds it last.
 */
#include "SimpleTCPClient.h"

#include "IPv4TCPSocket.h"
#include "SocketLayer.h"
#include "Timing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr uint32_t RECEIVE_BUFFER_BYTES = 65536;
constexpr int SEND_TIMEOUT_MS = 1000;

// Takes over a single link and cuts its old successor off first, so it cannot drag another chain
// along. Head and tail must be both null or both set.
void append(SimpleQueuedBuffer*& head, SimpleQueuedBuffer*& tail, SimpleQueuedBuffer* buffer) {
  buffer->setNext(nullptr);
  if (tail == nullptr) {
    head = buffer;
  } else {
    tail->setNext(buffer);
  }
  tail = buffer;
}

// The chain must not be empty, as head is dereferenced unchecked. Taking the last link also clears
// tail; otherwise the next append would write to a link that has already left.
SimpleQueuedBuffer* takeFirst(SimpleQueuedBuffer*& head, SimpleQueuedBuffer*& tail) {
  SimpleQueuedBuffer* first = head;
  head = first->getNext();
  if (head == nullptr) {
    tail = nullptr;
  }
  first->setNext(nullptr);
  return first;
}

}  // namespace

// What only the worker thread touches.
struct SimpleTCPClient::Worker {
  std::unique_ptr<IPv4TCPSocket> socket{new IPv4TCPSocket()};
  std::vector<char> buffer = std::vector<char>(RECEIVE_BUFFER_BYTES);
  std::vector<ISimpleTCPCallback*> callbacks;
  // Holds buffers already read from the socket until the shared receive queue has room for them.
  SimpleQueuedBuffer* receivedHead = nullptr;
  SimpleQueuedBuffer* receivedTail = nullptr;
  uint32_t receivedCount = 0;
  std::vector<char> keepAlive;
  float keepAlivePeriod = 0;
  std::string address;
  int32_t port = 0;
  float connectTimeout = 0;
  float reconnectDelay = 0;
  float silenceTimeout = 0;
  uint32_t failedConnects = 0;
  double lastReceived = 0;
  double lastKeepAlive = 0;
  double lastConnectAttempt = 0;
  // This copy steers the worker; the shared state is only set from it at the end of a pass.
  int32_t state = IDLE;

  ~Worker() { deleteBufferQueue(receivedHead); }

  // Replaces the socket; the old one closes its connection.
  void renewSocket() {
    // The old socket is destroyed before the new one is created, so the two never exist side by
    // side.
    socket.reset();
    socket.reset(new IPv4TCPSocket());
  }

  bool sendAll(const char* bytes, uint32_t size) {
    // hlp_send takes an int length, so a larger size is refused rather than wrapped. A partial
    // send counts as a failure, while size 0 succeeds without touching the socket.
    if (size > uint32_t(INT32_MAX)) {
      return false;
    }
    return size == 0 || hlp_send(socket.get(), bytes, int(size)) == int(size);
  }
};

SimpleTCPClient::SimpleTCPClient()
    : callbacksChanged(false),
      port(0),
      connectTimeout(0),
      reconnectDelay(0),
      silenceTimeout(0),
      connectRequested(false),
      keepAlivePeriod(0),
      keepAliveChanged(false),
      exitRequested(false),
      sendHead(nullptr),
      sendTail(nullptr),
      sendCount(0),
      receiveHead(nullptr),
      receiveTail(nullptr),
      receiveCount(0),
      state(IDLE),
      passCount(0),
      connectAttempts(0),
      socketRenewals(0) {
  // Started in the body, once every member is initialised, because TCPMain locks the mutex and
  // reads the shared fields at once.
  thread = std::thread(&SimpleTCPClient::TCPMain, this);
}

SimpleTCPClient::~SimpleTCPClient() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    exitRequested = true;
  }
  // Joined with the mutex released, since the worker needs it to see exitRequested. After the join
  // no other thread uses the chains, so they are freed without locking.
  thread.join();
  deleteBufferQueue(sendHead);
  deleteBufferQueue(receiveHead);
}

void SimpleTCPClient::tryConnect(const std::string& newAddress, int32_t newPort,
                                 float newConnectTimeout, float newReconnectDelay,
                                 float newSilenceTimeout) {
  std::lock_guard<std::mutex> lock(mutex);
  address = newAddress;
  port = newPort;
  connectTimeout = newConnectTimeout;
  reconnectDelay = newReconnectDelay;
  silenceTimeout = newSilenceTimeout;
  // Only the latest request counts: calls made between two worker passes overwrite each other's
  // settings.
  connectRequested = true;
}

void SimpleTCPClient::setKeepAlive(const char* bytes, uint32_t size, float period) {
  std::lock_guard<std::mutex> lock(mutex);
  if (bytes == nullptr || size == 0) {
    keepAlive.clear();
  } else {
    keepAlive.assign(bytes, bytes + size);
  }
  keepAlivePeriod = period;
  keepAliveChanged = true;
}

bool SimpleTCPClient::isConnected() {
  std::lock_guard<std::mutex> lock(mutex);
  return state == CONNECTED;
}

bool SimpleTCPClient::send(const char* bytes, uint32_t size, bool force, float wait) {
  std::unique_lock<std::mutex> lock(mutex);
  if (!force && (state != CONNECTED || sendCount >= MAX_QUEUED)) {
    return false;
  }
  append(sendHead, sendTail, new SimpleQueuedBuffer(bytes, size, nullptr));
  ++sendCount;
  if (wait > 0.1f) {
    // Real time: the worker runs in real time, and a test clock must not make this endless.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(double(wait));
    // An empty queue means the worker has taken the buffers, not that they were sent. The lock is
    // released around each delay, or the worker could never take them. A forced buffer without a
    // connection may use up the whole wait.
    while (sendHead != nullptr && std::chrono::steady_clock::now() < deadline) {
      lock.unlock();
      delay(2);
      lock.lock();
    }
  }
  return true;
}

SimpleQueuedBuffer* SimpleTCPClient::recv() {
  std::lock_guard<std::mutex> lock(mutex);
  SimpleQueuedBuffer* first = receiveHead;
  receiveHead = receiveTail = nullptr;
  receiveCount = 0;
  return first;
}

void SimpleTCPClient::addCallback(ISimpleTCPCallback* callback) {
  std::lock_guard<std::mutex> lock(mutex);
  // Removing the pointer first keeps it in the list at most once, so an event is not reported to
  // it twice.
  callbacks.erase(std::remove(callbacks.begin(), callbacks.end(), callback), callbacks.end());
  callbacks.push_back(callback);
  callbacksChanged = true;
}

void SimpleTCPClient::removeCallback(ISimpleTCPCallback* callback) {
  std::lock_guard<std::mutex> lock(mutex);
  callbacks.erase(std::remove(callbacks.begin(), callbacks.end(), callback), callbacks.end());
  callbacksChanged = true;
}

uint64_t SimpleTCPClient::getPassCount() {
  std::lock_guard<std::mutex> lock(mutex);
  return passCount;
}

uint32_t SimpleTCPClient::getConnectAttemptCount() {
  std::lock_guard<std::mutex> lock(mutex);
  return connectAttempts;
}

uint32_t SimpleTCPClient::getSocketRenewalCount() {
  std::lock_guard<std::mutex> lock(mutex);
  return socketRenewals;
}

uint32_t SimpleTCPClient::getQueuedSendCount() {
  std::lock_guard<std::mutex> lock(mutex);
  return sendCount;
}

void SimpleTCPClient::TCPMain() {
  Worker w;
  for (;;) {
    // One time stamp serves the whole pass, so time spent connecting counts towards the reconnect
    // delay: a failed attempt that took 3 s of a 5 s delay leaves about 2 s to wait.
    const double now = getSecs();
    SimpleQueuedBuffer* toSend = nullptr;
    bool connectAsked = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (exitRequested) {
        // Nothing has been taken from the send queue in this pass yet, so the destructor still
        // finds and frees all of it.
        break;
      }
      if (callbacksChanged) {
        w.callbacks = callbacks;
        callbacksChanged = false;
      }
      connectAsked = connectRequested;
      connectRequested = false;
      // While connected, a request does not break the link: address and port matter at the next
      // connect, but the new silence time-out applies from this pass on.
      if (connectAsked) {
        w.address = address;
        w.port = port;
        w.connectTimeout = connectTimeout;
        w.reconnectDelay = reconnectDelay;
        w.silenceTimeout = silenceTimeout;
      }
      if (keepAliveChanged) {
        keepAliveChanged = false;
        w.keepAlive = keepAlive;
        w.keepAlivePeriod = keepAlivePeriod;
      }
      // Without a connection the queue stays where it is, which is how forced buffers wait for
      // one.
      if (w.state == CONNECTED) {
        toSend = sendHead;
        sendHead = sendTail = nullptr;
        sendCount = 0;
      }
    }

    bool attempted = false;
    bool renewed = false;
    if (w.state == CONNECTED) {
      bool failed = false;
      // With a period of 2 and the last keep-alive at 10.0, the next goes out on the first pass
      // later than 12.0, ahead of the queued buffers.
      if (!w.keepAlive.empty() && now - w.lastKeepAlive > double(w.keepAlivePeriod)) {
        failed = !w.sendAll(w.keepAlive.data(), uint32_t(w.keepAlive.size()));
        w.lastKeepAlive = now;
      }
      // Oldest first, so that commands reach the device in the order they were given.
      for (SimpleQueuedBuffer* b = toSend; b != nullptr; b = b->getNext()) {
        if (!w.sendAll(b->getData(), b->getSize())) {
          failed = true;
        }
      }
      // Freed whether or not the sends worked; nothing is queued again for the next connection.
      deleteBufferQueue(toSend);
      while (w.receivedCount < MAX_QUEUED) {
        // Never waits: nothing waiting and the end of the stream both read as 0 bytes.
        const uint32_t n = w.socket->recv(w.buffer.data(), uint32_t(w.buffer.size()), false);
        if (n == 0) {
          break;
        }
        append(w.receivedHead, w.receivedTail,
               new SimpleQueuedBuffer(w.buffer.data(), n, nullptr));
        ++w.receivedCount;
        w.lastReceived = now;
      }
      // As the end of the stream reads like no data, a link closed by the device is noticed only
      // here or by a failed send. With a time-out of 5 and the last data at 20.0, it drops once
      // now passes 25.0.
      const bool silent =
          w.silenceTimeout != 0 && now - w.lastReceived > double(w.silenceTimeout);
      if (silent || failed) {
        std::printf("Disconnected\n");
        std::fflush(stdout);
        w.renewSocket();
        // The shared state is published later in the pass, so isConnected still returns true
        // inside these calls. Buffers already received are kept and still reach the owner.
        for (ISimpleTCPCallback* c : w.callbacks) {
          c->OnDisconnect();
        }
        w.state = WAITING;
        w.lastConnectAttempt = now;
      }
    } else if (w.state == IDLE) {
      if (connectAsked) {
        w.state = CONNECTING;
      }
    } else if (w.state == CONNECTING) {
      attempted = true;
      w.lastConnectAttempt = now;
      const double ms = double(w.connectTimeout) * 1000.0;
      // Clamped before the cast, because converting a double beyond the int range is undefined. A
      // value of 1.5 s gives 1500, passed on as 1 s and 500000 microseconds.
      const int timeoutMs = ms <= 0 ? 0 : (ms >= 2.0e9 ? 2000000000 : int(ms));
      if (ConnectSocketWithTimeout(w.socket.get(), w.address, w.port & 0xFFFF, timeoutMs / 1000,
                                   (timeoutMs % 1000) * 1000) == 0) {
        w.failedConnects = 0;
        w.lastReceived = now;
        // A device that stops reading must not stall this thread (and the destructor's join)
        // for ever: its send fails instead, and the link is renewed.
        SetSocketSendTimeout(w.socket.get(), SEND_TIMEOUT_MS);
        std::printf("Connected\n");
        std::fflush(stdout);
        // The shared state is not CONNECTED yet, so a send made from OnConnect is queued only when
        // forced.
        for (ISimpleTCPCallback* c : w.callbacks) {
          c->OnConnect();
        }
        w.state = CONNECTED;
      } else {
        // Earlier failures retry on the same socket; the sixth in a row replaces it and restarts
        // the count. Only these renewals are counted, not those after a lost connection.
        if (++w.failedConnects >= CONNECT_FAILURES_BEFORE_RENEWAL) {
          w.renewSocket();
          w.failedConnects = 0;
          renewed = true;
        }
        w.state = WAITING;
      }
    } else if (w.state == WAITING) {
      // A new request cuts the reconnect delay short.
      if (connectAsked || now - w.lastConnectAttempt > double(w.reconnectDelay)) {
        w.state = CONNECTING;
      }
    }

    {
      std::lock_guard<std::mutex> lock(mutex);
      state = w.state;
      // Moves only what fits: with 98 buffers in the shared queue and 5 held here, 2 move and 3
      // wait for a later pass.
      while (w.receivedHead != nullptr && receiveCount < int32_t(MAX_QUEUED)) {
        append(receiveHead, receiveTail, takeFirst(w.receivedHead, w.receivedTail));
        --w.receivedCount;
        ++receiveCount;
      }
      ++passCount;
      connectAttempts += attempted ? 1 : 0;
      socketRenewals += renewed ? 1 : 0;
    }
    delay(1);
  }
}
