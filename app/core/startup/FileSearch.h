#ifndef FILESEARCH_H_INCLUDED
#define FILESEARCH_H_INCLUDED

#include <string>

// True when `path` names something that opens for reading and is not a directory.
// A missing path, one without read permission or a directory gives false. Never blocks
// (a named pipe without a writer counts as present).
bool fileExist(const std::string& path);

// The same for a C string; null gives false.
bool fexists(const char* path);

// Looks for a file called `name` in `folder` and, up to `depth` levels, in the folders around
// it: depth 1 searches `folder` only, depth 2 also its subfolders and its parent, and each
// further level widens the search by one step in both directions. Folders are visited with the
// parent first, then by name. On success `result` holds the absolute, resolved folder that
// holds the file. A relative `folder` is taken from the process's working directory, which the
// search never changes. A folder that cannot be entered is not searched. `flag` has no effect;
// it is handed on to the recursive calls for the callers that pass it.
bool FileSearch(std::string& result, const std::string& name, const std::string& folder,
                int depth, bool flag = false);

#endif
