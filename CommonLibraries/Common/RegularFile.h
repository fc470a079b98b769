#ifndef REGULARFILE_H_INCLUDED
#define REGULARFILE_H_INCLUDED

#include <iosfwd>
#include <string>

// Opens `path` for reading when it is a regular file and returns the descriptor (blocking, close
// on exec); -1 at once for anything else, so a pipe, a device or a folder in a file's place never
// holds the caller. `errno` is ENOENT when nothing is there, EINVAL for no regular file.
int openRegularFile(const std::string& path);

// The same for a stream: false, with the stream closed and failed, when `path` is no regular
// file. Every stream reader of a file that a user, a package or a server provides opens it so.
bool openRegularFile(std::ifstream& stream, const std::string& path);

#endif
