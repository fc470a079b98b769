/*
 * Drives DataMover through its dialogue: requestMove asks, confirmMove tries a rename and, if that
 * fails, asks again about copying, and confirmCopy copies. The mover keeps the chosen target
 * between these calls, so they must run in this order on one object. Its environment is wired to
 * the fixture, which records base paths and save attempts, so tests can see whether a step
 * switched the data over. The last tests repeat the copy across a real file system border in a
 * child process.
 */
#include "DataMove.h"

#include "FileSizeCounter.h"
#include "FileTree.h"
#include "PackageStorageFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

// The move steps on a storage tree in a temporary folder; a second location is a folder beside
// the program. A target folder that is already there and not empty makes the rename fail as a
// second file system does, so the copy runs on the one file system a test has.

namespace {

// A small terrain tree, one file of it in a subfolder, plus the settings that a mover reads and
// changes. The members outlive the movers made in the test bodies, which matters because the
// environment's lambdas capture this.
class DataMoveTest : public ::testing::Test, protected PackageStorageFixture {
 protected:
  void SetUp() override {
    writeFile(path("Terrain/a.terr"), "tile a");
    writeFile(path("Terrain/sub/b.terr"), "tile b");
    for (const DataKind kind : {DataKind::Terrain, DataKind::Images, DataKind::Charts})
      basePaths[kind] = programDir + "/";
  }
  // Without an argument the Environment keeps its own copy function. The parameter is a plain
  // function pointer, so only a lambda without captures can be passed.
  DataMover makeMover(DataMover::CopiedFiles (*failingCopy)(const std::string&, const std::string&) = nullptr) {
    DataMover::Environment env;
    env.getPath = [this](const std::string& rel) { return path(rel); };
    env.getBasePath = [this](DataKind kind) { return basePaths[kind]; };
    env.setBasePath = [this](DataKind kind, const std::string& p) { basePaths[kind] = p; };
    env.savePaths = [this] {
      // Counts attempts, including those that then report failure through saveWorks.
      ++saves;
      return saveWorks;
    };
    if (failingCopy) env.copyFiles = failingCopy;
    return DataMover(env);
  }
  // The card: a location whose rename target is occupied, so only a copy can move there.
  StorageLocation occupiedCard(uint64_t free) {
    // A folder cannot be renamed onto one that is not empty, so this single file is enough to
    // force the copy path.
    writeFile(root / "card/.Veltrin/Terrain/keep", "other data");
    return {"Card", root / "card", free, 8000000000ull};
  }
  // The room a copy is expected to ask for: the bytes plus one block per file, since each file may
  // leave its last block partly unused. Two files of six bytes with 4096-byte blocks need 12 + 2 *
  // 4096 = 8204.
  uint64_t copyNeed() {
    uint64_t bytes = 0;
    const uint64_t files = countFileSize(path("Terrain/"), bytes);
    return bytes + files * getFileSystemBlockSize(path("Terrain/"));
  }

