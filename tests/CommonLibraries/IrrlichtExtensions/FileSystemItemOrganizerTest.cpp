/*
 * Runs a folder lister against real temporary folders and checks its order, texts, moves and
 * places. cd reads a folder into a listing and ls sorts that listing, so an entry created later
 * stays out of sight until the next cd. The organizer keeps a location of its own; the fixture
 * compares the process's working directory before and after each test to prove that it was not
 * used for moving. Time zone and locale are fixed first, because the expected dates and orders
 * depend on them.
 */
#include "FileSystemItemOrganizer.h"

#include "ConstantLanguagePhrases.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {

// Gives an empty string when the working directory cannot be told.
std::string cwd() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof(buffer)) ? buffer : "";
}

// A fixed zone and collation, and a check that no operation moves the process.
class FileSystemItemOrganizerTest : public ::testing::Test {
 protected:
  // The variables apply to the whole process and are not put back afterwards. tzset makes the zone
  // count for local time conversions from here on.
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    ::setenv("LC_ALL", "C.UTF-8", 1);
    start = cwd();
  }
  void TearDown() override { EXPECT_EQ(cwd(), start) << "the working directory moved"; }

  std::vector<std::string> names(FileSystemItemOrganizer& org, irr::u32 column, bool asc) {
    std::vector<std::string> out;
    for (IItemOrganizer::Item* item : org.ls(column, asc)) out.push_back(item->relativePath);
    return out;
  }

  // Searches the listing as last read: null means that the name was not there at that reading,
  // even if the entry exists by now.
  const IItemOrganizer::Item* find(FileSystemItemOrganizer& org, const std::string& name) {
    for (IItemOrganizer::Item* item : org.ls(0, true))
      if (item->relativePath == name) return item;
    return nullptr;
  }

  // ftruncate sets the length without writing data, so even the file of 104857600 bytes is made
  // quickly. A failed ASSERT leaves only this helper, not the test that called it.
  void sparse(const std::string& path, off_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
  }

  std::string start;
};

