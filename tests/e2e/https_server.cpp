// The e2e scripts' web server: HTTPS on 127.0.0.1 with a certificate of its own for
// IP:127.0.0.1 (a TLS front before a plain HTTP server), answering fixed routes from files.
//   https_server <folder> <routes file>
// Each line of the routes file is "<path with query> <file>" (a relative file is taken from
// the routes file's folder); '#' starts a comment line. The file is read at every request, so
// a script can change an answer; other paths answer 404. A third word on a line names a gate
// file (beside the routes file): the answer waits until that file exists, so a script holds a
// transfer in progress as long as it needs ("holding <path>" is printed when one waits). The certificate goes to
// <folder>/https.crt; once the server listens, its port is written to <folder>/https.port.
// SIGUSR1 stops the HTTP server behind the TLS front, so every request fails; SIGUSR2 starts
// it again on the same port. SIGTERM or SIGINT end the server.
#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

namespace {

struct Route {
  std::string path, file, gate;
};

// Set before the HTTP server is ended, so answers held at a gate let its threads go.
std::atomic<bool> stopping{false};

std::vector<Route> readRoutes(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  std::vector<Route> routes;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string route, file, gate;
    if (!(words >> route >> file) || route[0] == '#') continue;
    words >> gate;
    routes.push_back({route, file[0] == '/' ? file : folder + "/" + file, gate.empty() ? gate : folder + "/" + gate});
  }
  return routes;
}

std::unique_ptr<LoopbackHttpServer> serve(const std::vector<Route>& routes, uint16_t port) {
  auto server = std::make_unique<LoopbackHttpServer>(port);
  for (const Route& route : routes) {
    const std::string file = route.file;
    const std::string gate = route.gate;
    const std::string path = route.path;
    server->handle(route.path, [file, gate, path](const std::string&) {
      LoopbackHttpServer::Response response;
      if (!gate.empty() && ::access(gate.c_str(), F_OK) != 0) {
        std::printf("holding %s\n", path.c_str());
        std::fflush(stdout);
        while (::access(gate.c_str(), F_OK) != 0 && !stopping) ::usleep(20000);
      }
      std::ifstream in(file, std::ios::binary);
      if (!in) {
        response.status = 404;
        response.body = "no file " + file;
        return response;
      }
      response.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      response.contentType = "text/xml";
      return response;
    });
  }
  return server;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: https_server <folder> <routes file>\n");
    return 2;
  }
  const std::string folder = argv[1];
  const auto routes = readRoutes(argv[2]);
  if (routes.empty()) {
    std::fprintf(stderr, "no routes in %s\n", argv[2]);
    return 2;
  }
  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGTERM, SIGINT, SIGUSR1, SIGUSR2}) sigaddset(&signals, s);
  // Taken by sigwait only, on this thread; the server's threads inherit the mask.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::unique_ptr<LoopbackHttpServer> http = serve(routes, 0);
  const uint16_t httpPort = http->port();
  // The TLS front is a program of its own: it must not inherit the blocked signals, or the
  // end of the server could not end it.
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  LoopbackTlsServer tls(folder, "https", "IP:127.0.0.1", httpPort);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  if (!tls.running()) {
    std::fprintf(stderr, "%s\n", tls.problem().c_str());
    return 1;
  }
  {
    std::ofstream(folder + "/https.port.new") << tls.port() << "\n";
    std::rename((folder + "/https.port.new").c_str(), (folder + "/https.port").c_str());
  }
  std::printf("serving %zu routes on https://127.0.0.1:%d\n", routes.size(), tls.port());
  std::fflush(stdout);
  for (;;) {
    int signal = 0;
    if (sigwait(&signals, &signal) != 0) continue;
    if (signal == SIGUSR1) {
      stopping = true;
      http.reset();
      stopping = false;
      std::printf("stopped\n");
    } else if (signal == SIGUSR2) {
      if (!http) http = serve(routes, httpPort);
      std::printf("started\n");
    } else {
      stopping = true;
      break;
    }
    std::fflush(stdout);
  }
  return 0;
}
