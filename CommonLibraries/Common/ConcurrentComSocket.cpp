/*
 * Passes connect and close requests from the owner's thread to a worker loop by way of a state and
 * flags under stateMutex. The worker copies them about once a millisecond, releases the lock and
 * then acts on the wrapped socket. Data calls run on the caller's own thread under ioMutex, and
 * only in IN_USE.
 */
#include "ConcurrentComSocket.h"

#include "Timing.h"

ConcurrentComSocket::ConcurrentComSocket(IComSocket* wrappedSocket)
    : state(IDLE), exitRequested(false), closeRequested(false), wrapped(wrappedSocket) {
  // Started in the body, when every member the worker reads has been initialised.
  thread = std::thread(&ConcurrentComSocket::SocketMain, this);
}

ConcurrentComSocket::~ConcurrentComSocket() {
  {
    std::lock_guard<std::mutex> lock(stateMutex);
    exitRequested = true;
  }
  // Joined outside the lock, because the worker needs stateMutex to see the exit flag.
  thread.join();
}

int ConcurrentComSocket::tryConnectSocket(const std::string& newAddress) {
  std::lock_guard<std::mutex> lock(stateMutex);
  switch (state) {
    case CONNECTED:
      state = IN_USE;
      return CONNECTED;
    case CONNECTING:
      return CONNECTING;
    default:
      // Set under the same lock as the state, so the worker cannot pair CONNECTING with an older
      // address.
      address = newAddress;
      state = CONNECTING;
      return CONNECTING;
  }
}

bool ConcurrentComSocket::connectSocket(const std::string& newAddress) {
  // From CONNECTED this takes the connection over and returns true without waiting; while
  // CONNECTING it waits for the attempt already under way, and newAddress is not used.
  tryConnectSocket(newAddress);
  int current;
  while ((current = getCurrentState()) == CONNECTING) {
    delay(100);
  }
  return current != IDLE;
}

int ConcurrentComSocket::getCurrentState() {
  std::lock_guard<std::mutex> lock(stateMutex);
  return state;
}

bool ConcurrentComSocket::inUse() {
  std::lock_guard<std::mutex> lock(stateMutex);
  return state == IN_USE;
}

int ConcurrentComSocket::send(const char* bytes, int n) {
  if (!inUse()) {
    return 0;
  }
  std::lock_guard<std::mutex> lock(ioMutex);
  return wrapped->send(bytes, n);
}

int ConcurrentComSocket::recv(char* bytes, int n) {
  if (!inUse()) {
    return 0;
  }
  std::lock_guard<std::mutex> lock(ioMutex);
  return wrapped->recv(bytes, n);
}

int ConcurrentComSocket::getAvailableBytes() {
  if (!inUse()) {
    return 0;
  }
  std::lock_guard<std::mutex> lock(ioMutex);
  return wrapped->getAvailableBytes();
}

void ConcurrentComSocket::closeSocket() {
  std::lock_guard<std::mutex> lock(stateMutex);
  closeRequested = true;
}

void ConcurrentComSocket::SocketMain() {
  for (;;) {
    delay(1);
    bool exiting;
    bool closing;
    bool connecting;
    std::string target;
    {
      std::lock_guard<std::mutex> lock(stateMutex);
      exiting = exitRequested;
      closing = closeRequested;
      // Cleared in the same locked section that reads it, so a request arriving during the work
      // below is kept for the next pass.
      closeRequested = false;
      connecting = state == CONNECTING;
      if (connecting) {
        target = address;
      }
    }
    // Leaving comes first: a new connect would only hold up the owner's destructor.
    if (exiting) {
      wrapped->closeSocket();
      return;
    }
    if (closing) {
      wrapped->closeSocket();
    }
    if (connecting) {
      // A new attempt may start from IN_USE, with the previous connection still open.
      wrapped->closeSocket();
      // No lock while the device connects: it may take seconds.
      const bool connected = wrapped->connectSocket(target);
      std::lock_guard<std::mutex> lock(stateMutex);
      state = connected ? CONNECTED : IDLE;
    }
  }
}