  // Holds what setBasePath stored last; an unchanged entry shows that the old data is still in
  // use.
  std::map<DataKind, std::string> basePaths;
  int saves = 0;
  bool saveWorks = true;
};

// Covers the helpers that need no storage tree. A path is within a base only if whole components
// match, a trailing slash on either side makes no difference, "/" contains any absolute path tried
// here, and an empty base contains nothing.
TEST(DataMovePaths, WholeComponentsKindsAndLocationTexts) {
  const struct {
    const char* path;
    const char* base;
    bool within;
  } cases[] = {
      {"/media/sd/.Veltrin/Terrain/", "/media/sd", true}, {"/media/sd2/.Veltrin/Terrain/", "/media/sd", false},
      {"/media/sd", "/media/sd/", true},                   {"/media/sd/", "/media/sd", true},
      {"/media", "/media/sd", false},                       {"/home/u/x", "/", true},
      {"/home/u/x", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isPathWithin(c.path, c.base), c.within) << c.path << " in " << c.base;

  // Terrain wins when both flags are set, and charts are what remains when neither is.
  EXPECT_EQ(chooseDataKind(true, true), DataKind::Terrain);
  EXPECT_EQ(chooseDataKind(false, true), DataKind::Images);
  EXPECT_EQ(chooseDataKind(false, false), DataKind::Charts);
  EXPECT_STREQ(dataFolderOf(DataKind::Charts), "ChartData/");
  EXPECT_STREQ(dataWordOf(DataKind::Images), "image");

  // A later location replaces an earlier match; "/media/sd2" does not hold "/media/sd" data.
  const std::vector<StorageLocation> locations{{"Root", "/", 1000, 2000},
                                               {"Card", "/media/sd", 2000000000ull, 4000000000ull},
                                               {"Card 2", "/media/sd2", 5, 10}};
  const std::string folders[3] = {"/media/sd/.Veltrin/Terrain/", "/home/u/.Veltrin/Images/", "/x/ChartData/"};
  const DataLocationTexts texts = findDataLocations(locations, folders);
  // "/" matches first and "/media/sd" then replaces it. The third location comes later still but
  // does not match, so it must not take over.
  EXPECT_EQ(texts.location[0], L"Card");
  // Units are decimal: 2000000000 bytes read as 2.00GB, and 1000 bytes as 1.00KB below.
  EXPECT_EQ(texts.space[0], L"2.00GB free of 4.00GB");
  EXPECT_EQ(texts.location[1], L"Root");
  EXPECT_EQ(texts.space[1], L"1.00KB free of 2.00KB");
  // A folder that no location holds gets an empty text.
  EXPECT_EQ(findDataLocations({}, folders).location[2], L"");
}

TEST_F(DataMoveTest, ARenameMovesTheFolderAndStoresTheNewBasePath) {
  DataMover mover = makeMover();
  const StorageLocation card{"SD card", root / "card", 1, 2};
  // This only asks; the files and the base path change in confirmMove, which is given the kind but
  // not the location.
  const DataMover::Step ask = mover.requestMove(DataKind::Terrain, card);
  EXPECT_EQ(ask.outcome, DataMover::Outcome::Question);
  EXPECT_EQ(ask.text, L"Do you really want to move terrain data to:\nSD card\n");
  const DataMover::Step done = mover.confirmMove(DataKind::Terrain);
  EXPECT_EQ(done.outcome, DataMover::Outcome::Done);
  EXPECT_EQ(done.text, L"Files successfully moved.");
  EXPECT_EQ(readFile(root / "card/.Veltrin/Terrain/sub/b.terr"), "tile b");
  EXPECT_FALSE(std::filesystem::exists(path("Terrain")));
  // The stored base path is the location plus "/.Veltrin/", without the kind's own folder. Only
  // the moved kind changes; images keep their old base.
  EXPECT_EQ(basePaths[DataKind::Terrain], root / "card/.Veltrin/");
  EXPECT_EQ(basePaths[DataKind::Images], programDir + "/");
  EXPECT_EQ(saves, 1);
  // A rename leaves no old files behind, so nothing is listed for deletion.
  EXPECT_FALSE(std::filesystem::exists(path("data/remList.txt")));
}

TEST_F(DataMoveTest, DataAlreadyThereIsNotMoved) {
  DataMover mover = makeMover();
  // The program folder holds the data; a folder whose name only begins like it does not.
  const DataMover::Step here = mover.requestMove(DataKind::Terrain, {"Here", programDir, 1, 2});
  EXPECT_EQ(here.outcome, DataMover::Outcome::Error);
  EXPECT_EQ(here.text, L"Error: Files are already located at the given position.");
  // The sibling's path begins with the same characters as the program folder, so a plain prefix
  // comparison would wrongly refuse it.
  std::filesystem::create_directories(programDir + "2");
  EXPECT_EQ(mover.requestMove(DataKind::Terrain, {"Beside", programDir + "2", 1, 2}).outcome,
            DataMover::Outcome::Question);
}

// Tests the exact limit: free space equal to the need is refused, one byte more is enough.
TEST_F(DataMoveTest, ACopyNeedsMoreRoomThanItTakes) {
  const uint64_t need = copyNeed();
  for (const uint64_t free : {need, need + 1}) {
    SCOPED_TRACE(free);
    DataMover mover = makeMover();
    // The occupied target makes the rename in confirmMove fail, which is what leads to the space
    // check.
    mover.requestMove(DataKind::Terrain, occupiedCard(free));
    const DataMover::Step step = mover.confirmMove(DataKind::Terrain);
    if (free == need) {
      EXPECT_EQ(step.outcome, DataMover::Outcome::Error);
      EXPECT_EQ(step.text, L"Error: Not enough space available.");
    } else {
      EXPECT_EQ(step.outcome, DataMover::Outcome::Question);
      EXPECT_EQ(step.text.rfind(L"Moving accross filesystems may take a long time.\nDo you whish to continue?\n"
                                L"Space required: ",
                                0),
                0u);
      EXPECT_NE(step.text.find(L"\nSpace available: "), std::wstring::npos);
      EXPECT_NE(step.text.find(L" of 8.00GB"), std::wstring::npos);
    }
    // Neither a refusal nor an unanswered question may touch the settings.
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(basePaths[DataKind::Terrain], programDir + "/");
  }
}

TEST_F(DataMoveTest, ACopyListsEveryOldFileOnceAndSwitchesTheBasePath) {
  // A line from an earlier run shows that the copy appends to the list and does not overwrite it.
  writeFile(path("data/remList.txt"), "/earlier/line\n");
  DataMover mover = makeMover();
  mover.requestMove(DataKind::Terrain, occupiedCard(copyNeed() + 1));
  ASSERT_EQ(mover.confirmMove(DataKind::Terrain).outcome, DataMover::Outcome::Question);
  const DataMover::Step done = mover.confirmCopy(DataKind::Terrain);
  EXPECT_EQ(done.outcome, DataMover::Outcome::Done);
  EXPECT_EQ(done.text, L"Files successfully copied.\nOld files will be deleted on next start.");
  EXPECT_EQ(readFile(root / "card/.Veltrin/Terrain/a.terr"), "tile a");
  // The copy merges into the existing folder, so a file that was already there survives.
  EXPECT_EQ(readFile(root / "card/.Veltrin/Terrain/keep"), "other data");
  EXPECT_EQ(readFile(path("Terrain/a.terr")), "tile a");  // deleted at the next start
  EXPECT_EQ(basePaths[DataKind::Terrain], root / "card/.Veltrin/");
  const std::string list = readFile(path("data/remList.txt"));
  // Only files are listed, not the subfolder, and the file copied onto the card is not among them.
  EXPECT_EQ(list, "/earlier/line\n" + path("Terrain/a.terr") + "\n" + path("Terrain/sub/b.terr") + "\n");
}

// Runs four failures one after another on the same tree; each must leave the old base path in
// place, or the following block would start from changed data.
TEST_F(DataMoveTest, FailuresKeepTheOldDataInUse) {
  // A failed store after a rename puts the folder back.
  saveWorks = false;
  {
    DataMover mover = makeMover();
    mover.requestMove(DataKind::Terrain, {"SD card", root / "card", 1, 2});
    const DataMover::Step step = mover.confirmMove(DataKind::Terrain);
    EXPECT_EQ(step.outcome, DataMover::Outcome::Error);
    EXPECT_EQ(step.text, L"Error: Settings could not be saved.");
    // The folder was already renamed when the save failed, so it has to be moved back to match the
    // base path that is still in force.
    EXPECT_EQ(readFile(path("Terrain/sub/b.terr")), "tile b");
    EXPECT_FALSE(std::filesystem::exists(root / "card/.Veltrin/Terrain"));
  }
  // A failed store after a copy lists nothing for deletion.
  {
    DataMover mover = makeMover();
    mover.requestMove(DataKind::Terrain, occupiedCard(copyNeed() + 1));
    ASSERT_EQ(mover.confirmMove(DataKind::Terrain).outcome, DataMover::Outcome::Question);
    EXPECT_EQ(mover.confirmCopy(DataKind::Terrain).text, L"Error: Settings could not be saved.");
  }
  // A failed copy changes nothing.
  saveWorks = true;
  {
    // A default-constructed CopiedFiles stands for a copy that failed.
    DataMover mover = makeMover([](const std::string&, const std::string&) { return DataMover::CopiedFiles{}; });
    mover.requestMove(DataKind::Terrain, occupiedCard(copyNeed() + 1));
    ASSERT_EQ(mover.confirmMove(DataKind::Terrain).outcome, DataMover::Outcome::Question);
    EXPECT_EQ(mover.confirmCopy(DataKind::Terrain).text, L"Error while copying files.\n");
  }
  // Directories that cannot be made.
  {
    // A regular file sits where the target's parent folder would be, so no directory can be
    // created below it.
    writeFile(root / "file", "a file, not a folder");
    DataMover mover = makeMover();
    mover.requestMove(DataKind::Terrain, {"Odd", root / "file", 1, 2});
    EXPECT_EQ(mover.confirmMove(DataKind::Terrain).text,
              L"Error while creating directories.\nPlease check your write permissions.");
  }
  EXPECT_EQ(basePaths[DataKind::Terrain], programDir + "/");
  EXPECT_FALSE(std::filesystem::exists(path("data/remList.txt")));
  // Only the two blocks with a failing save got that far; the failed copy and the failed directory
  // creation stop before saving.
  EXPECT_EQ(saves, 2);
}

// A second file system: a tmpfs of `size` mounted on `dir` in a private mount namespace of a
// child process, where `scenario` runs. Its text (empty: all as expected) comes back through a
// pipe. Skips where the namespace or the mount is not permitted (not root, a container).
void onSecondFileSystem(const std::string& dir, const char* size, const std::function<std::string()>& scenario) {
  std::filesystem::create_directories(dir);
  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(channel[0]);
    // The leading \x01 marks a setup problem. It stays in place if a system call below fails and
    // is replaced by the scenario's text otherwise, so the parent can tell a skip from a failed
    // expectation.
    std::string result = "\x01";
    const std::string options = std::string("size=") + size;
    // The private namespace ends with the child, and so does the mount. The root is made private
    // before mounting, since a shared one would pass the tmpfs on to the parent's namespace.
    if (::unshare(CLONE_NEWNS) != 0)
      result += std::string("no private mount namespace: ") + std::strerror(errno);
    else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
      result += std::string("no tmpfs mount: ") + std::strerror(errno);
    else
      result = scenario();
    // _exit leaves without running destructors or exit handlers inherited from the parent, which
    // would otherwise act on the fixture and on gtest's state twice.
    if (::write(channel[1], result.data(), result.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string result;
  char buffer[512];
  // Reads until end of file, which comes only once both write ends are closed, hence the close
  // above. Draining the pipe before waitpid keeps a child with a long report from blocking on a
  // full pipe.
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) result.append(buffer, size_t(n));
  ::close(channel[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended abnormally";
  if (!result.empty() && result[0] == '\x01') GTEST_SKIP() << result.substr(1);
  EXPECT_EQ(result, "");
}

// What differs from the expectation, for the child's report.
template <typename T>
std::string differs(const char* what, const T& actual, const T& expected) {
  // Both values must have the same type T, which is why callers wrap literals in std::string or
  // std::wstring.
  return actual == expected ? std::string() : std::string(what) + " differs\n";
}

TEST_F(DataMoveTest, AcrossFileSystemsTheDataIsCopiedAndTheOldFilesListed) {
  const std::string card = root / "card";
  onSecondFileSystem(card, "4m", [&] {
    uint64_t free = 0, total = 0;
    // Asked inside the child, after the mount, so the figures are those of the tmpfs and not of
    // the disk beneath it.
    if (!getFileSystemSpace(card, free, total)) return std::string("no space figures of the tmpfs");
    DataMover mover = makeMover();
    std::string problems;
    problems += differs("the first step", mover.requestMove(DataKind::Terrain, {"Card", card, free, total}).outcome,
                        DataMover::Outcome::Question);
    const DataMover::Step copy = mover.confirmMove(DataKind::Terrain);
    // The first 19 characters are exactly "Moving accross file", enough to tell the copy question
    // from an error text.
    problems += differs("the copy question", copy.text.substr(0, 19), std::wstring(L"Moving accross file"));
    problems += differs("the answer", mover.confirmCopy(DataKind::Terrain).outcome, DataMover::Outcome::Done);
    problems += differs("the copied file", readFile(card + "/.Veltrin/Terrain/sub/b.terr"), std::string("tile b"));
    problems += differs("the deferred deletes", readFile(path("data/remList.txt")),
                        path("Terrain/a.terr") + "\n" + path("Terrain/sub/b.terr") + "\n");
    problems += differs("the base path", basePaths[DataKind::Terrain], card + "/.Veltrin/");
    // The old file is still there after the copy; it is only listed for deletion.
    problems += differs("the old file", readFile(path("Terrain/a.terr")), std::string("tile a"));
    return problems;
  });
}

TEST_F(DataMoveTest, ASecondFileSystemWithoutRoomIsRefused) {
  const std::string card = root / "card";
  // Written before the fork, outside the later mount. Its 256 KiB cannot fit into the 128 KiB file
  // system.
  writeFile(path("Terrain/big.terr"), std::string(256 * 1024, 'x'));
  onSecondFileSystem(card, "128k", [&] {
    uint64_t free = 0, total = 0;
    if (!getFileSystemSpace(card, free, total)) return std::string("no space figures of the tmpfs");
    DataMover mover = makeMover();
    mover.requestMove(DataKind::Terrain, {"Card", card, free, total});
    std::string problems;
    problems += differs("the answer", mover.confirmMove(DataKind::Terrain).text,
                        std::wstring(L"Error: Not enough space available."));
    problems += differs("the base path", basePaths[DataKind::Terrain], programDir + "/");
    problems += differs("the list", std::filesystem::exists(path("data/remList.txt")), false);
    // The refusal comes before any copying, so not even the small file that would have fitted is
    // on the card.
    problems += differs("the card", std::filesystem::exists(card + "/.Veltrin/Terrain/a.terr"), false);
    return problems;
  });
}

}  // namespace
