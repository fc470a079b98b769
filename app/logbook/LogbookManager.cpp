#include "LogbookManager.h"

#include "CSVParser.h"
#include "FileUtils.h"
#include "IniFile.h"
#include "StringUtils.h"
#include "Timing.h"
#include "UTF8Conversion.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <new>
#include <regex>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

const std::wstring LogbookManager::labels[COLUMN_COUNT] = {
    L"Date",          L"Aircraft Model",       L"Registration",        L"Departure Place",
    L"Departure Time\n(UTC)", L"Arrival Place", L"Arrival Time\n(UTC)", L"Total Time",
    L"Total Time\n(decimal)", L"#Landings",    L"Remarks"};
const int LogbookManager::types[COLUMN_COUNT] = {DATE, TEXT, TEXT, MULTILINE_TEXT, TIME, MULTILINE_TEXT,
                                                 TIME, TIME, DECIMAL, INTEGER, MULTILINE_TEXT};
const int LogbookManager::mergeOps[COLUMN_COUNT] = {
    MERGE_EQUAL,  MERGE_EQUAL, MERGE_EQUAL,   MERGE_FIRST,   MERGE_FIRST,  MERGE_SECOND,
    MERGE_SECOND, MERGE_FIRST, MERGE_COMBINE, MERGE_COMBINE, MERGE_COMBINE};
const std::string LogbookManager::pattern[FIELD_TYPE_COUNT] = {
    ".*",
    ".*",
    "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]",
    "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]",
    "[+-]?[0-9]+",
    "[+-]?([0-9]*[.])?[0-9]+"};
const std::wstring LogbookManager::dauPattern[FIELD_TYPE_COUNT] = {
    L"", L"", L"YYYY-MM-DD (Y=year, M=month, D=day)", L"HH:MM:SS (H=hour, M=minute, S=second)",
    L"integer number", L"decimal number"};

namespace {

const char* const LOGBOOK_FILE = "data/logbook.csv";
const char* const CONFIG_FILE = "data/logbookConfig.ini";
constexpr int BANNER_MS = 10000;
constexpr int YELLOW = 2, RED = 3;
constexpr int SECONDS_PER_DAY = 86400;
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
// No time part needs more; longer digit runs saturate instead of overflowing.
constexpr long long PART_LIMIT = 1000000000LL;

void appendQuoted(std::string& out, const std::string& field) {
  out.push_back('"');
  for (char c : field) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

// Whether the text is one: no zero byte and valid UTF-8 throughout.
bool isUtf8Text(const std::string& text) {
  if (text.find('\0') != std::string::npos) return false;
  const char* p = text.c_str();
  while (*p) {
    if (UTF8Conversion::utf8codepoint(&p) == UTF8Conversion::UNICODE_BOGUS_CHAR_VALUE) return false;
  }
  return true;
}

// A title as a reader sees it: white space runs as one space, none at the ends, ASCII letters
// in lower case.
std::string normalTitle(const std::string& text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      space = !out.empty();
      continue;
    }
    if (space) out.push_back(' ');
    space = false;
    out.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
  }
  return out;
}

bool isOwnHeader(const std::vector<std::string>& fields) {
  for (size_t c = 0; c < fields.size(); ++c) {
    if (normalTitle(fields[c]) != normalTitle(convertWStringToUtf8String(LogbookManager::labels[c])))
      return false;
  }
  return true;
}

// A first line of titles: no digit anywhere. A flight has one in its date or times.
bool isTitleLine(const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    if (field.find_first_of("0123456789") != std::string::npos) return false;
  }
  return true;
}

bool isBlankLine(const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    if (!field.empty()) return false;
  }
  return true;
}

// What a text holds in rows before any is read: the lines that hold a field with text (a blank
// line or one of nothing but commas holds no flight), and whether the text ends inside a quoted
// field. Quotes are read as the CSV parser reads them: one opens a quoted part anywhere, a
// doubled one inside stands for a quote.
struct RowCount {
  size_t rows = 0;
  bool endsInsideQuotes = false;
};

