/*
 * Checks how DataMover takes one kind of map data to another storage location. The dialog is a
 * chain of steps on one mover: requestMove asks, confirmMove renames the folder or asks again when
 * a copy is needed, and confirmCopy copies and lists the old files for deletion. The fixture plays
 * the surrounding program, with base paths in a map and saving as a counter whose result can be
 * switched. The tests compare the returned outcome and text with the files on disk, that map and
 * the counter.
 */
#include "DataMove.h"

#include "FileSizeCounter.h"
#include "FileTree.h"
#include "PackageStorageFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

// The move steps on a storage tree in a temporary folder; a second location is a folder beside
// the program. A target folder that is already there and not empty makes the rename fail as a
// second file system does, so the copy runs on the one file system a test has.

namespace {

// The storage base is constructed first and creates the folders, so SetUp can write into them.
// GoogleTest builds a new object for each test, which gives it a fresh temporary tree and a save
// count of zero.
class DataMoveTest : public ::testing::Test, protected PackageStorageFixture {
 protected:
  void SetUp() override {
    writeFile(path("Terrain/a.terr"), "tile a");
    writeFile(path("Terrain/sub/b.terr"), "tile b");
    // Base paths end in a slash, and a finished move stores the new one in the same form.
    for (const DataKind kind : {DataKind::Terrain, DataKind::Images, DataKind::Charts})
      basePaths[kind] = programDir + "/";
  }
  // The callbacks capture this fixture, so a mover must not outlive the test. Passing no copy
  // function leaves the one a default Environment has.
  DataMover makeMover(DataMover::CopiedFiles (*failingCopy)(const std::string&, const std::string&) = nullptr) {
    DataMover::Environment env;
    env.getPath = [this](const std::string& rel) { return path(rel); };
    env.getBasePath = [this](DataKind kind) { return basePaths[kind]; };
    env.setBasePath = [this](DataKind kind, const std::string& p) { basePaths[kind] = p; };
    env.savePaths = [this] {
      // Attempts that report failure are counted too, so a test can tell a refused save from one
      // that was not tried.
      ++saves;
      return saveWorks;
    };
    if (failingCopy) env.copyFiles = failingCopy;
    return DataMover(env);
  }
  // The card: a location whose rename target is occupied, so only a copy can move there.
  StorageLocation occupiedCard(uint64_t free) {
    writeFile(root / "card/.Veltrin/Terrain/keep", "other data");
    return {"Card", root / "card", free, 8000000000ull};
  }
  // The room a copy has to exceed: the file bytes plus one block for each counted file. With two
  // six-byte tiles and 4096-byte blocks that is 12 + 2 * 4096 = 8204.
  uint64_t copyNeed() {
    uint64_t bytes = 0;
    const uint64_t files = countFileSize(path("Terrain/"), bytes);
    return bytes + files * getFileSystemBlockSize(path("Terrain/"));
  }

  std::map<DataKind, std::string> basePaths;
  int saves = 0;
  bool saveWorks = true;
};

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
  // Matching goes by whole path components, so /media/sd does not hold /media/sd2. A trailing
  // slash on either side makes no difference, and an empty base holds nothing.
  for (const auto& c : cases) EXPECT_EQ(isPathWithin(c.path, c.base), c.within) << c.path << " in " << c.base;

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
  EXPECT_EQ(texts.location[0], L"Card");
  // Sizes use decimal units with two places: 2000000000 gives 2.00GB and 1000 gives 1.00KB.
  EXPECT_EQ(texts.space[0], L"2.00GB free of 4.00GB");
  EXPECT_EQ(texts.location[1], L"Root");
  EXPECT_EQ(texts.space[1], L"1.00KB free of 2.00KB");
  EXPECT_EQ(findDataLocations({}, folders).location[2], L"");
}

