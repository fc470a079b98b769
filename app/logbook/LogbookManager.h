#ifndef LOGBOOKMANAGER_H_INCLUDED
#define LOGBOOKMANAGER_H_INCLUDED

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class GroundSpeed_Data;
class ICommonAppContext;
class IChartElementSource;
class IniFile;
class ISensor;
class SensorManager;

// The pilot's logbook: flights as entries of eleven text columns, keyed by date and departure
// time, kept in "data/logbook.csv"; the logging mode in "data/logbookConfig.ini". In AUTO mode
// the sensor manager's per-frame update opens an entry when the ground speed rises above
// 30 kt and completes it below 18 kt. Main thread only.
//
// The entry being logged is held by its key. Everything that removes or re-keys entries goes
// through the members below, which end a running logging first when it concerns that entry, so
// the key never names an entry that is gone.
class LogbookManager {
 public:
  static constexpr int COLUMN_COUNT = 11;
  using Entry = std::array<std::string, COLUMN_COUNT>;  // UTF-8 texts

  // Column indices.
  enum Column : int {
    DATE_COLUMN = 0,
    MODEL_COLUMN = 1,
    REGISTRATION_COLUMN = 2,
    DEPARTURE_PLACE_COLUMN = 3,
    DEPARTURE_TIME_COLUMN = 4,
    ARRIVAL_PLACE_COLUMN = 5,
    ARRIVAL_TIME_COLUMN = 6,
    TOTAL_TIME_COLUMN = 7,
    TOTAL_DECIMAL_COLUMN = 8,
    LANDINGS_COLUMN = 9,
    REMARKS_COLUMN = 10
  };
  // Column types: they govern validation and merging only; every column holds text.
  enum FieldType : int { TEXT = 0, MULTILINE_TEXT = 1, DATE = 2, TIME = 3, INTEGER = 4, DECIMAL = 5 };
  static constexpr int FIELD_TYPE_COUNT = 6;
  enum MergeOp : int { MERGE_EQUAL = 0, MERGE_FIRST = 1, MERGE_SECOND = 2, MERGE_COMBINE = 3 };
  enum Mode : int { AUTO = 0, MANUAL = 1 };

  // The column table, by column: titles ("\n" inside three of them), types and merge rules.
  static const std::wstring labels[COLUMN_COUNT];
  static const int types[COLUMN_COUNT];
  static const int mergeOps[COLUMN_COUNT];
  // By field type: the validation pattern (ECMAScript, matched against the whole value) and
  // the format hint the window shows for a value that does not match.
  static const std::string pattern[FIELD_TYPE_COUNT];
  static const std::wstring dauPattern[FIELD_TYPE_COUNT];

  // Speeds in knots; both comparisons are strict.
  static constexpr double START_SPEED_KT = 30.0;
  static constexpr double STOP_SPEED_KT = 18.0;
  // Nearest-airport search radius in nautical miles.
  static constexpr double AIRPORT_RADIUS_NM = 6.0;
  // Larger files are refused by the import.
  static constexpr size_t MAX_IMPORT_BYTES = size_t(64) << 20;
  // A text of more flights is refused by the import: more than a file within MAX_IMPORT_BYTES
  // holds of real flights (about 130 bytes each); it bounds the memory a file of short lines
  // could take (about 450 bytes a flight).
  static constexpr size_t MAX_ENTRIES = 1000000;

  // What the logbook needs of the program; every hook may be unset (then: nothing, none, or the
  // stated default), so the store works alone in tests.
  struct Environment {
    // The GUI toolkit's context (device, drawer, button sizes) for the window; may be null.
    ICommonAppContext* app = nullptr;
    // Resolves a program-relative path ("data/logbook.csv"). Unset: the path as given.
    std::function<std::string(const std::string&)> getPath;
    // The sensor manager (ground speed, position, GNSS time); null: no automatic logging.
    std::function<SensorManager*()> sensors;
    // The chart database for the nearest airport; null: places are "-".
    std::function<IChartElementSource*()> chart;
    // The current aircraft profile's name and call sign; none without a current aircraft.
    struct Aircraft {
      std::string name;
      std::string callSign;
    };
    std::function<std::optional<Aircraft>()> currentAircraft;
    // The timed banner: one message per owner; level 0 green, 1 grey, 2 yellow, 3 red.
    std::function<void(const void* owner, const std::wstring& text, int level, int durationMs)>
        setMessage;
    // A line for the program's log (without line end).
    std::function<void(const std::string&)> log;
    // Wall-clock seconds since 1970 (UTC). Unset: the system clock.
    std::function<int64_t()> epochSecs;
    // A message box with one "OK" button. Unset: none.
    std::function<void(const std::wstring& text)> messageBox;
  };

  explicit LogbookManager(Environment environment);
  // Completes a flight still being logged (endLogging: saved, with its banner).
  ~LogbookManager();
  LogbookManager(const LogbookManager&) = delete;
  LogbookManager& operator=(const LogbookManager&) = delete;

  const Environment& environment() const { return env; }

