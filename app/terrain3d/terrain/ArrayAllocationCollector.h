#ifndef ARRAYALLOCATIONCOLLECTOR_H_INCLUDED
#define ARRAYALLOCATIONCOLLECTOR_H_INCLUDED

#include "AllocationCollector.h"

#include <cstddef>

// A pool of spare arrays of `Length` items (left uninitialised when made).
template <typename T, size_t Length>
class ArrayAllocationCollector : public AllocationCollector<std::unique_ptr<T[]>> {
 public:
  using Array = std::unique_ptr<T[]>;
  using Log = typename AllocationCollector<Array>::Log;

  ArrayAllocationCollector(std::string name, Log log)
      : AllocationCollector<Array>(std::move(name), std::move(log),
                                   [] { return Array(new T[Length]); }, "Array") {}
};

#endif
