/*
 * Real files, links and permissions in temporary folders are used to check the directory walk,
 * size counting, directory creation and disk-space queries. Recorder turns the callbacks of a walk
 * into a list of texts, and makeTree() builds the tree that both the walk and the counting test
 * use. Where a result depends on the machine, the expected value is taken from the system itself,
 * through stat, the umask or df.
 */
#include "FileSizeCounter.h"
#include "FileTree.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Entries and directory changes go into one list, so their relative order is checked too.
struct Recorder : IFileOperator {
    std::vector<std::string> events;
    void OnFileRead(const std::string& full, const std::string& name, uint64_t,
                    bool isDirectory) override
    {
        events.push_back(std::string(isDirectory ? "dir " : "file ") + name + " @ " + full);
    }
    void OnDirChange(const std::string& name) override { events.push_back("cd " + name); }
};

uint64_t sizeOf(const std::string& path)
{
    // stat follows links, so a link is measured by its target.
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return static_cast<uint64_t>(st.st_size);
}

// root: a, loop -> . , sub/b, sub/deeper/c, sub/up -> .. , plus a pipe and a dangling link.
void makeTree(const TempFolder& t)
{
    writeFile(t / "a", "aaa");
    writeFile(t / "sub/b", "bb");
    writeFile(t / "sub/deeper/c", "c");
    // This link and "up" form cycles: a walk that entered them would keep coming back to the root.
    ASSERT_EQ(::symlink(".", (t / "loop").c_str()), 0);
    ASSERT_EQ(::symlink("..", (t / "sub/up").c_str()), 0);
    // Opening a pipe for reading can block until someone writes to it. Neither the pipe nor the
    // dangling link may appear among the events.
    ASSERT_EQ(::mkfifo((t / "pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("nowhere", (t / "dangling").c_str()), 0);
}

} // namespace

TEST(FileTree, WalksDepthFirstByNameWithoutEnteringLinksOrSpecialFiles)
{
    TempFolder t;
    makeTree(t);
    const std::string r = t.path();
    Recorder rec;
    EXPECT_TRUE(visitFiles(rec, r + "/")); // one trailing slash is ignored
    // Each directory reports ".." first and then its names in order, and "." is left out. A
    // subdirectory is entered right after it is reported, so "up" follows the whole of "deeper".
    // Leaving the root also gives a "cd ..", hence three of them for two directories entered.
    const std::vector<std::string> expected = {
        "dir .. @ " + r + "/..",
        "file a @ " + r + "/a",
        "dir loop @ " + r + "/loop", // a link to a directory: reported, never entered
        "dir sub @ " + r + "/sub",
        "cd sub",
        "dir .. @ " + r + "/sub/..",
        "file b @ " + r + "/sub/b",
        "dir deeper @ " + r + "/sub/deeper",
        "cd deeper",
        "dir .. @ " + r + "/sub/deeper/..",
        "file c @ " + r + "/sub/deeper/c",
        "cd ..",
        "dir up @ " + r + "/sub/up",
        "cd ..",
        "cd ..",
    };
    EXPECT_EQ(rec.events, expected);
}

TEST(FileTree, UnreadableStartReportsNothing)
{
    TempFolder t;
    writeFile(t / "file", "x");
    for (const std::string& p : {t / "missing", t / "file"}) {
        Recorder rec;
        EXPECT_FALSE(visitFiles(rec, p)) << p;
        EXPECT_TRUE(rec.events.empty()) << p;
    }
}

TEST(FileTree, CountsSizesIn64Bits)
{
    TempFolder t;
    makeTree(t);
    // A sparse file larger than 4 GiB: its size must not wrap.
    const uint64_t big = 5000000000ull;
    // Extending the empty file sets its length without writing data. In 32 bits the size would
    // wrap to 705032704.
    int fd = ::open((t / "sub/big").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(big)), 0);
    ::close(fd);

    uint64_t total = 0;
    const uint64_t count = countFileSize(t.path(), total);
    // Entries: root (.., a, loop, sub), sub (.., b, big, deeper, up), deeper (.., c).
    EXPECT_EQ(count, 11u);
    // Links to directories count with the size of their target, so the root's size goes in twice,
    // through loop and up. The three ".." entries are part of the count of 11 but add no bytes.
    const uint64_t dirs = sizeOf(t.path()) /* loop */ + sizeOf(t / "sub") + sizeOf(t / "sub/deeper") +
                          sizeOf(t.path()) /* up */;
    EXPECT_EQ(total, 3u + 2u + 1u + big + dirs);

    // Starts at a value other than 0 to show that a failed count resets it.
    uint64_t none = 77;
    EXPECT_EQ(countFileSize(t / "missing", none), 0u);
    EXPECT_EQ(none, 0u);
}

TEST(FileTree, BlockSizeOfTheFileSystem)
{
    TempFolder t;
    struct stat st;
    ASSERT_EQ(::stat(t.path().c_str(), &st), 0);
    EXPECT_EQ(getFileSystemBlockSize(t.path()), static_cast<uint64_t>(st.st_blksize));
    EXPECT_EQ(getFileSystemBlockSize(t / "missing"), 4096u);
}

TEST(FileTree, MakePathCreatesMissingParentsAndReportsWhatItMade)
{
    TempFolder t;
    std::vector<std::string> created;
    EXPECT_TRUE(makePath(t / "x/y//z/", &created));
    // Parents come before children, the doubled slash is kept in the reported path but adds no
    // entry of its own, and the trailing slash is dropped.
    EXPECT_EQ(created, (std::vector<std::string>{t / "x", t / "x/y", t / "x/y//z"}));
    struct stat st;
    ASSERT_EQ(::stat((t / "x/y/z").c_str(), &st), 0);
    // The umask can be read only by setting it, so the lambda sets 0 and puts the old value back
    // at once. A umask of 022 gives 0750.
    EXPECT_EQ(st.st_mode & 0777, 0770u & ~[] { mode_t m = ::umask(0); ::umask(m); return m; }());

    created.clear();
    EXPECT_TRUE(makePath(t / "x/y", &created)); // already there
    EXPECT_TRUE(created.empty());

    writeFile(t / "plain", "");
    EXPECT_FALSE(makePath(t / "plain"));        // a file, not a directory
    EXPECT_FALSE(makePath(t / "plain/below"));  // cannot be made under a file
    EXPECT_FALSE(makePath(""));

    EXPECT_TRUE(makeDirectory(t / "one"));
    // Unlike makePath(), makeDirectory() does not accept a directory that already exists.
    EXPECT_FALSE(makeDirectory(t / "one"));
}

TEST(FileTree, MakePathUnderReadOnlyParentFails)
{
    TempFolder t;
    // Opened to all users, so that the failure below comes from "ro" and not from the folder
    // around it.
    ASSERT_EQ(::chmod(t.path().c_str(), 0777), 0);
    ASSERT_EQ(::mkdir((t / "ro").c_str(), 0555), 0);
    // mkdir applies the umask to its mode, so chmod sets the exact bits.
    ASSERT_EQ(::chmod((t / "ro").c_str(), 0555), 0);
    // Root ignores permission bits, so the attempt runs in a child process that gives up root
    // while the test keeps its own rights. Exit code 0 means that makePath() failed as expected, 1
    // that it succeeded, and 3 that root could not be given up.
    EXPECT_EXIT(
        {
            if (!dropRootPrivileges())
                ::_exit(3);
            ::_exit(makePath(t / "ro/new/deeper") ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(exists(t / "ro/new"));
}

// What df shows as available for the folder, in bytes; false without a df to ask.
bool dfAvailable(const std::string& folder, uint64_t& bytes)
{
    FILE* p = ::popen(("df --output=avail -B1 '" + folder + "' 2>/dev/null").c_str(), "r");
    if (!p)
        return false;
    char line[256];
    bool found = false;
    while (std::fgets(line, sizeof(line), p)) {
        unsigned long long v = 0;
        // The heading printed by df does not parse as a number and is passed over.
        if (std::sscanf(line, " %llu", &v) == 1) {
            bytes = v;
            found = true;
        }
    }
    // A df that does not know --output ends with an error, which makes the caller skip the test.
    return ::pclose(p) == 0 && found;
}

TEST(FileTree, AvailableSpaceIsWhatDfShows)
{
    TempFolder t;
    uint64_t before = 0, after = 0, available = 0, total = 0;
    if (!dfAvailable(t.path(), before))
        GTEST_SKIP() << "df --output=avail is not available here";
    ASSERT_TRUE(getFileSystemSpace(t.path(), available, total));
    ASSERT_TRUE(dfAvailable(t.path(), after));
    // Other processes write meanwhile: the value lies between the two readings, give or take
    // a few megabytes. Blocks reserved for root (5 % of an ext4 disk) would lie far outside.
    const uint64_t slack = 16u << 20;
    // The slack is added on the left because subtracting it from a small unsigned reading would
    // wrap.
    EXPECT_GE(available + slack, std::min(before, after));
    EXPECT_LE(available, std::max(before, after) + slack);
    EXPECT_GE(total, available);
    EXPECT_FALSE(getFileSystemSpace(t / "missing/folder", available, total));
}

TEST(FileTree, HumanReadableSpace)
{
    struct Case {
        double space, unit;
        const char* text;
    };
    // The unit changes at 100 * 1024 and 100 * 1024 * 1024 bytes, and the first of these limits
    // holds for a divisor of 1000 as well: 102399 is still shown in KB, while 102400 / 1000 / 1000
    // = 0.1024 becomes 0.10MB. KB is the smallest unit, even for 0.
    const Case cases[] = {
        {102399, 1000, "102.40KB"},
        {102400, 1000, "0.10MB"},
        {104857599, 1024, "100.00MB"},
        {104857600, 1024, "0.10GB"},
        {500, 1000, "0.50KB"},
        {0, 1000, "0.00KB"},
        {12345678901.0, 1000, "12.35GB"},
        {2048, 0, "2.00KB"}, // no division by zero: the unit falls back to 1024
    };
    for (const Case& c : cases)
        EXPECT_EQ(getHumanReadableSpace(c.space, c.unit), c.text) << c.space << " / " << c.unit;
}
