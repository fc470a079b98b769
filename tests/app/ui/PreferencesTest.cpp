/*
 * Checks the rules behind the preferences dialog without opening it: when it has to appear, how
 * its three numbers are read from and written to the ini file, and how ticked boxes become a
 * profile, a style and a preview picture. Reading takes numbers as they stand, even those that
 * name no profile or style; the range is judged only when deciding whether to show the dialog. A
 * separate damage check tells an unusable file from a missing or empty one.
 */
#include "Preferences.h"

#include "ICommonAppContext.h"
#include "IniFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>

namespace {

// Only the paths are used: everything else is absent.
class FolderContext : public ICommonAppContext {
 public:
  explicit FolderContext(std::string folder) : folder(std::move(folder)) {}
  IMultiEventReceiver* getEventReceiver() override { return nullptr; }
  Drawer2D* getDrawer() override { return nullptr; }
  irr::IrrlichtDevice* getIrrlichtDevice() override { return nullptr; }
  FlexibleFont* getFlexibleFont() override { return nullptr; }
  irr::s32 getRecommendedButtonWidth() override { return 100; }
  irr::s32 getRecommendedButtonHeight() override { return 40; }
  // The one method that matters here: it places the program's relative paths in the temporary
  // folder, so setProfilePreference works on the test's file.
  std::string getPath(const std::string& relPath) override { return folder + "/" + relPath; }
  void setSoftInputVisibility(bool) override {}
  void gotoURL(const std::string&) override {}

 private:
  std::string folder;
};

StoredPreferences stored(int settings, int style, int remember) {
  StoredPreferences p;
  p.settings = settings;
  p.style = style;
  p.remember = remember;
  return p;
}

}  // namespace