TEST_F(FileSystemItemOrganizerTest, ListsEntriesWithFoldersFirstInEveryOrder) {
  TempFolder tmp;
  // The sizes are 2, 2, 0 and 6 bytes, so the size column has one tie, between a.txt and b.txt.
  writeFile(tmp / "b.txt", "12");
  writeFile(tmp / "a.txt", "34");  // equal size to b.txt
  writeFile(tmp / ".hidden", "");
  writeFile(tmp / "c.txt", "123456");
  ASSERT_EQ(::mkdir((tmp / "zdir").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((tmp / "adir").c_str(), 0755), 0);

  FileSystemItemOrganizer org;
  ASSERT_TRUE(org.cd(tmp.path()));
  EXPECT_EQ(org.pwd(), tmp.path());
  EXPECT_EQ(org.getItemFieldLabels(), (std::vector<std::wstring>{L"Name", L"Size", L"Modified"}));

  const std::vector<std::string> asc = names(org, 0, true);
  EXPECT_EQ(asc, (std::vector<std::string>{"adir", "zdir", ".hidden", "a.txt", "b.txt", "c.txt"}));
  // Descending order reverses the folders among themselves and the files among themselves, but the
  // two groups do not change places.
  EXPECT_EQ(names(org, 0, false),
            (std::vector<std::string>{"zdir", "adir", "c.txt", "b.txt", "a.txt", ".hidden"}));
  for (irr::u32 column : {0u, 1u, 2u})
    for (bool ascending : {true, false}) {
      std::vector<IItemOrganizer::Item*> items = org.ls(column, ascending);
      ASSERT_EQ(items.size(), 6u);
      EXPECT_TRUE(items[0]->isDirectory && items[1]->isDirectory && !items[2]->isDirectory)
          << column << " " << ascending;
      for (IItemOrganizer::Item* item : items) EXPECT_EQ(item->fields.size(), 3u);
    }
  // Equal sizes by ascending name in both directions.
  std::vector<std::string> bySizeDown = names(org, 1, false);
  // The first two entries are the folders, whose place the loop above has checked; only the files
  // are compared here.
  EXPECT_EQ(std::vector<std::string>(bySizeDown.begin() + 2, bySizeDown.end()),
            (std::vector<std::string>{"c.txt", "a.txt", "b.txt", ".hidden"}));
  std::vector<std::string> bySizeUp = names(org, 1, true);
  EXPECT_EQ(std::vector<std::string>(bySizeUp.begin() + 2, bySizeUp.end()),
            (std::vector<std::string>{".hidden", "a.txt", "b.txt", "c.txt"}));
}

TEST_F(FileSystemItemOrganizerTest, SizeAndDateTexts) {
  TempFolder tmp;
  // The number is divided by powers of 1000, while the unit changes at 100 * 1024 and 100 * 1024 *
  // 1024 bytes. So 102399 is still 102.40KB, and 102400, one byte more, is 0.1024 million and
  // reads 0.10MB.
  struct Case {
    const char* name;
    off_t size;
    const wchar_t* text;
  } cases[] = {{"0", 0, L"0.00KB"},
               {"1536", 1536, L"1.54KB"},
               {"102399", 102399, L"102.40KB"},
               {"102400", 102400, L"0.10MB"},
               {"104857600", 104857600, L"0.10GB"}};
  for (const Case& c : cases) sparse(tmp / c.name, c.size);
  ASSERT_EQ(::mkdir((tmp / "folder").c_str(), 0755), 0);
  struct tm when = {};
  // struct tm counts years from 1900 and months from 0, so month 2 is March.
  when.tm_year = 2021 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 7;
  when.tm_hour = 9;
  when.tm_min = 5;
  struct timeval times[2] = {{::timegm(&when), 0}, {::timegm(&when), 0}};
  // Set only after the file has got its length, since changing the length would renew the
  // modification time. timegm reads the fields as UTC, which matches the zone set by the fixture.
  ASSERT_EQ(::utimes((tmp / "1536").c_str(), times), 0);

  FileSystemItemOrganizer org;
  ASSERT_TRUE(org.cd(tmp.path()));
  for (const Case& c : cases) {
    const IItemOrganizer::Item* item = find(org, c.name);
    ASSERT_NE(item, nullptr) << c.name;
    EXPECT_EQ(item->fields[1], c.text) << c.name;
  }
  EXPECT_EQ(find(org, "1536")->fields[2], L"2021-03-07 09:05");
  EXPECT_EQ(find(org, "folder")->fields[1], L"");
  EXPECT_TRUE(find(org, "folder")->isDirectory);
}

TEST_F(FileSystemItemOrganizerTest, MovesCreatesAndResolvesAgainstItsOwnLocation) {
  TempFolder tmp;
  writeFile(tmp / "sub/inner.txt", "x");
  FileSystemItemOrganizer org;
  EXPECT_EQ(org.pwd(), start);
  ASSERT_TRUE(org.cd(tmp.path()));

  // A failed cd keeps location and listing.
  const size_t before = org.ls(0, true).size();
  EXPECT_FALSE(org.cd("missing"));
  // Created after the listing was read, so it is not in it, and the count still equals before.
  writeFile(tmp / "notAFolder", "");
  EXPECT_FALSE(org.cd("notAFolder"));
  EXPECT_EQ(org.pwd(), tmp.path());
  EXPECT_EQ(org.ls(0, true).size(), before);

  // Relative moves keep the canonical path.
  ASSERT_TRUE(org.cd("sub/../sub"));
  EXPECT_EQ(org.pwd(), tmp / "sub");
  // Found although the process itself stands elsewhere: names are resolved against the organizer's
  // location.
  EXPECT_TRUE(org.doesExist("inner.txt"));
  EXPECT_FALSE(org.doesExist("missing"));
  EXPECT_EQ(org.getAbsolutePath("inner.txt"), tmp / "sub/inner.txt");
  ASSERT_TRUE(org.cd(".."));
  EXPECT_EQ(org.pwd(), tmp.path());

  // With a mask of 022 the mode 0750 comes out unchanged; a stricter one such as 077 in the
  // caller's environment would make it 0700.
  mode_t old = ::umask(022);
  EXPECT_TRUE(org.mkdir("made"));
  EXPECT_FALSE(org.mkdir("made"));
  ::umask(old);
  struct stat st;
  ASSERT_EQ(::stat((tmp / "made").c_str(), &st), 0);
  // The mask 07777 strips the file type bits, which stat returns in the same field.
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  EXPECT_EQ(find(org, "made"), nullptr) << "mkdir does not re-read";

  ASSERT_TRUE(org.cd("/"));
  // The delimiter is put between location and name even when the location is "/" itself, hence two
  // slashes.
  EXPECT_EQ(org.getAbsolutePath("name"), "//name");
}

TEST_F(FileSystemItemOrganizerTest, DanglingLinkIsListedWithZeroSizeAndAMessage) {
  TempFolder tmp;
  ASSERT_EQ(::symlink((tmp / "gone").c_str(), (tmp / "dangling").c_str()), 0);
  FileSystemItemOrganizer org;
  ::testing::internal::CaptureStderr();
  // The link is examined while cd reads the folder, so the capture has to start before this call.
  // stat follows the link and fails with error 2, and size and time stay 0, which gives the epoch
  // as the date.
  ASSERT_TRUE(org.cd(tmp.path()));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "stat64 error (2): No such file or directory\n");
  const IItemOrganizer::Item* item = find(org, "dangling");
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->isDirectory);
  EXPECT_EQ(item->fields[1], L"0.00KB");
  EXPECT_EQ(item->fields[2], L"1970-01-01 00:00");
  // The link itself counts as existing, though its target does not.
  EXPECT_TRUE(org.doesExist("dangling"));
}