RowCount countRows(std::string_view text) {
  enum { OUTSIDE, INSIDE, AFTER_QUOTE } state = OUTSIDE;
  bool hasText = false;
  RowCount count;
  for (const char c : text) {
    if (state == INSIDE) {
      if (c == '"')
        state = AFTER_QUOTE;
      else
        hasText = true;
      continue;
    }
    if (state == AFTER_QUOTE) {
      state = OUTSIDE;
      if (c == '"') {
        state = INSIDE;
        hasText = true;
        continue;
      }
    }
    if (c == '"') {
      state = INSIDE;
    } else if (c == '\n') {
      count.rows += hasText ? 1 : 0;
      hasText = false;
    } else if (c != ',' && c != '\r') {
      hasText = true;
    }
  }
  count.rows += hasText ? 1 : 0;
  count.endsInsideQuotes = state == INSIDE;
  return count;
}

size_t digestOf(std::string_view bytes) {
  return std::hash<std::string_view>()(bytes);
}

bool isSymbolicLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string joinNonEmpty(const std::string& a, const std::string& b, const char* separator) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + separator + b;
}

// A landings text as the column reads it: an optional sign and decimal digits (white space
// around them skipped, as a reader of numbers skips it), or nothing (no landings, 0). False for
// any other text and for a number beyond 64 bits.
bool readLandings(const std::string& text, int64_t* count) {
  *count = 0;
  const size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return true;
  const std::string number = text.substr(begin, text.find_last_not_of(" \t") + 1 - begin);
  if (!LogbookManager::isValidValue(LogbookManager::LANDINGS_COLUMN, number)) return false;
  const char* first = number.data() + (number[0] == '+' ? 1 : 0);
  const char* last = number.data() + number.size();
  const auto read = std::from_chars(first, last, *count);
  return read.ec == std::errc() && read.ptr == last;
}

std::string combine(int type, const std::string& first, const std::string& second) {
  switch (type) {
    case LogbookManager::TEXT:
      return joinNonEmpty(first, second, " ");
    case LogbookManager::MULTILINE_TEXT:
      return joinNonEmpty(first, second, "\n");
    case LogbookManager::TIME:
      return addTimeFields(first, second);
    case LogbookManager::INTEGER: {
      // Summed in 64 bits; a text that is no number, or a sum beyond 64 bits, keeps both values
      // as written rather than losing one.
      int64_t a = 0, b = 0, sum = 0;
      if (readLandings(first, &a) && readLandings(second, &b) && !__builtin_add_overflow(a, b, &sum))
        return std::to_string(sum);
      return joinNonEmpty(first, second, " + ");
    }
    case LogbookManager::DECIMAL: {
      std::ostringstream out;
      out << convertStringTo<double>(first) + convertStringTo<double>(second);
      return out.str();
    }
    default:  // DATE: the first stays
      return first;
  }
}

// Seconds of the time of day, whatever the text holds (parts read before an invalid character).
long long daySeconds(const std::string& text) {
  int h = 0, m = 0, s = 0;
  parseTime(text, &h, &m, &s);
  return (static_cast<long long>(h) * 3600 + m * 60LL + s) % SECONDS_PER_DAY;
}

std::string decimalHours(long long seconds) {
  return roundToString<char>(double(seconds) / 3600.0, 1);
}

}  // namespace

// ---- Time helpers -----------------------------------------------------------------------------

std::string createTimeString(int hours, int minutes, int seconds) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds);
  return text;
}

bool parseTime(const std::string& text, int* hours, int* minutes, int* seconds) {
  *hours = *minutes = *seconds = 0;
  long long part = 0;
  int colons = 0;
  auto storePart = [&](int colon) {
    int* target = colon == 1 ? hours : colon == 2 ? minutes : seconds;
    *target = int(part);
    part = 0;
  };
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      part = std::min(PART_LIMIT, part * 10 + (c - '0'));
    } else if (c == ':') {
      ++colons;
      storePart(colons);
    } else {
      return false;
    }
  }
  if (text.empty()) return true;
  storePart(3);
  return colons == 2;
}