TEST(Preferences, StartUpShowsTheDialogUnlessAConfirmedChoiceMayBeApplied) {
  // The dialog stays away only at start-up, with profile and style both in range, and with either
  // reapply set or remember exactly 1. So (1, 1, 2) shows it, while (2, 0, 0) with reapply does
  // not. From the menu it appears whatever is stored.
  struct Case {
    const char* what;
    bool atStartUp, reapply;
    StoredPreferences file;
    bool shows;
  } cases[] = {
      {"first start, no file", true, false, StoredPreferences(), true},
      {"start, remember on", true, false, stored(1, 1, 1), false},
      {"start, remember off", true, false, stored(1, 1, 0), true},
      {"start, remember 2 is not on", true, false, stored(1, 1, 2), true},
      {"reload, remember off", true, true, stored(2, 0, 0), false},
      {"reload, nothing confirmed", true, true, StoredPreferences(), true},
      {"reload, profile without style", true, true, stored(0, 3, 1), true},
      {"start, profile out of range", true, false, stored(7, 1, 1), true},
      {"start, style out of range", true, false, stored(1, -1, 1), true},
      {"menu, remember on", false, false, stored(1, 1, 1), true},
      {"menu with reapply", false, true, stored(4, 2, 1), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(preferenceDialogShows(c.atStartUp, c.reapply, c.file), c.shows) << c.what;
}

TEST(Preferences, FileReadsDefaultsAndKeepsOtherKeys) {
  TempFolder folder;
  FolderContext context(folder.path());
  ::mkdir((folder / "data").c_str(), 0755);
  const std::string path = folder / "data/preferences.ini";

  // Missing: none chosen, remember off.
  StoredPreferences missing = readPreferences(IniFile(path));
  EXPECT_EQ(missing.settings, StoredPreferences::NO_PROFILE);
  EXPECT_EQ(missing.style, StoredPreferences::NO_STYLE);
  EXPECT_EQ(missing.remember, 0);
  EXPECT_FALSE(missing.isConfirmed());

  // Text that is no number reads 0; a missing key keeps its default.
  writeFile(path, "settings = glider\nremember = 1\nlanguage = de\n[other]\nkey = value\n");
  StoredPreferences odd = readPreferences(IniFile(path));
  // The 0 from "glider" is also a valid profile number, so unreadable text is not the same as none
  // chosen.
  EXPECT_EQ(odd.settings, 0);
  EXPECT_EQ(odd.style, StoredPreferences::NO_STYLE);
  EXPECT_EQ(odd.remember, 1);

  // The dialog's confirmation: glider, light, remember.
  IniFile file(path);
  // Writes into the object loaded from the file, so the language key and the [other] section are
  // still there when it is saved.
  writePreferences(file, stored(1, 1, 1));
  ASSERT_TRUE(file.save(path));
  // A fresh object reads from disk what was really saved.
  IniFile back(path);
  EXPECT_EQ(back.get("", "settings"), "1");
  EXPECT_EQ(back.get("", "style"), "1");
  EXPECT_EQ(back.get("", "remember"), "1");
  EXPECT_EQ(back.get("", "language"), "de");
  EXPECT_EQ(back.get("other", "key"), "value");

  // The maps taking over their own options: settings 0, everything else as it was.
  setProfilePreference(&context, 0);
  StoredPreferences after = readPreferences(IniFile(path));
  // Was 1 before the call; style and remember keep their 1.
  EXPECT_EQ(after.settings, 0);
  EXPECT_EQ(after.style, 1);
  EXPECT_EQ(after.remember, 1);
  EXPECT_EQ(IniFile(path).get("other", "key"), "value");

  // Without a file it is made; without a context nothing happens.
  ::unlink(path.c_str());
  setProfilePreference(&context, 0);
  // A missing file would read NO_PROFILE, so the 0 proves that the file was written.
  EXPECT_EQ(readPreferences(IniFile(path)).settings, 0);
  // Has no expectation of its own: the call only has to return.
  setProfilePreference(nullptr, 3);
}

TEST(Preferences, AFileWithNoneOfTheKeysIsDamage) {
  TempFolder folder;
  const std::string path = folder / "preferences.ini";
  EXPECT_EQ(preferencesDamage(path), "") << "missing: a first start";
  // Each pair holds the file's content and the expected message, empty for no damage. An empty or
  // blank file is accepted, and one known key is enough. The last content gives its length of 7
  // because it contains a zero byte, which would otherwise end the string after the first byte.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {" \r\n", ""},
      {"remember = 1\n", ""},
      {"language = de\n", "holds none of the keys settings, style and remember"},
      {std::string("\x8f\x00\x13=\xff\n\x01", 7), "holds binary bytes, no preferences"},
  };
  for (const auto& c : cases) {
    writeFile(path, c.first);
    EXPECT_EQ(preferencesDamage(path), c.second) << c.first;
  }
}

TEST(Preferences, EveryNumberIsReadAsStoredAndNoneIsDamage) {
  TempFolder folder;
  const std::string path = folder / "preferences.ini";
  const int noStyle = StoredPreferences::NO_STYLE;
  struct Case {
    // Expected values per content. A key that is absent gives its default: NO_STYLE for style and
    // 0 for remember. The digits of "1e308" end at the letter, so it reads 1.
    const char* file;
    int settings, style, remember;
  } cases[] = {
      {"settings = -7\nstyle = 9\nremember = 2\n", -7, 9, 2},
      {"settings = 6\n", 6, noStyle, 0},
      {"settings = 2\nstyle = -1\nremember = -3\n", 2, -1, -3},
      // Its leading number, or 0 where there is none.
      {"settings = nan\nstyle = 1e308\nremember = inf\n", 0, 1, 0},
      // Beyond int, the nearest end.
      {"settings = 99999999999999999999\nstyle = -99999999999999999999\n", INT_MAX, INT_MIN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    writeFile(path, c.file);
    // Numbers outside the range are not damage either; preferenceDialogShows answers them by
    // showing the dialog.
    EXPECT_EQ(preferencesDamage(path), "");
    const StoredPreferences read = readPreferences(IniFile(path));
    EXPECT_EQ(read.settings, c.settings);
    EXPECT_EQ(read.style, c.style);
    EXPECT_EQ(read.remember, c.remember);
  }
}

TEST(Preferences, BoxesGiveProfileAndStyleInTheFixedOrder) {
  // The first ticked box wins, so a later one makes no difference: with the second and third
  // ticked the profile is 1.
  EXPECT_EQ(profileFromChecks(true, true, false, false), 0);
  EXPECT_EQ(profileFromChecks(false, true, true, false), 1);
  EXPECT_EQ(profileFromChecks(false, false, true, true), 2);
  EXPECT_EQ(profileFromChecks(false, false, false, true), 3);
  // No box ticked is a choice of its own, profile 4, and differs from 5, which means that none was
  // chosen.
  EXPECT_EQ(profileFromChecks(false, false, false, false), 4);
  EXPECT_EQ(styleFromChecks(true, true), 0);
  EXPECT_EQ(styleFromChecks(false, true), 1);
  // Styles follow the same pattern: neither box ticked gives 2, while 3 means none chosen.
  EXPECT_EQ(styleFromChecks(false, false), 2);
}

TEST(Preferences, PreviewsOnlyForChosenPairs) {
  // Profiles 3 and 4 share one picture in each style.
  for (int style = 0; style < 3; ++style)
    EXPECT_STREQ(preferencePreviewFile(style, 3), preferencePreviewFile(style, 4));
  // The string comparison above would also accept two null pointers, so this shows that a picture
  // really exists. Style comes before profile here, the reverse of stored(), and since both are
  // int the compiler does not notice a swap.
  EXPECT_STREQ(preferencePreviewFile(2, 4), "screen15.png");
  // None chosen (profile 5, style 3) and damaged values have no picture.
  for (auto [style, profile] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 5}, {3, 5}})
    EXPECT_EQ(preferencePreviewFile(style, profile), nullptr) << style << "," << profile;
}
