#include "ProcessEnd.h"

#include <atomic>

namespace {
std::atomic<bool> ending{false};
}

void ProcessEnd::setEnding(bool value) {
  ending = value;
}

bool ProcessEnd::isEnding() {
  return ending;
}
