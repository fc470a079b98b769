/*
 * Turns relative paths into paths under one home directory and creates the folders for logs and
 * screenshots there. The constructor makes sure that a home that is not empty ends with a slash,
 * and getAbsolutePath relies on this because it joins the two parts without adding one.
 */
#include "ProgramDirectory.h"

#include <sys/stat.h>
#include <sys/types.h>

// The parameter hides the member of the same name, so the body has to write this->home to change
// the stored copy. "/data/app" becomes "/data/app/", while "/data/app/" stays as it is.
ProgramDirectory::ProgramDirectory(const std::string& home) : home(home) {
  // An empty home leaves paths relative to the working directory.
  if (!this->home.empty() && this->home.back() != '/') this->home += '/';
}

// Works on the text alone: it does not check that the path exists and does not resolve ".." parts.
std::string ProgramDirectory::getAbsolutePath(const std::string& relPath) const {
  if (!relPath.empty() && relPath[0] == '/') return relPath;
  // With home "/data/app/", "Logs/" gives "/data/app/Logs/". An empty relPath gives the home
  // directory itself.
  return home + relPath;
}

// Can be called at every start, since mkdir leaves a folder that already exists unchanged.
void ProgramDirectory::createFolders() const {
  for (const char* folder : {"Logs/", "Screenshots/"}) {
    // mkdir creates only the last part of a path, so the home directory must exist already. The
    // process's umask can take further bits away from 0770. The result is not looked at, as an
    // existing folder also makes the call fail.
    mkdir(getAbsolutePath(folder).c_str(), 0770);
  }
}
