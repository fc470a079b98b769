#ifndef REMOVALLIST_H_INCLUDED
#define REMOVALLIST_H_INCLUDED

// Removing an installed package: its files may be open while the program runs, so they are
// listed in the deferred-delete list ("data/remList.txt") that the next start works off before
// any data is loaded, and the flag file that makes its index rebuild is written at once.

#include "PackageTarget.h"

#include <functional>
#include <string>
#include <vector>

// Appends one line per path to the deferred-delete list `listPath`. A path with a control byte (a
// line break would make two deletes of it) or a relative one is left out: its file then stays.
// Lines are only ever appended. False when the list cannot be written.
bool appendToRemovalList(const std::string& listPath, const std::vector<std::string>& paths);

// Appends the package's paths to `listPath`, one per line: the description, the package's index
// file (terrain ".ti", background ".bg", chart ".sci") and its data files; then writes the flag
// file of its type. Only a description that passes the package check contributes more than its
// own path, so every line lies under data/Packages or a storage folder. False when the list
// cannot be written (nothing scheduled, no flag file).
bool appendPackageRemoval(const std::string& listPath, const std::string& packagesFolder,
                          const std::string& packageName, const PackageStorage& storage,
                          const PackageLog& log);

// The entries of a deferred-delete list's text that may be deleted, in list order. Each line (up
// to a line feed; a last line without one counts too) is made absolute by `resolve`. A line with
// a zero byte or a ".." component, one that names no entry, or one whose folder (resolved with
// every link by `realPath`) lies outside every root is left out and handed to `refused`; a line
// whose folder does not exist (`realPath` gives "") is left out silently: nothing is there. The
// entry itself is not resolved, so a link is what gets deleted, never its target.
std::vector<std::string> readRemovalList(const std::string& list,
                                         const std::function<std::string(const std::string&)>& resolve,
                                         const std::function<std::string(const std::string&)>& realPath,
                                         const std::vector<std::string>& roots,
                                         const std::function<void(const std::string&)>& refused);

#endif
