// The logbook store: its CSV file, import and export, merging, field edits, the time texts and
// the mode setting, each on files in a folder of its own.
#include <gtest/gtest.h>

#include "FileUtils.h"
#include "LogbookManager.h"
#include "TempFolder.h"
#include "WaitUntil.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Entry = LogbookManager::Entry;

// The first line exactly as the logbook writes it: eleven quoted titles, three of them with a line
// feed inside the quotes, closed by CR LF. Tests compare whole files with it, so each byte counts.
const std::string HEADER =
    "\"Date\",\"Aircraft Model\",\"Registration\",\"Departure Place\",\"Departure Time\n(UTC)\","
    "\"Arrival Place\",\"Arrival Time\n(UTC)\",\"Total Time\",\"Total Time\n(decimal)\","
    "\"#Landings\",\"Remarks\"\r\n";

// Columns 7 and 8, the total times, are left empty. Aircraft and places are the same in each
// flight, so two flights of one date can be merged unless a test changes one of them.
Entry flight(const std::string& date, const std::string& departure, const std::string& arrival,
             const std::string& landings = "1", const std::string& remarks = "") {
  return Entry{date, "C172", "D-EABC", "EDXA\nAlpha", departure, "EDXB\nBravo", arrival,
               "", "", landings, remarks};
}

// Level 3 is the one the tests expect where a save fails.
struct Banner {
  std::wstring text;
  int level;
};

// The sensors, the chart and the clock are left unset, so these tests work on entries and files
// alone. Each call of open() builds a new logbook on the same folder, which is how a test starts
// the program again on what an earlier logbook saved.
class Logbook : public testing::Test {
 protected:
  Logbook() { std::filesystem::create_directories(folder / "data"); }

  // The callbacks hold a pointer to the fixture, so no logbook made with them may outlive it. All
  // logbooks of a test write to the same lists of banners and log lines.
  LogbookManager::Environment environment() {
    LogbookManager::Environment env;
    env.getPath = [this](const std::string& rel) { return folder / rel; };
    env.setMessage = [this](const void*, const std::wstring& text, int level, int) {
      banners.push_back({text, level});
    };
    env.log = [this](const std::string& line) { log.push_back(line); };
    return env;
  }
  std::unique_ptr<LogbookManager> open() { return std::make_unique<LogbookManager>(environment()); }
  std::string logbookFile() { return folder / "data/logbook.csv"; }

  TempFolder folder;
  std::vector<Banner> banners;
  std::vector<std::string> log;
};

TEST_F(Logbook, ExportedTextImportsBackIntoTheSameEntriesWhateverTheFieldsHold) {
  const std::vector<std::string> awkward = {"say \"hi\"", "a,b", "line\nbreak", "cr\r\nlf",
                                            "\"", ",\",\n", ""};
  auto book = open();
  for (size_t i = 0; i < awkward.size(); ++i) {
    // The seven texts shift by one column with each entry, and the column number is appended.
    // Entry 0 starts with the quoted greeting and a 0, entry 1 with "a,b0". No two entries share a
    // date text, so all seven keys differ.
    Entry e;
    // Every column, the key columns too, holds one of the awkward texts.
    for (size_t c = 0; c < e.size(); ++c) e[c] = awkward[(i + c) % awkward.size()] + std::to_string(c);
    ASSERT_TRUE(book->addEntry(e));
  }
  const std::string text = book->exportCSV();
  EXPECT_NE(text.find("\"say \"\"hi\"\"0\""), std::string::npos) << "inner quotes are doubled";
  EXPECT_EQ(text.compare(0, HEADER.size(), HEADER), 0);

  auto other = open();
  ASSERT_TRUE(other->importCSV(text, false));
  EXPECT_EQ(other->getEntries(), book->getEntries());
  // Writing the imported entries gives the same bytes again, so quoting and order depend on
  // nothing but the entries.
  EXPECT_EQ(other->exportCSV(), text);
}

TEST_F(Logbook, AnEmptyLogbookExportsTheHeaderAloneAndSavesAtomically) {
  auto book = open();
  EXPECT_EQ(book->exportCSV(), HEADER);
  ASSERT_TRUE(book->save());
  EXPECT_EQ(readFile(logbookFile()), HEADER);
  // The save leaves nothing beside the data folder either, where a temporary file might have been
  // put.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"data"});
  EXPECT_EQ(std::filesystem::directory_iterator(folder / "data")->path().filename(), "logbook.csv")
      << "no temporary file is left";
}

TEST_F(Logbook, ImportTakesLinesAsFarAsTheyGoAndKeepsTheFirstOfEachKey) {
  const std::string text = HEADER +
                           "2021-06-03,A,,,10:00:00\n"                 // short: empty columns
                           "2021-06-03,B,,,10:00:00\n"                 // same key: dropped
                           "2021-06-04,C,,,,,,,,,remark,extra,more\r\n"  // long: surplus lost
                           "2021-06-05,D,,,11:00:00";                   // no final line feed
  auto book = open();
  // This flight has the key of the last row of the text, so the two imports below show which of
  // them wins.
  book->addEntry(flight("2021-06-05", "11:00:00", "12:00:00"));
  // Merging adds A and C to the flight already there, which makes three. B has the key of A, and D
  // that of the existing flight.
  ASSERT_TRUE(book->importCSV(text, true));
  const auto& entries = book->getEntries();
  ASSERT_EQ(entries.size(), 3u) << "the header never becomes an entry";
  EXPECT_EQ(entries.at(LogbookManager::makeKey("2021-06-03", "10:00:00"))[1], "A");
  EXPECT_EQ(entries.at(LogbookManager::makeKey("2021-06-03", "10:00:00"))[10], "");
  // The row names no departure time, so its key is made of the date and an empty text.
  EXPECT_EQ(entries.at(LogbookManager::makeKey("2021-06-04", ""))[10], "remark");
  EXPECT_EQ(entries.at(LogbookManager::makeKey("2021-06-05", "11:00:00"))[1], "C172") << "an existing entry stays when merging";

  ASSERT_TRUE(book->importCSV(text, false));
  // This time the existing flight is gone before the rows are filed, so D meets no entry with its
  // key.
  EXPECT_EQ(book->getEntries().at(LogbookManager::makeKey("2021-06-05", "11:00:00"))[1], "D") << "without merging, all replaced";
}

