#ifndef LOOPBACKTLSSERVER_H_INCLUDED
#define LOOPBACKTLSSERVER_H_INCLUDED

// An HTTPS server on 127.0.0.1 for tests with a freshly made self-signed certificate, started by
// the constructor and ended (by its process id) by the destructor: `openssl s_server -www`, or,
// given a forward port, socat putting TLS in front of a plain HTTP server on that port.

#include <string>
#include <sys/types.h>

class LoopbackTlsServer {
 public:
  // `dir` is a writable folder for the key and certificate; `subjectAltName` as for openssl's
  // -addext, e.g. "IP:127.0.0.1" or "DNS:elsewhere.invalid".
  LoopbackTlsServer(const std::string& dir, const std::string& name, const std::string& subjectAltName,
                    int forwardPort = 0);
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

#endif
