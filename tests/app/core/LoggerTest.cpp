/*
 * Checks what Logger writes to its files and to standard output. Each test logs into a temporary
 * folder and reads the files only after the Logger's scope has closed. While a Logger lives, the
 * global logger points to it.
 */
#include "Logger.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

TEST(Logger, FileBeginsWithTheFolderAndHoldsEntriesExactly) {
  TempFolder folder;
  const std::string dir = folder.path();
  testing::internal::CaptureStdout();
  {
    Logger log(dir);  // no trailing slash
    EXPECT_EQ(logger, &log);
    EXPECT_EQ(log.getFileNames().at(0), dir + "/log.txt");
    // The second argument works as two bits, 1 for the file and 2 for the console; the third is
    // the index of the file. A null text or an index without a file writes nothing.
    log.log("a", 3, 0);
    log.log(std::string("b\n"), 1, 0);
    log.log(42, 3, 0);
    log.log(0.1, 3, 0);
    log.log("console only\n", 2, 0);
    log.log("nowhere", 0, 0);
    log.log(static_cast<const char*>(nullptr), 3, 0);
    log.log("bad index", 1, 7);
    log.log("bad index", 1, -1);
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(readFile(dir + "/log.txt"), dir + "/ab\n420.1");
  // The console copy gets one line end where the text lacks one.
  EXPECT_EQ(out, dir + "/\na\n42\n0.1\nconsole only\n");
  EXPECT_EQ(logger, nullptr);
}

TEST(Logger, ConsoleLineEnds) {
  struct Case {
    const char* text;
    const char* console;
  };
  // An empty text prints nothing, not even a line end, and inner line ends are left alone.
  const Case cases[] = {{"x", "x\n"}, {"x\n", "x\n"}, {"", ""}, {"a\nb", "a\nb\n"}};
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    Logger::logStringConsole(c.text);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console) << c.text;
  }
}

TEST(Logger, AdditionalFilesWriteDoublesInFixedNotation) {
  TempFolder folder;
  const std::string dir = folder.path();
  testing::internal::CaptureStdout();
  {
    Logger log(dir + "/");
    EXPECT_EQ(log.createAdditionalLogFile(dir + "/extra1.txt"), 1);
    EXPECT_EQ(log.createAdditionalLogFile(dir + "/extra2.txt"), 2);
    log.log(0.1, 1, 1);
    // The main log keeps the default notation, 1e-07, where six fixed decimals would show only
    // zeros.
    log.log(1e-7, 1, 0);
    log.log(2.5, 1, 2);
    // A file that cannot be opened loses its writes silently.
    EXPECT_EQ(log.createAdditionalLogFile(dir + "/missing/dir.txt"), 3);
    log.log("lost", 1, 3);
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(readFile(dir + "/extra1.txt"), "0.100000");
  EXPECT_EQ(readFile(dir + "/extra2.txt"), "2.500000");
  EXPECT_EQ(readFile(dir + "/log.txt"), dir + "/1e-07");
}

TEST(Logger, ThreadsNeverInterleaveWithinAnEntry) {
  TempFolder folder;
  const std::string dir = folder.path();
  const std::string a(200, 'a');
  const std::string b(200, 'b');
  {
    Logger log(dir);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        // The line end is part of the same call; logged separately, another thread could write
        // between the two.
        for (int i = 0; i < 200; ++i) logger->log((t % 2 ? a : b) + "\n", 1, 0);
      });
    }
    for (auto& th : threads) th.join();
  }
  // Cuts off the folder and its slash, which have no line end and would otherwise be joined to the
  // first entry.
  std::istringstream lines(readFile(dir + "/log.txt").substr(dir.size() + 1));
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ASSERT_TRUE(line == a || line == b) << line.substr(0, 40);
    ++count;
  }
  EXPECT_EQ(count, 800);
}
