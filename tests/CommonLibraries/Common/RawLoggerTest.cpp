// Raw byte blocks logged with their times and replayed with the same spacing on the test clock.
#include "RawLogger.h"
#include "TempFolder.h"
#include "Timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// The example recording: 3, 0 and 5 bytes at 100, 150 and 400 ms.
void logExample(const TempFolder& dir) {
  testing::internal::CaptureStdout();
  RawLogger logger(dir / "raw.bin", dir / "raw.idx");
  logger.log("abc", 3, 100);
  logger.log("", 0, 150);
  logger.log("defgh", 5, 400);
  testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(RawLogger, FilesAndReplayTiming) {
  TempFolder dir;
  logExample(dir);
  EXPECT_EQ(std::filesystem::file_size(dir / "raw.bin"), 8u);
  EXPECT_EQ(std::filesystem::file_size(dir / "raw.idx"), 36u);

  setTestClock(10.0);
  RawPlayer player(dir / "raw.bin", dir / "raw.idx");
  int length = -1;
  EXPECT_EQ(player.read(length), nullptr);  // entry 1 is due 50 ms after entry 0
  EXPECT_EQ(length, 0);
  advanceTestClock(0.049);
  EXPECT_EQ(player.read(length), nullptr);
  advanceTestClock(0.001);
  EXPECT_NE(player.read(length), nullptr);
  EXPECT_EQ(length, 0);
  advanceTestClock(0.249);
  EXPECT_EQ(player.read(length), nullptr);
  advanceTestClock(0.001);
  const char* block = player.read(length);
  ASSERT_EQ(length, 5);
  EXPECT_EQ(std::string(block, 5), "defgh");
  block = player.read(length);  // after the last entry, the first at once
  ASSERT_EQ(length, 3);
  EXPECT_EQ(std::string(block, 3), "abc");
  clearTestClock();
}

TEST(RawLogger, PositionsAndDamagedOrEmptyIndexes) {
  TempFolder dir;
  {
    RawLogger logger(dir / "five.bin", dir / "five.idx");
    for (uint32_t i = 0; i < 5; ++i) logger.log("x", 1, 100 * i);
  }
  // A torn tail of the index is ignored.
  std::ofstream(dir / "five.idx", std::ios::app | std::ios::binary) << "torn";
  RawPlayer player(dir / "five.bin", dir / "five.idx");
  EXPECT_EQ(player.getEntryCount(), 5);
  struct Case {
    float fraction;
    int entry;
  };
  for (const Case& c : {Case{0.5f, 2}, Case{1.0f, 4}, Case{0.0f, 0}, Case{-2.0f, 0},
                        Case{7.0f, 4}, Case{NAN, 0}}) {
    player.setPlayPosition(c.fraction);
    EXPECT_EQ(player.getCurrent(), c.entry) << c.fraction;
  }

  // No entries (an empty index, or entries pointing past the data): nothing, never a read.
  std::ofstream(dir / "empty.idx", std::ios::binary);
  const std::string past("\x00\x00\x00\x00\x00\x00\x00\x00\x40\x00\x00\x00", 12);
  std::ofstream(dir / "past.idx", std::ios::binary) << past;
  for (const char* index : {"empty.idx", "past.idx"}) {
    RawPlayer none(dir / "five.bin", dir / index);
    int length = -1;
    EXPECT_EQ(none.read(length), nullptr);
    EXPECT_EQ(length, 0);
    none.setPlayPosition(0.5f);
    EXPECT_EQ(none.getEntryCount(), 0);
  }
}
