/*
 * Writes small list files into temporary folders, loads them through BackgroundSets and checks
 * which vendors, sets and texture paths come out. The images folder is read before the logs
 * folder, and within a folder the lists go by file name; that load order decides which set answers
 * first for a kind and area. Lookups across vendors start at the current vendor. No image is ever
 * written, so a returned path says only that a list names the area.
 */
#include "BackgroundSets.h"
#include "VendorBackgrounds.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Every area in `areas` must bring its own line feed, since the trailer follows directly: "5\n"
// ends the text in "0\n5\nPlaceholder", while a bare "5" would run into the trailer and be lost as
// an area.
std::string list(const std::string& vendor, const char* kind, const std::string& areas) {
  return vendor + "\nPlaceholder\n" + kind + "\n0\n" + areas + "Placeholder";
}

// The paths are built from `t`, so it has to stay declared before them.
struct Folders {
  TempFolder t;
  const std::string images = t.path() + "/Images/";
  const std::string logs = t.path() + "/Logs/";
  std::vector<std::string> logged;

  // The log callback keeps a pointer to this Folders, which must therefore outlive the sets that
  // use the environment.
  BackgroundSets::Environment env() {
    BackgroundSets::Environment e;
    e.log = [this](const std::string& line) { logged.push_back(line); };
    return e;
  }
};

}  // namespace

TEST(BackgroundSets, ListsFromImagesThenLogsInNameOrderAndHostileVendorsAreSkipped) {
  Folders f;
  writeFile(f.images + "a2.bg", list("Acme", "vfr", "5\n"));
  // Upper case sorts before lower case, so this list loads before a2.bg although it is written
  // after it.
  writeFile(f.images + "A.bg", list("Acme", "ifr", "5\n"));
  writeFile(f.images + "B.bg", list("Beta", "vfr", "1\n5\n"));
  writeFile(f.images + "U.BG", list("Upper", "vfr", "5\n"));  // the extension is case-sensitive
  writeFile(f.images + "notes.txt", list("Text", "vfr", "5\n"));
  // Makes a folder whose name ends like a list file. It must be passed over silently, as only two
  // log lines are expected below.
  writeFile(f.images + "folder.bg/x", "");
  writeFile(f.images + "evil.bg", list("../Up", "vfr", "5\n"));
  writeFile(f.images + "empty.bg", "");
  writeFile(f.logs + "L.bg", list("Acme", "vfr", "5\n6\n"));
  BackgroundSets sets(f.env());
  sets.load(f.images, f.logs.substr(0, f.logs.size() - 1), "Beta");  // a folder without "/"

  EXPECT_EQ(sets.getVendorNames(), (std::vector<std::string>{"Acme", "Beta"}));
  const std::vector<VendorBackgrounds*>* acme = sets.getSets("Acme");
  ASSERT_NE(acme, nullptr);
  std::vector<std::string> files;
  for (const VendorBackgrounds* set : *acme) files.push_back(set->getBgFilePath());
  EXPECT_EQ(files,
            (std::vector<std::string>{f.images + "A.bg", f.images + "a2.bg", f.logs + "L.bg"}));
  EXPECT_EQ(sets.getSets("Upper"), nullptr);
  EXPECT_EQ(sets.getSets("../Up"), nullptr);
  ASSERT_EQ(f.logged.size(), 2u) << "the hostile and the empty vendor name";
  EXPECT_NE(f.logged[0].find("empty.bg"), std::string::npos) << f.logged[0];
  EXPECT_NE(f.logged[1].find("evil.bg"), std::string::npos) << f.logged[1];

  // The first set of the vendor with that kind and area, in load order.
  EXPECT_EQ(sets.getBackgroundTexturePath("Acme", 0, 5), f.images + "Acme_Backgrounds/vfr_5.png");
  // Area 6 stands only in the list of the logs folder, so the path leads there and not to the
  // images folder.
  EXPECT_EQ(sets.getBackgroundTexturePath("Acme", 0, 6), f.logs + "Acme_Backgrounds/vfr_6.png");
  EXPECT_EQ(sets.getBackgroundTexturePath("Acme", 1, 5), f.images + "Acme_Backgrounds/ifr_5.png");
  EXPECT_EQ(sets.getBackgroundTexturePath("Acme", 2, 5), "");
  EXPECT_EQ(sets.getBackgroundTexturePath("Nobody", 0, 5), "");

  // The current vendor first, then the others by name.
  EXPECT_EQ(sets.getCurrentVendorName(), "Beta");
  EXPECT_EQ(sets.findBackgroundTexturePath(0, 5), f.images + "Beta_Backgrounds/vfr_5.png");
  // Beta lists 1 and 5 but not 6, so the search goes on to Acme.
  EXPECT_EQ(sets.findBackgroundTexturePath(0, 6), f.logs + "Acme_Backgrounds/vfr_6.png");
  sets.clearCurrentVendor();
  EXPECT_EQ(sets.findBackgroundTexturePath(0, 5), f.images + "Acme_Backgrounds/vfr_5.png");
  EXPECT_EQ(sets.findBackgroundTexturePath(0, 7), "");
}

