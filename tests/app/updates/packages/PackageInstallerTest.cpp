/*
 * Checks how finished downloads are put in place, using real files in the fixture's storage tree.
 * Part files go through installFiles first and package descriptions through installPackages
 * second, and the first call's outcome carries into the second: a file that could not be placed
 * holds the next batch back, and a postponed chart rename gets recorded in data/datRenames. The
 * last tests feed such a list to renameOnStart, which does the renames and decides which lines
 * stay. Results are read back from disk and from the fixture's log.
 */
#include "DeferredRenames.h"
#include "IniFile.h"
#include "PackageInstaller.h"
#include "PackageStorageFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Installer : PackageStorageFixture {
  int terrainPauses = 0;
  // The base class and terrainPauses are initialised before this member, so storage(), path() and
  // log() can be used here. The callback captures this, so an Installer has to stay at the address
  // where it was built.
  PackageInstaller installer{PackageInstaller::Environment{storage(), path("data/datRenames"), log(),
                                                           [this] { ++terrainPauses; }}};

  // A finished package whose description file holds `text`.
  void finish(PackageQueue& finished, const std::string& name, const std::string& text) {
    // The text has to be on disk before the next line, because IniFile is given only the path.
    writeFile(description(name), text);
    finished.push_back(QueuedPackage{description(name), std::make_unique<IniFile>(description(name))});
  }
  // A part file with `content` for the final path `rel`; returns the part file's path.
  std::string part(const std::string& rel, const std::string& content) {
    writeFile(path(rel) + ".000", content);
    return path(rel) + ".000";
  }
  bool installOne(const std::string& name, const std::string& text) {
    // A fresh queue per call makes the returned result speak for this one package alone.
    PackageQueue finished;
    finish(finished, name, text);
    return installer.installPackages(finished);
  }
};

TEST(PackageInstaller, PartFilesReplaceTheirFinalFilesAndChartFilesWaitForARename) {
  Installer fx;
  writeFile(fx.path("Terrain/12"), "old");
  std::vector<std::string> files = {fx.part("Terrain/12", "new"), fx.part("ChartData/Acme_Alps/Elements.dat", "chart")};
  writeFile(fx.path("ChartData/Acme_Alps/Elements.dat"), "old chart");
  // The terrain file is renamed over the old one at once, while the chart's part file stays beside
  // its old file. The list is emptied in both cases, so the installer itself has to remember the
  // postponed rename.
  fx.installer.installFiles(files, true);
  EXPECT_TRUE(files.empty());
  EXPECT_EQ(fx.terrainPauses, 1);
  EXPECT_EQ(readFile(fx.path("Terrain/12")), "new");
  EXPECT_FALSE(exists(fx.path("Terrain/12.000")));
  EXPECT_EQ(readFile(fx.path("ChartData/Acme_Alps/Elements.dat")), "old chart");
  EXPECT_FALSE(exists(fx.path("data/datRenames")));

  // The next chart package of the run records the pending rename.
  EXPECT_TRUE(fx.installOne("Alps", "Type=DATA\nName=Alps\nVendor=Acme\nFileNames=Elements.dat\n"));
  // The line holds the part file's path, not the final one; the final name follows by dropping
  // ".000".
  EXPECT_EQ(readFile(fx.path("data/datRenames")), fx.path("ChartData/Acme_Alps/Elements.dat.000") + "\n");
  // Once paused, the terrain thread is not paused again.
  files = {fx.part("Terrain/13", "x")};
  fx.installer.installFiles(files, true);
  EXPECT_EQ(fx.terrainPauses, 1);
}