std::string convertTimeToDecimalHours(const std::string& text) {
  int h = 0, m = 0, s = 0;
  if (!parseTime(text, &h, &m, &s)) return "0";
  return decimalHours(static_cast<long long>(h) * 3600 + m * 60LL + s);
}

std::string addTimeFields(const std::string& a, const std::string& b) {
  int ha = 0, ma = 0, sa = 0, hb = 0, mb = 0, sb = 0;
  const bool validA = parseTime(a, &ha, &ma, &sa);
  const bool validB = parseTime(b, &hb, &mb, &sb);
  if (validA && !validB) return a;
  if (validB && !validA) return b;
  if (!validA) return "00:00:00";
  const long long total = static_cast<long long>(ha + 0LL + hb) * 3600 + (ma + 0LL + mb) * 60 + sa + sb;
  // Hours beyond an int stay in range: every part is below PART_LIMIT.
  return createTimeString(int(std::min<long long>(total / 3600, 2 * PART_LIMIT)),
                          int(total / 60 % 60), int(total % 60));
}

void TimeSum::add(const std::string& time) {
  int h = 0, m = 0, s = 0;
  if (!parseTime(time, &h, &m, &s)) return;
  // As addTimeFields of the sum's own text, whose hours read back saturated.
  const long long total =
      (std::min<long long>(hours, PART_LIMIT) + h) * 3600 + (minutes + 0LL + m) * 60 + seconds + s;
  hours = std::min<long long>(total / 3600, 2 * PART_LIMIT);
  minutes = int(total / 60 % 60);
  seconds = int(total % 60);
  any = true;
}

std::string TimeSum::text() const {
  return any ? createTimeString(int(hours), minutes, seconds) : std::string();
}

// ---- Entries ----------------------------------------------------------------------------------

LogbookManager::LogbookManager(Environment environment) : env(std::move(environment)) {
  const std::string path = resolve(LOGBOOK_FILE);
  const bool exists = fileExists(path);
  // Taken before the read: a change while it is read shows as one at the next save.
  fileSeen = stampOf(path);
  // The bytes read stay for the backup of a file that is refused: a large file is read once.
  std::string text;
  unsigned mode = 0600;
  const bool loaded = exists && readFileToImport(path, text, &mode);
  if (loaded) fileSeen.digest = digestOf(text);
  readingOwnFile = true;
  const bool read = loaded && importText(text, false, path);
  readingOwnFile = false;
  if (read) {
    backupBeforeSave = lastImportLost;
    rowsLeftOut = lastImportLeftOut;
    // A save writes through a link: a file there that is not a logbook (none of the files the
    // program writes lacks the header) is kept before it is written over.
    if (!backupBeforeSave && lastImportHeaderless && isSymbolicLink(path)) {
      backupBeforeSave = true;
      logLine("Logbook: " + path + " links to a file without the logbook's header; it is kept at the next save");
      banner(L"Logbook: data/logbook.csv links to a file without the logbook's header. The file is "
             L"kept as a backup at the next save.",
             YELLOW);
    }
  } else if (exists) {
    // Nothing of a file that could not be read may be overwritten by the next save.
    const std::wstring why = convertUtf8ToWString(lastImportRefusal);
    std::string kept;
    if (loaded ? keepBytesAsBackup(path, text, mode, &kept)
               : keepAsBackup(path, MAX_IMPORT_BYTES, &kept)) {
      // A file too large to copy was moved away: its name is free for the save.
      if (!loaded) fileSeen = stampOf(path);
      logLine("Logbook: " + path + " could not be read (" + lastImportRefusal + "); it is kept as " + kept);
      banner(L"The logbook could not be read (" + why + L"). It is kept as data/" +
                 convertUtf8ToWString(fileNameOf(kept)) + L".",
             YELLOW);
    } else {
      keepUnreadableFile = true;
      logLine("Logbook: " + path + " could not be read (" + lastImportRefusal +
              ") or kept; the logbook is not saved");
      banner(L"The logbook could not be read (" + why + L"). Changes are not saved.", RED);
    }
  }
  std::string().swap(text);
  config = std::make_unique<IniFile>(resolve(CONFIG_FILE));
  logMode = convertStringTo<int>(config->get("", "logMode")) == MANUAL ? MANUAL : AUTO;
}

