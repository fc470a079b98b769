#ifndef APPHOMEPATH_H_INCLUDED
#define APPHOMEPATH_H_INCLUDED

#include <string>

// The program's home directory from the program path of the command line (argv[0]) and
// the working directory, always ending with "/". Empty when the working directory is
// needed and cannot be read.
std::string getAppHomePathFromArgV0(const char* argv0);

// The same from an explicit working directory (with or without a trailing "/").
std::string getAppHomePathFromArgV0(const char* argv0, const std::string& workingDir);

#endif
