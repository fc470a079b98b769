// Libraries: sensors
// The e2e scripts' data source: sends a flight state to the program on loopback as datagrams,
// about 25 times a second, until its standard input ends.
//   datagram_sender freeport            prints a UDP port that was free a moment ago
//   datagram_sender sdat <port>         "SDat" records through the program's own UDP forwarder
//   datagram_sender gdl90 <port> [<traffic file>]
//                                       GDL90 frames: heartbeat, ownship report, ownship
//                                       geometric altitude (above the ellipsoid), Stratux AHRS,
//                                       and a traffic report (0x14) of each target in the file,
//                                       one a line: <address hex> <latitude> <longitude>
//                                       <pressure altitude ft> <track> [<call sign>]; a line
//                                       starting with '#' is a comment
//   datagram_sender xplane <port>       the flight simulator X-Plane's "DATA" datagrams
// Each line on standard input sets the state the next datagrams carry:
//   <pitch deg> <roll deg, right wing down> <altitude ft> <heading deg> <speed kt> <climb ft/min>
//   <turn deg/s> [<latitude deg> <longitude deg>]
// or, for gdl90, sends a burst of UAT uplink messages (0x07) at once:
//   uplinks <dump978 capture>           every uplink of the capture (gzip or plain, "+" lines)
//                                       that carries a FIS-B text product 413 (METARs, TAFs)
//   truncated <dump978 capture>         the same uplinks damaged: each message once cut short
//                                       and once whole with its payload's frames running past
//                                       the end (every byte from a point on 0xFF)
// The position (default 47.5 N 11.25 E) goes into every kind; a line without it keeps the
// default. Until the first line the state is level flight at 0 ft, heading north,
// standing still.
#include "records/Acceleration_Data.h"
#include "records/AirSpeed_Data.h"
#include "records/Altitude_Data.h"
#include "GDL90Frame.h"
#include "GDL90Ownship.h"
#include "GDL90TrafficReport.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"
#include "ScriptedSensor.h"
#include "SensorReading.h"
#include "SocketLayer.h"
#include "Timing.h"
#include "records/TurnRate_Data.h"
#include "forwarding/UDPForwarder.h"
#include "gdl90/GDL90Messages.h"
#include "gdl90/UATUplinkDecoding.h"
#include "records/VerticalSpeed_Data.h"

#include <zlib.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct FlightState {
  double pitch = 0, roll = 0, altitudeFt = 0, heading = 0, speedKt = 0, climbFpm = 0, turn = 0;
  double latitude = 47.5, longitude = 11.25;
};

constexpr double FT = 0.3048;

// Lines of standard input that name a command (a word first) rather than a state.
std::vector<std::string> commands;

// Reads the lines that arrived within timeoutMs into state; false once the input ended.
bool readState(FlightState& state, int timeoutMs) {
  static std::string pending;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) != 1) return true;
  char chunk[512];
  const ssize_t n = read(STDIN_FILENO, chunk, sizeof(chunk));
  if (n <= 0) return false;
  pending.append(chunk, size_t(n));
  for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
    const std::string text = pending.substr(0, end);
    if (!text.empty() && std::isalpha(static_cast<unsigned char>(text[0]))) {
      commands.push_back(text);
      continue;
    }
    std::istringstream line(text);
    FlightState s;
    bool ok = bool(line >> s.pitch >> s.roll >> s.altitudeFt >> s.heading >> s.speedKt >>
                   s.climbFpm >> s.turn);
    if (ok && !(line >> std::ws).eof()) {
      // Both or neither of the position's fields, each a finite number in range.
      double lat = 0, lon = 0;
      ok = bool(line >> lat >> lon) && (line >> std::ws).eof() && std::isfinite(lat) &&
           std::isfinite(lon) && std::fabs(lat) <= 90 && std::fabs(lon) <= 180;
      s.latitude = lat, s.longitude = lon;
    }
    if (ok)
      state = s;
    else
      std::fprintf(stderr, "datagram_sender: ignored the line \"%s\"\n", line.str().c_str());
  }
  return true;
}

