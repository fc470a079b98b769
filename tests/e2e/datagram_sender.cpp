// The e2e scripts' data source: sends a flight state to the program on loopback as datagrams,
// about 25 times a second, until its standard input ends.
//   datagram_sender freeport            prints a UDP port that was free a moment ago
//   datagram_sender sdat <port>         "SDat" records through the program's own UDP forwarder
// Each line on standard input sets the state the next datagrams carry:
//   <pitch deg> <roll deg, right wing down> <altitude ft> <heading deg> <speed kt> <climb ft/min>
//   <turn deg/s>
// Until the first line the state is level flight at 0 ft, heading north, standing still.
#include "Acceleration_Data.h"
#include "AirSpeed_Data.h"
#include "Altitude_Data.h"
#include "GroundSpeed_Data.h"
#include "Heading_Data.h"
#include "ScriptedSensor.h"
#include "SocketLayer.h"
#include "Timing.h"
#include "TurnRate_Data.h"
#include "UDPForwarder.h"
#include "VerticalSpeed_Data.h"

#include <poll.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace {

struct FlightState {
  double pitch = 0, roll = 0, altitudeFt = 0, heading = 0, speedKt = 0, climbFpm = 0, turn = 0;
};

constexpr double FT = 0.3048;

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
    std::istringstream line(pending.substr(0, end));
    FlightState s;
    if (line >> s.pitch >> s.roll >> s.altitudeFt >> s.heading >> s.speedKt >> s.climbFpm >> s.turn)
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
                         T::AIRSPEED_DATA});
  std::map<ISensorData::Type, ISensor*> typeSensors;
  for (T t : source.getSupportedDataTypes()) typeSensors[t] = &source;
  UDPForwarder forwarder(nullptr, NetworkControl{}, false, false, "127.0.0.1", port, typeSensors);
  FlightState s;
  while (readState(s, 40)) {
    // Receivers take a record with an unchanged time stamp as the one they had.
    const uint32_t now = uint32_t(getMilliSecs());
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
    source.Update();
    forwarder.forward(&source);  // the first call makes the socket
    forwarder.forward(&source);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  if (kind == "freeport" && argc == 2) return freePort();
  const int port = argc == 3 ? std::atoi(argv[2]) : 0;
  if (port > 0 && port < 65536 && kind == "sdat") return sendSDat(port);
  std::fprintf(stderr, "usage: datagram_sender freeport | sdat <port>\n");
  return 2;
}
