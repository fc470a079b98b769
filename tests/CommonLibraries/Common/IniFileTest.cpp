/*
 * Pins down the INI dialect in both directions, from the escapes of single bytes up to files on
 * disk. Text goes through setFromString into the sorted sections and keys of IniFile::data, and
 * toString writes them out so that a second reading gives the same data. Most tests therefore
 * compare either the exact text or the whole model. The save tests work in a temporary folder and
 * also look at file modes, links and leftover files, because a failed save must leave the old file
 * whole.
 */
#include "IniFile.h"
#include "IniIterator.h"
#include "IniParser.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <csignal>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Entry = std::tuple<std::string, std::string, std::string>;  // section, key, value

// Lists the entries in the model's order, so expected lists are sorted by section and key, not by
// their place in the text. A section without keys gives no entry and cannot be seen this way.
std::vector<Entry> entriesOf(const IniFile& ini) {
  std::vector<Entry> out;
  for (const auto& s : ini.data)
    for (const auto& k : s.second) out.emplace_back(s.first, k.first, k.second);
  return out;
}

mode_t modeOf(const std::string& path) {
  // Zeroed first, so a failed stat gives mode 0 instead of a random value.
  struct stat st {};
  ::stat(path.c_str(), &st);
  // Keeps the permission bits and drops the file type, which st_mode also carries.
  return st.st_mode & 07777;
}

}  // namespace

TEST(IniEscapes, EachSpecialByteHasItsEscapeAndComesBack) {
  // Brackets and the equals sign are written as digits, so the escaped text holds none of the
  // bytes that end a header or a key.
  const struct {
    char byte;
    const char* written;
  } table[] = {{'\n', "\\n"}, {'\\', "\\\\"}, {'#', "\\#"}, {';', "\\;"}, {' ', "\\ "},
               {'\t', "\\t"}, {'[', "\\0"},   {']', "\\1"}, {'=', "\\2"}, {'\r', "\\r"}};
  for (const auto& row : table) {
    const std::string plain = std::string("a") + row.byte + "b";
    const std::string escaped = std::string("a") + row.written + "b";
    EXPECT_EQ(escapeIniStrings(plain), escaped) << int(row.byte);
    EXPECT_EQ(unescapeIniStrings(escaped), plain) << int(row.byte);
  }
  // A byte above 127 passes unchanged, also where char is signed, and the blank after it is still
  // escaped.
  EXPECT_EQ(escapeIniStrings("plain\xff text"), "plain\xff\\ text");
  EXPECT_EQ(escapeIniStrings("nothing-special"), "nothing-special");
}

// Unescaping is all or nothing: one unknown escape, or a lone backslash at the end, gives back the
// input untouched.
TEST(IniEscapes, BadEscapeKeepsTheWholeRawText) {
  EXPECT_EQ(unescapeIniStrings("C:\\data"), "C:\\data");
  EXPECT_EQ(unescapeIniStrings("a\\ b\\x"), "a\\ b\\x");  // the good escape stays unresolved too
  EXPECT_EQ(unescapeIniStrings("tail\\"), "tail\\");
  // Here the only escape is a valid one, so the text changes: backslash and n become a line end.
  EXPECT_EQ(unescapeIniStrings("C:\\new"), "C:\new");
  EXPECT_EQ(findChar("abc", 3, 'c'), 2);
  // A byte that is not found gives the length, not -1.
  EXPECT_EQ(findChar("abc", 3, 'z'), 3);
}

// doStep returns true only for the byte that completes an entry, and the cur fields then hold it.
// A last line without a line end is not reported by feeding its bytes alone; setFromString still
// delivers it, as the "no blanks" case below shows.
TEST(IniParser, ReportsAnEntryOnlyAtItsLineEnd) {
  IniParser p;
  const std::string text = "[s]\nk = v";
  for (char c : text) EXPECT_FALSE(p.doStep(c));
  EXPECT_TRUE(p.doStep('\n'));
  EXPECT_EQ(p.curSection, "s");
  EXPECT_EQ(p.curKey, "k");
  EXPECT_EQ(p.curValue, "v");
}

