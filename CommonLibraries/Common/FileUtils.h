#ifndef FILEUTILS_H_INCLUDED
#define FILEUTILS_H_INCLUDED

#include <cstddef>
#include <string>

// The low-level steps of saving a file safely (write to a temporary file, sync it, rename
// it over the old one, sync the folder), shared by every writer that saves that way.

// Writes all `size` bytes to the open descriptor, going on after short and interrupted
// writes; false on any other failure.
bool writeAllBytes(int fd, const void* data, size_t size);

// The folder part of a path: "." when it names no folder, "/" for a file in the root.
std::string directoryOf(const std::string& path);

// Makes a finished rename in the folder durable. A failure here can no longer undo the
// rename, so it is not reported.
void syncDirectory(const std::string& dir);

#endif
