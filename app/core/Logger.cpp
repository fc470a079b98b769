/*
 * Writes log text to files, to standard output or to both, from any thread. The newest Logger
 * makes itself the current one, and logLine passes its text to it, or drops the text when there is
 * none. currentMutex guards that pointer and each logger's own mutex guards its streams; logLine
 * takes them in this order, so nothing may call logLine while holding a logger's mutex.
 */
#include "Logger.h"

#include <cstdio>
#include <locale>
#include <sstream>

namespace {

// Guards `current`; held during every logLine, so the logger it names lives while in use.
std::mutex currentMutex;
Logger* current = nullptr;

}  // namespace

void logLine(const std::string& text, int flags, int fileIndex) {
  std::lock_guard<std::mutex> lock(currentMutex);
  if (current) current->log(text, flags, fileIndex);
}

// The lock covers only the reading of the pointer, so the caller must make sure that the logger
// outlives its use.
Logger* currentLogger() {
  std::lock_guard<std::mutex> lock(currentMutex);
  return current;
}

Logger::Logger(const std::string& folder) {
  std::string dir = folder;
  if (dir.empty() || (dir.back() != '/' && dir.back() != '\\')) dir += '/';
  const std::string path = dir + "log.txt";
  {
    std::lock_guard<std::mutex> lock(mutex);
    fileNames.push_back(path);
    streams.emplace_back(new std::ofstream(path, std::ios::out | std::ios::trunc));
    streams.back()->imbue(std::locale::classic());
  }
  {
    std::lock_guard<std::mutex> lock(currentMutex);
    current = this;
  }
  log(dir, 3, 0);
}

Logger::~Logger() {
  {
    std::lock_guard<std::mutex> lock(currentMutex);
    // Taking the lock waits for a running logLine. A newer logger may have taken the place, and
    // then it stays.
    if (current == this) current = nullptr;
  }
  std::lock_guard<std::mutex> lock(mutex);
  for (auto& s : streams) {
    s->close();
  }
  streams.clear();
  fileNames.clear();
}

template <typename T>
void Logger::write(const T& value, int flags, int fileIndex) {
  std::lock_guard<std::mutex> lock(mutex);
  // Bit 1 selects the file and bit 2 the console, so 3 means both. An index without a stream skips
  // the file part only.
  if ((flags & 1) && fileIndex >= 0 && size_t(fileIndex) < streams.size()) {
    std::ofstream& out = *streams[size_t(fileIndex)];
    out << value;
    out.flush();
  }
  if (flags & 2) {
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << value;
    logStringConsole(os.str());
  }
}

void Logger::log(const char* value, int flags, int fileIndex) {
  if (!value) return;
  write(value, flags, fileIndex);
}

void Logger::log(std::string value, int flags, int fileIndex) {
  write(value, flags, fileIndex);
}

void Logger::log(int value, int flags, int fileIndex) {
  write(value, flags, fileIndex);
}

void Logger::log(double value, int flags, int fileIndex) {
  write(value, flags, fileIndex);
}

int Logger::createAdditionalLogFile(const std::string& fileName) {
  std::lock_guard<std::mutex> lock(mutex);
  const int index = int(streams.size());
  fileNames.push_back(fileName);
  streams.emplace_back(new std::ofstream(fileName, std::ios::out | std::ios::trunc));
  streams.back()->imbue(std::locale::classic());
  // Fixed notation holds for these files only: 0.5 appears as "0.500000" here and as "0.5" in
  // log.txt.
  streams.back()->setf(std::ios::fixed, std::ios::floatfield);
  return index;
}

void Logger::logStringConsole(const std::string& text) {
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (text.back() != '\n') std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::vector<std::string> Logger::getFileNames() const {
  std::lock_guard<std::mutex> lock(mutex);
  return fileNames;
}
