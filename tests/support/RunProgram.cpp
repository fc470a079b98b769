/*
 * Starts programs with posix_spawnp and redirected standard streams. runProgram adds the wait and
 * turns the child's end into one number; runCaptured adds a file that takes the output and is read
 * back afterwards. A child from spawnProgram alone is left for the caller to wait for.
 */
#include "RunProgram.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

pid_t spawnProgram(const std::vector<std::string>& args, int outFd) {
  if (args.empty()) return -1;
  std::vector<char*> argv;
  // The pointers borrow the strings of args, which outlive the spawn call; the nullptr after them
  // marks the end of argv.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, outFd, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int runProgram(const std::vector<std::string>& args, int outFd) {
  const pid_t pid = spawnProgram(args, outFd);
  if (pid < 0) return -1;
  int status = 0;
  pid_t r;
  // A signal can interrupt the wait while the child still runs; giving up then would lose its
  // status and leave it unreaped.
  while ((r = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (r != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

ToolRun runCaptured(const std::vector<std::string>& args, const std::string& outPath) {
  const int fd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int status = runProgram(args, fd);
  if (fd >= 0) ::close(fd);
  std::ifstream in(outPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return {status, text.str()};
}
