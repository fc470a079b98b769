#ifndef RUNPROGRAM_H_INCLUDED
#define RUNPROGRAM_H_INCLUDED

#include <string>
#include <vector>

#include <sys/types.h>

// Other programs a test starts, without a shell: args[0] is the program (looked up on PATH
// when it has no slash), the rest its arguments. Input comes from /dev/null; standard output
// and error go to outFd, or to /dev/null when it is -1.

// The child's process id, -1 when it could not be started.
pid_t spawnProgram(const std::vector<std::string>& args, int outFd = -1);

// Runs the program to its end: its exit status, -1 when it did not start or was killed.
int runProgram(const std::vector<std::string>& args, int outFd = -1);

struct ToolRun {
  int status;
  std::string output;  // standard output and error
};

// Runs the program to its end with its standard output and error caught in the file outPath.
ToolRun runCaptured(const std::vector<std::string>& args, const std::string& outPath);

#endif
