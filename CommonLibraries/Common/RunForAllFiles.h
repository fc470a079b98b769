#ifndef RUNFORALLFILES_H_INCLUDED
#define RUNFORALLFILES_H_INCLUDED

#include <functional>
#include <string>

// Calls f with the full path of every entry of the directory that is not a directory
// (in directory order); with recursive, descends into the subdirectories too. A
// missing or unreadable directory calls nothing.
void runForAllFiles(const std::string& path, const std::function<void(const std::string&)>& f,
                    bool recursive);

// Whether the directory itself (not its subdirectories) holds an entry whose name ends with
// `suffix` and is longer than it; stops at the first. False for a missing directory.
bool holdsFileEndingWith(const std::string& path, const std::string& suffix);

#endif
