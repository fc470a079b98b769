#include "IPv4Address.h"
#include "IPv4TCPSocket.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>

// How long the loopback socket calls take that must not wait: an accept with time-out 0 and
// nobody connecting, and a connection to a port nobody listens on. Both well under a
// millisecond; either near its time-out would be a fault.

namespace {

uint16_t localPort(int fd) {
  sockaddr_in sa{};
  socklen_t len = sizeof(sa);
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
  return ntohs(sa.sin_port);
}

void BM_AcceptWithoutWaiting(benchmark::State& state) {
  IPv4TCPSocket listener;
  if (!listener.bind(0, false) || !listener.listen(1)) {
    state.SkipWithError("no loopback listener");
    return;
  }
  for (auto _ : state) {
    std::unique_ptr<IPv4TCPSocket> none(listener.accept(0, nullptr));
    benchmark::DoNotOptimize(none.get());
  }
}
BENCHMARK(BM_AcceptWithoutWaiting)->Unit(benchmark::kMicrosecond);

void BM_RefusedConnect(benchmark::State& state) {
  uint16_t port = 0;
  {
    IPv4TCPSocket probe;  // a port that was free a moment ago, closed again
    if (probe.bind(0, false)) port = localPort(probe.getSocketHandle());
  }
  if (port == 0) {
    state.SkipWithError("no free loopback port");
    return;
  }
  for (auto _ : state) {
    IPv4TCPSocket client;
    benchmark::DoNotOptimize(client.connect(IPv4Address("127.0.0.1", port), 2000));
  }
}
BENCHMARK(BM_RefusedConnect)->Unit(benchmark::kMicrosecond);

}  // namespace
