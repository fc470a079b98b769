#include "CompressedBufferFile.h"
#include "FileUtils.h"
#include "PipeInPlace.h"
#include "RegularFile.h"
#include "RawLogger.h"
#include "XMLParser.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

unsigned modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> names(const std::string& folder) {
  std::vector<std::string> out;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") out.push_back(n);
    }
    ::closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(SaveFileAtomically, ReplacesTheWholeFileKeepingItsModeAndLeavesNothingElse) {
  TempFolder t;
  const std::string f = t / "settings.ini";
  ASSERT_TRUE(saveFileAtomically(f, "a long first text\n"));
  EXPECT_EQ(readFile(f), "a long first text\n");
  EXPECT_EQ(modeOf(f), 0644u);  // a new file
  ASSERT_EQ(::chmod(f.c_str(), 0640), 0);
  ASSERT_TRUE(saveFileAtomically(f, "short"));
  EXPECT_EQ(readFile(f), "short");
  EXPECT_EQ(modeOf(f), 0640u);  // the replaced file's mode
  ASSERT_TRUE(saveFileAtomically(f, "", 0600));
  EXPECT_EQ(readFile(f), "");
  EXPECT_EQ(modeOf(f), 0600u);  // the given mode
  EXPECT_EQ(names(t.path()), std::vector<std::string>{"settings.ini"});
}

