// Libraries: ahrs
// The sensor box for the e2e scripts: the fake box of the tests on the box's real ports
// (command links TCP 8639 and 18723, data to UDP 5327 and 47352 on 127.0.0.1), announcing
// itself on the discovery port 27815 and sending the flight state 20 times a second: status
// (gyros calibrated, every record good), attitude, turn rate, acceleration and heading.
//
// Lines on standard input set what it sends:
//   attitude <pitch> <roll> <turn rate>   degrees (roll positive: right wing down) and °/s
//   quit
// It writes "listening" once the ports are open and "connected" when the program's
// flight-state link has connected.

#include "FakeSensorBox.h"

#include "records/Acceleration_Data.h"
#include "records/Attitude_Data.h"
#include "records/Heading_Data.h"
#include "Matrix3x3.h"
#include "records/TurnRate_Data.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr double DEGREES_PER_RADIAN = 57.29577950560105;

struct FlightState {
  double pitch = 0, roll = 0, turnRate = 0;
};

// A line from standard input when one is waiting; false when none is (or input ended).
bool readLine(std::string& line) {
  static std::string pending;
  pollfd in{0, POLLIN, 0};
  while (::poll(&in, 1, 0) > 0 && (in.revents & POLLIN)) {
    char c;
    if (::read(0, &c, 1) != 1) break;
    if (c == '\n') {
      line.swap(pending);
      pending.clear();
      return true;
    }
    pending.push_back(c);
  }
  return false;
}

void sendFlightState(FakeSensorBox& box, const FlightState& s, uint32_t ms) {
  std::vector<std::pair<uint8_t, uint8_t>> good;
  for (uint8_t t = 0; t < ISensorData::TYPE_COUNT; ++t) good.push_back({t, 0});
  box.sendData(FakeSensorBox::FLIGHT_STATE, FakeSensorBox::statusFrame(true, 1, 0, 0, 0, good));

  Attitude_Data attitude(createPitchMatrix(-s.pitch / DEGREES_PER_RADIAN) *
                         createRollMatrix(-s.roll / DEGREES_PER_RADIAN));
  attitude.timeStamp = ms;
  box.sendData(FakeSensorBox::FLIGHT_STATE, FakeSensorBox::recordFrame(attitude));
  TurnRate_Data turn(s.turnRate, ms);
  box.sendData(FakeSensorBox::FLIGHT_STATE, FakeSensorBox::recordFrame(turn));
  // A coordinated turn: the acceleration stays along the aircraft's vertical.
  Acceleration_Data acceleration;
  acceleration.y = -9.81;
  acceleration.timeStamp = ms;
  box.sendData(FakeSensorBox::FLIGHT_STATE, FakeSensorBox::recordFrame(acceleration));
  Heading_Data heading;
  heading.timeStamp = ms;
  box.sendData(FakeSensorBox::FLIGHT_STATE, FakeSensorBox::recordFrame(heading));
}

}  // namespace

int main() {
  FakeSensorBox box(5327, 47352, 8639, 18723);
  box.announce(27815);
  std::cout << "listening" << std::endl;
  FlightState state;
  bool connected = false;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    std::string line;
    while (readLine(line)) {
      std::istringstream words(line);
      std::string command;
      words >> command;
      if (command == "quit") return 0;
      if (command == "attitude") words >> state.pitch >> state.roll >> state.turnRate;
    }
    if (!connected && box.connections(FakeSensorBox::FLIGHT_STATE) > 0) {
      connected = true;
      std::cout << "connected" << std::endl;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    sendFlightState(box, state, uint32_t(ms.count()));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}
