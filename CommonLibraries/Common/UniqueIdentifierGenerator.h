#ifndef UNIQUEIDENTIFIERGENERATOR_H_INCLUDED
#define UNIQUEIDENTIFIERGENERATOR_H_INCLUDED

#include <list>

// Hands out ids that are not in use: ids given back are reused first in, first out, before a
// never-used one is taken.
template <typename Id>
class UniqueIdentifierGenerator {
 public:
  explicit UniqueIdentifierGenerator(Id first) : maxId(first) {}

  Id getUniqueId() {
    if (!returnedIds.empty()) {
      const Id id = returnedIds.front();
      returnedIds.pop_front();
      return id;
    }
    return maxId++;
  }

  void returnId(Id id) { returnedIds.push_back(id); }

 private:
  Id maxId;
  std::list<Id> returnedIds;
};

#endif
