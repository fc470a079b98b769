#ifndef ALLOCATIONCOLLECTOR_H_INCLUDED
#define ALLOCATIONCOLLECTOR_H_INCLUDED

#include "IAllocationCollector.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

// The pool behind the array and the object collectors: spares of `Item` (a unique_ptr), taken
// from the front and given back at the end, made by `make` when none is spare. `log`, when set,
// gets two diagnostic lines each time an item has to be made.
template <typename Item>
class AllocationCollector
    : public IAllocationCollector<std::remove_extent_t<typename Item::element_type>> {
 public:
  using Log = std::function<void(const std::string&)>;

  AllocationCollector(std::string name, Log log, std::function<Item()> make, const char* kind)
      : name(std::move(name)), log(std::move(log)), make(std::move(make)), kind(kind) {}

  Item take() {
    uint32_t count;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!spares.empty()) {
        Item item = std::move(spares.front());
        spares.pop_front();
        return item;
      }
      count = ++created;
    }
    if (log) {
      log(name + " counter: " + std::to_string(count) + "\n");
      log(name + " create " + kind + "\n");
    }
    return make();
  }

  void giveBack(Item item) {
    if (!item) return;
    std::lock_guard<std::mutex> lock(mutex);
    spares.push_back(std::move(item));
  }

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
  std::deque<Item> spares;
  uint32_t created = 0;
  const std::string name;
  const Log log;
  const std::function<Item()> make;
  const char* const kind;
};

#endif