TEST_F(Logbook, RowsAreNeverDroppedWithoutAWordAndTheFileReadIsKeptBeforeTheFirstSave) {
  // Two rows whose date and time join to the same text are distinct flights; three flights of
  // one day without times share one key; a row of twelve columns.
  const std::string original = HEADER +
                               "2024-05-0,A,,,11:00:00\r\n"
                               "2024-05-01,B,,,1:00:00\r\n"
                               "2024-05-02,C,,,\r\n"
                               "2024-05-02,D,,,\r\n"
                               "2024-05-02,E,,,\r\n"
                               "2024-05-03,F,,,,,,,,,remark,twelfth\r\n";
  // Rows A and B both join to "2024-05-011:00:00", so a key made by plain joining would lose one
  // of them. A to E have five columns each, which gives the five short rows. D and E repeat the
  // key of C, and F has twelve columns. Four flights remain: A, B, C and F.
  writeFile(logbookFile(), original);
  auto book = open();
  const auto& entries = book->getEntries();
  EXPECT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries.at(LogbookManager::makeKey("2024-05-0", "11:00:00"))[1], "A");
  EXPECT_EQ(entries.at(LogbookManager::makeKey("2024-05-01", "1:00:00"))[1], "B");
  EXPECT_EQ(entries.at(LogbookManager::makeKey("2024-05-02", ""))[1], "C") << "the first of a key stays";
  // Counts the log lines that hold the text. A result of 1 means that the rows of a kind are
  // summed up in one line instead of being reported one by one.
  const auto logged = [&](const std::string& part) {
    return std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  };
  EXPECT_EQ(logged("2 rows of " + logbookFile() + " had the date and departure time of another row"), 1);
  EXPECT_EQ(logged("1 rows of " + logbookFile() + " had more than 11 columns"), 1);
  EXPECT_EQ(logged("5 rows of " + logbookFile() + " had fewer than 11 columns"), 1);
  // One banner for each kind of deviation, with the rows left out for their key first.
  ASSERT_EQ(banners.size(), 3u);
  EXPECT_EQ(banners[0].text,
            L"Logbook: 2 rows with the date and departure time of another row were left out of the "
            L"logbook. The file is kept as a backup at the next save.");

  EXPECT_FALSE(exists(logbookFile() + ".bak")) << "nothing is written before a save";
  ASSERT_TRUE(book->save());
  // The backup is the file byte for byte, with the rows and columns that the entries no longer
  // have.
  EXPECT_EQ(readFile(logbookFile() + ".bak"), original);
  EXPECT_EQ(readFile(logbookFile()), book->exportCSV());
  // Only the first save keeps the file read.
  book->addEntry(flight("2024-06-01", "10:00:00", "11:00:00"));
  ASSERT_TRUE(book->save());
  EXPECT_EQ(readFile(logbookFile() + ".bak"), original);

  // A file read whole makes no backup.
  std::filesystem::remove(logbookFile() + ".bak");
  auto again = open();
  // The file now holds only what the logbook wrote itself. Nothing is left out on reading it, so
  // there is nothing to keep.
  ASSERT_TRUE(again->save());
  EXPECT_FALSE(exists(logbookFile() + ".bak"));
}

// Three glider flights of one day without departure times share one key: the first is taken, the
// other two are said to be left out, and the save names the backup that really holds them (an
// earlier backup takes the first name).
TEST_F(Logbook, RowsLeftOutForTheirKeyAreNamedWithTheBackupThatHoldsThem) {
  // All three rows have their eleven columns, so the shared key is the one thing to report and a
  // single banner is expected.
  const std::string day = HEADER +
                          "2025-07-12,ASK 21,D-1234,EDKA,,EDKA,,00:25:00,0.4,1,\r\n"
                          "2025-07-12,ASK 21,D-1234,EDKA,,EDKA,,00:12:00,0.2,1,\r\n"
                          "2025-07-12,ASK 21,D-1234,EDKA,,EDKA,,02:10:00,2.2,1,\r\n";
  writeFile(logbookFile(), day);
  // With this name taken, the next backup has to be called logbook.csv.1.bak, and the banner has
  // to say so.
  writeFile(logbookFile() + ".bak", "an earlier backup");
  auto book = open();
  ASSERT_EQ(book->getEntries().size(), 1u);
  EXPECT_EQ(book->getEntries().begin()->second[LogbookManager::TOTAL_TIME_COLUMN], "00:25:00");
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0].text,
            L"Logbook: 2 rows with the date and departure time of another row were left out of the "
            L"logbook. The file is kept as a backup at the next save.");
  // The banner of the start is cleared, so the one counted after the save is the save's own.
  banners.clear();
  ASSERT_TRUE(book->addEntry(flight("2025-07-13", "10:00:00", "11:00:00")));
  ASSERT_TRUE(book->save());
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0].text,
            L"Logbook: the file as it was read is kept as data/logbook.csv.1.bak, with the 2 rows "
            L"left out of the logbook.");
  EXPECT_EQ(readFile(logbookFile() + ".1.bak"), day);
  EXPECT_EQ(readFile(logbookFile() + ".bak"), "an earlier backup");
  // The two rows were left out, not joined with the first, and no log line may claim otherwise.
  for (const std::string& line : log) EXPECT_EQ(line.find("merged"), std::string::npos) << line;
}

// The CSV rows of the flights as the program writes them.
std::string csvRows(const std::vector<Entry>& flights) {
  std::string text;
  // The text is built here and not with exportCSV, so that a mistake in the program's writing
  // cannot hide itself by appearing on both sides of a comparison.
  for (const Entry& e : flights) {
    for (size_t c = 0; c < e.size(); ++c) {
      std::string quoted;
      // A quote inside a field is doubled: a "line" becomes a ""line"".
      for (char ch : e[c]) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
      text += (c ? ",\"" : "\"") + quoted + "\"";
    }
    text += "\r\n";
  }
  return text;
}

std::string repeated(const std::string& line, size_t times) {
  std::string text;
  // The length is known beforehand, and reserving it spares the repeated growing of a text of
  // hundreds of thousands of lines.
  text.reserve(line.size() * times);
  for (size_t i = 0; i < times; ++i) text += line;
  return text;
}

