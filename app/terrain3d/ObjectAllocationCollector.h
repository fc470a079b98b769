/*
 * Lends out objects and takes them back for reuse, making a new one only when no spare is left.
 * One mutex guards the queue and the counter; logging and construction run outside it.
 */
#ifndef OBJECTALLOCATIONCOLLECTOR_H_INCLUDED
#define OBJECTALLOCATIONCOLLECTOR_H_INCLUDED

#include "IAllocationCollector.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// A pool of spare objects (default-constructed when the pool is empty). `log`, when set, gets
// two diagnostic lines each time an object has to be made.
template <typename T>
class ObjectAllocationCollector : public IAllocationCollector<T> {
 public:
  using Log = std::function<void(const std::string&)>;

  ObjectAllocationCollector(std::string name, Log log) : name(std::move(name)), log(std::move(log)) {}

  std::unique_ptr<T> take() {
    uint32_t count;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!spares.empty()) {
        // A reused object comes back in the state its last user left it; nothing is reset here.
        std::unique_ptr<T> item = std::move(spares.front());
        spares.pop_front();
        return item;
      }
      count = ++created;
    }
    if (log) {
      log(name + " counter: " + std::to_string(count) + "\n");
      log(name + " create Object\n");
    }
    return std::make_unique<T>();
  }

  // Null is ignored, so take never hands out an empty pointer. The queue has no upper limit and
  // shrinks only through take and clear.
  void giveBack(std::unique_ptr<T> item) {
    if (!item) return;
    std::lock_guard<std::mutex> lock(mutex);
    spares.push_back(std::move(item));
  }

  // Destructors of the spares run under the lock, so they must not call this pool.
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
  std::deque<std::unique_ptr<T>> spares;
  uint32_t created = 0;
  const std::string name;
  const Log log;
};

#endif