TEST(SaveFileAtomically, WritesThroughALinkAndRefusesWhatIsNoFile) {
  TempFolder t;
  writeFile(t / "real", "old");
  ASSERT_EQ(::symlink((t / "real").c_str(), (t / "link").c_str()), 0);
  ASSERT_TRUE(saveFileAtomically(t / "link", "new"));
  struct stat st {};
  ASSERT_EQ(::lstat((t / "link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(readFile(t / "real"), "new");

  ASSERT_EQ(::mkdir((t / "folder").c_str(), 0700), 0);
  EXPECT_FALSE(saveFileAtomically(t / "folder", "x"));  // never replaces a folder
  EXPECT_FALSE(saveFileAtomically(t / "missing/f", "x"));
  EXPECT_FALSE(saveFileAtomically("", "x"));
  EXPECT_EQ(names(t.path()), (std::vector<std::string>{"folder", "link", "real"}));
}

TEST(AtomicFileWriter, NothingChangesBeforeTheCommitAndADroppedWriterLeavesNoTrace) {
  TempFolder t;
  const std::string f = t / "a";
  writeFile(f, "old");
  {
    AtomicFileWriter w;
    ASSERT_TRUE(w.open(f));
    ASSERT_TRUE(w.write("new", 3));
    ASSERT_TRUE(w.finish());
    EXPECT_EQ(readFile(f), "old");
  }
  EXPECT_EQ(readFile(f), "old");
  EXPECT_EQ(names(t.path()), std::vector<std::string>{"a"});
  AtomicFileWriter w;
  ASSERT_TRUE(w.open(f));
  ASSERT_TRUE(w.write("new", 3));
  ASSERT_TRUE(w.commit());
  EXPECT_EQ(readFile(f), "new");
}

TEST(ReadWholeFileCapped, ReadsUpToTheCapAndRefusesMoreOrWhatIsNoFile) {
  TempFolder t;
  const std::string f = t / "f";
  writeFile(f, std::string(100000, 'x'));
  ASSERT_EQ(::chmod(f.c_str(), 0640), 0);
  std::string bytes;
  unsigned mode = 0;
  ASSERT_TRUE(readWholeFileCapped(f, bytes, 100000, &mode));
  EXPECT_EQ(bytes.size(), 100000u);
  EXPECT_EQ(mode, 0640u);
  EXPECT_FALSE(readWholeFileCapped(f, bytes, 99999));
  EXPECT_TRUE(bytes.empty());

  writeFile(t / "empty", "");
  EXPECT_TRUE(readWholeFileCapped(t / "empty", bytes, 0));
  EXPECT_FALSE(readWholeFileCapped(t / "missing", bytes, 10));
  EXPECT_FALSE(readWholeFileCapped(t.path(), bytes, 10));
  // A pipe with no writer would block an ordinary read for ever.
  ASSERT_EQ(::mkfifo((t / "pipe").c_str(), 0600), 0);
  EXPECT_FALSE(readWholeFileCapped(t / "pipe", bytes, 10));
  // Files of /proc report no size but have content.
  EXPECT_TRUE(readWholeFileCapped("/proc/self/mounts", bytes, 1u << 24));
  EXPECT_FALSE(bytes.empty());
}

TEST(KeepAsBackup, CopiesAReadableFileMovesAnUnreadableOneAndNeverAFolder) {
  TempFolder t;
  // Readable: a copy beside it with its mode, the file itself untouched.
  const std::string f = t / "a.ini";
  writeFile(f, "x = \x01\x02\n");
  ASSERT_EQ(::chmod(f.c_str(), 0640), 0);
  ASSERT_TRUE(keepAsBackup(f, 100));
  EXPECT_EQ(readFile(f + ".bak"), "x = \x01\x02\n");
  EXPECT_EQ(modeOf(f + ".bak"), 0640u);
  EXPECT_EQ(readFile(f), "x = \x01\x02\n");

  // More than the cap: moved aside whole.
  const std::string big = t / "big.ini";
  writeFile(big, std::string(101, 'b'));
  ASSERT_TRUE(keepAsBackup(big, 100));
  EXPECT_EQ(readFile(big + ".bak"), std::string(101, 'b'));
  EXPECT_FALSE(exists(big));

  // Nothing there, a folder in its place, or nowhere to put the copy: false, so the caller
  // writes nothing over it; a folder stays where it is.
  EXPECT_FALSE(keepAsBackup(t / "missing.ini", 100));
  EXPECT_FALSE(exists(t / "missing.ini.bak"));
  const std::string folder = t / "folder.ini";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  EXPECT_FALSE(keepAsBackup(folder, 100));
  EXPECT_TRUE(isFolder(folder));
  EXPECT_FALSE(exists(folder + ".bak"));
  const std::string blocked = t / "blocked.ini";
  writeFile(blocked, std::string(101, 'c'));
  for (int n = 0; n <= MAX_BACKUPS; ++n) {
    const std::string name = n == 0 ? blocked + ".bak" : blocked + "." + std::to_string(n) + ".bak";
    ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
  }
  writeFile(blocked + ".bak/x", "x");
  EXPECT_FALSE(keepAsBackup(blocked, 100));
  EXPECT_EQ(readFile(blocked), std::string(101, 'c'));
}

TEST(KeepAsBackup, AnEarlierBackupIsNeverReplacedAndTheSameFileIsKeptOnce) {
  TempFolder t;
  const std::string f = t / "logbook.csv";
  struct Step {
    std::string content;
    size_t cap;
    const char* kept;  // the backup's name
  };
  // A readable file, another one, the second again unchanged, one too large to copy.
  const std::vector<Step> steps = {{"first", 100, "logbook.csv.bak"},
                                   {"second", 100, "logbook.csv.1.bak"},
                                   {"second", 100, "logbook.csv.1.bak"},
                                   {std::string(101, 'x'), 100, "logbook.csv.2.bak"}};
  for (const Step& step : steps) {
    writeFile(f, step.content);
    std::string kept;
    ASSERT_TRUE(keepAsBackup(f, step.cap, &kept));
    EXPECT_EQ(kept, t / step.kept);
    EXPECT_EQ(readFile(kept), step.content);
  }
  EXPECT_EQ(readFile(f + ".bak"), "first");
  EXPECT_EQ(readFile(f + ".1.bak"), "second");
  EXPECT_FALSE(exists(f + ".3.bak"));
}

// The calls of a file system that can refuse the rename that keeps a taken name, the link, or
// removing the name a file was placed from; and another program that writes a file under one
// name just as a backup is placed there.
struct TestPlacing : FilePlacing {
  bool refuseRename = false, refuseLink = false, refuseUnlink = false;
  std::string appearing;
  mutable int refused = 0;

  int renameNoReplace(const std::string& from, const std::string& to) const override {
    return refuseRename ? refuse(EINVAL) : FilePlacing::renameNoReplace(from, to);
  }
  int link(const std::string& from, const std::string& to) const override {
    return refuseLink ? refuse(EPERM) : FilePlacing::link(from, to);
  }
  int unlink(const std::string& path) const override {
    return refuseUnlink ? refuse(EBUSY) : FilePlacing::unlink(path);
  }
  void beforePlacing(const std::string& name) const override {
    if (name == appearing) writeFile(name, "someone else's");
  }
  int refuse(int error) const {
    ++refused;
    errno = error;
    return -1;
  }
};

// Another program writes a file under the backup name just as the backup is placed there: the
// backup takes the next name and the other file keeps its bytes, for a copy, a moved file, a
// copy of a chosen mode and a moved folder alike.
TEST(KeepAsBackup, AFileAppearingUnderTheBackupNameIsNeverReplaced) {
  TempFolder t;
  TestPlacing placing;
  ScopedFilePlacing inUse(placing);
  const std::string copied = t / "copied.ini", moved = t / "moved.ini", chosen = t / "hotspot.ini",
                    folder = t / "folder";
  writeFile(copied, "copy me");
  writeFile(moved, std::string(101, 'm'));
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const struct {
    std::string path;
    std::function<std::string()> keep;
    std::string bytes;  // empty: a folder
  } cases[] = {
      {copied, [&] { std::string k; return keepAsBackup(copied, 100, &k) ? k : ""; }, "copy me"},
      {moved, [&] { std::string k; return keepAsBackup(moved, 100, &k) ? k : ""; }, std::string(101, 'm')},
      {chosen, [&] { return writeNewBackup(chosen, "secret", 0600); }, "secret"},
      {folder, [&] { return moveToNewBackup(folder); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    placing.appearing = c.path + ".bak";
    EXPECT_EQ(c.keep(), c.path + ".1.bak");
    EXPECT_EQ(readFile(c.path + ".bak"), "someone else's");
    if (c.bytes.empty())
      EXPECT_TRUE(isFolder(c.path + ".1.bak"));
    else
      EXPECT_EQ(readFile(c.path + ".1.bak"), c.bytes);
  }
  EXPECT_EQ(modeOf(chosen + ".1.bak"), 0600u);
  EXPECT_EQ(names(t.path()), (std::vector<std::string>{
                                 "copied.ini", "copied.ini.1.bak", "copied.ini.bak", "folder.1.bak",
                                 "folder.bak", "hotspot.ini.1.bak", "hotspot.ini.bak",
                                 "moved.ini.1.bak", "moved.ini.bak"}))
      << "no temporary file is left";

  // The call underneath refuses a taken name, a file or a folder, and leaves both as they were.
  writeFile(t / "from", "from");
  writeFile(t / "to", "to");
  ASSERT_EQ(::mkdir((t / "dir").c_str(), 0700), 0);
  for (const char* to : {"to", "dir"}) {
    errno = 0;
    EXPECT_FALSE(renameWithoutReplacing(t / "from", t / to)) << to;
    EXPECT_EQ(errno, EEXIST) << to;
  }
  EXPECT_EQ(readFile(t / "from"), "from");
  EXPECT_EQ(readFile(t / "to"), "to");
  EXPECT_TRUE(renameWithoutReplacing(t / "from", t / "free"));
  EXPECT_EQ(readFile(t / "free"), "from");
}

// FAT, exFAT and some network mounts refuse both the rename that keeps a taken name and the
// link: the backup is copied into a name created exclusively, synced, and only then does the
// placed file's old name go. A name taken meanwhile is still never replaced.
TEST(KeepAsBackup, WhereRenameAndLinkAreRefusedTheBackupIsCopiedUnderAFreeName) {
  TempFolder t;
  TestPlacing placing;
  placing.refuseRename = placing.refuseLink = true;
  ScopedFilePlacing inUse(placing);
  const std::string copied = t / "config.ini", moved = t / "logbook.csv", chosen = t / "hotspot.ini",
                    folder = t / "folder";
  writeFile(copied, "copy me");
  ASSERT_EQ(::chmod(copied.c_str(), 0640), 0);
  writeFile(moved, std::string(200000, 'm'));  // more than one piece of the copy
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const struct {
    std::string path;
    std::function<std::string()> keep;
    std::string bytes;
    unsigned mode;
    bool originalStays;
  } cases[] = {
      {copied, [&] { std::string k; return keepAsBackup(copied, 100, &k) ? k : ""; }, "copy me", 0640, true},
      {moved, [&] { std::string k; return keepAsBackup(moved, 100, &k) ? k : ""; },
       std::string(200000, 'm'), 0644, false},
      {chosen, [&] { return writeNewBackup(chosen, "secret", 0600); }, "secret", 0600, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    placing.appearing = c.path + ".bak";
    placing.refused = 0;
    EXPECT_EQ(c.keep(), c.path + ".1.bak");
    EXPECT_EQ(placing.refused, 4) << "the rename and the link, for each of the two names";
    EXPECT_EQ(readFile(c.path + ".bak"), "someone else's");
    EXPECT_TRUE(readFile(c.path + ".1.bak") == c.bytes);
    EXPECT_EQ(modeOf(c.path + ".1.bak"), c.mode);
    EXPECT_EQ(exists(c.path), c.originalStays);
  }
  // A folder cannot be copied that way: it stays where it is.
  EXPECT_EQ(moveToNewBackup(folder), "");
  EXPECT_TRUE(isFolder(folder));
  EXPECT_EQ(names(t.path()),
            (std::vector<std::string>{"config.ini", "config.ini.1.bak", "config.ini.bak", "folder",
                                      "hotspot.ini.1.bak", "hotspot.ini.bak", "logbook.csv.1.bak",
                                      "logbook.csv.bak"}))
      << "no temporary file is left";
}

// Writes beyond `bytes` fail in this process for the guard's lifetime, as on a full card.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved);
    savedHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, savedHandler);
  }

 private:
  rlimit saved{};
  sighandler_t savedHandler;
};

// A move that cannot finish leaves the file where it was and nothing under a backup name: a copy
// that breaks off, and an old name that cannot be removed after a copy or a link.
TEST(KeepAsBackup, AMoveThatCannotFinishLeavesOnlyTheOriginal) {
  const std::string content(200000, 'x');
  const struct {
    const char* what;
    bool refuseLink, refuseUnlink, cardFull;
  } cases[] = {
      {"copy breaks off", true, false, true},
      {"old name stays after the copy", true, true, false},
      {"old name stays after the link", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder t;
    const std::string f = t / "logbook.csv";
    writeFile(f, content);
    TestPlacing placing;
    placing.refuseRename = true;
    placing.refuseLink = c.refuseLink;
    placing.refuseUnlink = c.refuseUnlink;
    ScopedFilePlacing inUse(placing);
    {
      std::unique_ptr<FileSizeLimit> full;
      if (c.cardFull) full = std::make_unique<FileSizeLimit>(70000);
      EXPECT_FALSE(keepAsBackup(f, 100));
    }
    EXPECT_TRUE(readFile(f) == content);
    EXPECT_EQ(names(t.path()), std::vector<std::string>{"logbook.csv"});
  }
}

TEST(IsSafePathComponent, OnlyOneHarmlessComponentPasses) {
  const struct {
    std::string name;
    bool safe;
  } cases[] = {
      {"Acme", true},
      {"Jeppesen Charts 2026", true},
      {"a.b", true},
      {".hidden", true},
      {std::string(255, 'v'), true},
      {"\xc3\x9c" "bersicht", true},  // UTF-8 bytes are fine
      {"", false},
      {".", false},
      {"..", false},
      {"a..b", false},
      {"../Images", false},
      {"a/b", false},
      {"/etc", false},
      {"a\\b", false},
      {"line\nfeed", false},
      {"cr\r", false},
      {"tab\t", false},
      {"del\x7f", false},
      {std::string("nul\0x", 5), false},
      {std::string(256, 'v'), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isSafePathComponent(c.name), c.safe) << c.name;
  }
}

// Every reader of a file that comes from outside refuses a pipe in its place at once instead of
// waiting for a writer that never comes.
TEST(OpenRegularFile, EveryReaderRefusesAPipeWithoutWaiting) {
  TempFolder t;
  PipeInPlace pipe(t / "pipe");
  const std::string& p = pipe.path();
  struct Reader {
    const char* name;
    std::function<bool()> reads;  // true when the reader took the pipe for a file
  };
  const Reader readers[] = {
      {"openRegularFile (descriptor)", [&] { return openRegularFile(p) >= 0; }},
      {"openRegularFile (stream)",
       [&] {
         std::ifstream in;
         return openRegularFile(in, p) || in.is_open() || in.good();
       }},
      {"readWholeFileCapped",
       [&] {
         std::string bytes;
         return readWholeFileCapped(p, bytes, 100);
       }},
      {"compressedFileToBuffer",
       [&] {
         int size = 0;
         std::unique_ptr<unsigned char[]> data(compressedFileToBuffer(p, size, nullptr, 100));
         return data != nullptr;
       }},
      {"parseFile",
       [&] {
         struct Tags : IParsingCallback {
           bool seen = false;
           void OnOpenTag(XMLParser*) override { seen = true; }
           void OnCloseTag(XMLParser*) override { seen = true; }
         } tags;
         XMLParser parser(&tags);
         parseFile(parser, p);
         return tags.seen;
       }},
      {"RawPlayer",
       [&] {
         RawPlayer data(p, t / "none.idx"), index(t / "none.bin", p);
         return data.getEntryCount() + index.getEntryCount() > 0;
       }},
  };
  for (const Reader& reader : readers) {
    bool tookIt = true;
    EXPECT_TRUE(pipe.returnsWithoutWaiting([&] { tookIt = reader.reads(); })) << reader.name;
    EXPECT_FALSE(tookIt) << reader.name;
  }
  EXPECT_EQ(openRegularFile(p), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(openRegularFile(t / "missing"), -1);
  EXPECT_EQ(errno, ENOENT);
  writeFile(t / "f", "bytes");
  std::ifstream in;
  ASSERT_TRUE(openRegularFile(in, t / "f"));
  std::string text;
  in >> text;
  EXPECT_EQ(text, "bytes");
}
