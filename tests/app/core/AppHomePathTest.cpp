/*
 * Checks how the program's home directory is derived from argv[0] and a working directory, first
 * with both given as strings, then with the process's own working directory.
 */
#include "startup/AppHomePath.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(AppHomePath, FromProgramPathAndWorkingDirectory) {
  struct Case {
    const char* argv0;
    const char* cwd;
    const char* home;
  };
  // The directory part of argv0 keeps its closing separator and follows cwd unless it is absolute.
  // A leading "./" goes, but ".." stays.
  const Case cases[] = {
      {"/opt/app/prog", "/home/u", "/opt/app/"},
      {"prog", "/home/u", "/home/u/"},
      {"prog", "/home/u/", "/home/u/"},
      {"bin/prog", "/home/u", "/home/u/bin/"},
      {"./bin/prog", "/home/u", "/home/u/bin/"},
      {"./prog", "/home/u", "/home/u/"},
      {".\\bin\\prog", "/home/u", "/home/u/bin\\"},
      {"/prog", "/home/u", "/"},
      {"", "/home/u", "/home/u/"},
      {"../x/prog", "/home/u", "/home/u/../x/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(getAppHomePathFromArgV0(c.argv0, c.cwd), c.home) << c.argv0;
  }
}

TEST(AppHomePath, UnreadableWorkingDirectoryGivesEmpty) {
  EXPECT_EQ(getAppHomePathFromArgV0("bin/prog", ""), "");
  // An absolute program path needs no working directory.
  EXPECT_EQ(getAppHomePathFromArgV0("/opt/app/prog", ""), "/opt/app/");
  EXPECT_EQ(getAppHomePathFromArgV0(nullptr, "/w"), "/w/");
}

TEST(AppHomePath, UsesTheProcessWorkingDirectory) {
  char buf[4096];
  ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
  std::string cwd = buf;
  // In the root directory getcwd already ends in a slash; a second one would spoil the expected
  // path.
  if (cwd.back() != '/') cwd += '/';
  EXPECT_EQ(getAppHomePathFromArgV0("sub/prog"), cwd + "sub/");
  EXPECT_EQ(getAppHomePathFromArgV0("/abs/prog"), "/abs/");
}