// Runs one row per package type through the same installer. A null indexFile marks a type for
// which no index is checked. In the B1 row the prefix is "ifrh", so five characters are cut from
// each entry: "ifrh_01" leaves "01", "ifr_02" leaves "2", and "ifrh" is too short to be listed. In
// B2 four are cut, and "vfr_" leaves an empty line.
TEST(PackageInstaller, IndexFilesAndDirtyFlagsByType) {
  Installer fx;
  const struct {
    const char* name;
    const char* description;
    const char* indexFile;
    const char* index;
    const char* dirtyFlag;
  } cases[] = {
      {"T", "Type=TERRAIN\nName=Alps\nFileNames=12$x7$40\n", "Terrain/Alps.ti", "0\nPlaceholder\n12\n40\n",
       "Terrain/dirty.ini"},
      {"T0", "Type=TERRAIN\nName=None\n", "Terrain/None.ti", "0\nPlaceholder\n", "Terrain/dirty.ini"},
      {"B1", "Type=BACKGROUND\nName=Ifr\nVendor=Acme\nFileNames=ifrh_01$ifr_02$ifrh\n", "Images/Ifr.bg",
       "Acme\nPlaceholder\nifrh\n0\n01\n2\n", "Images/Acme_Backgrounds/dirty.ini"},
      {"B2", "Type=BACKGROUND\nName=Vfr\nVendor=Acme\nFileNames=vfr_1$vfr_x$vf$vfr_\n", "Images/Vfr.bg",
       "Acme\nPlaceholder\nvfr\n0\n1\n\n", "Images/Acme_Backgrounds/dirty.ini"},
      {"O", "Type=TILES\nName=Osm\n", nullptr, nullptr, "Images/tileInfoDirty.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    // Rows share flag files, T with T0 and B1 with B2, so a flag left by the earlier row would let
    // the later one pass without having written it.
    std::remove(fx.path(c.dirtyFlag).c_str());
    EXPECT_TRUE(fx.installOne(c.name, c.description));
    if (c.indexFile) {
      EXPECT_EQ(readFile(fx.path(c.indexFile)), c.index);
    }
    EXPECT_EQ(IniFile(fx.path(c.dirtyFlag)).get("", "dirty"), "1");
    EXPECT_EQ(IniFile(fx.description(c.name)).get("", "Downloaded"), "1");
  }
  // Bad entries are logged and left out of the index, yet the package still counts as installed:
  // "12$x7$40" gives 12 and 40.
  EXPECT_TRUE(fx.logged("ERROR: Invalid file index terrain file:x7"));
  EXPECT_TRUE(fx.logged("ERROR: Invalid file index bg file:x"));
  EXPECT_TRUE(fx.logged("ERROR: Invalid file index bg file:vf"));

  for (const char* type : {"DATA", "OTHER"}) {
    const std::string name = std::string("Chart") + type;
    EXPECT_TRUE(fx.installOne(name, std::string("Type=") + type + "\nName=" + name + "\nVendor=Acme\nKeep=me\n"));
    const IniFile index(fx.path("ChartData/Acme_" + name + ".sci"));
    // Comparing the whole section also catches an unexpected extra key.
    EXPECT_EQ(index.getSection(""), (IniFile::KeyMap{{"AreaName", name},
                                                     {"ChartVersion", "0"},
                                                     {"Location", "Acme_" + name},
                                                     {"Vendor", "Acme"}}));
    // Only the DATA type gets a chart folder; OTHER has just its .sci index.
    EXPECT_EQ(exists(fx.path("ChartData/Acme_" + name)), std::string(type) == "DATA");
    // Marking the package as downloaded must leave the description's other keys alone.
    EXPECT_EQ(IniFile(fx.description(name)).get("", "Keep"), "me");
  }
}

TEST(PackageInstaller, APackageIsMarkedOnlyWhenAllItsFilesWerePlaced) {
  Installer fx;
  // A part file that vanished cannot be placed: the package stays pending.
  std::vector<std::string> files = {fx.path("Terrain/55.000")};
  fx.installer.installFiles(files, false);
  // The description itself is valid; it is refused because the preceding installFiles call failed
  // to place a file. Neither the mark nor the index may appear then.
  EXPECT_FALSE(fx.installOne("T", "Type=TERRAIN\nName=T\nFileNames=55\n"));
  EXPECT_EQ(IniFile(fx.description("T")).get("", "Downloaded"), "");
  EXPECT_FALSE(exists(fx.path("Terrain/T.ti")));
  // The next package starts afresh.
  EXPECT_TRUE(fx.installOne("U", "Type=TERRAIN\nName=U\n"));
  // A hostile description is not installed, and nothing is written outside the tree.
  EXPECT_FALSE(fx.installOne("H", "Type=DATA\nName=../../../escape\nVendor=V\n"));
  // The background's only file name, "1234", has no underscore to end a prefix, so the whole
  // package is refused instead of one entry being skipped.
  EXPECT_FALSE(fx.installOne("B", "Type=BACKGROUND\nName=B\nVendor=V\nFileNames=1234\n"));
  // rfind with start position 0 is a prefix test: it yields 0 only if the path begins with
  // "program/".
  for (const std::string& f : fx.allFiles()) EXPECT_EQ(f.rfind("program/", 0), 0u) << f;
  EXPECT_FALSE(exists(fx.path("Images/B.bg")));
}

TEST(DeferredRenames, FailedLinesStayAndTheListGoesWhenAllSucceeded) {
  PackageStorageFixture fx;
  const std::string chart = fx.path("ChartData/");
  writeFile(chart + "A/one.dat.000", "new one");
  writeFile(chart + "A/one.dat", "old one");
  writeFile(chart + "A/two.dat.000", "new two");
  writeFile(chart + "A/cr.dat\r.000", "cr");
  const std::string list = fx.path("data/datRenames");
  // Lines: a rename over an old file, a missing part file, a carriage return kept in the path,
  // a hostile line, and a last line without a newline.
  writeFile(list, chart + "A/one.dat.000\n" + chart + "A/missing.dat.000\n\n" + chart + "A/cr.dat\r.000\r\n" +
                      fx.path("data/config.ini.000") + "\n" + chart + "A/two.dat.000");
  // The last line is handled although no newline ends it.
  renameOnStart(list, chart, fx.log());
  EXPECT_EQ(readFile(chart + "A/one.dat"), "new one");
  EXPECT_EQ(readFile(chart + "A/two.dat"), "new two");
  EXPECT_TRUE(fx.logged("Error: File to rename does not exist."));
  EXPECT_TRUE(fx.logged("Refused rename outside the chart folder"));
  EXPECT_TRUE(fx.logged("Rename successful"));
  // Only failed renames are kept, byte for byte. The refused line and the empty line are dropped,
  // so neither is tried again at the next start.
  EXPECT_EQ(readFile(list), chart + "A/missing.dat.000\n" + chart + "A/cr.dat\r.000\r\n");

  // The second pass succeeds in nothing: the list stays as it is.
  fx.logLines.clear();
  renameOnStart(list, chart, fx.log());
  EXPECT_TRUE(fx.logged("Rename unsuccessful"));
  EXPECT_EQ(readFile(list), chart + "A/missing.dat.000\n" + chart + "A/cr.dat\r.000\r\n");

  // Once every part file is there, the list is removed.
  writeFile(chart + "A/missing.dat.000", "late");
  // The list line ends in "\r\n" and only the "\n" is cut off, so the path looked up ends in a
  // carriage return. Giving the file that very name lets the rename succeed.
  std::rename((chart + "A/cr.dat\r.000").c_str(), (chart + "A/cr.dat\r.000\r").c_str());
  renameOnStart(list, chart, fx.log());
  EXPECT_FALSE(exists(list));
  EXPECT_EQ(readFile(chart + "A/missing.dat"), "late");
}

// With no rename attempted there is no success to clean up after, so the list is neither removed
// nor rewritten and nothing is logged.
TEST(DeferredRenames, AListOfEmptyLinesIsLeftAlone) {
  PackageStorageFixture fx;
  const std::string list = fx.path("data/datRenames");
  writeFile(list, "\n\n");
  renameOnStart(list, fx.path("ChartData/"), fx.log());
  EXPECT_EQ(readFile(list), "\n\n");
  EXPECT_TRUE(fx.logLines.empty());
}

}  // namespace