// A logbook that an editor saved with a UTF-8 byte order mark: the mark is no part of the first
// field, so the first flight keeps its date (and its place before later flights), and a header
// behind the mark is the logbook's own.
TEST_F(Logbook, AByteOrderMarkIsNoPartOfTheFirstField) {
  const std::vector<Entry> flights = {flight("2025-03-01", "10:00:00", "11:00:00"),
                                      flight("2026-01-02", "09:00:00", "09:30:00")};
  // Without the header line the mark stands directly before the first date, and with it before the
  // first title.
  for (const std::string& header : {HEADER, std::string()}) {
    SCOPED_TRACE(header.empty() ? "without the header line" : "with the header line");
    std::filesystem::remove_all(folder / "data");
    banners.clear();
    writeFile(logbookFile(), "\xEF\xBB\xBF" + header + csvRows(flights));
    auto book = open();
    ASSERT_EQ(book->getEntries().size(), 2u);
    // Entries are sorted by key as bytes. With the mark left on its date, the first flight would
    // sort behind the one of 2026, as the byte EF is greater than any digit.
    EXPECT_EQ(book->getEntries().begin()->second, flights[0]);
    EXPECT_TRUE(banners.empty()) << "nothing was left out";
    ASSERT_TRUE(book->save());
    // The save writes the header in both cases and does not write the mark again.
    EXPECT_EQ(readFile(logbookFile()), HEADER + csvRows(flights));
  }
}

// Files of shapes other than the program writes, each opened, one flight added and saved: every
// flight of the file is in the saved logbook with all its fields, and a file of which anything
// was not read as it stood is kept whole beside it first.
TEST_F(Logbook, EveryShapeOfFileKeepsItsFlightsThroughAnAddAndASave) {
  const std::vector<Entry> flights = {
      {"2020-01-02", "C172", "LV-ABC", "SAEZ\nEzeiza", "13:05:00", "SADF\nSan Fernando",
       "14:10:00", "01:05:00", "1.1", "2", "west and south"},
      {"2020-01-03", "PA-28", "N123AB", "KBOS", "09:00:00", "KJFK", "10:30:00", "01:30:00", "1.5",
       "1", "a \"line\",\nbreak"}};
  struct Case {
    const char* what;
    std::string text;
    bool keptBeside;
  };
  // Blank lines are no rows, so neither the one before the header nor millions of line feeds count
  // as loss. The wide row has thirteen fields with the twelfth empty, so width must be counted by
  // fields, not by content. The 300,000 lines of "x" share one key, of which one row can stay, so
  // that file has to be kept.
  const std::vector<Case> cases = {
      {"a blank line before the header", "\r\n" + HEADER + csvRows(flights), false},
      {"a header of five titles",
       "Date,Aircraft Model,Registration,Departure Place,Departure Time\r\n" + csvRows(flights),
       true},
      {"no header", csvRows(flights), false},
      {"a wide row with an empty twelfth field",
       HEADER + csvRows(flights) + "2020-01-04,ASK 21,D-1234,,,,,,,,,,thirteenth\r\n", true},
      {"32 MiB of line feeds",
       HEADER + csvRows({flights[0]}) + std::string(size_t(32) << 20, '\n') + csvRows({flights[1]}),
       false},
      {"a header of 65,535 commas over 300,000 lines of x",
       std::string(65535, ',') + "\n" + repeated("x\n", 300000) + csvRows(flights), true},
  };
  // Its date is that of no flight in the files, so adding it never meets a taken key.
  const Entry added = flight("2021-06-03", "10:00:00", "11:00:00");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder / "data");
    std::filesystem::create_directories(folder / "data");
    banners.clear();
    log.clear();
    writeFile(logbookFile(), c.text);
    {
      auto book = open();
      ASSERT_TRUE(book->addEntry(added));
      ASSERT_TRUE(book->save());
    }
    // The first logbook is closed by now and this one knows only the file, so what is checked
    // below is what was really written.
    const auto saved = open();
    for (const Entry& e : flights) {
      const auto it = saved->getEntries().find(LogbookManager::getKeyFromEntry(e));
      ASSERT_NE(it, saved->getEntries().end()) << e[0];
      EXPECT_EQ(it->second, e);
    }
    EXPECT_EQ(saved->getEntries().count(LogbookManager::getKeyFromEntry(added)), 1u);
    if (!c.keptBeside) {
      EXPECT_FALSE(exists(logbookFile() + ".bak"));
      continue;
    }
    // Compared with the whole text of the case, so even the parts that never became entries are
    // still there.
    EXPECT_EQ(readFile(logbookFile() + ".bak"), c.text);
    if (c.text.find("thirteenth") != std::string::npos) {
      // Counted as wide, whatever its twelfth field holds.
      EXPECT_NE(std::find(log.begin(), log.end(),
                          "Logbook: 1 rows of " + logbookFile() +
                              " had more than 11 columns; the columns beyond are not read"),
                log.end());
    }
    ASSERT_FALSE(banners.empty());
    // The last banner is still the one of the save, as reading the saved file again has nothing to
    // report.
    EXPECT_NE(banners.back().text.find(L"kept as data/logbook.csv.bak"), std::wstring::npos);
  }
}