LogbookManager::~LogbookManager() {
  endLogging(true);
}

std::string LogbookManager::resolve(const std::string& relPath) const {
  return env.getPath ? env.getPath(relPath) : relPath;
}

void LogbookManager::logLine(const std::string& line) const {
  if (env.log) env.log(line);
}

void LogbookManager::banner(const std::wstring& text, int level) const {
  // Every banner is also a log line: a flight's start and end can be traced afterwards.
  logLine(convertWStringToUtf8String(text));
  if (env.setMessage) env.setMessage(this, text, level, BANNER_MS);
}

std::string LogbookManager::getKeyFromEntry(const Entry& entry) {
  return makeKey(entry[DATE_COLUMN], entry[DEPARTURE_TIME_COLUMN]);
}

std::string LogbookManager::makeKey(const std::string& date, const std::string& departureTime) {
  std::string key = date;
  key.push_back('\0');
  return key + departureTime;
}

const LogbookManager::Entry* LogbookManager::getCurrentEntry() const {
  if (!currentEntry) return nullptr;
  const auto it = entries.find(*currentEntry);
  return it == entries.end() ? nullptr : &it->second;
}

bool LogbookManager::addEntry(const Entry& entry) {
  return entries.emplace(getKeyFromEntry(entry), entry).second;
}

void LogbookManager::stopLoggingOf(const std::string& key) {
  if (currentEntry && *currentEntry == key) endLogging(true);
}

bool LogbookManager::eraseEntry(const std::string& key) {
  if (!entries.count(key)) return false;
  stopLoggingOf(key);
  entries.erase(key);
  return true;
}

void LogbookManager::eraseAll() {
  endLogging(true);
  entries.clear();
}

bool LogbookManager::isValidValue(int column, const std::string& value) {
  if (column < 0 || column >= COLUMN_COUNT) return false;
  const int type = types[column];
  if (type == TEXT || type == MULTILINE_TEXT) return true;
  static const std::regex compiled[FIELD_TYPE_COUNT] = {
      std::regex(), std::regex(), std::regex(pattern[DATE]), std::regex(pattern[TIME]),
      std::regex(pattern[INTEGER]), std::regex(pattern[DECIMAL])};
  return std::regex_match(value, compiled[type]);
}

LogbookManager::EditResult LogbookManager::setField(const std::string& key, int column,
                                                    const std::string& value, std::string* newKey) {
  if (newKey) *newKey = key;
  auto it = entries.find(key);
  if (it == entries.end()) return EditResult::NO_ENTRY;
  if (!isValidValue(column, value)) return EditResult::INVALID;
  const bool refiles = column == DATE_COLUMN || column == DEPARTURE_TIME_COLUMN ||
                       column == ARRIVAL_TIME_COLUMN;
  if (!refiles) {
    it->second[size_t(column)] = value;
    return EditResult::CHANGED;
  }
  Entry edited = it->second;
  edited[size_t(column)] = value;
  const std::string movedKey = getKeyFromEntry(edited);
  if (movedKey != key && entries.count(movedKey)) return EditResult::KEY_TAKEN;
  if (movedKey != key) {
    // The logging completes the entry it holds; the edit then applies to the completed entry.
    stopLoggingOf(key);
    edited = entries.at(key);
    edited[size_t(column)] = value;
  }
  recalculateTotalTime(edited);
  entries.erase(key);
  entries.emplace(movedKey, edited);
  if (newKey) *newKey = movedKey;
  return EditResult::CHANGED;
}

bool LogbookManager::merge(const std::string& key1, const std::string& key2) {
  if (key1 == key2) return false;
  const auto first = entries.find(key1), second = entries.find(key2);
  if (first == entries.end() || second == entries.end()) return false;
  for (int c = 0; c < COLUMN_COUNT; ++c) {
    if (mergeOps[c] == MERGE_EQUAL && first->second[size_t(c)] != second->second[size_t(c)])
      return false;
  }
  // Completing a logged entry changes none of the columns that must be equal.
  stopLoggingOf(key1);
  stopLoggingOf(key2);
  const Entry a = entries.at(key1), b = entries.at(key2);
  Entry result = a;
  for (int c = 0; c < COLUMN_COUNT; ++c) {
    const size_t i = size_t(c);
    if (mergeOps[c] == MERGE_SECOND) result[i] = b[i];
    if (mergeOps[c] == MERGE_COMBINE) result[i] = combine(types[c], a[i], b[i]);
  }
  entries.erase(key1);
  entries.erase(key2);
  recalculateTotalTime(result);
  entries.emplace(getKeyFromEntry(result), result);
  return true;
}

