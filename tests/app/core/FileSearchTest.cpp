/*
 * Checks the file tests and the folder search against small trees built in a temporary folder.
 * Tables of cases pair an input with the expected answer, and each test makes its own tree, so
 * none depends on another. The permission check runs in a child process, because giving up root
 * cannot be undone in the test's own.
 */
#include "startup/FileSearch.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string workingDirectory()
{
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

} // namespace

TEST(FileSearch, FileExistMeansReadableAndNotADirectory)
{
    TempFolder t;
    writeFile(t / "file", "x");
    writeFile(t / "empty", "");
    ASSERT_EQ(::symlink("file", (t / "link").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (t / "dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo((t / "pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        bool present;
    };
    const Case cases[] = {
        {t / "file", true}, {t / "empty", true},     {t / "link", true},
        {t / "pipe", true}, // present, and checking it must not wait for a writer
        {t / "missing", false}, {t / "dangling", false}, {t.path(), false}, {"", false},
        {t / "file/below", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileExist(c.path), c.present) << c.path;
        EXPECT_EQ(fexists(c.path.c_str()), c.present) << c.path;
    }
    EXPECT_FALSE(fexists(nullptr));
}

TEST(FileSearch, FileWithoutReadPermissionIsNotThere)
{
    TempFolder t;
    // Others must be able to enter the folder, so that only the file's own mode 0600 can be the
    // reason it is not readable.
    ASSERT_EQ(::chmod(t.path().c_str(), 0755), 0);
    writeFile(t / "secret", "s");
    ASSERT_EQ(::chmod((t / "secret").c_str(), 0600), 0);
    const std::string path = t / "secret";
    // Runs in the child that EXPECT_EXIT starts. Root could read the file despite its mode, so
    // privileges go first; exit code 3 means that failed, 1 that the file was found, and 0 is the
    // expected result.
    auto check = [&] {
        if (!dropRootPrivileges())
            ::_exit(3);
        ::_exit(fileExist(path) ? 1 : 0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
}

TEST(FileSearch, SearchWidensWithDepthInBothDirections)
{
    TempFolder t;
    writeFile(t / "top.txt", "");
    writeFile(t / "a/mid.txt", "");
    writeFile(t / "a/b/deep.txt", "");
    writeFile(t / "c/other.txt", "");
    ASSERT_EQ(::symlink("..", (t / "a/b/loop").c_str()), 0); // a cycle the depth limit bounds

    struct Case {
        std::string name, folder;
        int depth;
        bool found;
        std::string where;
    };
    // Depth 1 covers the start folder alone, and each further level adds one step up or down. From
    // "a", other.txt takes two steps, up to the top and down to "c", so depth 2 misses it and
    // depth 3 finds it. The link "loop" leads back to "a", which makes "a/b/loop/b" the same
    // folder as "a/b".
    const Case cases[] = {
        {"top.txt", t.path(), 1, true, t.path()},
        {"top.txt", t.path() + "/", 1, true, t.path()},
        {"mid.txt", t.path(), 1, false, ""},
        {"mid.txt", t.path(), 2, true, t / "a"},
        {"deep.txt", t.path(), 2, false, ""},
        {"deep.txt", t.path(), 3, true, t / "a/b"},
        {"top.txt", t / "a", 2, true, t.path()},           // the parent is searched too
        {"other.txt", t / "a", 2, false, ""},
        {"other.txt", t / "a", 3, true, t / "c"},          // up, then down a sibling
        {"top.txt", t / "a/b/loop/b", 1, false, ""},       // links resolve like a change of folder
        {"mid.txt", t / "a/b/loop/b", 2, true, t / "a"},
        {"nothing.txt", t / "a/b", 6, false, ""},
        {"top.txt", t.path(), 0, false, ""},
        {"top.txt", t / "missing", 3, false, ""},
        {"", t.path(), 3, false, ""},
    };
    const std::string cwd = workingDirectory();
    for (const Case& c : cases) {
        // A marker value shows that a failed search leaves the caller's string as it was.
        std::string result = "unchanged";
        EXPECT_EQ(FileSearch(result, c.name, c.folder, c.depth, true), c.found)
            << c.name << " from " << c.folder << " depth " << c.depth;
        EXPECT_EQ(result, c.found ? c.where : "unchanged") << c.name << " from " << c.folder;
        EXPECT_EQ(workingDirectory(), cwd);
    }
}
