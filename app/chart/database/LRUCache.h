#ifndef LRUCACHE_H_INCLUDED
#define LRUCACHE_H_INCLUDED

#include <list>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

// A least-recently-used cache that owns its values: LRUCache<int, IChartElement*> keeps loaded
// chart elements by global element index, the texture caches keep textures by area or tile.
// A value is deleted when its key is evicted, on clear() and with the cache. A key may be held
// without a value (a load that found nothing but should not be tried on every lookup).
// Main thread only.
template <class Key, class Value>
class LRUCache {
  static_assert(std::is_pointer<Value>::value, "the cache owns what the pointers point to");
  using Owned = std::unique_ptr<std::remove_pointer_t<Value>>;

public:
  // A capacity below 1 is taken as 1: the value a lookup returns is always still held.
  explicit LRUCache(int capacity) : capacity(capacity < 1 ? 1 : capacity) {}
  LRUCache(const LRUCache&) = delete;
  LRUCache& operator=(const LRUCache&) = delete;

  // True when the key is held; `value` then receives its value (maybe null) and the key
  // becomes the most recently used. A key not held changes nothing.
  bool getElement(const Key& key, Value& value) {
    auto it = entries.find(key);
    if (it == entries.end()) return false;
    usage.splice(usage.end(), usage, it->second.node);
    value = it->second.value.get();
    return true;
  }

  // Holds `value` under `key` as the most recently used key, then evicts the least recently
  // used keys beyond the capacity. A key already held keeps its one place in the order (moved
  // to the back), so adding it again never pushes other keys out; its old value is deleted
  // unless it is the same object.
  void addElement(const Key& key, Value value) {
    auto it = entries.find(key);
    if (it == entries.end()) {
      usage.push_back(key);
      auto node = std::prev(usage.end());
      entries.emplace(key, Entry{Owned(value), node});
    } else {
      usage.splice(usage.end(), usage, it->second.node);
      if (it->second.value.get() != value) it->second.value.reset(value);
    }
    evictBeyondCapacity();
  }

  // The lookup of the owners: the cached value of a key held with a value; otherwise
  // `load(cacheIt)` makes one, which is kept when it is not null or when the loader sets
  // cacheIt (a key held without a value is loaded again on its next lookup, but costs no
  // further place). A key not held counts a miss, a key held without a value does not.
  template <class Loader>
  Value lookup(const Key& key, Loader load) {
    Value value = nullptr;
    if (getElement(key, value)) {
      if (value) return value;
    } else {
      ++misses;
    }
    bool cacheIt = false;
    value = load(cacheIt);
    if (value || cacheIt) addElement(key, value);
    return value;
  }

  // Deletes the entry of that key with what it points to; false when there is none.
  bool removeElement(const Key& key) {
    auto it = entries.find(key);
    if (it == entries.end()) return false;
    usage.erase(it->second.node);
    entries.erase(it);
    return true;
  }

  // Deletes every value and forgets every key; capacity and miss count stay.
  void clear() {
    entries.clear();
    usage.clear();
  }

  int getCount() const { return int(usage.size()); }
  int getCapacity() const { return capacity; }
  // A lower capacity takes effect at the next addition.
  void setCapacity(int newCapacity) { capacity = newCapacity < 1 ? 1 : newCapacity; }
  int getMisses() const { return misses; }
  void countMiss() { ++misses; }

private:
  struct Entry {
    Owned value;
    typename std::list<Key>::iterator node;  // the key's one node in `usage`
  };

  void evictBeyondCapacity() {
    while (!usage.empty() && int(usage.size()) > capacity) {
      entries.erase(usage.front());
      usage.pop_front();
    }
  }

  std::map<Key, Entry> entries;
  std::list<Key> usage;  // least recently used first
  int capacity;
  int misses = 0;
};

#endif
