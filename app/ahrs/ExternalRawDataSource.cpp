/*
 * Polls a Bluetooth receiver and turns its bytes into GPS fixes. A caller goes through
 * receiveAndLockData, the getters and unLock in turn, as the first returns with the mutex held.
 * linkState steers each poll: it connects when a try is due, reads and parses while connected, and
 * goes back to waiting when the link falls silent.
 */
#include "ExternalRawDataSource.h"

#include "ConcurrentComSocket.h"
#include "Geodesy.h"
#include "IDeviceDescriptor.h"
#include "RFCommSocket.h"
#include "Timing.h"

#include <algorithm>

namespace {
// The buffer size is clamped to 1 .. this value: 0 gives 1 byte and 100000 gives 65536.
constexpr int MAX_BUFFER = 65536;
}

ExternalRawDataSource::ExternalRawDataSource(const IDeviceDescriptor* device, ThreadInfo* info,
                                             int bufferSize, int timeout, int holdTimeMs)
    : ExternalRawDataSource(device, info, bufferSize, timeout, holdTimeMs,
                            std::unique_ptr<IComSocket>(new RFCommSocket())) {}

ExternalRawDataSource::ExternalRawDataSource(const IDeviceDescriptor* device,
                                             ThreadInfo* /*info*/, int bufferSize, int timeout,
                                             int holdTimeMs, std::unique_ptr<IComSocket> com)
    : socket(std::move(com)),
      timeoutMs(timeout),
      buffer(size_t(std::min(std::max(bufferSize, 1), MAX_BUFFER))),
      lastAttemptTime(uint32_t(getMilliSecs())),
      hasDevice(device != nullptr && device->getType() == IDeviceDescriptor::BLUETOOTH),
      parser(NMEA_Parser::ANY_TALKER, holdTimeMs) {
  if (hasDevice) {
    address = device->getAddress();
    name = "Bluetooth device: " + device->getName() + " | " + address;
  } else {
    name = "Bluetooth device: none chosen";
  }
  concurrentSocket.reset(new ConcurrentComSocket(socket.get()));
}

ExternalRawDataSource::~ExternalRawDataSource() {
  concurrentSocket->closeSocket();
  // Joins its worker before the socket it wraps goes.
  concurrentSocket.reset();
}

int ExternalRawDataSource::getDeviceSocketState() {
  return concurrentSocket->getCurrentState();
}

void ExternalRawDataSource::receiveAndLockData(ThreadInfo* /*info*/, unsigned timeMs) {
  const uint32_t t = timeMs;
  bool attempt = false;
  if (hasDevice) {
    // The first poll tries at once; after that more than 1000 ms must have passed since the last
    // try or drop.
    attempt = linkState == NOT_TRIED ||
              (linkState == WAITING && TimeDiff(t, lastAttemptTime) > RETRY_INTERVAL_MS);
  }
  if (attempt) {
    lastAttemptTime = t;
    if (concurrentSocket->tryConnectSocket(address) == ConcurrentComSocket::CONNECTED) {
      linkState = CONNECTED;
      connectTime = lastDataTime = t;
    } else {
      linkState = WAITING;
    }
  }
  if (linkState == CONNECTED) {
    const int n = concurrentSocket->recv(buffer.data(), int(buffer.size()));
    const int got = std::min(n, int(buffer.size()));
    // A zero or negative count empties rawText and leaves lastDataTime alone, so the time-out
    // keeps running.
    rawText.assign(buffer.data(), size_t(got > 0 ? got : 0));
    for (char c : rawText) {
      if (parser.doStep(c)) {
        gps = parser.getGPSData();
        newFix = true;
        compatibility = COMPATIBLE;
      }
    }
    if (got > 0) {
      lastDataTime = t;
    }
    // With a time-out of 5000, a link that never sends is dropped after 15000 ms; one connected
    // for longer than that is dropped after 5000 ms of silence.
    if (TimeDiff(t, lastDataTime) > timeoutMs &&
        TimeDiff(t, connectTime) > timeoutMs + CONNECT_GRACE_MS) {
      // Only a source that never gave a fix is marked; a later fix sets it back to COMPATIBLE.
      if (compatibility == UNKNOWN) {
        compatibility = INCOMPATIBLE;
      }
      linkState = WAITING;
      concurrentSocket->closeSocket();
      lastAttemptTime = t;
    }
  }
  mutex.lock();
}

void ExternalRawDataSource::unLock() {
  mutex.unlock();
}

bool ExternalRawDataSource::getGPS(GPS_Data& fix) {
  fix = gps;
  return newFix;
}
