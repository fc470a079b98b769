#ifndef FILETREE_H_INCLUDED
#define FILETREE_H_INCLUDED

#include "HumanReadableSpace.h"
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

// The space of the file system that holds `path`, in bytes: `available` is what an ordinary
// user may still write (as df shows it; blocks reserved for root do not count), `total` its
// size. False when the file system cannot be asked.
bool getFileSystemSpace(const std::string& path, uint64_t& available, uint64_t& total);

#endif
