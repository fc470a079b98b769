// The e2e scripts' web server: HTTPS on 127.0.0.1 with a certificate of its own for
// IP:127.0.0.1 (a TLS front before a plain HTTP server), answering fixed routes from files.
//   https_server <folder> <routes file>
// Each line of the routes file is "<path with query> <file>" (a relative file is taken from
// the routes file's folder); '#' starts a comment line. The file is read at every request, so
// a script can change an answer; other paths answer 404. The certificate goes to
// <folder>/https.crt; once the server listens, its port is written to <folder>/https.port.
// SIGUSR1 stops the HTTP server behind the TLS front, so every request fails; SIGUSR2 starts
// it again on the same port. SIGTERM or SIGINT end the server.
#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"

#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<std::string, std::string>> readRoutes(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  std::vector<std::pair<std::string, std::string>> routes;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string route, file;
    if (!(words >> route >> file) || route[0] == '#') continue;
    routes.emplace_back(route, file[0] == '/' ? file : folder + "/" + file);
  }
  return routes;
}

std::unique_ptr<LoopbackHttpServer> serve(const std::vector<std::pair<std::string, std::string>>& routes,
                                          uint16_t port) {
  auto server = std::make_unique<LoopbackHttpServer>(port);
  for (const auto& route : routes) {
    const std::string file = route.second;
    server->handle(route.first, [file](const std::string&) {
      LoopbackHttpServer::Response response;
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
      http.reset();
      std::printf("stopped\n");
    } else if (signal == SIGUSR2) {
      if (!http) http = serve(routes, httpPort);
      std::printf("started\n");
    } else {
      break;
    }
    std::fflush(stdout);
  }
  return 0;
}