void LogbookManager::recalculateTotalTime(Entry& entry) {
  const long long departure = daySeconds(entry[DEPARTURE_TIME_COLUMN]);
  const long long arrival = daySeconds(entry[ARRIVAL_TIME_COLUMN]);
  long long total = arrival - departure;
  if (total < 0) total += SECONDS_PER_DAY;
  entry[TOTAL_TIME_COLUMN] = createTimeString(int(total / 3600), int(total / 60 % 60), int(total % 60));
  entry[TOTAL_DECIMAL_COLUMN] = decimalHours(total);
}

// ---- CSV --------------------------------------------------------------------------------------

std::string LogbookManager::exportCSV() const {
  std::string out;
  for (int c = 0; c < COLUMN_COUNT; ++c) {
    if (c) out.push_back(',');
    appendQuoted(out, convertWStringToUtf8String(labels[c]));
  }
  out += "\r\n";
  for (const auto& item : entries) {
    for (int c = 0; c < COLUMN_COUNT; ++c) {
      if (c) out.push_back(',');
      appendQuoted(out, item.second[size_t(c)]);
    }
    out += "\r\n";
  }
  return out;
}

bool LogbookManager::exportCSVToFile(const std::string& path) const {
  return saveFileAtomically(path, exportCSV());
}

bool LogbookManager::save() {
  const std::string path = resolve(LOGBOOK_FILE);
  saveNoticeShown = false;
  if (!keepUnreadableFile && !keepFileChangedElsewhere(path)) return false;
  if (backupBeforeSave && !keepUnreadableFile) {
    std::string kept;
    if (keepAsBackup(path, MAX_IMPORT_BYTES, &kept)) {
      const std::wstring keptAs = L"data/" + convertUtf8ToWString(fileNameOf(kept));
      logLine("Logbook: " + path + " is kept as it was read as " + kept);
      // The rows left out at start are only there now: the pilot learns where.
      banner(L"Logbook: the file as it was read is kept as " + keptAs +
                 (rowsLeftOut > 0 ? L", with the " + std::to_wstring(rowsLeftOut) +
                                        L" rows left out of the logbook."
                                  : L"."),
             YELLOW);
      saveNoticeShown = true;
      backupBeforeSave = false;
    } else {
      // The rows it holds beyond ours would be lost for good.
      logLine("Logbook: " + path + " could not be kept as a backup");
    }
  }
  if (!keepUnreadableFile && !backupBeforeSave) {
    const std::string text = exportCSV();
    if (saveFileAtomically(path, text)) {
      fileSeen = stampOf(path);
      fileSeen.digest = digestOf(text);
      return true;
    }
  }
  logLine("Logbook: " + path + " could not be saved");
  banner(L"Logbook could not be saved.", RED);
  return false;
}

bool LogbookManager::FileStamp::sameStatus(const FileStamp& other) const {
  if (present != other.present) return false;
  return !present || (device == other.device && inode == other.inode && size == other.size &&
                      modifiedNs == other.modifiedNs && changedNs == other.changedNs);
}

LogbookManager::FileStamp LogbookManager::stampOf(const std::string& path) {
  // Through a link, as the save writes through it. The change time moves with every write and
  // rename, whatever a writer sets the modification time to.
  FileStamp stamp;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return stamp;
  stamp.present = true;
  stamp.device = uint64_t(st.st_dev);
  stamp.inode = uint64_t(st.st_ino);
  stamp.size = uint64_t(st.st_size);
  stamp.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.changedNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return stamp;
}

