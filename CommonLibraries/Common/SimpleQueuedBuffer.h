#ifndef SIMPLEQUEUEDBUFFER_H_INCLUDED
#define SIMPLEQUEUEDBUFFER_H_INCLUDED

#include <cstdint>

// One queued byte buffer, a link of a singly linked chain. A buffer never frees the rest
// of its chain; deleteBufferQueue does.
class SimpleQueuedBuffer {
 public:
  // A copy of the bytes.
  SimpleQueuedBuffer(const char* bytes, uint32_t size, SimpleQueuedBuffer* next);
  // size bytes, not initialised.
  SimpleQueuedBuffer(uint32_t size, SimpleQueuedBuffer* next);
  ~SimpleQueuedBuffer();

  SimpleQueuedBuffer(const SimpleQueuedBuffer&) = delete;
  SimpleQueuedBuffer& operator=(const SimpleQueuedBuffer&) = delete;

  char* getData() { return data; }
  const char* getData() const { return data; }
  uint32_t getSize() const { return size; }
  SimpleQueuedBuffer* getNext() const { return next; }
  void setNext(SimpleQueuedBuffer* buffer) { next = buffer; }

 private:
  char* data;
  uint32_t size;
  SimpleQueuedBuffer* next;
};

// Frees a whole chain; null is allowed.
void deleteBufferQueue(SimpleQueuedBuffer* first);

#endif