// Files that are not the logbook's own: a spreadsheet export with semicolons and decimal commas
// and no header, and data/logbook.csv a link to another program's file. Each is kept whole
// under a numbered backup, with a banner at start and one naming the backup, before the first
// save writes the logbook; a link to a logbook is written through as it always was.
TEST_F(Logbook, AFileNotOfTheLogbooksShapeIsKeptWholeBeforeTheFirstSave) {
  // Read with commas, each of these rows splits only at its decimal comma: the first into a field
  // ending in "4" and one starting with "5". That gives two rows of two columns, both far short of
  // eleven.
  const std::string semicolons =
      "2024-05-01;ASK 21;D-1234;EDKA;11:00:00;EDKA;15:30:00;04:30:00;4,5;1;\"Wave; 4000 m\"\r\n"
      "2024-05-02;ASK 21;D-1234;EDKA;10:00:00;EDKA;10:20:00;00:20:00;0,3;1;\r\n";
  // Complete rows without the header. As a plain file they are taken without a backup, but behind
  // a link the lack of the header marks the file as another program's.
  const std::string otherCsv = csvRows({flight("2023-01-01", "10:00:00", "11:00:00")});
  const std::string ownLogbook = HEADER + otherCsv;
  struct Case {
    const char* what;
    std::string bytes;
    bool linked;      // data/logbook.csv links to the file
    bool keptBeside;  // a backup is made before the first save
    const wchar_t* atStart;
  };
  const std::vector<Case> cases = {
      {"a semicolon export", semicolons, false, true, L"2 rows had fewer than 11 columns"},
      {"a link to a text file", "alpha=1\nbeta=2\n", true, true, L"2 rows had fewer than 11 columns"},
      {"a link to rows without the logbook's header", otherCsv, true, true,
       L"data/logbook.csv links to a file without the logbook's header"},
      {"a link to a logbook", ownLogbook, true, false, nullptr},
  };
  const Entry added = flight("2024-06-03", "10:00:00", "11:00:00");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder / "data");
    std::filesystem::remove_all(folder / "other");
    std::filesystem::create_directories(folder / "data");
    std::filesystem::create_directories(folder / "other");
    banners.clear();
    // For a link the bytes go into a folder outside data, so that a save through the link can be
    // told from one that replaces it.
    const std::string target = c.linked ? folder / "other/file" : logbookFile();
    writeFile(target, c.bytes);
    if (c.linked) std::filesystem::create_symlink(target, logbookFile());
    auto book = open();
    if (c.atStart) {
      ASSERT_FALSE(banners.empty());
      EXPECT_NE(banners.back().text.find(c.atStart), std::wstring::npos);
      EXPECT_NE(banners.back().text.find(L"The file is kept as a backup at the next save."),
                std::wstring::npos);
    } else {
      EXPECT_TRUE(banners.empty());
    }
    // From here on the list holds only what the save reports.
    banners.clear();
    ASSERT_TRUE(book->addEntry(added));
    ASSERT_TRUE(book->save());
    // Reading follows a link, so for the linked cases this compares the target file with the
    // export.
    EXPECT_EQ(readFile(logbookFile()), book->exportCSV());
    EXPECT_EQ(std::filesystem::is_symlink(logbookFile()), c.linked) << "a link stays a link";
    if (!c.keptBeside) {
      EXPECT_FALSE(exists(logbookFile() + ".bak"));
      EXPECT_TRUE(banners.empty());
      continue;
    }
    EXPECT_EQ(readFile(logbookFile() + ".bak"), c.bytes);
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].text, L"Logbook: the file as it was read is kept as data/logbook.csv.bak.");
  }
}

// Another program (a second logbook program, a sync tool) writes data/logbook.csv while the
// logbook is open. The next save first keeps what the file then holds as a numbered backup and
// names it in the banner; a file only touched, or removed, needs none. The save after it keeps
// nothing more: the logbook's own write is no change by another program. When no backup can be
// made, the file stays as the other program left it.
TEST_F(Logbook, AFileAnotherProgramChangedIsKeptBeforeASaveWritesOverIt) {
  // The file as the logbook knows it from its start. The other contents derive from it: appended
  // has two more flights at the end, sameSize differs in one arrival time of equal length.
  const std::string read = HEADER + csvRows({flight("2025-05-01", "10:00:00", "11:00:00")});
  const std::string appended = read + csvRows({flight("2025-05-02", "10:00:00", "11:00:00"),
                                               flight("2025-05-03", "10:00:00", "11:00:00")});
  std::string sameSize = read;
  sameSize.replace(sameSize.rfind("11:00:00"), 8, "12:00:00");
  // Only the part beyond the known text is written, at the end of the same file, as another
  // program adding rows would do.
  const auto append = [&] {
    std::ofstream(logbookFile(), std::ios::binary | std::ios::app) << appended.substr(read.size());
  };
  const auto statusOf = [&] {
    // The structure starts as zeros, and stat leaves it so when the file is missing, as in the
    // case without a file at the start.
    struct stat st {};
    ::stat(logbookFile().c_str(), &st);
    return st;
  };
  struct stat atStart {};
  // Sets the access and the modification time. The time of the last status change cannot be set
  // this way: the system moves it to the present with each such call.
  const auto setModified = [&](const timespec& when) {
    const timespec times[2] = {when, when};
    ::utimensat(AT_FDCWD, logbookFile().c_str(), times, 0);
  };
  const std::wstring keptBanner =
      L"Logbook: another program changed data/logbook.csv. It is kept as data/logbook.csv.bak.";
  struct Case {
    const char* what;
    bool atStartToo;  // the file is there when the logbook opens
    std::function<void()> change;
    std::string kept;   // what the backup holds; empty: no backup
    std::wstring said;  // the banner of the save; empty: none
  };
  const std::vector<Case> cases = {
      {"two flights appended", true, append, appended, keptBanner},
      {"replaced by a file renamed over it", true,
       [&] {
         writeFile(folder / "other.csv", appended);
         std::filesystem::rename(folder / "other.csv", logbookFile());
       },
       appended, keptBanner},
      {"rewritten in place at the same size, its time set back", true,
       [&] {
         // Until its status shows the write: a sync tool keeps the time it was given.
         waitUntil([&] {
           writeFile(logbookFile(), sameSize);
           setModified(atStart.st_mtim);
           const timespec changed = statusOf().st_ctim;
           return changed.tv_sec != atStart.st_ctim.tv_sec ||
                  changed.tv_nsec != atStart.st_ctim.tv_nsec;
         });
       },
       sameSize, keptBanner},
      {"written where there was none at the start", false,
       [&] { writeFile(logbookFile(), appended); }, appended, keptBanner},
      {"touched", true,
       [&] {
         // The time changes but the bytes do not, so a new time alone must not lead to a backup or
         // a banner.
         setModified({0, UTIME_NOW});
       },
       "", L""},
      {"removed", true, [&] { std::filesystem::remove(logbookFile()); }, "",
       L"Logbook: data/logbook.csv was removed by another program. It is written anew."},
  };
  const Entry added = flight("2025-06-01", "10:00:00", "11:00:00");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder / "data");
    std::filesystem::create_directories(folder / "data");
    if (c.atStartToo) writeFile(logbookFile(), read);
    auto book = open();
    // Taken after opening and before the change, so it is the state the logbook has seen. The
    // rewriting case compares with it.
    atStart = statusOf();
    c.change();
    banners.clear();
    ASSERT_TRUE(book->addEntry(added));
    ASSERT_TRUE(book->save());
    EXPECT_EQ(readFile(logbookFile()), book->exportCSV());
    if (c.said.empty()) {
      EXPECT_TRUE(banners.empty());
    } else {
      ASSERT_EQ(banners.size(), 1u);
      EXPECT_EQ(banners[0].text, c.said);
    }
    // A removed file leaves nothing to keep, so that case has a banner but no backup.
    EXPECT_EQ(exists(logbookFile() + ".bak"), !c.kept.empty());
    if (!c.kept.empty()) {
      EXPECT_EQ(readFile(logbookFile() + ".bak"), c.kept);
    }
    banners.clear();
    // Nothing has touched the file since the last save. If the logbook mistook its own write for a
    // foreign one, a banner and a second backup would appear here.
    ASSERT_TRUE(book->save());
    EXPECT_TRUE(banners.empty());
    EXPECT_FALSE(exists(logbookFile() + ".1.bak"));
  }

  // Every backup name is taken as it is tried.
  std::filesystem::remove_all(folder / "data");
  writeFile(logbookFile(), read);
  auto book = open();
  append();
  banners.clear();
  // The hook is called with each backup name just before it is used, and puts a file there, so the
  // search for a free name never succeeds. It is global, and the destructor takes it away again so
  // that later tests make their backups as usual.
  struct TakeEveryName {
    TakeEveryName() {
      beforeBackupIsPlaced = [](const std::string& name) { writeFile(name, "taken"); };
    }
    ~TakeEveryName() { beforeBackupIsPlaced = nullptr; }
  };
  {
    // The scope limits the hook to this one save.
    const TakeEveryName taken;
    EXPECT_FALSE(book->save());
  }
  EXPECT_EQ(readFile(logbookFile()), appended);
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0].text,
            L"Logbook: another program changed data/logbook.csv and it could not be kept as a "
            L"backup. The logbook is not saved.");
  // The flights of the other program outweigh the save here, so the save fails and is shown with
  // the level of a failure.
  EXPECT_EQ(banners[0].level, 3);
}

