#ifndef DEFERREDRENAMES_H_INCLUDED
#define DEFERREDRENAMES_H_INCLUDED

#include "PackageTarget.h"

#include <string>

// Works off the list of deferred renames ("data/datRenames"): each line names a downloaded part
// file (final path + ".000") that could not replace its final file while the chart data was in
// use. Each part file is renamed to its final path. Afterwards the list holds only the lines
// whose rename failed (written atomically), or is removed when none failed. Lines whose final
// path does not lie below `allowedFolder` are refused with a log line and dropped. A line's bytes
// are the path: a carriage return before the line end stays part of it. `log` receives the lines
// for the log file.
void renameOnStart(const std::string& listPath, const std::string& allowedFolder, const PackageLog& log);

// Appends `lines` (each ended by a newline) to the list, atomically.
bool appendDeferredRenames(const std::string& listPath, const std::string& lines);

// Whether `path` is an absolute path below `folder` (which ends in '/') without ".." components.
bool isPathBelow(const std::string& path, const std::string& folder);

#endif
