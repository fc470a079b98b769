/*
 * Sets up the base pool for single heap objects by giving it a function that makes them.
 */
#ifndef OBJECTALLOCATIONCOLLECTOR_H_INCLUDED
#define OBJECTALLOCATIONCOLLECTOR_H_INCLUDED

#include "AllocationCollector.h"

// A pool of spare objects (default-constructed when the pool is empty).
template <typename T>
class ObjectAllocationCollector : public AllocationCollector<std::unique_ptr<T>> {
 public:
  using Log = typename AllocationCollector<std::unique_ptr<T>>::Log;

  // make_unique value-initialises, so a plain struct starts zeroed; nothing here resets a reused
  // spare.
  ObjectAllocationCollector(std::string name, Log log)
      : AllocationCollector<std::unique_ptr<T>>(std::move(name), std::move(log),
                                                [] { return std::make_unique<T>(); }, "Object") {}
};

#endif