TEST_F(FileSystemItemOrganizerTest, PlacesAndLabelsFollowTheLanguageWithFallback) {
  const char* home = std::getenv("HOME");
  // Copied before the environment is changed, as the pointer from getenv may not survive that.
  // Later, home is only tested for null.
  const std::string saved = home ? home : "";
  ::unsetenv("HOME");
  const struct passwd* user = ::getpwuid(::getuid());
  // Without HOME the folder comes from the user database, and if that has none either, it is "/".
  EXPECT_EQ(FileSystemItemOrganizer().getPlaces()[0].path,
            user && user->pw_dir ? std::string(user->pw_dir) : std::string("/"));
  ::setenv("HOME", "/home/pilot", 1);
  // Must be constructed while HOME holds the test value. The variable is put back before the
  // places are read, so the path was taken in the constructor.
  FileSystemItemOrganizer org;
  if (home)
    ::setenv("HOME", saved.c_str(), 1);
  else
    ::unsetenv("HOME");
  ASSERT_EQ(org.getPlaces().size(), 2u);
  EXPECT_EQ(org.getPlaces()[0].path, "/home/pilot");
  EXPECT_EQ(org.getPlaces()[0].indication, L"Home");
  EXPECT_EQ(org.getPlaces()[1].path, "/");
  EXPECT_EQ(org.getPathDelimeter(), std::vector<char>{'/'});

  // There is no phrase for the third column, so its label stays at the built-in "Modified".
  ConstantLanguagePhrases german = {{L"File::NAME", L"Name"}, {L"File::SIZE", L"Größe"},
                                    {L"Place::HOME", L"Persönlicher Ordner"}};
  org.setLanguage(&german);
  EXPECT_EQ(org.getItemFieldLabels(), (std::vector<std::wstring>{L"Name", L"Größe", L"Modified"}));
  EXPECT_EQ(org.getPlaces()[0].indication, L"Persönlicher Ordner");
  EXPECT_EQ(org.getPlaces()[1].indication, L"/");
}

}  // namespace