// The RFC 4180 cases of the shared csv-spectrum set, each read as logbook text: the fields of
// every row of the expected JSON land in the first columns, in header order.
std::vector<std::vector<std::string>> jsonRows(const std::string& json) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> strings;
  int depth = 0;
  for (size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '{') {
      ++depth;
      // Each object starts a new list of strings. The reader fits flat objects whose keys and
      // values are all strings.
      strings.clear();
    } else if (c == '}') {
      std::vector<std::string> values;
      // Keys and values alternate in the list, so the values stand at the odd places:
      // {"a":"1","b":"2"} gives a, 1, b, 2 and the row 1, 2.
      for (size_t k = 1; k < strings.size(); k += 2) values.push_back(strings[k]);
      rows.push_back(values);
      --depth;
    } else if (c == '"') {
      std::string s;
      // The inner loop runs to the closing quote, so braces inside a string are not taken for the
      // start or end of an object.
      for (++i; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] != '\\') {
          s += json[i];
          continue;
        }
        const char e = json[++i];
        // Line feed, carriage return and tab are translated. Any other escaped character stands
        // for itself, which covers the quote and the backslash.
        s += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
      }
      strings.push_back(s);
    }
  }
  return rows;
}

TEST_F(Logbook, EachCsvSpectrumFileGivesTheFieldsOfItsJsonTwin) {
  const std::filesystem::path root =
      std::filesystem::path(VELTRIN_SHARED_TESTDATA_DIR) / "csv-spectrum";
  // The files are shared test data outside this folder. Without them the test is reported as
  // skipped, not as passed.
  if (!std::filesystem::is_directory(root / "csvs")) GTEST_SKIP() << "no csv-spectrum at " << root;
  int files = 0;
  for (const auto& file : std::filesystem::directory_iterator(root / "csvs")) {
    const std::string name = file.path().stem().string();
    SCOPED_TRACE(name);
    auto book = open();
    ASSERT_TRUE(book->importCSV(readFile(file.path().string()), false));
    ++files;
    std::vector<Entry> imported;
    for (const auto& item : book->getEntries()) imported.push_back(item.second);
    if (name == "location_coordinates") {
      // Its JSON twin does not match the file: it only has to read as one row of four fields.
      ASSERT_EQ(imported.size(), 1u);
      for (size_t c = 0; c < 4; ++c) EXPECT_FALSE(imported[0][c].empty());
      continue;
    }
    auto rows = jsonRows(readFile((root / "json" / (name + ".json")).string()));
    // Entries stand in key order, not in the file's: compare the rows as sorted lists.
    std::vector<std::vector<std::string>> got;
    for (const Entry& e : imported) {
      // The expected rows have fewer columns than an entry, so just as many leading columns are
      // compared. An empty JSON list gives a width of 0.
      const size_t width = rows.empty() ? 0 : rows[0].size();
      got.emplace_back(e.begin(), e.begin() + std::ptrdiff_t(std::min(width, e.size())));
    }
    std::sort(rows.begin(), rows.end());
    std::sort(got.begin(), got.end());
    // The titles occur in the JSON as keys and not as values, so the first line of the file must
    // not have become an entry.
    EXPECT_EQ(got, rows);
  }
  // Guards against a test that passes because the folder was empty or nearly so.
  EXPECT_GE(files, 12);
}

TEST_F(Logbook, CutBinaryHugeAndMissingFilesAreRefusedWithoutChange) {
  auto book = open();
  book->addEntry(flight("2021-06-03", "10:00:00", "11:00:00"));
  const auto before = book->getEntries();
  // Each faulty file begins with this readable row. It must not be taken over either, as an import
  // is refused as a whole.
  const std::string good = HEADER + "\"2022-01-01\",\"x\"\r\n";
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"cut inside a quoted field", good + "\"2022-01-02\",\"unterminated"},
      {"zero bytes", good + std::string("\0\x01\x02", 3)},
      {"no UTF-8", good + "\"2022-01-03\",\"\xff\xfe\"\r\n"},
      {"65 MiB", ""},  // made below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(folder / "import.csv", c.bytes.empty() ? good : c.bytes);
    // The readable text is extended with zero bytes to 65 MiB. These would be refused as binary
    // too, so the log line is checked to see that the size was the reason.
    if (c.bytes.empty()) std::filesystem::resize_file(folder / "import.csv", size_t(65) << 20);
    log.clear();
    EXPECT_FALSE(book->importCSVFromFile(folder / "import.csv", false));
    // Refused for its size before anything looks at what it holds.
    if (c.bytes.empty()) {
      EXPECT_NE(log.at(0).find("64 MiB"), std::string::npos);
    }
    EXPECT_EQ(book->getEntries(), before);
  }
  EXPECT_FALSE(book->importCSVFromFile(folder / "missing.csv", false));
  EXPECT_FALSE(book->importCSVFromFile(folder.path(), false)) << "a folder";
  EXPECT_EQ(book->getEntries(), before);
  writeFile(folder / "import.csv", good);
  // The same row without a fault is accepted, which shows that the refusals came from the faults.
  // Merged with the flight already there it makes two.
  EXPECT_TRUE(book->importCSVFromFile(folder / "import.csv", true));
  EXPECT_EQ(book->getEntries().size(), 2u);
}