int freePort() {
  ASocket* probe = CreateIpv4UDPSocket(false);
  if (probe == nullptr || BindSocket(probe, 0) != 0) return 1;
  std::printf("%d\n", GetSocketPort(probe));
  CloseSocket(probe);
  return 0;
}

int sendSDat(int port) {
  using T = ISensorData::Type;
  ScriptedSensor source({T::ATTITUDE_DATA, T::HEADING_DATA, T::ACCELERATION_DATA, T::ALTITUDE_DATA,
                         T::GROUNDSPEED_DATA, T::VERTICALSPEED_DATA, T::TURNRATE_DATA,
                         T::AIRSPEED_DATA, T::POSITION_DATA});
  std::map<ISensorData::Type, ISensor*> typeSensors;
  for (T t : source.getSupportedDataTypes()) typeSensors[t] = &source;
  UDPForwarder forwarder(nullptr, NetworkControl{}, false, false, "127.0.0.1", port, typeSensors);
  FlightState s;
  while (readState(s, 40)) {
    // Receivers take a record with an unchanged time stamp as the one they had.
    const uint32_t now = readingStamp(getMilliSecs());
    source.set(attitudeRecord(s.pitch, s.roll))->timeStamp = now;
    source.set(std::make_unique<Heading_Data>(s.heading, now));
    // A coordinated turn's load factor, downwards as the g-meter reads it.
    const double g = 1.0 / std::cos(s.roll * 0.017453292519943295);
    source.set(std::make_unique<Acceleration_Data>(0.0, -9.81 * g, 0.0))->timeStamp = now;
    source.set(std::make_unique<Altitude_Data>(s.altitudeFt * FT, now));
    source.set(std::make_unique<GroundSpeed_Data>(s.speedKt, now));
    source.set(std::make_unique<AirSpeed_Data>(s.speedKt, now));
    source.set(std::make_unique<VerticalSpeed_Data>(s.climbFpm * FT / 60.0, now));
    source.set(std::make_unique<TurnRate_Data>(s.turn, now));
    source.set(std::make_unique<Position_Data>(s.longitude, s.latitude, now));
    source.Update();
    forwarder.forward(&source);  // the first call makes the socket
    forwarder.forward(&source);
  }
  return 0;
}

// The ownship report of the state.
std::vector<uint8_t> ownship(const FlightState& s) {
  return gdl90OwnshipReport(s.latitude, s.longitude, s.altitudeFt, s.speedKt, s.climbFpm,
                            s.heading);
}

// The ownship geometric altitude of the state, a height above the WGS84 ellipsoid as
// receivers send it: the altitude plus the geoid undulation at the default position, 47.41 m
// (the EGM96 15' grid's nodes at 47.5 N 11 E and 11.5 E, 47.643 m and 47.169 m, averaged),
// kept for every position: the e2e positions stay near it.
std::vector<uint8_t> geometricAltitude(const FlightState& s) {
  constexpr double UNDULATION = 47.41;
  return gdl90GeometricAltitude((s.altitudeFt * FT + UNDULATION) / FT);
}

// The Stratux AHRS message (0x4C 0x45 0x01 0x01): big-endian fields, 0x7FFF where none.
std::vector<uint8_t> stratuxAhrs(const FlightState& s) {
  std::vector<uint8_t> m(24, 0x7F);
  m[0] = 0x4C, m[1] = 0x45, m[2] = 0x01, m[3] = 0x01;
  gdl90Put16(m, 4, int(std::lround(s.roll * 10)));
  gdl90Put16(m, 6, int(std::lround(s.pitch * 10)));
  gdl90Put16(m, 8, int(std::lround(s.heading * 10)));
  gdl90Put16(m, 10, 0x7FFF);
  gdl90Put16(m, 12, int(std::lround(s.turn * 10)));
  gdl90Put16(m, 14, int(std::lround(10.0 / std::cos(s.roll * 0.017453292519943295))));
  gdl90Put16(m, 16, int(std::lround(s.speedKt)));
  gdl90Put16(m, 18, int(std::lround(s.altitudeFt + 5000)));
  gdl90Put16(m, 20, int(std::lround(s.climbFpm)));
  gdl90Put16(m, 22, 0x7FFF);
  return gdl90Frame(m);
}

