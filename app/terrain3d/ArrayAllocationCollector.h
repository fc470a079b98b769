/*
 * Hands out arrays and takes them back for reuse, so a new one is allocated only when no spare is
 * left. One mutex guards the queue and the counter; logging and the allocation itself run outside
 * it.
 */
#ifndef ARRAYALLOCATIONCOLLECTOR_H_INCLUDED
#define ARRAYALLOCATIONCOLLECTOR_H_INCLUDED

#include "IAllocationCollector.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// A pool of spare arrays of `Length` items (left uninitialised when made). `log`, when set, gets
// two diagnostic lines each time an array has to be made.
template <typename T, size_t Length>
class ArrayAllocationCollector : public IAllocationCollector<T> {
 public:
  using Log = std::function<void(const std::string&)>;
  using Array = std::unique_ptr<T[]>;

  ArrayAllocationCollector(std::string name, Log log) : name(std::move(name)), log(std::move(log)) {}

  Array take() {
    uint32_t count;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!spares.empty()) {
        // The oldest spare goes out first, still holding whatever its last user wrote.
        Array item = std::move(spares.front());
        spares.pop_front();
        return item;
      }
      count = ++created;
    }
    // The count was copied under the lock, so the log function may be slow or call this pool
    // without a deadlock.
    if (log) {
      log(name + " counter: " + std::to_string(count) + "\n");
      log(name + " create Array\n");
    }
    return Array(new T[Length]);
  }

  void giveBack(Array item) {
    if (!item) return;
    std::lock_guard<std::mutex> lock(mutex);
    spares.push_back(std::move(item));
  }

  // Frees the spares only: arrays in use can still be given back later, and the created counter
  // keeps its value.
  void clear() override {
    std::lock_guard<std::mutex> lock(mutex);
    spares.clear();
  }

  uint32_t createdCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return created;
  }

 private:
  std::mutex mutex;
  std::deque<Array> spares;
  uint32_t created = 0;
  const std::string name;
  const Log log;
};

#endif
