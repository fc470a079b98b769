/*
 * Checks what appendPackageRemoval writes to data/remList.txt for a package description and which
 * rebuild flags it sets. Each test writes descriptions, marks them by name and compares the
 * complete list text, so the order of the lines counts as well: description, index file if there
 * is one, then data files.
 */
#include "PackageStorageFixture.h"
#include "RemovalList.h"

#include "IniFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

struct RemovalListTest : public ::testing::Test, protected PackageStorageFixture {
  void write(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // mark() reads it.
    std::ofstream(description(name)) << text;
  }
  std::string list() const {
    // Binary mode keeps the bytes exact. A missing list reads as an empty string, just like an
    // empty one.
    std::ifstream in(path("data/remList.txt"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool mark(const std::string& name) {
    return appendPackageRemoval(path("data/remList.txt"), path("data/Packages/"), name, storage(),
                                log());
  }
};

}  // namespace

TEST_F(RemovalListTest, ATerrainPackageListsItsFilesAndFlagsTheRebuild) {
  write("Terrain-N", "Type=TERRAIN\nName=N\nFileNames=a$b\nSuffix=s\nDownloaded=1\n");
  ASSERT_TRUE(mark("Terrain-N"));
  const std::string t = path("Terrain/");
  // The suffix is joined to each name: "a$b" with suffix "s" gives "as" and "bs".
  EXPECT_EQ(list(), description("Terrain-N") + "\n" + t + "N.ti\n" + t + "as\n" + t + "bs\n");
  EXPECT_EQ(IniFile(t + "dirty.ini").get("", "dirty"), "1");
  const std::string once = list();
  ASSERT_TRUE(mark("Terrain-N"));  // twice: appended twice
  EXPECT_EQ(list(), once + once);
}

TEST_F(RemovalListTest, EachTypeListsItsIndexAndFlagFile) {
  std::filesystem::create_directories(path("Images/Acme_Backgrounds"));
  write("Vfr", "Type=BACKGROUND\nName=V\nVendor=Acme\nFileNames=vfr_1\n");
  write("Chart", "Type=DATA\nName=Alps\nVendor=Acme\nFileNames=E.dat\n");
  write("Tiles", "Type=TILES\nFileNames=t/1.png\n");
  for (const char* name : {"Vfr", "Chart", "Tiles"}) ASSERT_TRUE(mark(name));
  EXPECT_EQ(list(), description("Vfr") + "\n" + path("Images/V.bg") + "\n" +
                        path("Images/Acme_Backgrounds/vfr_1") + "\n" + description("Chart") + "\n" +
                        path("ChartData/Acme_Alps.sci") + "\n" + path("ChartData/Acme_Alps/E.dat") +
                        "\n" + description("Tiles") + "\n" + path("Images/t/1.png") + "\n");
  EXPECT_EQ(IniFile(path("Images/Acme_Backgrounds/dirty.ini")).get("", "dirty"), "1");
  EXPECT_EQ(IniFile(path("Images/tileInfoDirty.ini")).get("", "dirty"), "1");
  // Chart packages set no flag file, unlike the other types here.
  EXPECT_FALSE(std::ifstream(path("ChartData/dirty.ini")).good());
}

TEST_F(RemovalListTest, HostileDescriptionsListNothingOutsideTheStorage) {
  write("Evil", "Type=TERRAIN\nName=x\nFileNames=../../etc/passwd\n");
  ASSERT_TRUE(mark("Evil"));
  // One file name that leaves the folder drops the data files and also the index x.ti, though the
  // name x is harmless. The call still succeeds, because the description itself can be removed.
  EXPECT_EQ(list(), description("Evil") + "\n");
  // Here the package name itself leads out of the packages folder, so the call fails and the list
  // stays as it was.
  EXPECT_FALSE(mark("../Evil"));
  EXPECT_FALSE(std::ifstream(path("Terrain/dirty.ini")).good());
  EXPECT_EQ(list(), description("Evil") + "\n");
}
