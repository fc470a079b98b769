#ifndef CONCURRENTCOMSOCKET_H_INCLUDED
#define CONCURRENTCOMSOCKET_H_INCLUDED

#include "IComSocket.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// Runs the blocking connect of another IComSocket on a worker thread of its own
// (SocketMain), so its owner only polls a state; data passes only once the owner has
// taken over a connection. The wrapped socket stays the caller's.
class ConcurrentComSocket : public IComSocket {
 public:
  enum State {
    IDLE = 0,        // not connected, or the last attempt failed
    IN_USE = 1,      // connected and taken over: data passes
    CONNECTED = 2,   // connected, not yet taken over
    CONNECTING = 3,  // the worker runs the wrapped connect
  };

  explicit ConcurrentComSocket(IComSocket* wrapped);
  // Waits for a connect in progress, closes the wrapped socket (not deleting it).
  ~ConcurrentComSocket() override;

  ConcurrentComSocket(const ConcurrentComSocket&) = delete;
  ConcurrentComSocket& operator=(const ConcurrentComSocket&) = delete;

  // Never blocks. From IDLE or IN_USE a new attempt starts (3); from CONNECTED the
  // connection is taken over (returns 2, the state becomes IN_USE); while CONNECTING, 3.
  int tryConnectSocket(const std::string& address);
  // Starts an attempt and waits (polling every 100 ms) for its end; true when connected.
  // The state stays CONNECTED: data passes after a further tryConnectSocket.
  bool connectSocket(const std::string& address) override;
  int getCurrentState();

  // 0 unless IN_USE; otherwise the wrapped socket's result.
  int send(const char* bytes, int n) override;
  int recv(char* bytes, int n) override;
  int getAvailableBytes() override;
  // The worker closes the wrapped socket within about 1 ms; the state stays.
  void closeSocket() override;

 private:
  void SocketMain();
  bool inUse();

  std::thread thread;
  std::mutex stateMutex;
  int32_t state;
  bool exitRequested;
  bool closeRequested;
  std::string address;
  std::mutex ioMutex;
  IComSocket* wrapped;
};

#endif
