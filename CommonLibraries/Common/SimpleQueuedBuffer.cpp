/*
 * Each link owns its byte array but only points at its successor, so a chain is freed by walking
 * it.
 */
#include "SimpleQueuedBuffer.h"

#include <cstring>

SimpleQueuedBuffer::SimpleQueuedBuffer(const char* bytes, uint32_t byteCount,
                                       SimpleQueuedBuffer* nextBuffer)
    : SimpleQueuedBuffer(byteCount, nextBuffer) {
  if (byteCount > 0) {
    std::memcpy(data, bytes, byteCount);
  }
}

// A size of 0 still allocates one byte, so data points at an array of its own.
SimpleQueuedBuffer::SimpleQueuedBuffer(uint32_t byteCount, SimpleQueuedBuffer* nextBuffer)
    : data(new char[byteCount > 0 ? byteCount : 1]), size(byteCount), next(nextBuffer) {}

SimpleQueuedBuffer::~SimpleQueuedBuffer() {
  delete[] data;
}

void deleteBufferQueue(SimpleQueuedBuffer* first) {
  while (first != nullptr) {
    SimpleQueuedBuffer* next = first->getNext();
    delete first;
    first = next;
  }
}
