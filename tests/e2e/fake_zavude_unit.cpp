// Libraries: sensors
// The Zavude autopilot unit for the e2e scripts: the loopback unit of the tests on the unit's
// own TCP port 9876. It flies a straight track of 045° that passes over two points: it starts
// 3 NM before the first (on 225° from it), at 500 m, and sends five times a second a fix (the
// NMEA sentences of the unit) and its vendor attitude sentence, heading 045°. Every line the
// program sends it (guidance "$GPRMB," and "$ALT," sentences) is appended to the record file.
//
//   fake_zavude_unit <record file> <lat1> <lon1> <lat2> <lon2> [<ground speed kt>]
//
// The second point must lie on 045° from the first. The ground speed starts at the given one
// (default 0: the unit holds its place). Lines on standard input change the flight:
//   speed <kt>          the ground speed from now on
//   past <1 or 2>       jump to 0.2 NM past that point
//   quit                (so does the end of the input)
// It writes "listening" once the port is open ("port taken" and exit status 3 when it is
// not free) and "connected" whenever the program's link has connected.

#include "ZavUdeLoopbackUnit.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double TRACK = 45.0;
constexpr double START_BEFORE_NM = 3.0;

// A line from standard input when one is waiting; false when none is. The end of the input
// reads as "quit".
bool readLine(std::string& line) {
  static std::string pending;
  pollfd in{0, POLLIN, 0};
  while (::poll(&in, 1, 0) > 0 && (in.revents & (POLLIN | POLLHUP))) {
    char c;
    if (::read(0, &c, 1) != 1) {
      line = "quit";
      return true;
    }
    if (c == '\n') {
      line.swap(pending);
      pending.clear();
      return true;
    }
    pending.push_back(c);
  }
  return false;
}

// Nautical miles and track from (lat1, lon1) to (lat2, lon2) on the local flat step below.
void measure(double lat1, double lon1, double lat2, double lon2, double& nm, double& track) {
  const double north = (lat2 - lat1) * 60.0;
  const double east = (lon2 - lon1) * 60.0 * std::cos((lat1 + lat2) / 2 * PI / 180.0);
  nm = std::hypot(north, east);
  track = std::atan2(east, north) * 180.0 / PI;
}

// The position `nm` nautical miles from (lat, lon) on the given track: a local flat step,
// exact enough over the few miles of a scripted flight.
void step(double& lat, double& lon, double track, double nm) {
  const double t = track * PI / 180.0;
  const double dLat = nm * std::cos(t) / 60.0;
  lon += nm * std::sin(t) / (60.0 * std::cos((lat + dLat / 2) * PI / 180.0));
  lat += dLat;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::cerr << "usage: fake_zavude_unit <record file> <lat1> <lon1> <lat2> <lon2> [<kt>]\n";
    return 2;
  }
  std::ofstream record(argv[1], std::ios::app);
  const double lat1 = std::atof(argv[2]), lon1 = std::atof(argv[3]);
  double speed = argc > 6 ? std::atof(argv[6]) : 0.0;
  double apart = 0, track = 0;
  measure(lat1, lon1, std::atof(argv[4]), std::atof(argv[5]), apart, track);
  if (std::fabs(track - TRACK) > 0.5) {
    std::cerr << "the second point lies on " << track << " degrees from the first, not 045\n";
    return 2;
  }
  double startLat = lat1, startLon = lon1;
  step(startLat, startLon, TRACK + 180.0, START_BEFORE_NM);

  ZavUdeLoopbackUnit unit(ZavUdeLoopbackUnit::UNIT_PORT);
  if (!unit.listening()) {
    std::cout << "port taken" << std::endl;
    return 3;
  }
  std::cout << "listening" << std::endl;

  double along = 0.0;  // NM from the start
  std::string received;
  auto last = std::chrono::steady_clock::now();
  for (;;) {
    std::string line;
    while (readLine(line)) {
      std::istringstream words(line);
      std::string command;
      words >> command;
      if (command == "quit") return 0;
      if (command == "speed") words >> speed;
      int point = 0;
      if (command == "past" && (words >> point) && (point == 1 || point == 2))
        along = START_BEFORE_NM + (point == 2 ? apart : 0.0) + 0.2;
    }
    if (!unit.connected() || unit.closed()) {
      if (unit.accept(200)) std::cout << "connected" << std::endl;
      continue;
    }
    received += unit.reads();
    for (std::size_t end; (end = received.find('\n')) != std::string::npos;) {
      record << received.substr(0, end + 1) << std::flush;
      received.erase(0, end + 1);
    }

    const auto now = std::chrono::steady_clock::now();
    along += speed * std::chrono::duration<double>(now - last).count() / 3600.0;
    last = now;
    double lat = startLat, lon = startLon;
    step(lat, lon, TRACK, along);
    unit.send(ZavUdeLoopbackUnit::fixSentences(lat, lon, TRACK, speed) +
              ZavUdeLoopbackUnit::vendorSentence(TRACK));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}
