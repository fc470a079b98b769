// A network link under a flood, on loopback with the real clock: the real sender at 10 Hz and
// three flooders at full rate (absurd records with NaN and huge values, traffic close ahead of
// the real position, damaged bytes), while the main thread updates the sensor every 36 ms as
// the program's frame loop does. Each run lasts the argument's seconds (30). It fails when, once
// the link was up, a frame's link follows another sender than the real one, a flood record
// shows as GOOD or flood traffic reaches the traffic list. Counters: the frames, the flood's
// datagrams sent, dropped by the kernel (the socket's filter or a full queue) and ignored or
// refused by the link, and the main thread's CPU per frame (and per datagram read, where every
// datagram is read).
//   UDPFloodBench: the UDP (forwarded data) sensor; GDL90FloodBench: the GDL90 receiver;
//   UDPUnsoundFloodBench: no real sender, every flood datagram read and refused (10 s).
#include "FreeUdpPort.h"
#include "records/Altitude_Data.h"
#include "GDL90Frame.h"
#include "gdl90/GDL90Sensor.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"
#include "forwarding/SDat.h"
#include "SocketLayer.h"
#include "Timing.h"
#include "records/traffic/Traffic_Data.h"
#include "forwarding/UDPSensor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double threadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The kernel's drops of the sockets bound to the port (the last column of /proc/net/udp[6]).
uint64_t kernelDrops(int port) {
  uint64_t total = 0;
  for (const char* file : {"/proc/net/udp", "/proc/net/udp6"}) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, field, last;
      fields >> slot >> local;
      const size_t colon = local.rfind(':');
      if (colon == std::string::npos || std::stoi(local.substr(colon + 1), nullptr, 16) != port) continue;
      while (fields >> field) last = field;
      total += std::stoull(last);
    }
  }
  return total;
}

// Senders on threads of their own until stopped: each sends its datagrams, as fast as it can or
// one every period, from its own socket.
class Senders {
 public:
  void add(int port, std::function<std::string(uint64_t)> next, std::chrono::milliseconds period) {
    threads.emplace_back([this, port, next, period] {
      ASocket* s = CreateIpv4UDPSocket(false);
      SetUDPSocketTarget(s, "127.0.0.1", port);
      uint64_t n = 0;
      Clock::time_point due = Clock::now();
      while (!stop.load(std::memory_order_relaxed)) {
        const std::string d = next(n++);
        hlp_send(s, d.data(), int(d.size()));
        if (period.count() > 0) std::this_thread::sleep_until(due += period);
      }
      sent += n;
      CloseSocket(s);
    });
  }
  uint64_t finish() {
    stop = true;
    for (auto& t : threads) t.join();
    threads.clear();
    return sent;
  }
  ~Senders() { finish(); }

 private:
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> sent{0};
  std::vector<std::thread> threads;
};

std::string record(ISensorData& r, uint8_t sequence) {
  int n = 0;
  const uint8_t* payload = r.serialize(&n);
  std::string d(size_t(sdat::HEADER_SIZE + n), '\0');
  writeSDatRecord(&d[0], r.getType(), 0, sequence, payload, n);
  return d;
}

uint8_t sequenceNow() { return uint8_t(getMilliSecs() / 37); }

// What one frame showed.
struct FrameCheck {
  bool up = false;          // the real sender's data arrived once at least
  bool onReal = false;      // the link follows the real sender
  bool floodGood = false;   // a flood record shows as GOOD
  bool injected = false;    // flood traffic reached the traffic list
};

