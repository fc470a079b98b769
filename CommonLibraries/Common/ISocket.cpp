#include "ISocket.h"

#include <cstdint>

int32_t ISocket::recv(char* buf, uint32_t bufSize) {
  // The count must fit the signed result.
  if (bufSize > uint32_t(INT32_MAX)) {
    bufSize = uint32_t(INT32_MAX);
  }
  return int32_t(recv(buf, bufSize, false));
}