TEST(IniDialect, ReadsTheTextsAsTheDialectSays) {
  const struct {
    const char* name;
    std::string text;
    std::vector<Entry> expected;
  } cases[] = {
      {"no blanks", "key=value", {{"", "key", "value"}}},
      {"blanks around =", "key =   value\n", {{"", "key", "value"}}},
      {"trailing value blanks kept", "key = value   \n", {{"", "key", "value   "}}},
      {"empty value", "a =\nb =   \n", {{"", "a", ""}, {"", "b", ""}}},
      {"key blanks trimmed", "  \tkey \t = v\n", {{"", "key", "v"}}},
      {"CR LF line ends", "[s]\r\na = 1\r\nb = x y\r\n", {{"s", "a", "1"}, {"s", "b", "x y"}}},
      {"CR inside a key kept", "a\rb = 1\n", {{"", "a\rb", "1"}}},
      {"header trailer ignored", "[sec] trailing\nk = v\n", {{"sec", "k", "v"}}},
      {"key runs over a line end", "foo\nbar = 1\n", {{"", "foo\nbar", "1"}}},
      {"comments", "; comment\n   # comment\na = 1 ; note\n", {{"", "a", "1 ; note"}}},
      {"comment markers in a value", "a = #x=;y\n", {{"", "a", "#x=;y"}}},
      {"bad escape stays raw", "v = C:\\data\n", {{"", "v", "C:\\data"}}},
      {"good escape resolves", "v = C:\\new\n", {{"", "v", "C:\new"}}},
      {"last entry wins", "a = 1\na = 2\n", {{"", "a", "2"}}},
      {"repeated header joins", "[s]\na=1\n[t]\nb=2\n[s]\nc=3\n",
       {{"s", "a", "1"}, {"s", "c", "3"}, {"t", "b", "2"}}},
      {"[] is the global section", "[s]\n[]\nk = v\n", {{"", "k", "v"}}},
      {"header without ] goes on", "[se\nc]\nk = v\n", {{"se\nc", "k", "v"}}},
      {"= or ] may start a key", "=x = 1\n]y = 2\n", {{"", "=x", "1"}, {"", "]y", "2"}}},
      {"key without = at the end dropped", "k = v\ndangling", {{"", "k", "v"}}},
      {"escaped names", "[a\\ \\1b]\nk\\2\\ = v\\n\n", {{"a ]b", "k= ", "v\n"}}},
      {"empty text", "", {}},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh model, because setFromString adds to what is already there.
    IniFile ini;
    ini.setFromString(c.text);
    EXPECT_EQ(entriesOf(ini), c.expected) << c.name;
  }
}

// Reading merges: named keys are overwritten and the others stay. A caller who wants only the new
// text must start from an empty model.
TEST(IniDialect, SetFromStringKeepsKeysTheTextDoesNotName) {
  IniFile ini;
  ini.set("s", "old", "1");
  ini.set("s", "k", "1");
  ini.setFromString("[s]\nk = 2\n");
  EXPECT_EQ(ini.get("s", "old"), "1");
  EXPECT_EQ(ini.get("s", "k"), "2");
  // Reading stops at a zero byte.
  IniFile z;
  // The length 13 carries the text past its zero byte. That byte ends the reading like the end of
  // the text, so the entry before it still counts and b is lost.
  z.setFromString(std::string("a = 1\0\nb = 2\n", 13));
  EXPECT_EQ(entriesOf(z), (std::vector<Entry>{{"", "a", "1"}}));
}