  // --- Entries, in key order (date then departure time, byte-wise).
  const std::map<std::string, Entry>& getEntries() const { return entries; }
  // The date text, a NUL byte, the departure time text: no text of a row holds a NUL byte (an
  // import refuses it), so distinct rows never share a key, and the order stays date, then time.
  static std::string getKeyFromEntry(const Entry& entry);
  static std::string makeKey(const std::string& date, const std::string& departureTime);
  // Whether a flight is being logged, and its entry (null when none).
  bool isLogging() const { return currentEntry.has_value(); }
  const Entry* getCurrentEntry() const;
  const std::optional<std::string>& getCurrentKey() const { return currentEntry; }

  // Adds the entry under its own key; false (nothing changes) when that key is taken.
  bool addEntry(const Entry& entry);
  // Removes one entry (ending its logging first); false when there is none under the key.
  bool eraseEntry(const std::string& key);
  // Removes every entry (ending a logging first).
  void eraseAll();

  // Whether the value is valid for the column (the pattern of its type matches it whole;
  // TEXT and MULTILINE_TEXT take anything).
  static bool isValidValue(int column, const std::string& value);
  enum class EditResult { CHANGED, NO_ENTRY, INVALID, KEY_TAKEN };
  // Sets one field of the entry under `key`. A Date, Departure Time or Arrival Time edit
  // recomputes the total times and files the entry under its new key (returned in `newKey`,
  // else the old key); one onto the key of another entry is refused (KEY_TAKEN), an invalid
  // value too (INVALID); either changes nothing. An edit that moves the entry being logged
  // ends the logging first. Does not save.
  EditResult setField(const std::string& key, int column, const std::string& value,
                      std::string* newKey = nullptr);

  // Merges the entry under key1 (the first) with the one under key2 (the second) into one under
  // key1 by the merge rules; false, with nothing changed, when either is missing, the keys are
  // equal or a MERGE_EQUAL column differs. Landings are added where both are empty or whole
  // numbers up to a million; otherwise both texts are kept, joined by " + ". A running logging
  // of either entry ends first. Does not save.
  bool merge(const std::string& key1, const std::string& key2);

  // Sets Total Time and Total Time (decimal) from the departure and arrival times (a flight
  // over midnight counts on to the next day).
  static void recalculateTotalTime(Entry& entry);

  // --- CSV
  // The whole logbook: the quoted titles, then one line per entry, quotes doubled, CR LF ends.
  std::string exportCSV() const;
  // Writes exportCSV() atomically; false (the old file untouched) when it cannot be written.
  bool exportCSVToFile(const std::string& path) const;
  // Writes "data/logbook.csv"; a failure shows the red banner "Logbook could not be saved."
  // and is returned (the entries stay in memory). A file read at start with rows or fields not
  // taken as they stood is first kept as a backup (never over an earlier one), with a banner.
  // A file that another program changed, replaced or created since it was read or last written
  // is kept as a backup first, with a banner naming it; when it cannot be kept, it stays as it
  // is and nothing is written (a red banner, false).
  bool save();
  // Ends a logging, then replaces the entries by those of the text (merge false) or adds the
  // new ones (merge true); a key already present keeps its entry. Blank lines are passed over,
  // and so is a UTF-8 byte order mark at the start of the text.
  // Rows are read by the logbook's eleven columns. A first line of the logbook's titles is the
  // header and never an entry; a first line without a digit is a header of other titles and
  // passed over; any other first line is a flight. Rows left out for the key of an earlier one
  // (or of an entry already there), rows with text beyond the eleventh column, rows of fewer
  // columns and a foreign header are counted in one log line and a banner each. A text that is
  // no UTF-8 (a binary file), ends inside a quoted field (a cut file) or holds more rows than a
  // header and MAX_ENTRIES flights is refused before any flight is built: false, nothing changed.
  // Does not save.
  bool importCSV(const std::string& text, bool merge);
  // importCSV of the file's bytes; false, with nothing changed (a logging not ended), when the
  // file cannot be read or is larger than MAX_IMPORT_BYTES.
  bool importCSVFromFile(const std::string& path, bool merge);

  // --- Mode ("logMode" of "data/logbookConfig.ini")
  Mode getLogMode() const { return logMode; }
  // Stores and saves a changed mode; the same mode writes nothing.
  void setLogMode(Mode mode);
  void saveCfg();

  // --- Automatic logging
  // The per-frame check (the sensor manager's update calls it through its afterUpdate hook).
  void update();
  // Opens an entry for a flight starting now; showMessage: the banner "Logbook: Logging started".
  void startLogging(bool showMessage);
  // Completes and saves the entry being logged as landed at the nearest airport, one landing;
  // nothing when none. showMessage: the banner "Logbook: Logging stopped". For a stop below the
  // stop speed and the pilot's own stop.
  void stopLogging(bool showMessage);
  // Completes the entry being logged where the program ends the flight by itself (exit, a new
  // sensor set-up, an import, an edit of that entry): as stopLogging while the ground speed is
  // below the stop speed; above it, or without a ground speed, the aircraft may still be
  // flying, so no landing is counted: 0 landings, arrival place "-", arrival time now.
  void endLogging(bool showMessage);
  // The nearest airport within 6 NM as "identifier\nname" (either alone when the other is
  // empty), "-" without position, chart or airport.
  std::string getClosestAirportText() const;
  // The UTC date ("YYYY-MM-DD") and time of day from one clock: the GNSS fix when it carries
  // both time and date, else the system clock.
  struct UtcNow {
    std::string date;
    int hours = 0, minutes = 0, seconds = 0;
  };
  UtcNow readUtcNow() const;

