#include "ProcessEnd.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {

std::atomic<bool> ending{false};

struct Kept {
  std::mutex mutex;
  std::vector<const void*> blocks;
};

// Never destroyed: the blocks stay referenced through a global to the very end, and nothing
// runs over them when the process exits.
Kept& kept() {
  static Kept* const holder = new Kept;
  return *holder;
}

}  // namespace

void ProcessEnd::setEnding(bool value) {
  ending = value;
}

bool ProcessEnd::isEnding() {
  return ending;
}

void ProcessEnd::keep(const void* block) {
  if (!block) return;
  Kept& holder = kept();
  std::lock_guard<std::mutex> lock(holder.mutex);
  holder.blocks.push_back(block);
}