TEST(IniWriter, LayoutIsExact) {
  IniFile ini;
  ini.set("", "a", "1");
  ini.set("S", "b", "x y");
  // The global section has no header line, and each section is closed by an empty line.
  EXPECT_EQ(ini.toString(), "a = 1\n\n[S]\nb = x\\ y\n\n");

  EXPECT_EQ(IniFile().toString(), "");

  IniFile onlyEmpty;
  // Indexing creates the section without a key, so only its closing empty line is written.
  onlyEmpty.data[""];
  EXPECT_EQ(onlyEmpty.toString(), "\n");

  IniFile order;
  for (const char* s : {"P2", "B", "P10", "A"}) order.set(s, "k", "v");
  order.set("", "g", "v");
  // Names sort by bytes, so P10 comes before P2, and the empty global name comes before them all.
  // It has to be first in the text, since entries after a header belong to that header.
  EXPECT_EQ(order.toString(),
            "g = v\n\n[A]\nk = v\n\n[B]\nk = v\n\n[P10]\nk = v\n\n[P2]\nk = v\n\n");

  IniFile removed;
  // Removing a key from a section that does not exist leaves that section behind, empty.
  removed.removeValue("S", "k");
  EXPECT_EQ(removed.toString(), "[S]\n\n");

  IniFile emptyKey;
  emptyKey.set("", "", "v");
  // An empty key can be written but not read back: the equals sign at the start of a line begins a
  // key, no second one follows to end it, and the unfinished key is dropped.
  EXPECT_EQ(emptyKey.toString(), " = v\n\n");
  IniFile back;
  back.setFromString(emptyKey.toString());
  EXPECT_FALSE(back.isAvailable("", ""));

  // Bytes of 128 and above are ordinary and sort after ASCII.
  IniFile high;
  high.set("\xc3\xa9t\xc3\xa9", "z", "1");
  high.set("zulu", "z", "1");
  EXPECT_EQ(high.toString(), "[zulu]\nz = 1\n\n[\xc3\xa9t\xc3\xa9]\nz = 1\n\n");
}

TEST(IniWriter, SpecialBytesInNamesKeysAndValuesRoundTrip) {
  const std::string specials[] = {"  lead",    "\tlead", "a;b",   "#x",     "=",   "[x]",
                                  "back\\sl",  "l\nf",   "c\rr",  "trail ", "t\t", "\\",
                                  "\\ ",       " ",      "a\\2b", "]"};
  IniFile ini;
  for (const auto& s : specials) {
    ini.set("sec " + s, "key " + s, s);
    // As a bare key the text puts its special byte at the start of a line, where it would be taken
    // for a header, a comment or a blank to trim if it were not escaped.
    ini.set("", s, "v " + s);
  }
  IniFile back;
  back.setFromString(ini.toString());
  EXPECT_EQ(back.data, ini.data);
}

TEST(IniWriter, RandomModelsRoundTripThroughTextAndFile) {
  // The fixed seed gives the same models on each run of a build, so a failing round can be
  // repeated.
  std::mt19937 rng(20240611);
  // A third of the bytes are those the dialect treats specially, so every model is hard to read back.
  const std::string special = "\n\\#; \t[]=\r";
  auto randomBytes = [&](size_t minLen) {
    std::string s(minLen + rng() % 12, 'x');
    for (auto& c : s) {
      const unsigned r = rng() % 3;
      // The range is 1 to 255: a zero byte is left out because reading stops there.
      c = r == 0 ? special[rng() % special.size()] : char(1 + rng() % 255);
    }
    return s;
  };
  TempFolder dir;
  const std::string path = dir.path() + "/random.ini";
  for (int round = 0; round < 300; ++round) {
    IniFile ini;
    const int sections = 1 + int(rng() % 4);
    for (int s = 0; s < sections; ++s) {
      // About one section in five is the global one. Keys get at least one byte, since an empty
      // key does not survive the reading; values may be empty.
      const std::string name = (rng() % 5 == 0) ? std::string() : randomBytes(1);
      const int keys = 1 + int(rng() % 5);
      for (int k = 0; k < keys; ++k) ini.set(name, randomBytes(1), randomBytes(0));
    }
    IniFile fromText;
    fromText.setFromString(ini.toString());
    ASSERT_EQ(fromText.data, ini.data) << "round " << round << "\n" << ini.toString();
    if (round % 10 == 0) {  // the file path reads the same bytes; keep the fsyncs few
      ASSERT_TRUE(ini.save(path));
      ASSERT_EQ(IniFile(path).data, ini.data) << "round " << round;
    }
  }
}

