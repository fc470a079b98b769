/*
 * Wraps the terminal functions in an object that owns one heap-allocated port record, with a null
 * pointer doubling as the closed state.
 */
#include "RS232.h"

#include <climits>

RS232::RS232() : port(nullptr) {}

RS232::~RS232() {
  close();
}

bool RS232::open(int baudRate, const std::string& device, bool hwFlowControl, bool readBlocking) {
  close();
  SerialBaudType flag;
  if (getBaudFlag(baudRate, &flag) != 0) {
    return false;
  }
  SerialPort* record = new SerialPort();
  if (openTerm(device.c_str(), flag, record, hwFlowControl, readBlocking) != 0) {
    delete record;
    return false;
  }
  // Stored only after openTerm succeeds, so a failed open leaves the object closed.
  port = record;
  return true;
}

void RS232::close() {
  if (port != nullptr) {
    closeTerm(port);
    delete port;
    port = nullptr;
  }
}

bool RS232::isOpen() const {
  return port != nullptr;
}

int32_t RS232::recv(char* buf, uint32_t buflen) {
  if (port == nullptr) {
    return -1;
  }
  if (buflen > uint32_t(INT_MAX)) {
    buflen = uint32_t(INT_MAX);
  }
  return recvTermData(port, buf, int(buflen));
}

bool RS232::send(const char* buf, uint32_t len) {
  // Refused rather than cut as in recv: a shortened send could not report success.
  if (port == nullptr || len > uint32_t(INT_MAX)) {
    return false;
  }
  return sendWholeTermData(port, buf, int(len)) == int(len);
}
