#ifndef IALLOCATIONCOLLECTOR_H_INCLUDED
#define IALLOCATIONCOLLECTOR_H_INCLUDED

// A pool of spare items of one type, so that large items are reused instead of allocated and
// freed by the hundred thousand. Items are taken from the front and given back at the end (the
// oldest spare is reused first); the pool has no capacity and keeps every item given back until
// it is cleared. Safe to share between threads.
template <typename T>
class IAllocationCollector {
 public:
  virtual ~IAllocationCollector() = default;
  // Destroys every spare.
  virtual void clear() = 0;
};

#endif