// The traffic file's targets as framed reports; false when the file cannot be read or a line is
// not a target (named on standard error).
bool readTraffic(const char* path, std::vector<std::vector<uint8_t>>& frames) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "datagram_sender: cannot read the traffic file \"%s\"\n", path);
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    ScriptedTrafficTarget t;
    if (!parseScriptedTrafficLine(line, t)) {
      std::fprintf(stderr, "datagram_sender: %s:%d is not a target: \"%s\"\n", path, number,
                   line.c_str());
      return false;
    }
    frames.push_back(gdl90Frame(gdl90TrafficReport(t)));
  }
  return true;
}

// The uplinks ('+' and 864 hex digits) of a dump978 capture that carry product 413.
std::vector<std::vector<uint8_t>> readTextUplinks(const std::string& path) {
  std::vector<std::vector<uint8_t>> uplinks;
  gzFile in = gzopen(path.c_str(), "rb");
  if (!in) {
    std::fprintf(stderr, "datagram_sender: cannot read the capture \"%s\"\n", path.c_str());
    return uplinks;
  }
  char chunk[2048];
  while (gzgets(in, chunk, sizeof chunk)) {
    if (chunk[0] != '+') continue;
    UATUplinkPackage p;
    for (const char* c = chunk + 1; std::isxdigit(static_cast<unsigned char>(c[0])) &&
                                    std::isxdigit(static_cast<unsigned char>(c[1]));
         c += 2)
      p.bytes.push_back(uint8_t(std::stoi(std::string(c, 2), nullptr, 16)));
    if (p.length() != UATUplinkGDL90Message::PAYLOAD_LENGTH) continue;
    for (unsigned at = UAT_FIRST_IFRAME_OFFSET; at != 0 && at < p.length();
         at = getNextUATIFrameOffset(at, &p)) {
      UATFISBHeader h;
      if (getUATIFrameType(at, &p) == 0 && readUATFISBHeader(h, at, &p) && h.product_id == 413) {
        uplinks.push_back(p.bytes);
        break;
      }
    }
  }
  gzclose(in);
  return uplinks;
}

// The uplink message (id 0x07, no time of reception) of an uplink's payload.
std::vector<uint8_t> uplinkMessage(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> m = {0x07, 0xFF, 0xFF, 0xFF};
  m.insert(m.end(), payload.begin(), payload.end());
  return m;
}

// Sends the messages of a command line, framed, four to a datagram.
void runCommand(ASocket* socket, const std::string& command) {
  std::istringstream words(command);
  std::string verb, path;
  words >> verb >> path;
  const auto uplinks = readTextUplinks(path);
  std::vector<std::vector<uint8_t>> messages;
  if (verb == "uplinks") {
    for (const auto& u : uplinks) messages.push_back(uplinkMessage(u));
  } else if (verb == "truncated") {
    for (size_t i = 0; i < uplinks.size(); ++i) {
      const auto whole = uplinkMessage(uplinks[i]);
      // Cut anywhere in the message; then whole, its payload 0xFF from a point on.
      messages.emplace_back(whole.begin(), whole.begin() + 1 + long((i * 97) % (whole.size() - 1)));
      auto damaged = whole;
      std::fill(damaged.begin() + 4 + long(9 + (i * 31) % 300), damaged.end(), 0xFF);
      messages.push_back(damaged);
    }
  } else {
    std::fprintf(stderr, "datagram_sender: ignored the line \"%s\"\n", command.c_str());
    return;
  }
  for (size_t i = 0; i < messages.size(); i += 4) {
    std::vector<uint8_t> datagram;
    for (size_t j = i; j < messages.size() && j < i + 4; ++j) {
      const auto f = gdl90Frame(messages[j]);
      datagram.insert(datagram.end(), f.begin(), f.end());
    }
    hlp_send(socket, reinterpret_cast<const char*>(datagram.data()), int(datagram.size()));
  }
  std::fprintf(stderr, "datagram_sender: %s: %zu messages sent\n", verb.c_str(), messages.size());
}

