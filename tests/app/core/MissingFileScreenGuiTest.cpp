/*
 * Checks assertFileExists with a file that is there, one that is missing and a directory. A
 * present file must return without calling either callback. The other two cases end the process,
 * so they run as death tests: the statement runs in a child process, and the parent matches its
 * exit code and error output.
 */
#include "startup/MissingFileScreen.h"
#include "NullDevice.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

using namespace irr;

namespace {

struct SmallScreen : NullScreen {
    SmallScreen() : NullScreen(320, 240) {}
};

} // namespace

TEST(MissingFileScreen, PresentFileReturnsWithoutLoggingOrDrawing)
{
    TempFolder t;
    writeFile(t / "chart.dat", "x");
    SmallScreen d;
    ASSERT_NE(d.device, nullptr);
    int yields = 0, logs = 0;
    assertFileExists(d.device, t / "chart.dat", [&] { ++yields; },
                     [&](const std::string&) { ++logs; });
    EXPECT_EQ(yields, 0);
    EXPECT_EQ(logs, 0);
}

TEST(MissingFileScreen, MissingFileLogsOnceAndEndsWithFailureWhenTheWindowCloses)
{
    TempFolder t;
    const std::string missing = t / "charts/m\xc3\xbcnchen.dat";
    auto run = [&] {
        SmallScreen d;
        int yields = 0;
        // The user has already closed the window: the screen ends at once.
        d.device->closeDevice();
        assertFileExists(
            d.device, missing, [&] { ++yields; },
            [&](const std::string& line) {
                // Counters changed in the child are lost to the parent, so the yield count travels
                // through stderr with the line itself. The anchored pattern leaves no room for a
                // second log line.
                std::fprintf(stderr, "log<%s> yields before log: %d\n", line.c_str(), yields);
            });
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(1),
                "^log<File does not exist: " + missing + "\n> yields before log: 0\n$");

    // Without a log function the line goes to the error output.
    auto runWithoutLog = [&] {
        SmallScreen d;
        d.device->closeDevice();
        assertFileExists(d.device, missing, {}, {});
    };
    EXPECT_EXIT(runWithoutLog(), ::testing::ExitedWithCode(1), "^File does not exist: " + missing + "\n$");
}

TEST(MissingFileScreen, DirectoryIsNotTheFile)
{
    TempFolder t;
    // No device is passed, so the message and exit code 1 must come without a window.
    auto run = [&] { assertFileExists(nullptr, t.path(), {}, {}); };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "File does not exist: ");
}
