#include "LRUCache.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// A cached value that notes its deletion.
struct Noted {
  Noted(int id, std::vector<int>& deleted) : id(id), deleted(deleted) {}
  ~Noted() { deleted.push_back(id); }
  int id;
  std::vector<int>& deleted;
};

using Cache = LRUCache<int, Noted*>;

bool holds(Cache& cache, int key) {
  Noted* value = nullptr;
  return cache.getElement(key, value);
}

}  // namespace

TEST(LRUCache, EvictsTheLeastRecentlyUsedAndDeletesOnlyItsValue) {
  std::vector<int> deleted;
  {
    Cache cache(2);
    cache.addElement(1, new Noted(1, deleted));
    cache.addElement(2, new Noted(2, deleted));
    Noted* value = nullptr;
    ASSERT_TRUE(cache.getElement(1, value));
    EXPECT_EQ(value->id, 1);
    cache.addElement(3, new Noted(3, deleted));
    EXPECT_EQ(deleted, std::vector<int>{2});
    EXPECT_TRUE(holds(cache, 1));
    EXPECT_TRUE(holds(cache, 3));
    EXPECT_FALSE(holds(cache, 2));

    // Adding a held key again moves its one place: 3 is now the oldest and goes next; a new
    // value replaces (and deletes) the old one, the same value is kept.
    Noted* one = nullptr;
    cache.getElement(1, one);
    cache.addElement(1, one);
    cache.addElement(3, new Noted(33, deleted));
    EXPECT_EQ(deleted, (std::vector<int>{2, 3}));
    cache.addElement(1, one);
    cache.addElement(4, new Noted(4, deleted));
    EXPECT_EQ(deleted, (std::vector<int>{2, 3, 33}));
    EXPECT_EQ(cache.getCount(), 2);

    cache.clear();
    ASSERT_EQ(deleted.size(), 5u);
    EXPECT_EQ(std::set<int>(deleted.begin() + 3, deleted.end()), (std::set<int>{1, 4}));
    EXPECT_EQ(cache.getCount(), 0);
    EXPECT_EQ(cache.getCapacity(), 2);
    cache.addElement(5, new Noted(5, deleted));
  }
  EXPECT_EQ(deleted.back(), 5);  // the cache deletes what it still holds
}

TEST(LRUCache, LookupCountsMissesAndKeepsKeysWithoutValueInOnePlace) {
  std::vector<int> deleted;
  Cache cache(3);
  int loads = 0;
  auto loader = [&](int id, bool keepEmpty) {
    return [&, id, keepEmpty](bool& cacheIt) -> Noted* {
      ++loads;
      cacheIt = keepEmpty;
      return id ? new Noted(id, deleted) : nullptr;
    };
  };
  EXPECT_EQ(cache.lookup(1, loader(1, false))->id, 1);
  EXPECT_EQ(cache.lookup(1, loader(99, false))->id, 1);  // cached: no load, no miss
  EXPECT_EQ(cache.getMisses(), 1);
  EXPECT_EQ(cache.lookup(2, loader(0, false)), nullptr);  // a failed load is not kept
  EXPECT_EQ(cache.getMisses(), 2);
  EXPECT_FALSE(holds(cache, 2));
  cache.lookup(2, loader(2, false));

  // A key kept without a value is loaded again on every lookup, counts no further miss and,
  // looked up a thousand times, pushes nothing out.
  EXPECT_EQ(cache.lookup(3, loader(0, true)), nullptr);
  EXPECT_EQ(cache.getMisses(), 4);
  loads = 0;
  for (int i = 0; i < 1000; ++i) cache.lookup(3, loader(0, true));
  EXPECT_EQ(loads, 1000);
  EXPECT_EQ(cache.getMisses(), 4);
  EXPECT_EQ(cache.getCount(), 3);
  EXPECT_TRUE(deleted.empty());
  EXPECT_TRUE(holds(cache, 1));
  EXPECT_TRUE(holds(cache, 2));
  // Once it loads, the key holds its value.
  EXPECT_EQ(cache.lookup(3, loader(3, true))->id, 3);
  EXPECT_EQ(cache.lookup(3, loader(99, true))->id, 3);

  cache.clear();
  EXPECT_EQ(cache.getMisses(), 4);
  cache.setCapacity(0);  // taken as 1: what a lookup returns is still held
  EXPECT_EQ(cache.lookup(7, loader(7, false))->id, 7);
  EXPECT_EQ(cache.getCount(), 1);
}