// The fallback goes by vendor name and not by load order: Acme wins although its list lies in the
// logs folder, which is read after Beta's.
TEST(BackgroundSets, TheCurrentVendorIsTheNamedOneElseTheLowestElseNone) {
  const struct {
    bool withSets;
    const char* wanted;
    bool has;
    const char* current;
  } cases[] = {
      {true, "Beta", true, "Beta"},
      {true, "Nobody", true, "Acme"},
      {true, "", true, "Acme"},
      {false, "Beta", false, ""},
  };
  for (const auto& c : cases) {
    Folders f;
    if (c.withSets) {
      writeFile(f.images + "b.bg", list("Beta", "vfr", "1\n"));
      writeFile(f.logs + "a.bg", list("Acme", "vfr", "1\n"));
    }
    BackgroundSets sets(f.env());
    sets.load(f.images, f.logs, c.wanted);  // folders missing without sets
    EXPECT_EQ(sets.hasCurrentVendor(), c.has) << c.wanted;
    EXPECT_EQ(sets.getCurrentVendorName(), c.current) << c.wanted;
  }
}

TEST(BackgroundSets, VendorsWithoutSetsAndClearing) {
  Folders f;
  writeFile(f.images + "a.bg", list("Acme", "vfr", "1\n"));
  BackgroundSets sets(f.env());
  sets.load(f.images, f.logs, "Acme");
  sets.addVendor("Zulu");
  sets.addVendor("Acme");  // stays as it is
  EXPECT_EQ(sets.getVendorNames(), (std::vector<std::string>{"Acme", "Zulu"}));
  EXPECT_EQ(sets.getSets("Acme")->size(), 1u);
  ASSERT_NE(sets.getSets("Zulu"), nullptr);
  EXPECT_TRUE(sets.getSets("Zulu")->empty());

  EXPECT_FALSE(sets.setCurrentVendor("Nobody"));
  EXPECT_EQ(sets.getCurrentVendorName(), "Acme");
  EXPECT_TRUE(sets.setCurrentVendor("Zulu"));
  // Zulu is current but has no sets, so the search passes on to Acme.
  EXPECT_EQ(sets.findBackgroundTexturePath(0, 1), f.images + "Acme_Backgrounds/vfr_1.png");
  EXPECT_TRUE(sets.bgSync("Zulu", static_cast<IArea* const*>(nullptr))) << "nothing to build";

  sets.clear();
  EXPECT_TRUE(sets.getVendorNames().empty());
  EXPECT_FALSE(sets.hasCurrentVendor());
  EXPECT_EQ(sets.findBackgroundTexturePath(0, 1), "");
  sets.load(f.images, f.logs, "Acme");  // loads anew after a clear
  // One set and not two: the clear dropped the earlier one.
  EXPECT_EQ(sets.getSets("Acme")->size(), 1u);
}