// Runs the frames for the state's seconds; `check` looks at the sensor after each Update.
void runFrames(benchmark::State& state, ISensor& sensor, int port, Senders& flood,
               const std::function<FrameCheck()>& check, const SingleSenderFilter& senders,
               bool everyDatagramRead) {
  const auto seconds = std::chrono::seconds(state.range(0));
  uint64_t frames = 0, offFrames = 0, goodFlood = 0, injected = 0;
  double cpu = 0.0, worst = 0.0;
  const uint64_t dropsBefore = kernelDrops(port);
  for (auto _ : state) {
    const Clock::time_point end = Clock::now() + seconds;
    Clock::time_point due = Clock::now();
    while (Clock::now() < end) {
      const double before = threadCpuMs();
      sensor.Update();
      const double spent = threadCpuMs() - before;
      const FrameCheck c = check();
      if (c.up) {
        ++frames;
        cpu += spent;
        worst = std::max(worst, spent);
        offFrames += c.onReal ? 0 : 1;
        goodFlood += c.floodGood ? 1 : 0;
        injected += c.injected ? 1 : 0;
      }
      std::this_thread::sleep_until(due += std::chrono::milliseconds(36));
    }
  }
  const uint64_t floodSent = flood.finish();
  const uint64_t read = senders.getDroppedCount() + senders.getRefusedCount();
  state.counters["frames"] = double(frames);
  state.counters["floodSent"] = double(floodSent);
  state.counters["kernelDropped"] = double(kernelDrops(port) - dropsBefore);
  state.counters["ignored"] = double(senders.getDroppedCount());
  state.counters["refused"] = double(senders.getRefusedCount());
  state.counters["cpuMsPerFrame"] = frames ? cpu / double(frames) : 0.0;
  state.counters["cpuMsWorstFrame"] = worst;
  if (everyDatagramRead) state.counters["cpuUsPerDatagramRead"] = read ? cpu * 1e3 / double(read) : 0.0;
  state.counters["framesOffTheRealSender"] = double(offFrames);
  state.counters["framesWithFloodGood"] = double(goodFlood);
  state.counters["framesWithInjectedTraffic"] = double(injected);
  if (frames == 0) state.SkipWithError("the real sender's data never arrived");
  else if (offFrames || goodFlood || injected) state.SkipWithError("the flood reached the link");
}

