#include "FileCopier.h"
#include "FileTree.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Every path below `root` (links not followed), relative, sorted: shows leftovers of a copy.
std::vector<std::string> listTree(const std::string& root)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        out.push_back(std::filesystem::relative(it->path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(FileCopier, CopiesTheTreeInWalkOrder)
{
    TempFolder t;
    const std::string src = t / "src", dst = t / "new/target";
    writeFile(src + "/a", "alpha");
    writeFile(src + "/sub/b", std::string(700000, 'b')); // more than one copy block
    writeFile(src + "/sub/deeper/c", "");
    std::filesystem::create_directories(src + "/empty");
    ASSERT_EQ(::symlink("..", (src + "/sub/loop").c_str()), 0); // a cycle: not followed

    const Pairs got = copyFiles(src + "/", dst + "/");
    const Pairs expected = {
        {src + "/a", dst + "/a"},
        {src + "/sub/b", dst + "/sub/b"},
        {src + "/sub/deeper/c", dst + "/sub/deeper/c"},
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(listTree(dst), (std::vector<std::string>{"a", "empty", "sub", "sub/b", "sub/deeper",
                                                        "sub/deeper/c"}));
    EXPECT_EQ(readFile(dst + "/a"), "alpha");
    EXPECT_EQ(readFile(dst + "/sub/b"), readFile(src + "/sub/b"));
    EXPECT_EQ(readFile(src + "/a"), "alpha"); // the source stays
}

TEST(FileCopier, ReplacesFilesOfTheSameNameAndKeepsOthers)
{
    TempFolder t;
    writeFile(t / "src/a", "new a");
    writeFile(t / "src/d/x", "new x");
    writeFile(t / "dst/a", "old a, longer than the new one");
    writeFile(t / "dst/keep", "kept");
    writeFile(t / "dst/d/y", "kept too");

    EXPECT_EQ(copyFiles(t / "src", t / "dst").size(), 2u);
    EXPECT_EQ(readFile(t / "dst/a"), "new a");
    EXPECT_EQ(readFile(t / "dst/d/x"), "new x");
    EXPECT_EQ(readFile(t / "dst/keep"), "kept");
    EXPECT_EQ(readFile(t / "dst/d/y"), "kept too");
    EXPECT_EQ(listTree(t / "dst"), (std::vector<std::string>{"a", "d", "d/x", "d/y", "keep"}));
}

TEST(FileCopier, NothingToCopyGivesAnEmptyListAndLeavesNoFolders)
{
    TempFolder t;
    std::filesystem::create_directories(t / "empty/only/folders");
    EXPECT_TRUE(copyFiles(t / "empty", t / "out1/x").empty());
    EXPECT_TRUE(copyFiles(t / "missing", t / "out2").empty());
    EXPECT_FALSE(exists(t / "out1"));
    EXPECT_FALSE(exists(t / "out2"));
}

TEST(FileCopier, TargetInsideTheSourceIsRefused)
{
    // The caller deletes the returned sources: a copy onto itself would lose them.
    TempFolder t;
    writeFile(t / "src/a", "a");
    ASSERT_EQ(::symlink("src", (t / "alias").c_str()), 0);
    for (const std::string& target : {t / "src", t / "src/", t / "alias", t / "src/inner/deeper"})
        EXPECT_TRUE(copyFiles(t / "src", target).empty()) << target;
    EXPECT_EQ(listTree(t / "src"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(readFile(t / "src/a"), "a");
    EXPECT_EQ(copyFiles(t / "src", t / "srcx").size(), 1u); // a mere common prefix is fine
}

TEST(FileCopier, ShowsProgressOncePerPercent)
{
    TempFolder t;
    for (int i = 0; i < 200; ++i)
        writeFile(t / ("src/f" + std::to_string(1000 + i)), "x");
    std::vector<std::wstring> shown;
    const Pairs got =
        copyFiles(t / "src", t / "dst", [&](const std::wstring& s) { shown.push_back(s); });
    ASSERT_EQ(got.size(), 200u);
    // 3/200 is the first fraction above 1 %; from there one text per whole per cent up to 100.
    ASSERT_EQ(shown.size(), 99u);
    EXPECT_EQ(shown.front(), L"Copying files: 2%");
    EXPECT_EQ(shown[1], L"Copying files: 3%");
    EXPECT_EQ(shown.back(), L"Copying files: 100%");
}

// Permission failures need an ordinary user: the copies run in a child that gives up root.
class FileCopierAsUser : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::chmod(t.path().c_str(), 0777), 0); }
    // Runs the copy as an ordinary user; true when it returned an empty list.
    bool copyFailsAsUser(const std::string& from, const std::string& to)
    {
        pid_t pid = ::fork();
        if (pid == 0) {
            if (!dropRootPrivileges())
                ::_exit(3);
            ::_exit(copyFiles(from, to).empty() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), 3) << "could not become an ordinary user";
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    TempFolder t;
};

TEST_F(FileCopierAsUser, ReadOnlyTargetFolderFailsAndRemovesWhatWasWritten)
{
    writeFile(t / "src/a", "new a");
    writeFile(t / "src/sub/b", "b");
    writeFile(t / "src/z", "z");
    writeFile(t / "dst/a", "old a");
    ASSERT_EQ(::chmod((t / "dst").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir((t / "dst/sub").c_str(), 0555), 0);
    ASSERT_EQ(::chmod((t / "dst/sub").c_str(), 0555), 0);

    // "a" is written first, then "sub/b" cannot be: the whole copy fails.
    EXPECT_TRUE(copyFailsAsUser(t / "src", t / "dst"));
    EXPECT_EQ(listTree(t / "dst"), (std::vector<std::string>{"a", "sub"}));
    EXPECT_EQ(readFile(t / "dst/a"), "old a");
    EXPECT_EQ(listTree(t / "src"), (std::vector<std::string>{"a", "sub", "sub/b", "z"}));

    // A read-only target root: nothing at all can be written.
    ASSERT_EQ(::mkdir((t / "ro").c_str(), 0555), 0);
    ASSERT_EQ(::chmod((t / "ro").c_str(), 0555), 0);
    EXPECT_TRUE(copyFailsAsUser(t / "src", t / "ro"));
    EXPECT_TRUE(listTree(t / "ro").empty());
    EXPECT_TRUE(copyFailsAsUser(t / "src", t / "ro/deeper"));
    EXPECT_FALSE(exists(t / "ro/deeper"));
}

TEST_F(FileCopierAsUser, SourceThatCannotBeReadCompletelyIsNotCopied)
{
    writeFile(t / "src/a", "a");
    writeFile(t / "src/locked/secret", "s");
    ASSERT_EQ(::chmod((t / "src/locked").c_str(), 0700), 0); // root's own: the user cannot list it
    EXPECT_TRUE(copyFailsAsUser(t / "src", t / "dst"));
    EXPECT_FALSE(exists(t / "dst"));

    ASSERT_EQ(::chmod((t / "src/locked").c_str(), 0755), 0);
    ASSERT_EQ(::chmod((t / "src/locked/secret").c_str(), 0600), 0); // listed, but not readable
    EXPECT_TRUE(copyFailsAsUser(t / "src", t / "dst"));
    EXPECT_FALSE(exists(t / "dst"));
}

TEST(FileCopier, WriteFailureInTheMiddleOfAFileFailsTheCopy)
{
    TempFolder t;
    writeFile(t / "src/a", "small");
    writeFile(t / "src/big", std::string(1 << 20, 'x'));
    // The file-size limit makes writes fail part way through "big", even for root.
    auto copyWithSizeLimit = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim;
        lim.rlim_cur = lim.rlim_max = 64 * 1024;
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
            ::_exit(3);
        ::_exit(copyFiles(t / "src", t / "dst").empty() ? 0 : 1);
    };
    EXPECT_EXIT(copyWithSizeLimit(), ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(exists(t / "dst"));
    EXPECT_EQ(readFile(t / "src/big").size(), 1u << 20);
}
