/*
 * Derives a directory from the program path by cutting it after its last separator and, unless it
 * starts with "/", putting the working directory in front. The result is joined as text only: ".."
 * and links stay unresolved.
 */
#include "startup/AppHomePath.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// The working directory, any length; empty when it cannot be read.
std::string currentWorkingDirectory() {
  std::vector<char> buf(2048);
  for (;;) {
    if (getcwd(buf.data(), buf.size())) return std::string(buf.data());
    // Only ERANGE, a buffer too small, is worth another try; doubling stops at 1 MiB.
    if (errno != ERANGE || buf.size() >= (size_t(1) << 20)) return std::string();
    buf.resize(buf.size() * 2);
  }
}

}  // namespace

std::string getAppHomePathFromArgV0(const char* argv0, const std::string& workingDir) {
  const std::string prog = argv0 ? argv0 : "";
  const size_t lastSep = prog.find_last_of("/\\");
  if (lastSep != std::string::npos && prog[0] == '/') return prog.substr(0, lastSep + 1);

  if (workingDir.empty()) return std::string();
  std::string wd = workingDir;
  if (wd.back() != '/') wd += '/';
  if (lastSep == std::string::npos) return wd;
  if (prog.size() >= 2 && prog[0] == '.' && (prog[1] == '/' || prog[1] == '\\')) {
    // Drops the leading "./": "./bin/app" in "/home/u" gives "/home/u/bin/".
    return wd + prog.substr(2, lastSep + 1 - 2);
  }
  return wd + prog.substr(0, lastSep + 1);
}

std::string getAppHomePathFromArgV0(const char* argv0) {
  // An absolute program path needs no working directory.
  if (argv0 && argv0[0] == '/') return getAppHomePathFromArgV0(argv0, std::string());
  return getAppHomePathFromArgV0(argv0, currentWorkingDirectory());
}
