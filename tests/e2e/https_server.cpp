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
//   https_server --plain <port> <routes file>
// answers the same kind of routes over plain HTTP on 127.0.0.1:<port> (a package cache on the
// local network), without a TLS front; "serving ... on http://127.0.0.1:<port>" is printed once
// it listens.
//
// A route whose file is the word "jsonrpc" is the account service's JSON-RPC 2.0 endpoint for
// the user-data sync: "getNonce" answers "e2e-nonce"; "uploadUserData" keeps the payload under
// its file name and "downloadUserData" gives it back (code 1 when none was kept), both only
// for the password in the file "account-password" and the nonce answer made with the key in
// "nonce-key" (beside the routes file; code 3 otherwise). For the data-package window:
// "createAccount" answers 2 (created) for the nonce answer made with that key, 0 (bad nonce)
// otherwise; another method whose file "<method>.json" (a name of letters and digits) lies
// beside the routes file answers its content (read at every call); any other method gets
// "Method not found". Every call prints "rpc <method>", followed by the strings of a list
// parameter.
// Libraries: JSONRPC2 SHA2
#include "JSONParser.h"
#include "JSONWriter.h"
#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"
#include "SHA2.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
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

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The user data the service keeps, by file name; it outlives a stopped HTTP server.
std::mutex userDataMutex;
std::map<std::string, std::string> userData;

// The result (JSON text) of one call; empty for an unknown method.
std::string callResult(const std::string& method, const std::vector<std::string>& p,
                       const std::string& folder) {
  const std::string password = readFile(folder + "/account-password");
  const std::string key = readFile(folder + "/nonce-key");
  const auto trusted = [&](size_t passwordAt, size_t nonceAt) {
    return p.size() > nonceAt + 1 && p[passwordAt] == password && p[nonceAt] == "e2e-nonce" &&
           p[nonceAt + 1] == sha256(p[nonceAt] + key);
  };
  std::lock_guard<std::mutex> lock(userDataMutex);
  if (method == "getNonce") return "\"e2e-nonce\"";
  if (method == "uploadUserData") {
    if (!trusted(1, 4)) return "3";
    userData[p[2]] = p[3];
    return "0";
  }
  if (method == "downloadUserData") {
    if (!trusted(1, 3)) return "{\"resultCode\": 3, \"content\": \"\"}";
    const auto it = userData.find(p[2]);
    if (it == userData.end()) return "{\"resultCode\": 1, \"content\": \"\"}";
    // Bytes as they are, as the program's client sends them.
    return "{\"resultCode\": 0, \"content\": " + escapeAndQuoteJSONString(it->second, false) + "}";
  }
  if (method == "createAccount") return p.size() == 4 && p[2] == "e2e-nonce" && p[3] == sha256(p[2] + key) ? "2" : "0";
  // Only a plain name makes a file name.
  if (method.empty() || !std::all_of(method.begin(), method.end(), [](unsigned char c) { return std::isalnum(c); }))
    return "";
  return readFile(folder + "/" + method + ".json");
}

LoopbackHttpServer::Response answerCalls(const std::string& body, const std::string& folder) {
  LoopbackHttpServer::Response response;
  response.contentType = "application/json";
  JSONParser parser;
  std::string answers;
  for (size_t i = 0; i < body.size(); ++i) {
    if (parser.parse(body[i], i + 1 < body.size() ? body[i + 1] : '\0') != IJSONParser::SUCCESS)
      continue;
    std::unique_ptr<IRPCValue> value(parser.stealResult());
    parser.reset();
    if (!value || value->getType() != IRPCValue::OBJECT) continue;
    const auto& call = static_cast<const ObjectValue&>(*value);
    const auto* method = getObjectField<StringValue>(call, "method");
    const auto* id = getObjectField<IntegerValue>(call, "id");
    if (!method || !id) continue;
    std::vector<std::string> params;
    // The strings of a list parameter (package names) follow the method in the printed line.
    std::string listed;
    if (const auto* list = getObjectField<ArrayValue>(call, "params"))
      for (const IRPCValue* p : list->values) {
        params.push_back(p && p->getType() == IRPCValue::STRING ? static_cast<const StringValue*>(p)->value : "");
        if (p && p->getType() == IRPCValue::ARRAY)
          for (const IRPCValue* item : static_cast<const ArrayValue*>(p)->values)
            if (item && item->getType() == IRPCValue::STRING) listed += " " + static_cast<const StringValue*>(item)->value;
      }
    std::printf("rpc %s%s\n", method->value.c_str(), listed.c_str());
    std::fflush(stdout);
    const std::string result = callResult(method->value, params, folder);
    answers += "{\"jsonrpc\": \"2.0\", \"id\": " +
               std::to_string(id->value) +
               (result.empty() ? ", \"error\": {\"code\": -32601, \"message\": \"Method not found\"}}"
                               : ", \"result\": " + result + "}");
  }
  response.body = answers;
  return response;
}

std::string stripFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::unique_ptr<LoopbackHttpServer> serve(const std::vector<Route>& routes, uint16_t port) {
  auto server = std::make_unique<LoopbackHttpServer>(port);
  for (const Route& route : routes) {
    if (stripFolder(route.file) == "jsonrpc") {
      const std::string folder = route.file.substr(0, route.file.size() - 8);
      server->handle(route.path, [folder](const std::string& body) { return answerCalls(body, folder); });
      continue;
    }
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

int servePlain(const char* portText, const char* routesFile) {
  char* end = nullptr;
  const long port = std::strtol(portText, &end, 10);
  if (!end || *end || port <= 0 || port > 65535) {
    std::fprintf(stderr, "not a port: %s\n", portText);
    return 2;
  }
  const auto routes = readRoutes(routesFile);
  if (routes.empty()) {
    std::fprintf(stderr, "no routes in %s\n", routesFile);
    return 2;
  }
  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGTERM, SIGINT}) sigaddset(&signals, s);
  // Taken by sigwait only; the server's threads inherit the mask.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::unique_ptr<LoopbackHttpServer> http;
  try {
    http = serve(routes, uint16_t(port));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cannot listen on port %ld: %s\n", port, e.what());
    return 1;
  }
  std::printf("serving %zu routes on http://127.0.0.1:%d\n", routes.size(), http->port());
  std::fflush(stdout);
  int signal = 0;
  while (sigwait(&signals, &signal) != 0) {
  }
  // Answers held at a gate let the server's threads go.
  stopping = true;
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--plain") return servePlain(argv[2], argv[3]);
  if (argc != 3) {
    std::fprintf(stderr, "usage: https_server <folder> <routes file>\n       https_server --plain <port> <routes file>\n");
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
