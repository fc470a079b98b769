#ifndef FILETREE_H_INCLUDED
#define FILETREE_H_INCLUDED

#include "IFileOperator.h"

#include <cstdint>
#include <string>
#include <vector>

// Walks the directory tree at `path` depth first and reports it to `op`: for every listed
// directory first its ".." entry, then its entries by name; each subdirectory is entered
// (OnDirChange(name)) right after its own entry was reported, and every directory walked ends with
// OnDirChange(".."), the outermost one included. One trailing "/" of `path` is ignored.
// Symbolic links to directories are reported as directories but never entered, so links cannot
// make the walk loop; pipes, sockets, device nodes and dangling links are left out. The process's
// working directory is never changed.
// Returns false when some directory could not be read completely (the walk goes on with the
// rest); when `path` itself cannot be read, `op` hears nothing.
bool visitFiles(IFileOperator& op, const std::string& path);

// Creates the directory `path` with all missing parents (permission 0770). Only "/" separates
// names. True when `path` is a directory afterwards. When `created` is given, the directories
// this call created are appended to it, parents first.
bool makePath(const std::string& path, std::vector<std::string>* created = nullptr);

// Creates the one directory `path` with permission 0770; true when this call created it.
bool makeDirectory(const std::string& path);

// The preferred block size of the file system that holds `path`; 4096 when it cannot be asked.
uint64_t getFileSystemBlockSize(const std::string& path);

// Replaces the file `path` by one that holds exactly `content`. The text goes to a new file in
// the same folder which is synced and then renamed over the old one, so a crash leaves either
// the old or the new file, never a part. Returns false (and leaves the old file) on any failure.
bool writeStringToFile(const std::string& path, const std::string& content);

// A byte count for people, with two decimals: below 102400 bytes in K (space / unit), below
// 104857600 bytes in M (space / unit²), else in G (space / unit³), followed by "B", as in
// "12.34MB". A unit that is not a positive number is taken as 1024.
std::string getHumanReadableSpace(double space, double unit);

#endif