void UDPFloodBench(benchmark::State& state) {
  const int port = freeUdpPort();
  UDPSensor sensor(nullptr, NetworkControl{}, false, port, 1048576,
                   {ISensorData::HEADING_DATA, ISensorData::ALTITUDE_DATA, ISensorData::TRAFFIC_DATA},
                   500);
  sensor.Update();
  Senders real, flood;
  std::atomic<int> realPort{0};
  real.add(port, [](uint64_t n) {
    Heading_Data h(double(n % 360), uint32_t(n));
    Altitude_Data a(500.0, uint32_t(n));
    const uint8_t s = sequenceNow();
    return record(h, s) + record(a, s);
  }, std::chrono::milliseconds(100));
  // The real sender's first datagram takes the link before the flood starts.
  auto* heading = static_cast<Heading_Data*>(sensor.getData(ISensorData::HEADING_DATA));
  for (int i = 0; i < 2000 && !sensor.lastTimeUpdated(ISensorData::HEADING_DATA); ++i) {
    sensor.Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  realPort = sensor.getSenders().getSenderPort();
  flood.add(port, [](uint64_t) {
    Heading_Data h(std::nan(""), 1);
    Altitude_Data a(1e300, 1);
    return record(h, sequenceNow()) + record(a, sequenceNow());
  }, std::chrono::milliseconds(0));
  flood.add(port, [](uint64_t) {
    Traffic_Data t;
    TrafficElement e;
    e.icaoAddress = 0xBADBAD;
    e.latitude = 47.5;
    e.longitude = 11.25;
    e.altitude = 1000;
    t.targets[0xBADBAD] = e;
    return record(t, sequenceNow());
  }, std::chrono::milliseconds(0));
  flood.add(port, [](uint64_t n) { return "SDat" + std::string(40 + n % 17, '\x7f'); },
            std::chrono::milliseconds(0));
  auto* altitude = static_cast<Altitude_Data*>(sensor.getData(ISensorData::ALTITUDE_DATA));
  auto* traffic = static_cast<Traffic_Data*>(sensor.getData(ISensorData::TRAFFIC_DATA));
  runFrames(state, sensor, port, flood, [&] {
    FrameCheck c;
    c.up = realPort != 0;
    c.onReal = sensor.getSenders().getSenderPort() == realPort;
    c.floodGood = (sensor.getWarning(ISensorData::HEADING_DATA) == ISensor::GOOD && std::isnan(heading->heading)) ||
                  (sensor.getWarning(ISensorData::ALTITUDE_DATA) == ISensor::GOOD && altitude->altitude != 500.0);
    c.injected = !traffic->targets.empty();
    return c;
  }, sensor.getSenders(), false);
}

void put24(std::vector<uint8_t>& m, size_t at, uint32_t v) {
  m[at] = uint8_t(v >> 16);
  m[at + 1] = uint8_t(v >> 8);
  m[at + 2] = uint8_t(v);
}

// A traffic (0x14) or ownship (0x0A) report at the position.
std::string report(uint8_t id, uint32_t address, double latitude, double longitude) {
  std::vector<uint8_t> m(28, 0);
  m[0] = id;
  put24(m, 2, address);
  const double unit = 180.0 / (1 << 23);
  put24(m, 5, uint32_t(std::lround(latitude / unit)) & 0xFFFFFF);
  put24(m, 8, uint32_t(std::lround(longitude / unit)) & 0xFFFFFF);
  m[11] = 0x50;  // 1000 ft
  m[12] = 0x09;
  m[13] = 0xA9;
  const auto f = gdl90Frame(m);
  return std::string(f.begin(), f.end());
}

void GDL90FloodBench(benchmark::State& state) {
  const int port = freeUdpPort();
  GDL90Sensor::Source source;
  source.port = uint16_t(port);
  GDL90Sensor sensor(source, nullptr, nullptr, GDL90Sensor::Flavor::Generic);
  Senders real, flood;
  real.add(port, [](uint64_t) { return report(0x0A, 0xABCDEF, 47.5, 11.25); },
           std::chrono::milliseconds(100));
  auto* position = static_cast<Position_Data*>(sensor.getData(ISensorData::POSITION_DATA));
  for (int i = 0; i < 2000 && !sensor.lastTimeUpdated(ISensorData::POSITION_DATA); ++i) {
    sensor.Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const int realPort = sensor.getSenders()->getSenderPort();
  flood.add(port, [](uint64_t) { return report(0x0A, 0x123456, 120.0, 11.25); },
            std::chrono::milliseconds(0));
  flood.add(port, [](uint64_t) { return report(0x14, 0xBADBAD, 47.501, 11.25); },
            std::chrono::milliseconds(0));
  flood.add(port, [](uint64_t n) {
    std::string d = report(0x0A, 0x654321, 10.0, 10.0);
    d[d.size() - 2] = char(n);  // the CRC no longer fits
    return d;
  }, std::chrono::milliseconds(0));
  auto* traffic = static_cast<Traffic_Data*>(sensor.getData(ISensorData::TRAFFIC_DATA));
  runFrames(state, sensor, port, flood, [&] {
    FrameCheck c;
    c.up = realPort != 0;
    c.onReal = sensor.getSenders()->getSenderPort() == realPort;
    c.floodGood = sensor.getWarning(ISensorData::POSITION_DATA) == ISensor::GOOD &&
                  std::fabs(position->latitude - 47.5) > 1e-3;
    c.injected = traffic->targets.size() > 0;
    return c;
  }, *sensor.getSenders(), false);
}

// No sender to follow: two flooders of unsound datagrams (absurd records, damaged bytes) at full
// rate, every datagram read and refused. The counters give the main thread's CPU per datagram
// read, and per frame with the drain's bound; it fails when a flooder is taken.
void UDPUnsoundFloodBench(benchmark::State& state) {
  const int port = freeUdpPort();
  UDPSensor sensor(nullptr, NetworkControl{}, false, port, 1048576,
                   {ISensorData::HEADING_DATA, ISensorData::ALTITUDE_DATA}, 500);
  sensor.Update();
  Senders flood;
  flood.add(port, [](uint64_t) {
    Heading_Data h(std::nan(""), 1);
    Altitude_Data a(1e300, 1);
    return record(h, sequenceNow()) + record(a, sequenceNow());
  }, std::chrono::milliseconds(0));
  flood.add(port, [](uint64_t n) { return "SDat" + std::string(40 + n % 17, '\x7f'); },
            std::chrono::milliseconds(0));
  runFrames(state, sensor, port, flood, [&] {
    FrameCheck c;
    c.up = true;
    c.onReal = !sensor.getSenders().isSenderLive();
    c.floodGood = sensor.getWarning(ISensorData::HEADING_DATA) == ISensor::GOOD ||
                  sensor.getWarning(ISensorData::ALTITUDE_DATA) == ISensor::GOOD;
    return c;
  }, sensor.getSenders(), true);
}

}  // namespace

BENCHMARK(UDPUnsoundFloodBench)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(UDPFloodBench)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(GDL90FloodBench)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
