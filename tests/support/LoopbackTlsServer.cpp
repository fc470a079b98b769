/*
 * Makes a key and a self-signed certificate with openssl, then starts a child process that serves
 * TLS on a loopback port, and learns that port from the child's log. A step that fails leaves its
 * reason in problem_ and port_ at 0, which is what running() looks at. The destructor ends the
 * child through the pid_ kept from the start.
 */
#include "LoopbackTlsServer.h"

#include "RunProgram.h"
#include "WaitUntil.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

LoopbackTlsServer::LoopbackTlsServer(const std::string& dir, const std::string& name,
                                     const std::string& subjectAltName, int forwardPort) {
  cert_ = dir + "/" + name + ".crt";
  const std::string key = dir + "/" + name + ".key";
  if (runProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                  "-nodes", "-subj", "/CN=" + name, "-addext", "subjectAltName=" + subjectAltName,
                  "-days", "2", "-keyout", key, "-out", cert_}) != 0) {
    problem_ = "openssl req failed";
    return;
  }

  // Its output goes to a file (a pipe left unread would stop it); it prints
  // "ACCEPT 127.0.0.1:<port>" (socat: "listening on AF=2 127.0.0.1:<port>") once it listens.
  const std::string log = dir + "/" + name + ".log";
  // Created before the child starts, so the log can be read while it is still empty. The child
  // gets it only as its standard output and error; O_CLOEXEC closes this descriptor there.
  const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (logFd < 0) {
    problem_ = "cannot create " + log;
    return;
  }
  if (forwardPort > 0) {
    pid_ = spawnProgram({"socat", "-d", "-d",
                         "OPENSSL-LISTEN:0,bind=127.0.0.1,reuseaddr,fork,verify=0,cert=" + cert_ + ",key=" + key,
                         "TCP:127.0.0.1:" + std::to_string(forwardPort)},
                        logFd);
  } else {
    pid_ = spawnProgram({"openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", cert_, "-key", key, "-www"},
                        logFd);
  }
  close(logFd);
  if (pid_ < 0) {
    problem_ = forwardPort > 0 ? "socat could not be started" : "openssl s_server could not be started";
    return;
  }
  const std::string marker = forwardPort > 0 ? "listening on AF=2 127.0.0.1:" : "ACCEPT 127.0.0.1:";
  // The tests' hang guard: on a loaded machine socat or openssl may take seconds to listen.
  std::string text;
  waitUntil(
      [&] {
        std::ifstream in(log);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const size_t at = text.find(marker);
        if (at == std::string::npos || text.find('\n', at) == std::string::npos) return false;
        port_ = std::atoi(text.c_str() + at + marker.size());
        return true;
      },
      60.0);
  if (port_ == 0) problem_ = "the TLS server did not start listening: " + text;
}

LoopbackTlsServer::~LoopbackTlsServer() {
  // With -1, kill would signal every process this user may signal. The wait after it reaps the
  // child, so no zombie stays behind.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::string LoopbackTlsServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}