bool LogbookManager::keepFileChangedElsewhere(const std::string& path) {
  FileStamp now = stampOf(path);
  if (now.sameStatus(fileSeen)) return true;
  if (!now.present) {
    // Nothing of it is left to keep; the save writes the logbook anew.
    logLine("Logbook: " + path + " was removed by another program; it is written anew");
    banner(L"Logbook: data/logbook.csv was removed by another program. It is written anew.",
           YELLOW);
    saveNoticeShown = true;
    fileSeen = now;
    return true;
  }
  std::string bytes;
  unsigned mode = 0600;
  const bool read = readWholeFileCapped(path, bytes, MAX_IMPORT_BYTES, &mode);
  if (read) now.digest = digestOf(bytes);
  // Touched, or written back as it was: nothing new to keep.
  if (read && fileSeen.digest && now.digest == fileSeen.digest) {
    fileSeen = now;
    return true;
  }
  std::string kept;
  if (read ? keepBytesAsBackup(path, bytes, mode, &kept)
           : keepAsBackup(path, MAX_IMPORT_BYTES, &kept)) {
    logLine("Logbook: " + path + " was changed by another program; it is kept as " + kept);
    banner(L"Logbook: another program changed data/logbook.csv. It is kept as data/" +
               convertUtf8ToWString(fileNameOf(kept)) + L".",
           YELLOW);
    saveNoticeShown = true;
    // A file too large to copy was moved away. What the file read at start held beyond the
    // logbook is in this backup too, or was already gone with the change.
    fileSeen = read ? now : stampOf(path);
    backupBeforeSave = false;
    return true;
  }
  // Its flights are nowhere else: it stays as it is.
  logLine("Logbook: " + path +
          " was changed by another program and could not be kept as a backup; it is not saved");
  banner(
      L"Logbook: another program changed data/logbook.csv and it could not be kept as a backup. "
      L"The logbook is not saved.",
      RED);
  return false;
}

bool LogbookManager::importCSV(const std::string& text, bool merge) {
  return importText(text, merge, "the imported text");
}

bool LogbookManager::importText(const std::string& text, bool merge, const std::string& source) {
  lastImportRefusal.clear();
  // The whole text is checked before any flight is built, so a text that is refused costs no
  // more than itself: a binary or cut file, or more rows than a logbook holds.
  if (!isUtf8Text(text)) return refuseImport(source, "it is no UTF-8 text");
  // A byte order mark that an editor put in front is no part of the first field.
  std::string_view body = text;
  if (body.substr(0, UTF8_BOM.size()) == UTF8_BOM) body.remove_prefix(UTF8_BOM.size());
  const RowCount rows = countRows(body);
  if (rows.endsInsideQuotes) return refuseImport(source, "it ends inside a quoted field");
  if (rows.rows > MAX_ENTRIES + 1)  // a header line and the flights
    return refuseImport(source, "it holds more than " + std::to_string(MAX_ENTRIES) + " flights");
  // Read into a store of its own: a row joins it at once (a row of an earlier key is counted,
  // not kept), so memory follows the flights kept, whatever the shape of the file.
  std::map<std::string, Entry> read;
  CSVParser parser(',', COLUMN_COUNT);
  size_t leftOut = 0, wide = 0, narrow = 0;
  bool firstLine = true, otherHeader = false, ownHeader = false;
  auto take = [&] {
    const std::vector<std::string>& fields = parser.getCurrentCSVLine();
    // Blank lines (and lines of nothing but commas) hold no flight; nor does a row whose text
    // lies beyond the eleventh column alone, which is counted as wide.
    if (isBlankLine(fields)) {
      if (parser.droppedText()) ++wide;
      return;
    }
    if (firstLine) {
      firstLine = false;
      ownHeader = isOwnHeader(fields) && !parser.droppedText();
      if (ownHeader) return;
      // A header of other titles: its rows are read by the logbook's own columns; the file
      // is kept as it was before it is written over.
      if (isTitleLine(fields)) {
        otherHeader = true;
        return;
      }
    }
    if (parser.droppedText()) ++wide;
    // A row of fewer columns is no row of the logbook's (a file of other separators reads so):
    // what it holds lands in the first columns.
    if (parser.getCurrentFieldCount() < COLUMN_COUNT) ++narrow;
    Entry entry;
    std::copy(fields.begin(), fields.begin() + COLUMN_COUNT, entry.begin());
    std::string key = getKeyFromEntry(entry);
    if (read.count(key)) {
      ++leftOut;
    } else {
      read.emplace(std::move(key), std::move(entry));
    }
  };
  try {
    for (const char c : body) {
      if (parser.parse(c)) take();
    }
    if (parser.isInsideQuotes()) return refuseImport(source, "it ends inside a quoted field");
    if (parser.finish()) take();
  } catch (const std::bad_alloc&) {
    return refuseImport(source, "it is too large to be held");
  }

  endLogging(true);
  if (merge) {
    for (auto& item : read) {
      if (!entries.emplace(item.first, std::move(item.second)).second) ++leftOut;
    }
  } else {
    entries.swap(read);
  }
  reportImport(source, leftOut, wide, narrow, otherHeader);
  lastImportLost = leftOut > 0 || wide > 0 || narrow > 0 || otherHeader;
  lastImportLeftOut = leftOut;
  lastImportHeaderless = !ownHeader && !body.empty();
  return true;
}