// A text that ends refused is refused before its flights are built: when the refusal is logged,
// the heap holds little more than before the import, however many rows came before the fault.
size_t heapInUse() {
  // Large blocks are mapped on their own and counted in hblkhd, not in uordblks. A text of several
  // MiB is such a block, so both numbers are needed.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

TEST_F(Logbook, ARefusedTextIsRefusedBeforeItsFlightsAreBuilt) {
  std::string rows;
  // The loop includes MAX_ENTRIES itself, which makes one row more than allowed. Each row is a
  // different number and so has a key of its own.
  for (size_t i = 0; i <= LogbookManager::MAX_ENTRIES; ++i) rows += std::to_string(i) + "\n";
  const struct {
    const char* what;
    std::string text;
    const char* why;
  } cases[] = {
      {"a header and one flight too many", HEADER + rows, "more than 1000000 flights"},
      {"cut inside a quoted field after many flights", rows + "\"cut", "ends inside a quoted field"},
  };
  // The sanitizers' allocator serves malloc outside what mallinfo2 counts (it reads 0 there):
  // the heap is then not measured, the refusal still is.
  const bool heapCounted = heapInUse() > 0;
  if (!heapCounted)
    std::printf("mallinfo2 counts no heap here; the heap at the refusal is not measured\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool refused = false;
    size_t atRefusal = 0;
    LogbookManager::Environment env = environment();
    // The heap is read inside the log call, while the import is still at work. After its return,
    // flights built and thrown away again would no longer show.
    env.log = [&](const std::string& line) {
      if (line.find(c.why) == std::string::npos) return;
      refused = true;
      atRefusal = heapInUse();
    };
    LogbookManager book(env);
    book.addEntry(flight("2021-06-03", "10:00:00", "11:00:00"));
    // This copy is made before the heap is read, so its memory is part of the starting value.
    const auto before = book.getEntries();
    const size_t heapBefore = heapInUse();
    EXPECT_FALSE(book.importCSV(c.text, false));
    EXPECT_EQ(book.getEntries(), before);
    ASSERT_TRUE(refused) << "not refused for " << c.why;
    if (heapCounted) {
      // One MiB of room is left for small things such as the message. A million entries of eleven
      // strings would take hundreds of times as much.
      EXPECT_LT(atRefusal, heapBefore + (size_t(1) << 20));
    }
  }
}

TEST_F(Logbook, TheLogbookFileIsLoadedAtStartAndAnUnreadableOneIsKeptAsBackup) {
  {
    auto book = open();
    book->addEntry(flight("2021-06-03", "10:00:00", "11:00:00"));
    ASSERT_TRUE(book->save());
  }
  EXPECT_EQ(open()->getEntries().size(), 1u);

  const std::string broken = HEADER + "\"2021-06-03\",\"cut";
  // The row before the cut is not complete either, so nothing in the file can be taken over.
  writeFile(logbookFile(), broken);
  auto book = open();
  EXPECT_TRUE(book->getEntries().empty());
  // The backup exists right after opening. A file that could be read is kept only at the first
  // save, but one that could not be read is set aside at once.
  EXPECT_EQ(readFile(logbookFile() + ".bak"), broken);
  ASSERT_FALSE(banners.empty());
  EXPECT_NE(banners.back().text.find(L"data/logbook.csv.bak"), std::wstring::npos);
  book->addEntry(flight("2021-06-04", "10:00:00", "11:00:00"));
  EXPECT_TRUE(book->save());
  EXPECT_EQ(readFile(logbookFile() + ".bak"), broken) << "nothing of it is overwritten";
}

TEST_F(Logbook, AFileSetAsideNeverReplacesAnEarlierBackupAndTheBannerSaysWhy) {
  struct Case {
    const char* what;
    std::string bytes;  // empty: a sparse file of 65 MiB
    std::wstring why, kept;
  };
  // The cases run in one folder and build on each other. Each leaves its backup behind, so the
  // next finds one more name taken: .bak, then .1.bak, then .2.bak.
  const std::vector<Case> cases = {
      {"too large", "", L"larger than 64 MiB", L"data/logbook.csv.bak"},
      {"cut", HEADER + "\"2021-06-03\",\"cut", L"ends inside a quoted field",
       L"data/logbook.csv.1.bak"},
      {"binary", std::string("\x7f" "ELF\0\x01", 6), L"no UTF-8 text", L"data/logbook.csv.2.bak"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(logbookFile(), c.bytes);
    if (c.bytes.empty()) std::filesystem::resize_file(logbookFile(), size_t(65) << 20);
    banners.clear();
    auto book = open();
    EXPECT_TRUE(book->getEntries().empty());
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_NE(banners[0].text.find(c.why), std::wstring::npos);
    EXPECT_NE(banners[0].text.find(L"kept as " + c.kept), std::wstring::npos);
    // A save after the file was set aside puts a good logbook in its place, which the next case
    // overwrites with its own faulty bytes.
    book->addEntry(flight("2021-06-04", "10:00:00", "11:00:00"));
    ASSERT_TRUE(book->save());
  }
  // Only the size is compared, as the file holds nothing but zeros.
  EXPECT_EQ(std::filesystem::file_size(logbookFile() + ".bak"), size_t(65) << 20);
  EXPECT_EQ(readFile(logbookFile() + ".1.bak"), cases[1].bytes);
  EXPECT_EQ(readFile(logbookFile() + ".2.bak"), cases[2].bytes);
}

TEST_F(Logbook, MergedLandingsAreSummedIn64BitsAndJoinedOnlyOnOverflowOrText) {
  const struct {
    const char *first, *second, *merged;
  } cases[] = {{"3", "4", "7"},
               {"", "2", "2"},
               {"+2", "1", "3"},
               {" 2", "1 ", "3"},
               {"007", "01", "8"},
               {"-3", "5", "2"},
               {"1000000", "1000000", "2000000"},
               {"9223372036854775806", "1", "9223372036854775807"},
               {"9223372036854775807", "1", "9223372036854775807 + 1"},
               {"-9223372036854775808", "-1", "-9223372036854775808 + -1"},
               {"99999999999999999999", "0", "99999999999999999999 + 0"},
               {"two", "1", "two + 1"},
               {"1.5", "1", "1.5 + 1"},
               {"+-1", "1", "+-1 + 1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " and " + c.second);
    auto book = open();
    const Entry a = flight("2019-11-30", "10:00:00", "10:45:00", c.first);
    const Entry b = flight("2019-11-30", "11:30:00", "12:00:00", c.second);
    book->addEntry(a);
    book->addEntry(b);
    ASSERT_TRUE(book->merge(LogbookManager::getKeyFromEntry(a), LogbookManager::getKeyFromEntry(b)));
    const std::string merged =
        book->getEntries().at(LogbookManager::getKeyFromEntry(a))[LogbookManager::LANDINGS_COLUMN];
    EXPECT_EQ(merged, c.merged);
    // A sum is a value the column takes; a joined text keeps both as written.
    EXPECT_EQ(LogbookManager::isValidValue(LogbookManager::LANDINGS_COLUMN, merged),
              merged.find(" + ") == std::string::npos);
  }
}

TEST_F(Logbook, AFailedSaveShowsTheRedBannerAndKeepsTheEntries) {
  auto book = open();
  book->addEntry(flight("2021-06-03", "10:00:00", "11:00:00"));
  std::filesystem::remove_all(folder / "data");
  // With a plain file in the place of the folder, no path below it can be opened. That fails for
  // every user, while withdrawn permissions would not stop an administrator.
  writeFile(folder / "data", "a file where the folder should be");
  EXPECT_FALSE(book->save());
  ASSERT_FALSE(banners.empty());
  EXPECT_EQ(banners.back().text, L"Logbook could not be saved.");
  EXPECT_EQ(banners.back().level, 3);
  EXPECT_EQ(book->getEntries().size(), 1u);
  // The export aims below the same plain file and has to report its failure as well.
  EXPECT_FALSE(book->exportCSVToFile(folder / "data/out.csv"));
}

TEST_F(Logbook, MergeJoinsTwoLegsIntoOneFlight) {
  struct Case {
    const char* what;
    std::string remarks1, remarks2, joined;
  };
  // A line feed joins the remarks only if both are there, so a single remark gets no empty line
  // before or after it.
  const std::vector<Case> cases = {{"both remarks", "first", "second", "first\nsecond"},
                                   {"first remark only", "first", "", "first"},
                                   {"second remark only", "", "second", "second"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto book = open();
    Entry a = flight("2021-06-03", "10:00:00", "10:45:00", "1", c.remarks1);
    Entry b = flight("2021-06-03", "11:30:00", "12:00:00", "2", c.remarks2);
    // The second leg ends elsewhere, so the merged arrival place shows which leg it was taken
    // from.
    b[5] = "EDXC\nCharlie";
    a[8] = "0.75";
    b[8] = "0.5";
    book->addEntry(a);
    book->addEntry(b);
    ASSERT_TRUE(book->merge(LogbookManager::makeKey("2021-06-03", "10:00:00"), LogbookManager::makeKey("2021-06-03", "11:30:00")));
    ASSERT_EQ(book->getEntries().size(), 1u);
    const Entry& m = book->getEntries().at(LogbookManager::makeKey("2021-06-03", "10:00:00"));
    EXPECT_EQ(m[3], "EDXA\nAlpha");
    EXPECT_EQ(m[4], "10:00:00");
    EXPECT_EQ(m[5], "EDXC\nCharlie");
    EXPECT_EQ(m[6], "12:00:00");
    // From the first departure at 10:00 to the last arrival at 12:00, with the 45 minutes on the
    // ground. The sum of the two legs would be only 01:15.
    EXPECT_EQ(m[7], "02:00:00");
    // Calculated anew from the total time. Adding the two decimal values would give 1.25.
    EXPECT_EQ(m[8], "2.0");
    EXPECT_EQ(m[9], "3");
    EXPECT_EQ(m[10], c.joined);
  }
}

TEST_F(Logbook, MergeIsRefusedWithoutChangeForDifferentAircraftMissingOrEqualKeys) {
  for (int column : {0, 1, 2}) {
    auto book = open();
    Entry a = flight("2021-06-03", "10:00:00", "10:45:00");
    Entry b = flight("2021-06-03", "11:30:00", "12:00:00");
    // The change comes before the entry is added and its key is derived, so with column 0 the key
    // carries the changed date too.
    b[size_t(column)] += "X";
    book->addEntry(a);
    book->addEntry(b);
    const auto before = book->getEntries();
    EXPECT_FALSE(book->merge(LogbookManager::getKeyFromEntry(a), LogbookManager::getKeyFromEntry(b)))
        << "column " << column;
    EXPECT_EQ(book->getEntries(), before);
    // An entry merged with itself would otherwise be doubled or deleted, so equal keys are refused
    // like a missing one.
    EXPECT_FALSE(book->merge(LogbookManager::getKeyFromEntry(a), LogbookManager::getKeyFromEntry(a)));
    EXPECT_FALSE(book->merge(LogbookManager::getKeyFromEntry(a), "nothing"));
    EXPECT_EQ(book->getEntries(), before);
  }
}

TEST(LogbookTimes, TimeTextsParseAddAndConvert) {
  struct Parse {
    std::string text;
    bool valid;
    int h, m, s;
  };
  // The text up to the first colon gives the hours and the text after the last one the seconds,
  // which makes "12:34" 12 hours and 34 seconds, though invalid. An empty part counts as 0. No
  // range is checked, so 99 minutes pass, and a number too long to hold stops at 1000000000.
  for (const Parse& p : std::vector<Parse>{{"12:34", false, 12, 0, 34},
                                          {"", true, 0, 0, 0},
                                          {"1:2:3", true, 1, 2, 3},
                                          {"1:2:3:4", false, 1, 2, 4},
                                          {"99:99:99", true, 99, 99, 99},
                                          {"::", true, 0, 0, 0},
                                          {"10:2x:00", false, 10, 0, 0},
                                          {"99999999999999999999:0:0", true, 1000000000, 0, 0}}) {
    // The starting value of -1 is none of the expected results, so an output left unwritten would
    // show, also for invalid texts.
    int h = -1, m = -1, s = -1;
    EXPECT_EQ(parseTime(p.text, &h, &m, &s), p.valid) << p.text;
    EXPECT_EQ(std::vector<int>({h, m, s}), std::vector<int>({p.h, p.m, p.s})) << p.text;
  }
  struct Add {
    std::string a, b, sum;
  };
  // An invalid text counts as zero time, and hours run on past 24, as a sum of flights is no time
  // of day.
  for (const Add& a : std::vector<Add>{{"20:00:00", "05:30:00", "25:30:00"},
                                      {"abc", "01:00:00", "01:00:00"},
                                      {"01:00:00", "12:34", "01:00:00"},
                                      {"x", "y", "00:00:00"},
                                      {"00:59:59", "00:00:01", "01:00:00"}})
    EXPECT_EQ(addTimeFields(a.a, a.b), a.sum) << a.a << " + " << a.b;
  // A running sum is the chain of addTimeFields from the empty text.
  for (const std::vector<std::string>& times : std::vector<std::vector<std::string>>{
           {},
           {"x", "12:34"},
           {""},
           {"01:30:00", "x", "00:90:75", ""},
           {"999999999:00:00", "999999999:59:59", "999999999:00:01", "00:00:01"}}) {
    // With no times at all the chain stays an empty text, and the sum has to give the same. The
    // text "00:90:75" checks the carry, and the last list goes beyond the limit of the hours,
    // where both ways must still agree at each step.
    std::string chain;
    TimeSum sum;
    for (const std::string& t : times) {
      chain = addTimeFields(chain, t);
      sum.add(t);
    }
    EXPECT_EQ(sum.text(), chain) << times.size() << " times";
  }
  // An invalid text gives "0" and an empty one "0.0", because an empty text is a valid time of
  // zero.
  for (const auto& [text, hours] : std::vector<std::pair<std::string, std::string>>{
           {"00:06:00", "0.1"}, {"01:30:00", "1.5"}, {"x", "0"}, {"", "0.0"}})
    EXPECT_EQ(convertTimeToDecimalHours(text), hours) << text;
  EXPECT_EQ(createTimeString(7, 5, 0), "07:05:00");
  // Hours are filled up to two digits but not cut to them.
  EXPECT_EQ(createTimeString(123, 0, 0), "123:00:00");

  struct Total {
    std::string departure, arrival, total, decimal;
  };
  // An arrival earlier than the departure is taken to be on the next day: from 23:30 to 00:18 are
  // 48 minutes, or 0.8 hours. Equal times give 0 and not a whole day. The departure "10:00" is
  // invalid, yet its hours are used.
  for (const Total& t : std::vector<Total>{{"23:30:00", "00:18:00", "00:48:00", "0.8"},
                                          {"10:00:00", "10:00:00", "00:00:00", "0.0"},
                                          {"10:00", "11:00:00", "01:00:00", "1.0"},
                                          {"", "", "00:00:00", "0.0"}}) {
    Entry e = flight("2021-06-03", t.departure, t.arrival);
    LogbookManager::recalculateTotalTime(e);
    EXPECT_EQ(e[7], t.total) << t.departure << " - " << t.arrival;
    EXPECT_EQ(e[8], t.decimal) << t.departure << " - " << t.arrival;
  }
}

TEST(LogbookPatterns, ValuesMustMatchTheirColumnTypeWhole) {
  struct Case {
    int column;
    std::string value;
    bool valid;
  };
  // The check is about the form, not the range: month 13 and minute 61 pass, but a month of one
  // digit does not. The landings must not be empty while the model may be. Column 11 lies behind
  // the last one and accepts nothing.
  for (const Case& c : std::vector<Case>{{9, "12", true},
                                        {9, "-3", true},
                                        {9, "1.5", false},
                                        {9, "", false},
                                        {0, "2021-06-03", true},
                                        {0, "2021-6-03", false},
                                        {0, "2021-06-03x", false},
                                        {0, "2021-13-45", true},
                                        {4, "12:61:00", true},
                                        {4, "12:00", false},
                                        {8, "1.5", true},
                                        {8, ".5", true},
                                        {8, "1.", false},
                                        {10, "any\ntext", true},
                                        {1, "", true},
                                        {11, "", false}})
    EXPECT_EQ(LogbookManager::isValidValue(c.column, c.value), c.valid) << c.column << " " << c.value;
  // The type of a column is the index into the texts that describe the expected form.
  EXPECT_EQ(LogbookManager::dauPattern[LogbookManager::types[9]], L"integer number");
}

TEST_F(Logbook, FieldEditsRefileTheEntryAndRefuseCollisionsAndInvalidValues) {
  auto book = open();
  book->addEntry(flight("2021-06-03", "10:00:00", "11:00:00"));
  book->addEntry(flight("2021-06-03", "12:00:00", "13:00:00"));
  std::string key;
  // The departure time is part of the key, so the entry moves to a new key, handed back through
  // the last argument. The old key is no longer valid after this.
  EXPECT_EQ(book->setField(LogbookManager::makeKey("2021-06-03", "10:00:00"), 4, "09:00:00", &key),
            LogbookManager::EditResult::CHANGED);
  EXPECT_EQ(key, LogbookManager::makeKey("2021-06-03", "09:00:00"));
  EXPECT_EQ(book->getEntries().at(key)[7], "02:00:00") << "the total follows the times";
  const auto before = book->getEntries();
  // The second flight already departs at 12:00:00. The edit is refused, as filing the entry there
  // would replace that flight.
  EXPECT_EQ(book->setField(key, 4, "12:00:00"), LogbookManager::EditResult::KEY_TAKEN);
  EXPECT_EQ(book->setField(key, 0, "2021-6-03"), LogbookManager::EditResult::INVALID);
  EXPECT_EQ(book->setField("missing", 10, "x"), LogbookManager::EditResult::NO_ENTRY);
  EXPECT_EQ(book->getEntries(), before);
  // The total is no part of the key, so the entry stays where it is. Only edits of the departure
  // or arrival time calculate the totals anew.
  EXPECT_EQ(book->setField(key, 7, "05:00:00", &key), LogbookManager::EditResult::CHANGED);
  EXPECT_EQ(book->getEntries().at(key)[8], "2.0") << "an edited total leaves the decimal one";
}

TEST_F(Logbook, TheModeIsKeptInItsSettingsFileAndAnUnchangedModeWritesNothing) {
  const std::string config = folder / "data/logbookConfig.ini";
  {
    auto book = open();
    EXPECT_EQ(book->getLogMode(), LogbookManager::AUTO);
    // AUTO is already the mode, so no settings file may appear for it.
    book->setLogMode(LogbookManager::AUTO);
    EXPECT_FALSE(exists(config));
    book->setLogMode(LogbookManager::MANUAL);
  }
  EXPECT_EQ(open()->getLogMode(), LogbookManager::MANUAL);
  // A word, a number that is no mode and an empty file all lead back to AUTO, the mode of a
  // logbook without a settings file.
  for (const char* text : {"logMode=banana\n", "logMode=7\n", ""}) {
    writeFile(config, text);
    EXPECT_EQ(open()->getLogMode(), LogbookManager::AUTO) << text;
  }
}

}  // namespace