TEST(IniFileModel, GetReturnsStoredValuesOrDefaults) {
  IniFile ini;
  ini.set("s", "k", "v");
  EXPECT_EQ(ini.get("s", "k", "d"), "v");
  EXPECT_EQ(ini.get("s", "missing", "d"), "d");
  EXPECT_EQ(ini.get("missing", "k", "d"), "d");
  EXPECT_EQ(ini.get("s", "missing"), "");
  const std::string& ref = ini.get("s", "k");
  ini.set("s", "other", "x");  // other keys do not move a stored value
  EXPECT_EQ(ref, "v");
  EXPECT_FALSE(ini.isSectionAvailable("missing"));  // lookups create nothing
}

TEST(IniFileModel, SectionOperations) {
  IniFile ini;
  ini.set("a", "k", "1");
  // The target already has a key, which shows that moving replaces the whole section and does not
  // merge into it.
  ini.set("b", "old", "2");
  ini.moveSection("a", "b");
  EXPECT_FALSE(ini.isSectionAvailable("a"));
  EXPECT_EQ(entriesOf(ini), (std::vector<Entry>{{"b", "k", "1"}}));

  // Moving a missing section still leaves an empty target, and the source is not created by the
  // lookup.
  ini.moveSection("missing", "c");
  EXPECT_TRUE(ini.isSectionAvailable("c"));
  EXPECT_TRUE(ini.getSection("c").empty());
  EXPECT_FALSE(ini.isSectionAvailable("missing"));

  ini.moveSection("b", "b");  // onto itself: nothing is lost
  EXPECT_EQ(ini.get("b", "k"), "1");

  ini.setSection("d", ini.getSection("b"));
  EXPECT_EQ(ini.get("d", "k"), "1");
  EXPECT_TRUE(ini.getSection("nowhere").empty());

  // A section outlives its last key; only removeSection takes it away.
  ini.removeValue("d", "k");
  EXPECT_TRUE(ini.isSectionAvailable("d"));
  EXPECT_FALSE(ini.isAvailable("d", "k"));
  ini.removeSection("d");
  ini.removeSection("never-there");
  EXPECT_FALSE(ini.isSectionAvailable("d"));
}

TEST(IniFileModel, IteratorWalksSectionsAndKeysInOrder) {
  IniFile ini;
  ini.set("b", "y", "2");
  ini.set("b", "x", "1");
  // A section without keys is still visited, with no value to show.
  ini.data["c"];
  ini.set("", "g", "0");
  std::unique_ptr<IniIterator> it(ini.createNewIterator());
  std::string walk;
  // Going to the next section also puts the value position on its first key, so the inner loop
  // needs no reset.
  for (; it->isSectionAvail(); it->gotoNextSection()) {
    walk += "[" + it->getCurrentSection() + "]";
    for (; it->isValueAvail(); it->gotoNextValue())
      walk += it->getCurrentKey() + "=" + it->getCurrentValue() + ";";
  }
  EXPECT_EQ(walk, "[]g=0;[b]x=1;y=2;[c]");
  it->gotoNextSection();  // at the end nothing moves
  it->gotoNextValue();
  EXPECT_FALSE(it->isSectionAvail());
  EXPECT_FALSE(it->isValueAvail());

  IniFile empty;
  std::unique_ptr<IniIterator> none(empty.createNewIterator());
  EXPECT_FALSE(none->isSectionAvail());
  EXPECT_FALSE(none->isValueAvail());
}

