#include "ProcessEnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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