bool LogbookManager::refuseImport(const std::string& source, const std::string& why) {
  lastImportRefusal = why;
  logLine("Logbook: import of " + source + " refused, " + why);
  return false;
}

void LogbookManager::reportImport(const std::string& source, size_t leftOut, size_t wide,
                                  size_t narrow, bool otherHeader) const {
  // The logbook's own file is kept whole before the save that would drop what was not read.
  const std::wstring keptNote =
      readingOwnFile ? L" The file is kept as a backup at the next save." : L"";
  if (leftOut > 0) {
    // The first row of a key is kept; the pilot learns that others were there and were not
    // taken.
    logLine("Logbook: " + std::to_string(leftOut) + " rows of " + source +
            " had the date and departure time of another row and were left out of the logbook");
    banner(L"Logbook: " + std::to_wstring(leftOut) +
               L" rows with the date and departure time of another row were left out of the "
               L"logbook." +
               keptNote,
           YELLOW);
  }
  // Rows of another number of columns than the logbook's.
  const auto reportColumns = [&](size_t rows, const std::string& shape) {
    if (rows == 0) return;
    logLine("Logbook: " + std::to_string(rows) + " rows of " + source + " had " + shape);
    banner(L"Logbook: " + std::to_wstring(rows) + L" rows had " + convertUtf8ToWString(shape) + L"." +
               keptNote,
           YELLOW);
  };
  const std::string columns = std::to_string(COLUMN_COUNT) + " columns; ";
  reportColumns(wide, "more than " + columns + "the columns beyond are not read");
  reportColumns(narrow, "fewer than " + columns + "they are read into the first columns");
  if (otherHeader) {
    logLine("Logbook: the first line of " + source +
            " is not the logbook's header; the rows are read by the logbook's own columns");
    banner(L"Logbook: the first line is not the logbook's header; the rows are read by the "
           L"logbook's own columns." +
               keptNote,
           YELLOW);
  }
}

bool LogbookManager::readFileToImport(const std::string& path, std::string& text, unsigned* mode) {
  if (readWholeFileCapped(path, text, MAX_IMPORT_BYTES, mode)) return true;
  struct stat st {};
  const bool large = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                     uint64_t(st.st_size) > MAX_IMPORT_BYTES;
  return refuseImport(path, large ? "it is larger than 64 MiB" : "it cannot be read");
}

bool LogbookManager::importCSVFromFile(const std::string& path, bool merge) {
  std::string text;
  return readFileToImport(path, text) && importText(text, merge, path);
}

// ---- Mode -------------------------------------------------------------------------------------

void LogbookManager::setLogMode(Mode mode) {
  if (mode == logMode) return;
  logMode = mode;
  config->set("", "logMode", std::to_string(int(mode)));
  saveCfg();
}

void LogbookManager::saveCfg() {
  if (!config->save(resolve(CONFIG_FILE))) logLine("Logbook: the logging mode could not be saved");
}
