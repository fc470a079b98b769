#include "ProcessEnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VELTRIN_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTRIN_LEAK_CHECK 1
#endif
#endif
#ifdef VELTRIN_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Counts its destructions.
struct Counted {
  explicit Counted(int& gone) : gone(gone) {}
  ~Counted() { ++gone; }
  int& gone;
};

// Hands one object and a container of three to the disposal; returns how many were destroyed.
int disposeFour(int& gone) {
  const int before = gone;
  auto one = std::make_unique<Counted>(gone);
  std::vector<std::unique_ptr<Counted>> many;
  for (int i = 0; i < 3; ++i) many.push_back(std::make_unique<Counted>(gone));
  ProcessEnd::dispose(one);
  ProcessEnd::disposeAll(many);
  EXPECT_EQ(one, nullptr);
  EXPECT_TRUE(many.empty());
  return gone - before;
}

}  // namespace

// While the program runs, plain memory is freed; once it has left its main loop, the same calls
// leave it to the system (nothing is destroyed, the owners are emptied all the same).
TEST(ProcessEnd, PlainMemoryIsFreedWhileRunningAndLeftToTheSystemAtTheEnd) {
  static int gone = 0;  // the objects left behind refer to it after the test
  ASSERT_FALSE(ProcessEnd::isEnding());
  EXPECT_EQ(disposeFour(gone), 4);
  ProcessEnd::setEnding(true);
  EXPECT_EQ(disposeFour(gone), 0);
  ProcessEnd::setEnding(false);
  EXPECT_EQ(disposeFour(gone), 4);
}

// What is left to the system is held, not lost: a leak check finds nothing (the program's exit
// status in the AddressSanitizer build depends on it).
TEST(ProcessEnd, WhatIsLeftAtTheEndStaysReachable) {
#ifdef VELTRIN_LEAK_CHECK
  static int gone = 0;
  ProcessEnd::setEnding(true);
  EXPECT_EQ(disposeFour(gone), 0);
  ProcessEnd::setEnding(false);
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#else
  GTEST_SKIP() << "the leak check comes with the AddressSanitizer build";
#endif
}