TEST_F(DataMoveTest, ARenameMovesTheFolderAndStoresTheNewBasePath) {
  DataMover mover = makeMover();
  // One free byte is less than the 12 bytes of the two tiles, yet the move succeeds: a rename is
  // not held to the space check that a copy gets.
  const StorageLocation card{"SD card", root / "card", 1, 2};
  const DataMover::Step ask = mover.requestMove(DataKind::Terrain, card);
  EXPECT_EQ(ask.outcome, DataMover::Outcome::Question);
  EXPECT_EQ(ask.text, L"Do you really want to move terrain data to:\nSD card\n");
  const DataMover::Step done = mover.confirmMove(DataKind::Terrain);
  EXPECT_EQ(done.outcome, DataMover::Outcome::Done);
  EXPECT_EQ(done.text, L"Files successfully moved.");
  EXPECT_EQ(readFile(root / "card/.Veltrin/Terrain/sub/b.terr"), "tile b");
  EXPECT_FALSE(std::filesystem::exists(path("Terrain")));
  EXPECT_EQ(basePaths[DataKind::Terrain], root / "card/.Veltrin/");
  EXPECT_EQ(basePaths[DataKind::Images], programDir + "/");
  EXPECT_EQ(saves, 1);
  // A rename leaves no old files behind, so nothing may be listed for deletion.
  EXPECT_FALSE(std::filesystem::exists(path("data/remList.txt")));
}

TEST_F(DataMoveTest, DataAlreadyThereIsNotMoved) {
  DataMover mover = makeMover();
  // The program folder holds the data; a folder whose name only begins like it does not.
  const DataMover::Step here = mover.requestMove(DataKind::Terrain, {"Here", programDir, 1, 2});
  EXPECT_EQ(here.outcome, DataMover::Outcome::Error);
  EXPECT_EQ(here.text, L"Error: Files are already located at the given position.");
  // The path ending in program2 begins with the text of the one ending in program, so a plain
  // prefix comparison would refuse this target.
  std::filesystem::create_directories(programDir + "2");
  EXPECT_EQ(mover.requestMove(DataKind::Terrain, {"Beside", programDir + "2", 1, 2}).outcome,
            DataMover::Outcome::Question);
}

TEST_F(DataMoveTest, ACopyNeedsMoreRoomThanItTakes) {
  const uint64_t need = copyNeed();
  // The comparison is strict: exactly the needed bytes are refused, and one byte more leads to the
  // second question.
  for (const uint64_t free : {need, need + 1}) {
    SCOPED_TRACE(free);
    DataMover mover = makeMover();
    mover.requestMove(DataKind::Terrain, occupiedCard(free));
    const DataMover::Step step = mover.confirmMove(DataKind::Terrain);
    if (free == need) {
      EXPECT_EQ(step.outcome, DataMover::Outcome::Error);
      EXPECT_EQ(step.text, L"Error: Not enough space available.");
    } else {
      EXPECT_EQ(step.outcome, DataMover::Outcome::Question);
      // rfind with position 0 tests for a prefix. The required size depends on the block size of
      // the file system, so just the fixed words and the total, 8000000000 bytes shown as 8.00GB,
      // are compared.
      EXPECT_EQ(step.text.rfind(L"Moving accross filesystems may take a long time.\nDo you whish to continue?\n"
                                L"Space required: ",
                                0),
                0u);
      EXPECT_NE(step.text.find(L"\nSpace available: "), std::wstring::npos);
      EXPECT_NE(step.text.find(L" of 8.00GB"), std::wstring::npos);
    }
    // Until the second question is confirmed, neither the settings nor the base path may change.
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(basePaths[DataKind::Terrain], programDir + "/");
  }
}