  // Opens the logbook window in front (defined with the window).
  void showLogbook();

 private:
  std::string resolve(const std::string& relPath) const;
  void logLine(const std::string& line) const;
  void banner(const std::wstring& text, int level) const;
  // Ends the logging (endLogging) when `key` is the entry being logged.
  void stopLoggingOf(const std::string& key);
  // The default sensor's ground speed when it is a reading (null otherwise), and that sensor.
  const GroundSpeed_Data* readGroundSpeed(const ISensor** source) const;
  bool isBelowStopSpeed() const;
  // Completes and saves the entry being logged; `landed` counts one landing at the nearest
  // airport, else none and the arrival place "-".
  void completeLogging(bool showMessage, bool landed);

  Environment env;
  std::map<std::string, Entry> entries;
  // The key of the entry being logged.
  std::optional<std::string> currentEntry;
  Mode logMode = AUTO;
  std::unique_ptr<IniFile> config;
  // Set when the file found at start could not be read: it is kept as a backup before the
  // first save writes over it.
  bool keepUnreadableFile = false;
  // Set when the file read at start lost rows or columns on the way in: the first save keeps it
  // as it was read as a backup before writing over it.
  bool backupBeforeSave = false;

  // What the logbook knows of its file as it last read or wrote it, so that a save notices a
  // file another program changed meanwhile. Compared by its status alone; the bytes are read
  // again only when that differs, and then compared by their digest.
  struct FileStamp {
    bool present = false;
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modifiedNs = 0, changedNs = 0;
    // A hash of the bytes (none when they were not read): it tells a file only touched from a
    // changed one, and costs milliseconds where a cryptographic digest of 64 MiB takes a second.
    std::optional<size_t> digest;
    bool sameStatus(const FileStamp& other) const;
  };
  static FileStamp stampOf(const std::string& path);
  FileStamp fileSeen;
  // Before a save writes over the file: keeps a file changed since fileSeen as a backup, with a
  // banner. False when it could not be kept: then it must not be written over.
  bool keepFileChangedElsewhere(const std::string& path);
  // The rows of the file read at start that were left out for a key already taken; they are in
  // the backup made before the first save.
  size_t rowsLeftOut = 0;
  // Whether the last save named a backup (or a removed file) in the banner: the end of a flight
  // leaves that in view rather than its own "Logging stopped".
  bool saveNoticeShown = false;

  // Whether the last import left out rows, dropped columns, read rows of fewer columns or passed
  // over a foreign header.
  bool lastImportLost = false;
  // The rows the last import left out for a key already taken.
  size_t lastImportLeftOut = 0;
  // Whether the last import read a text that did not begin with the logbook's header.
  bool lastImportHeaderless = false;
  // Set while the constructor reads the logbook's own file.
  bool readingOwnFile = false;
  // Why the last import was refused, for the banner ("it is larger than 64 MiB").
  std::string lastImportRefusal;

  // Reads the file to import whole (and its permission); false, with the refusal logged, when
  // it cannot be read or is larger than MAX_IMPORT_BYTES.
  bool readFileToImport(const std::string& path, std::string& text, unsigned* mode = nullptr);
  // importCSV, naming `source` in its messages.
  bool importText(const std::string& text, bool merge, const std::string& source);
  // Logs the refusal and keeps its reason; false.
  bool refuseImport(const std::string& source, const std::string& why);
  // The log line and banner of each kind of row not taken as it stood.
  void reportImport(const std::string& source, size_t leftOut, size_t wide, size_t narrow,
                    bool otherHeader) const;
};

// Time texts "HH:MM:SS" (hours not limited to 24).
// (hours*3600 + minutes*60 + seconds) / 3600 with one decimal; "0" for an invalid text.
std::string convertTimeToDecimalHours(const std::string& text);
// The sum of two times; one valid text alone stays as it is; "00:00:00" when neither is valid.
std::string addTimeFields(const std::string& a, const std::string& b);
// A running total of time texts: what a chain of addTimeFields from the empty text gives,
// without a text per step (a long logbook's sum). Invalid texts are passed over; the text is
// empty while nothing valid was added.
class TimeSum {
 public:
  void add(const std::string& time);
  std::string text() const;

 private:
  long long hours = 0;
  int minutes = 0;
  int seconds = 0;
  bool any = false;
};
// Each number with at least two digits, joined by ":".
std::string createTimeString(int hours, int minutes, int seconds);
// Valid: empty, or digits in exactly three parts separated by two colons (empty parts read 0).
// The parts read before an invalid character are kept.
bool parseTime(const std::string& text, int* hours, int* minutes, int* seconds);

#endif