TEST(IniFileSave, ReadsBackAndLeavesNoTemporaryFile) {
  TempFolder dir;
  const std::string path = dir.path() + "/config.ini";
  EXPECT_TRUE(IniFile(path).data.empty());  // missing file: empty model

  IniFile ini;
  ini.set("s", "k", "v");
  ASSERT_TRUE(ini.save(path));
  EXPECT_EQ(readFile(path), "[s]\nk = v\n\n");
  EXPECT_EQ(modeOf(path), 0644u);
  // The exact list of names would show a temporary file left beside the target.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"config.ini"});

  // A file without a final line end still gives its last entry.
  writeFile(path, "[s]\r\nk = w");
  EXPECT_EQ(IniFile(path).get("s", "k"), "w");
}

TEST(IniFileSave, KeepsTheModeOrTakesTheGivenOne) {
  TempFolder dir;
  const std::string path = dir.path() + "/a.ini";
  // The file exists before the save and gets a mode other than the 0644 of a new file, so the
  // check proves that the old mode was carried over.
  writeFile(path, "old = 1\n");
  ::chmod(path.c_str(), 0640);
  IniFile ini;
  ini.set("", "k", "v");
  ASSERT_TRUE(ini.save(path));
  EXPECT_EQ(modeOf(path), 0640u);

  const std::string secret = dir.path() + "/secret.ini";
  ASSERT_TRUE(ini.save(secret, 0600));
  EXPECT_EQ(modeOf(secret), 0600u);
}

TEST(IniFileSave, WritesThroughASymbolicLink) {
  TempFolder dir;
  const std::string real = dir.path() + "/real.ini";
  const std::string link = dir.path() + "/link.ini";
  writeFile(real, "");
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  IniFile ini;
  ini.set("", "k", "v");
  ASSERT_TRUE(ini.save(link));
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it. The link must still be one after
  // the save, not replaced by a plain file.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(readFile(real), "k = v\n\n");
}

TEST(IniFileSave, ReportsFailuresAndKeepsTheOldFile) {
  TempFolder dir;
  IniFile ini;
  ini.set("", "k", "v");

  EXPECT_FALSE(ini.save(dir.path() + "/missing/x.ini"));
  EXPECT_FALSE(ini.save(""));
  const std::string plain = dir.path() + "/plain";
  writeFile(plain, "x");
  EXPECT_FALSE(ini.save(plain + "/x.ini"));  // the folder is a file
  ASSERT_EQ(::mkdir((dir.path() + "/sub").c_str(), 0700), 0);
  EXPECT_FALSE(ini.save(dir.path() + "/sub"));  // never replaces a folder
  ::rmdir((dir.path() + "/sub").c_str());

  // A read-only folder. The superuser may write there anyway; /proc refuses even it.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  const std::string readOnly =
      ::access(dir.path().c_str(), W_OK) == 0 ? "/proc/veltrin-test.ini" : dir.path() + "/ro.ini";
  EXPECT_FALSE(ini.save(readOnly));
  // Write permission has to come back before the next part creates its files here.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);

  // A disk that fills while writing: the old file stays whole and no temporary remains.
  const std::string path = dir.path() + "/full.ini";
  writeFile(path, "old = 1\n");
  IniFile big;
  big.set("", "k", std::string(100000, 'x'));
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Passing the file size limit raises SIGXFSZ, which by default ends the process. When it is
  // ignored, the write fails with an error that save can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered; the hard one stays, so the old value can be restored without
  // privileges. The 100000 bytes of the value go well beyond 4096.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked only after the limit and the handler are restored, since both
  // apply to the whole test process.
  const bool ok = big.save(path);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_EQ(readFile(path), "old = 1\n");
  std::vector<std::string> names = dir.entries();
  // A folder listing has no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"full.ini", "plain"}));
}