TEST_F(DataMoveTest, ACopyListsEveryOldFileOnceAndSwitchesTheBasePath) {
  // This earlier line must survive, because the list is extended and not replaced.
  writeFile(path("data/remList.txt"), "/earlier/line\n");
  DataMover mover = makeMover();
  mover.requestMove(DataKind::Terrain, occupiedCard(copyNeed() + 1));
  ASSERT_EQ(mover.confirmMove(DataKind::Terrain).outcome, DataMover::Outcome::Question);
  const DataMover::Step done = mover.confirmCopy(DataKind::Terrain);
  EXPECT_EQ(done.outcome, DataMover::Outcome::Done);
  EXPECT_EQ(done.text, L"Files successfully copied.\nOld files will be deleted on next start.");
  EXPECT_EQ(readFile(root / "card/.Veltrin/Terrain/a.terr"), "tile a");
  EXPECT_EQ(readFile(root / "card/.Veltrin/Terrain/keep"), "other data");
  EXPECT_EQ(readFile(path("Terrain/a.terr")), "tile a");  // deleted at the next start
  EXPECT_EQ(basePaths[DataKind::Terrain], root / "card/.Veltrin/");
  const std::string list = readFile(path("data/remList.txt"));
  // The new lines name the old source files with full paths. The card's keep file must not appear,
  // since listed files are deleted at the next start.
  EXPECT_EQ(list, "/earlier/line\n" + path("Terrain/a.terr") + "\n" + path("Terrain/sub/b.terr") + "\n");
}

TEST_F(DataMoveTest, FailuresKeepTheOldDataInUse) {
  // A failed store after a rename puts the folder back.
  saveWorks = false;
  {
    DataMover mover = makeMover();
    mover.requestMove(DataKind::Terrain, {"SD card", root / "card", 1, 2});
    const DataMover::Step step = mover.confirmMove(DataKind::Terrain);
    EXPECT_EQ(step.outcome, DataMover::Outcome::Error);
    EXPECT_EQ(step.text, L"Error: Settings could not be saved.");
    EXPECT_EQ(readFile(path("Terrain/sub/b.terr")), "tile b");
    EXPECT_FALSE(std::filesystem::exists(root / "card/.Veltrin/Terrain"));
  }
  // A failed store after a copy lists nothing for deletion.
  {
    DataMover mover = makeMover();
    mover.requestMove(DataKind::Terrain, occupiedCard(copyNeed() + 1));
    ASSERT_EQ(mover.confirmMove(DataKind::Terrain).outcome, DataMover::Outcome::Question);
    // The copy itself worked here, but without saved settings the old files stay in use, so
    // listing them would lose data at the next start.
    EXPECT_EQ(mover.confirmCopy(DataKind::Terrain).text, L"Error: Settings could not be saved.");
  }
  // A failed copy changes nothing.
  saveWorks = true;
  {
    // The mover takes a default-constructed result as a failed copy, so no real file error has to
    // be provoked.
    DataMover mover = makeMover([](const std::string&, const std::string&) { return DataMover::CopiedFiles{}; });
    mover.requestMove(DataKind::Terrain, occupiedCard(copyNeed() + 1));
    ASSERT_EQ(mover.confirmMove(DataKind::Terrain).outcome, DataMover::Outcome::Question);
    EXPECT_EQ(mover.confirmCopy(DataKind::Terrain).text, L"Error while copying files.\n");
  }
  // Directories that cannot be made.
  {
    // A regular file stands where a parent folder is needed, so no directories can be created
    // below it.
    writeFile(root / "file", "a file, not a folder");
    DataMover mover = makeMover();
    mover.requestMove(DataKind::Terrain, {"Odd", root / "file", 1, 2});
    EXPECT_EQ(mover.confirmMove(DataKind::Terrain).text,
              L"Error while creating directories.\nPlease check your write permissions.");
  }
  EXPECT_EQ(basePaths[DataKind::Terrain], programDir + "/");
  EXPECT_FALSE(std::filesystem::exists(path("data/remList.txt")));
  // The two attempts are the failed stores after the rename and after the copy. The failed copy
  // and the failed directory creation end before saving.
  EXPECT_EQ(saves, 2);
}

}  // namespace
