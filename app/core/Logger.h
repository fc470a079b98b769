#ifndef LOGGER_H_INCLUDED
#define LOGGER_H_INCLUDED

#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The program's diagnostic log: "log.txt" in the log folder (truncated at start), further
// log files on request, and standard output. An entry is written exactly as passed: no
// time stamp, level or line end is added to the files.
class Logger {
 public:
  // Opens "log.txt" in the folder ("/" is added when missing) and makes this the program's
  // logger (the one logLine writes to). The file begins with the folder path.
  explicit Logger(const std::string& folder);
  // Stops being the program's logger (waiting for logLine calls under way), then closes
  // the files.
  ~Logger();

  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  // flags: 1 the file with index fileIndex, 2 the console, 3 both. An index that names
  // no file writes nothing to a file; a null text writes nothing.
  void log(const char* value, int flags = 3, int fileIndex = 0);
  void log(std::string value, int flags = 3, int fileIndex = 0);
  void log(int value, int flags = 3, int fileIndex = 0);
  void log(double value, int flags = 3, int fileIndex = 0);

  // Opens (truncating) a further log file whose doubles are written in fixed notation;
  // returns its index (1 for the first).
  int createAdditionalLogFile(const std::string& fileName);

  // Standard output with a line end added when the text lacks one; an empty text writes
  // nothing. Takes no lock.
  static void logStringConsole(const std::string& text);

  // The path each file was opened with, by index.
  std::vector<std::string> getFileNames() const;

 private:
  template <typename T>
  void write(const T& value, int flags, int fileIndex);

  mutable std::mutex mutex;
  std::vector<std::unique_ptr<std::ofstream>> streams;
  std::vector<std::string> fileNames;
};

// Writes to the program's logger (as Logger::log) when there is one, and does nothing
// before the context made it or after it is gone. Safe from any thread at any moment: the
// logger cannot go away during the call.
void logLine(const std::string& text, int flags = 3, int fileIndex = 0);

// The program's logger, null when there is none. For checks only: calling through the
// pointer from another thread could race with its destruction; logLine cannot.
Logger* currentLogger();

#endif