int sendGDL90(int port, const char* trafficPath) {
  std::vector<std::vector<uint8_t>> traffic;
  if (trafficPath && !readTraffic(trafficPath, traffic)) return 2;
  ASocket* socket = CreateIpv4UDPSocket(false);
  if (socket == nullptr) return 1;
  SetUDPSocketTarget(socket, "127.0.0.1", port);
  FlightState s;
  for (unsigned tick = 0; readState(s, 40); ++tick) {
    std::vector<uint8_t> datagram;
    if (tick % 25 == 0) {
      const auto heartbeat = gdl90Heartbeat();
      datagram.insert(datagram.end(), heartbeat.begin(), heartbeat.end());
    }
    for (const auto& frame : {ownship(s), geometricAltitude(s), stratuxAhrs(s)})
      datagram.insert(datagram.end(), frame.begin(), frame.end());
    hlp_send(socket, reinterpret_cast<const char*>(datagram.data()), int(datagram.size()));
    for (const std::string& command : commands) runCommand(socket, command);
    commands.clear();
    // Traffic once a second, as receivers report it, in datagrams of at most 32 reports.
    if (tick % 25 == 0) {
      for (size_t i = 0; i < traffic.size(); i += 32) {
        std::vector<uint8_t> reports;
        for (size_t j = i; j < traffic.size() && j < i + 32; ++j)
          reports.insert(reports.end(), traffic[j].begin(), traffic[j].end());
        hlp_send(socket, reinterpret_cast<const char*>(reports.data()), int(reports.size()));
      }
    }
  }
  CloseSocket(socket);
  return 0;
}

// One "DATA" datagram as X-Plane sends it: a 5-byte header, then rows of a group number and
// eight values, little-endian as the simulator's machines are.
std::string xplaneDatagram(const FlightState& s) {
  constexpr double DEG = 57.29577950560105;
  const std::vector<std::pair<int32_t, std::vector<float>>> rows = {
      {3, {float(s.speedKt), 0, 0, float(s.speedKt)}},                       // speeds, kt
      {16, {0, 0, float(s.turn / DEG)}},                                     // yaw rate, rad/s
      {17, {float(s.pitch), float(s.roll), float(s.heading), float(s.heading)}},  // attitude
      {18, {0, 0, 0, 0, 0, 0, 0, 0}},                                        // no slip
      {20, {float(s.latitude), float(s.longitude), float(s.altitudeFt)}},    // position, ft
      {21, {0, 0, 0, 0, float(s.climbFpm * FT / 60.0)}},                     // climb, m/s
  };
  std::string d("DATA\0", 5);
  for (const auto& row : rows) {
    char bytes[36] = {};
    std::memcpy(bytes, &row.first, 4);
    for (size_t i = 0; i < row.second.size() && i < 8; ++i)
      std::memcpy(bytes + 4 + 4 * i, &row.second[i], 4);
    d.append(bytes, sizeof(bytes));
  }
  return d;
}

int sendXPlane(int port) {
  ASocket* socket = CreateIpv4UDPSocket(false);
  if (socket == nullptr) return 1;
  SetUDPSocketTarget(socket, "127.0.0.1", port);
  FlightState s;
  while (readState(s, 40)) {
    const std::string d = xplaneDatagram(s);
    hlp_send(socket, d.data(), int(d.size()));
  }
  CloseSocket(socket);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  if (kind == "freeport" && argc == 2) return freePort();
  const int port = argc == 3 || (argc == 4 && kind == "gdl90") ? std::atoi(argv[2]) : 0;
  if (port > 0 && port < 65536 && kind == "sdat") return sendSDat(port);
  if (port > 0 && port < 65536 && kind == "gdl90")
    return sendGDL90(port, argc == 4 ? argv[3] : nullptr);
  if (port > 0 && port < 65536 && kind == "xplane") return sendXPlane(port);
  std::fprintf(stderr,
               "usage: datagram_sender freeport | sdat <port> | gdl90 <port> [<traffic file>] |"
               " xplane <port>\n");
  return 2;
}
