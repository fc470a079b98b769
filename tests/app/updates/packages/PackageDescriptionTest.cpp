/*
 * Tests how package descriptions in INI form are parsed, written back, linked to each other and
 * checked before use. Descriptions come from a server, so their names must not lead to a path
 * outside the storage folders; the check returns an empty text for a good description and a reason
 * otherwise. Reading a folder of descriptions applies that check and sorts the files into an
 * installed list and a queue of pending packages. The storage fixture supplies folders and a log
 * for each test.
 */
#include "IniFile.h"
#include "Package.h"
#include "PackageLists.h"
#include "PackageStorageFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

IniFile iniOf(const std::string& text) {
  IniFile ini;
  ini.setFromString(text);
  return ini;
}

TEST(PackageDescription, DollarListsSplitAndJoin) {
  // A dollar sign ends an entry, so one at the very end adds no empty entry, whereas one at the
  // start or a doubled one does. Blanks belong to the entry. Empty entries have to survive because
  // lists are matched by position.
  const struct {
    const char* value;
    std::vector<std::string> entries;
  } cases[] = {
      {"", {}},
      {"a$b$", {"a", "b"}},
      {"$a", {"", "a"}},
      {"a$$b", {"a", "", "b"}},
      {" a $b", {" a ", "b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(splitPackageList(c.value), c.entries) << c.value;
  }
  EXPECT_EQ(joinPackageList({"a", "", "b"}), "a$$b");
  EXPECT_EQ(joinPackageList({}), "");
}

TEST(PackageDescription, TypesVersionsAndSpace) {
  EXPECT_EQ(StringToPkgType("TERRAIN"), IPackage::TERRAIN);
  EXPECT_EQ(StringToPkgType("BACKGROUND"), IPackage::BACKGROUND);
  EXPECT_EQ(StringToPkgType("DATA"), IPackage::DATA);
  // A type that is not known becomes META, and so does a number outside the enumeration. The
  // original word is lost: what was read as TILES is written back as META.
  EXPECT_EQ(StringToPkgType("TILES"), IPackage::META);
  EXPECT_EQ(StringToPkgType(""), IPackage::META);
  EXPECT_EQ(PkgTypeToString(7), "META");

  const LeafPackage tiles(iniOf("Type=TILES\nVersion=12ab\nSize=1000\nSizeMult=3\n"));
  EXPECT_EQ(tiles.getType(), IPackage::META);
  // Only the leading digits count, so "12ab" is 12 and "v3", which has none, is 0. A number too
  // big for 32 bits stops at the maximum rather than wrapping. The required space is the size
  // times its multiplier, 1000 * 3.
  EXPECT_EQ(tiles.getVersion(), 12u);
  EXPECT_EQ(tiles.getRequiredSpace(), 3000u);
  IniFile written;
  tiles.writeToIni(written);
  EXPECT_EQ(written.get("", "Type"), "META");

  EXPECT_EQ(LeafPackage(iniOf("Version=v3\n")).getVersion(), 0u);
  EXPECT_EQ(LeafPackage(iniOf("Version=99999999999\n")).getVersion(), UINT32_MAX);
}

TEST(PackageDescription, LeafRoundTripKeepsListsAndChecksCounts) {
  const LeafPackage leaf(iniOf(
      "Name=Alps\nVendor=Acme\nType=DATA\nVersion=4\nSuffix=.bin\nMirror=m1.example$m2.example\n"
      "MirrorPrefix=/p1/$/p2/\nFileNames=a$$c\nCheckSums=1$2$3\n"));
  IniFile written;
  leaf.writeToIni(written);
  // Read from the written form, so that each expectation below covers both directions at once.
  const LeafPackage back(written);
  EXPECT_TRUE(back.countsMatch());
  ASSERT_EQ(back.getFileNameCount(), 3u);
  EXPECT_EQ(back.getFileName(0), "a.bin");
  // The middle name is empty and only the suffix remains. It still holds its place, otherwise the
  // third checksum would belong to no file.
  EXPECT_EQ(back.getFileName(1), ".bin");
  EXPECT_EQ(back.getChecksum(2), "3");
  EXPECT_EQ(back.getMirror(1), "m2.example");
  EXPECT_EQ(back.getPrefixForMirror(1), "/p2/");
  // An index past the end gives an empty text, not an error.
  EXPECT_EQ(back.getMirror(2), "");
  EXPECT_EQ(back.getName(), "Alps");
  EXPECT_EQ(back.getVersion(), 4u);
  // The suffix is added when a name is asked for and is not written into the list. Otherwise each
  // round trip would append it once more.
  EXPECT_EQ(written.get("", "FileNames"), "a$$c");

  // Mirrors are paired with prefixes and files with checksums, by index. Either pair with unequal
  // lengths fails.
  EXPECT_FALSE(LeafPackage(iniOf("Mirror=a$b\nMirrorPrefix=/\n")).countsMatch());
  EXPECT_FALSE(LeafPackage(iniOf("FileNames=a$b\nCheckSums=1\n")).countsMatch());
}

TEST(PackageDescription, MetaPackageLinksItsChildrenInOrder) {
  MetaPackage region(iniOf("Name=Region\nChildren=B$A$Missing\n"));
  LeafPackage a(iniOf("Name=A\n")), b(iniOf("Name=B\n"));
  // Children follow the order in the parent's own list, B before A, not the order of this map.
  // "Missing" matches no package and leaves no gap, so the count is 2 and index 2 gives null.
  linkPackages({{"Region", &region}, {"A", &a}, {"B", &b}});
  ASSERT_EQ(region.getChildrenCount(), 2u);
  EXPECT_EQ(region.getChild(0), &b);
  EXPECT_EQ(region.getChild(1), &a);
  EXPECT_EQ(region.getChild(2), nullptr);
  EXPECT_EQ(a.getParent(), &region);
  EXPECT_EQ(b.getParent(), &region);
}

TEST(PackageDescription, ServerNamesThatCouldLeaveTheStorageFolderAreRefused) {
  PackageStorageFixture fx;
  const std::string good = "Type=DATA\nName=Alps\nVendor=Acme\nFileNames=a.dat$sub/b.dat\nCheckSums=$\n";
  PackageTarget target;
  EXPECT_EQ(checkPackageDescription("Alps", iniOf(good), fx.storage(), &target), "");
  // A data package is stored in a folder made of vendor and name, "Acme_Alps". A file name may
  // contain a subfolder, as long as it stays below that one.
  EXPECT_EQ(target.finalPath(1), fx.path("ChartData/Acme_Alps/sub/b.dat"));

  // Each row breaks one description in one place: the package's own name, the name or vendor
  // field, a file name or the suffix. In "A\\nB" the INI text receives a backslash and an n, not a
  // line end, so the value stays on its line.
  const struct {
    const char* packageName;
    const char* text;
  } hostile[] = {
      {"../config", "Type=DATA\nName=A\nVendor=V\n"},
      {".hidden", "Type=DATA\nName=A\nVendor=V\n"},
      {"P", "Type=DATA\nName=..\nVendor=V\n"},
      {"P", "Type=DATA\nName=A\nVendor=a/b\n"},
      {"P", "Type=DATA\nName=A\nVendor=a\\\\b\n"},
      {"P", "Type=DATA\nName=A\\nB\nVendor=V\n"},
      {"P", "Type=DATA\nName=\nVendor=V\n"},
      {"P", "Type=BACKGROUND\nName=A\nVendor=\nFileNames=vfr1\n"},
      {"P", "Type=TERRAIN\nName=A\nFileNames=../../config\n"},
      {"P", "Type=TERRAIN\nName=A\nFileNames=/etc/passwd\n"},
      {"P", "Type=TERRAIN\nName=A\nFileNames=a\\\\b\n"},
      {"P", "Type=TERRAIN\nName=A\nFileNames=a\\nb\n"},
      {"P", "Type=TERRAIN\nName=A\nFileNames=1$$2\n"},
      {"P", "Type=TERRAIN\nName=A\nFileNames=1\nSuffix=/../x\n"},
      {"P", "Type=BACKGROUND\nName=A\nVendor=V\nFileNames=abcd12\n"},
  };
  for (const auto& h : hostile) {
    // The target may be null when only the verdict is wanted.
    EXPECT_NE(checkPackageDescription(h.packageName, iniOf(h.text), fx.storage(), nullptr), "")
        << h.packageName << " / " << h.text;
  }
  // A suffix is an extension, and a terrain or tile package needs no vendor.
  EXPECT_EQ(checkPackageDescription("T", iniOf("Type=TERRAIN\nName=T\nFileNames=1\nSuffix=.terr\n"), fx.storage(),
                                    nullptr),
            "");
}

TEST(PackageDescription, ReadPackageListsSplitsInstalledFromPendingAndSkipsHostileOnes) {
  PackageStorageFixture fx;
  // Only a positive number in Downloaded marks a package as installed, here 1 and 2. No entry, as
  // in Pending, or a word, as in Wordy, leaves the package pending.
  writeFile(fx.description("Terrain_Alps"), "Downloaded=1\nVersion=7\n");
  writeFile(fx.description("OSM_Europe"), "Downloaded=2\n");
  writeFile(fx.description("Data_Alps"), "Downloaded=1\n");
  writeFile(fx.description("Alps"), "Downloaded=1\n");
  writeFile(fx.description("Pending"), "Type=TERRAIN\nName=P\n");
  writeFile(fx.description("Wordy"), "Downloaded=yes\nType=TERRAIN\nName=W\n");
  writeFile(fx.description("Evil"), "Type=TERRAIN\nName=E\nFileNames=../../../config\n");
  // Must be ignored for its extension, although its content would otherwise make it pending.
  writeFile(fx.path("data/Packages/notes.txt"), "Downloaded=0\n");

  std::vector<SubscriptionDataElement> installed;
  PackageQueue queue;
  readPackageLists(fx.path("data/Packages"), fx.storage(), installed, queue, fx.log());
  std::vector<std::string> names;
  for (const auto& e : installed) names.push_back(e.name);
  // Installed names come from the file names and are grouped by prefix: Data, OSM, Terrain, then
  // the rest. Plain alphabetical order would put Alps first.
  EXPECT_EQ(names, (std::vector<std::string>{"Data_Alps", "OSM_Europe", "Terrain_Alps", "Alps"}));
  EXPECT_EQ(installed[2].version, 7u);
  EXPECT_EQ(installed[2].space, 0u);
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue[0].path, fx.description("Pending"));
  EXPECT_EQ(queue[1].path, fx.description("Wordy"));
  EXPECT_TRUE(fx.logged("Evil.ini skipped"));

  // A second read without emptying the queue queues the pending ones again.
  readPackageLists(fx.path("data/Packages"), fx.storage(), installed, queue, fx.log());
  EXPECT_EQ(queue.size(), 4u);
  // Unlike the queue, the installed list is filled anew by each read and does not grow.
  EXPECT_EQ(installed.size(), 4u);
}

// A name that would lead out of the storage folders is refused, whether the package waits for
// its files or is installed: it reaches neither list, and the log says why.
TEST(PackageDescription, NamesWithDotDotPartsAreSkippedLikeAbsoluteOnes) {
  const struct {
    const char* key;
    const char* name;
  } names[] = {
      {"Name", "/etc/x"},
      {"Name", "../../etc/x"},
      {"Name", ".."},
      {"Vendor", "../V"},
  };
  for (const auto& n : names) {
    // 0 sends a package to the queue and 1 to the installed list, so each bad name is tried on
    // both ways.
    for (const char* downloaded : {"0", "1"}) {
      SCOPED_TRACE(std::string(n.key) + " " + n.name + ", Downloaded " + downloaded);
      // A new fixture for every combination, so that no file or log line of the previous one can
      // satisfy the checks.
      PackageStorageFixture fx;
      // Only the field under test gets the bad value; the other is harmless, so the refusal can
      // have just one cause.
      const std::string name = n.key == std::string("Name") ? n.name : "A";
      const std::string vendor = n.key == std::string("Vendor") ? n.name : "V";
      writeFile(fx.description("P"), std::string("Downloaded=") + downloaded +
                                         "\nType=DATA\nName=" + name + "\nVendor=" + vendor + "\n");
      writeFile(fx.description("Good"),
                std::string("Downloaded=") + downloaded + "\nType=DATA\nName=Alps\nVendor=Acme\n");
      std::vector<SubscriptionDataElement> installed;
      PackageQueue queue;
      readPackageLists(fx.path("data/Packages"), fx.storage(), installed, queue, fx.log());
      // The sum covers both values of Downloaded: Good lands in one of the two lists and P in
      // neither.
      EXPECT_EQ(installed.size() + queue.size(), 1u) << "only Good";
      for (const auto& e : installed) EXPECT_EQ(e.name, "Good");
      for (const auto& q : queue) EXPECT_EQ(q.path, fx.description("Good"));
      EXPECT_TRUE(fx.logged("P.ini skipped: unsafe " + std::string(n.key) + " \"" + n.name + "\""))
          << (fx.logLines.empty() ? "no log" : fx.logLines.front());
    }
  }
}

}  // namespace
