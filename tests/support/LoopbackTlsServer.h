#ifndef LOOPBACKTLSSERVER_H_INCLUDED
#define LOOPBACKTLSSERVER_H_INCLUDED

// An HTTPS server on 127.0.0.1 for tests: `openssl s_server -www` with a freshly made self-signed
// certificate, started by the constructor and ended (by its process id) by the destructor.
// Header-only, so only the tests that use it build it.

#include "Timing.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class LoopbackTlsServer {
 public:
  // `dir` is a writable folder for the key and certificate; `subjectAltName` as for openssl's
  // -addext, e.g. "IP:127.0.0.1" or "DNS:elsewhere.invalid".
  LoopbackTlsServer(const std::string& dir, const std::string& name, const std::string& subjectAltName);
  ~LoopbackTlsServer();
  LoopbackTlsServer(const LoopbackTlsServer&) = delete;
  LoopbackTlsServer& operator=(const LoopbackTlsServer&) = delete;

  bool running() const { return port_ != 0; }
  int port() const { return port_; }
  std::string url(const std::string& path = "/") const;
  const std::string& certificatePath() const { return cert_; }
  // Why the server could not be started, when running() is false.
  const std::string& problem() const { return problem_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string cert_;
  std::string problem_;
};

extern char** environ;

namespace loopback_tls {

// Starts `args` with stdin from /dev/null and stdout+stderr into `outFd` (or /dev/null when -1).
inline pid_t spawn(const std::vector<std::string>& args, int outFd) {
  std::vector<char*> argv;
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

}  // namespace loopback_tls

inline LoopbackTlsServer::LoopbackTlsServer(const std::string& dir, const std::string& name,
                                     const std::string& subjectAltName) {
  cert_ = dir + "/" + name + ".crt";
  const std::string key = dir + "/" + name + ".key";
  const pid_t req = loopback_tls::spawn({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                           "-nodes", "-subj", "/CN=" + name, "-addext", "subjectAltName=" + subjectAltName,
                           "-days", "2", "-keyout", key, "-out", cert_},
                          -1);
  int status = 0;
  if (req < 0 || waitpid(req, &status, 0) != req || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    problem_ = "openssl req failed";
    return;
  }

  // Its output goes to a file (a pipe left unread would stop it); it prints
  // "ACCEPT 127.0.0.1:<port>" once it listens.
  const std::string log = dir + "/" + name + ".log";
  const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (logFd < 0) {
    problem_ = "cannot create " + log;
    return;
  }
  pid_ = loopback_tls::spawn({"openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", cert_, "-key", key, "-www"}, logFd);
  close(logFd);
  if (pid_ < 0) {
    problem_ = "openssl s_server could not be started";
    return;
  }
  std::string text;
  const double deadline = getSecs() + 10.0;
  while (port_ == 0 && getSecs() < deadline) {
    std::ifstream in(log);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const size_t at = text.find("ACCEPT 127.0.0.1:");
    if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
      port_ = std::atoi(text.c_str() + at + std::strlen("ACCEPT 127.0.0.1:"));
    } else {
      delay(10);
    }
  }
  if (port_ == 0) problem_ = "openssl s_server did not start listening: " + text;
}

inline LoopbackTlsServer::~LoopbackTlsServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

inline std::string LoopbackTlsServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

#endif
