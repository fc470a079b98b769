/*
 * Keeps a socket connection to the Zavude unit going on a thread of its own, turning received
 * bytes into sensor records and sending guidance sentences back. A cycle first trades data with
 * ZavUdeSensor under the shared mutex, then sends, receives, and reconnects when there is no
 * socket, so the network calls run without the lock. Received bytes go through the NMEA parser
 * with ZavUdeParser attached: a vendor sentence fills the attitude and air data records, another
 * completed sentence the fix records. Both kinds are written to a private block, whose changed
 * records the next exchange hands over.
 */
#include "zavude/ZavUdeThreadState.h"

#include "records/Acceleration_Data.h"
#include "AirData.h"
#include "records/AirSpeed_Data.h"
#include "records/Altitude_Data.h"
#include "records/Attitude_Data.h"
#include "records/GPS_Data.h"
#include "Geodesy.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "IPv4Address.h"
#include "serial/NMEA_Parser.h"
#include "records/Position_Data.h"
#include "records/Pressure_Data.h"
#include "records/shared/ReadingLimits.h"
#include "SensorReading.h"
#include "SocketFunctions.h"
#include "SocketLayer.h"
#include "Timing.h"
#include "records/TurnRate_Data.h"
#include "records/VerticalSpeed_Data.h"
#include "zavude/ZavUdeParser.h"

#include <arpa/inet.h>

#include <cmath>
#include <list>

namespace {

constexpr double SEND_PERIOD = 1.5;
constexpr double PENDING_SEND_DELAY = 0.1;
constexpr double SILENCE = 2.0;
constexpr double RECONNECT_DELAY = 2.0;
constexpr double TURN_RATE_SMOOTHING = 1.3862943611198906;
constexpr double MIN_SMOOTHING_STEP = 0.001;
constexpr uint32_t RECEIVE_BUFFER = 65536;
constexpr int SEND_TIMEOUT_MS = 500;
// A unit's sea-level pressure outside this range is a fault, not weather.
constexpr double MIN_SEA_LEVEL_PRESSURE = 850.0;
constexpr double MAX_SEA_LEVEL_PRESSURE = 1100.0;

using Type = ISensorData::Type;

class Link {
 public:
  // The parser is given the address of vendor, so a Link must stay where it was built. Both times
  // are set back by a full wait, so the first connection attempt is due as soon as the clock
  // passes startTime.
  explicit Link(ZavUdeThreadState* s) : state(s), buffer(RECEIVE_BUFFER) {
    parser.setAdditionalParser(&vendor);
    lastAttempt = state->startTime - RECONNECT_DELAY;
    lastSend = state->startTime - SEND_PERIOD;
  }

  void run() {
    for (;;) {
      if (exchange()) {
        break;
      }
      const double now = getSecs();
      if (socket) {
        sendGuidance(now);
        receive(now);
      }
      // When receive() has just dropped the socket it has also set lastAttempt to now, so this
      // test fails and the next attempt comes more than 2 s later.
      if (!socket && now - lastAttempt > RECONNECT_DELAY) {
        connect(now);
      }
      delay(10);
    }
  }

 private:
  // The exchange with the sensor; true when the thread is to stop.
  bool exchange() {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->connected = socket != nullptr;
    // A copy, not a swap: the thread always holds the sensor's latest guidance, also when
    // the sensor's updates pause.
    *procedure = *state->procedureData;
    // The swap gives own the shared block's older records, so a record has to be filled again
    // before it is marked changed. Records the sensor has not collected yet are replaced by the
    // newer ones.
    const bool moved = state->sharedData.takeChanged(own);
    // A plain fix also counts as moved, so vendorSeen keeps the default pressure from being handed
    // over before the unit has sent a vendor sentence.
    if (moved && vendorSeen) {
      state->seaLevelPressure = seaLevelPressure;
    }
    ++state->cycles;
    return state->stop;
  }

  void sendGuidance(double now) {
    // Judged here, at each cycle: guidance the sensor stopped renewing (its position frozen, or
    // the main thread not updating the plan) turns into no guidance by itself. A change between
    // guidance and none goes out without waiting for the period.
    const bool current = procedure->isCurrent(now);
    // A new connection and a vendor sentence both raise sendPending. With the last send at 10.0 s,
    // a vendor sentence at 10.05 s leads to a send once the clock passes 10.1 s; with nothing due,
    // the next one waits until after 11.5 s.
    const bool due = sendPending || current != sentGuidance;
    if (!(now - lastSend > SEND_PERIOD || (due && now - lastSend > PENDING_SEND_DELAY))) {
      return;
    }
    if (current) {
      send(procedure->createGPRMB());
      send(procedure->createALT());
    } else {
      send(ProcedureData::NO_GUIDANCE_GPRMB);
    }
    sentGuidance = current;
    sendPending = false;
    lastSend = now;
  }

  void send(const std::string& sentence) {
    // A failed send shows as silence soon after.
    socket->send(sentence.data(), uint32_t(sentence.size()));
  }

  void receive(double now) {
    const uint32_t n = socket->recv(buffer.data(), uint32_t(buffer.size()), false);
    if (n == 0) {
      // connect() sets lastReceive too, so a new connection gets the same 2 s before silence ends
      // it.
      if (now - lastReceive > SILENCE) {
        socket.reset();
        lastAttempt = now;
      }
      return;
    }
    for (uint32_t i = 0; i < n; ++i) {
      if (!parser.doStep(buffer[i])) {
        continue;
      }
      // Asking also lowers the flag, so a fix later in the same batch is not mistaken for vendor
      // data.
      if (vendor.hasNewData()) {
        takeVendor(now);
      } else {
        takeFix();
      }
    }
    // Set after the loop, because takeVendor() still needs the time of the previous batch for its
    // turn rate.
    lastReceive = now;
  }

  void connect(double now) {
    std::list<IIPAddress*> addresses;
    for (const auto& target : state->targets) {
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(uint16_t(target.second & 0xFFFF));
      // A result of 1 means readable dotted IPv4 text; host names and malformed addresses are left
      // out.
      if (inet_pton(AF_INET, target.first.c_str(), &a.sin_addr) == 1) {
        addresses.push_back(new IPv4Address(a));
      }
    }
    socket.reset(connectSocketForAddressList(addresses, state->connectTimeoutMs));
    for (IIPAddress* a : addresses) {
      delete a;
    }
    sendPending = socket != nullptr;
    if (socket) {
      // A unit that stops reading must not block this thread, and so the sensor's end.
      SetSocketSendTimeout(socket.get(), SEND_TIMEOUT_MS);
    }
    // Set for a failed attempt as well, which keeps retries more than 2 s apart, counted from the
    // start of the attempt.
    lastAttempt = lastReceive = now;
  }

  void takeVendor(double now) {
    const uint32_t t = readingStamp(getMilliSecs());
    const double h = vendor.heading * RAD2DEG;
    // The last fix's track, carried on by the turn the unit has measured since. With heading 350
    // and track 5 at the fix, a heading of 10 now is a turn of 20, not -340, and gives 25. Before
    // the first fix both references are 0 and the unit's own heading comes out.
    const double published = Angle0to360(Angle180(h - headingAtFix) + trackAtFix);

    auto& acc = own.get<Acceleration_Data>(ISensorData::ACCELERATION_DATA);
    // The sentence carries the lateral part alone, in g; the vertical part is set to a constant 1
    // g and the longitudinal part to 0.
    acc.x = limits::GRAVITY_MPS2 * vendor.lateralAcceleration;
    acc.y = -limits::GRAVITY_MPS2;
    acc.z = 0;
    acc.timeStamp = t;
    auto& air = own.get<AirSpeed_Data>(ISensorData::AIRSPEED_DATA);
    air.airSpeed = vendor.airspeed;
    air.timeStamp = t;
    auto& attitude = own.get<Attitude_Data>(ISensorData::ATTITUDE_DATA);
    // The published heading is in degrees and needs converting, while pitch and roll are already
    // radians. Matrix products do not commute, so the order of the factors matters.
    attitude.m = createYawMatrix(published / RAD2DEG) * createPitchMatrix(vendor.pitch) *
                 createRollMatrix(vendor.roll);
    attitude.timeStamp = t;
    auto& heading = own.get<Heading_Data>(ISensorData::HEADING_DATA);
    heading.heading = published;
    heading.timeStamp = t;

    auto& turn = own.get<TurnRate_Data>(ISensorData::TURNRATE_DATA);
    const double dt = now - lastReceive;
    // A batch at the time of the previous one gives no rate (and no division by zero).
    if (dt > 0) {
      const double raw = Angle180(h - previousHeading) / dt;
      if (!turnStarted) {
        turnRate = raw;
        turnTime = now;
        turnStarted = true;
      } else if (now - turnTime > MIN_SMOOTHING_STEP) {
        // The weight of the old rate falls with the time passed: after 0.5 s it is 0.5, so an old
        // rate of 2 and a raw one of 4 give 3. Uneven sentence spacing therefore does not change
        // how fast the filter follows.
        const double a = std::exp(-TURN_RATE_SMOOTHING * (now - turnTime));
        turnRate = raw * (1 - a) + turnRate * a;
        turnTime = now;
      }
    }
    turn.turnRate = turnRate;
    turn.timeStamp = t;

    auto& vario = own.get<VerticalSpeed_Data>(ISensorData::VERTICALSPEED_DATA);
    vario.verticalSpeed = vendor.verticalSpeed;
    vario.timeStamp = t;

    // An unreadable field arrives as 0 and fails this test. The last usable sea-level pressure
    // then stays in force, while the static pressure, which is derived from it, goes out as no
    // reading.
    const bool pressureUsable = vendor.seaLevelPressure >= MIN_SEA_LEVEL_PRESSURE &&
                                vendor.seaLevelPressure <= MAX_SEA_LEVEL_PRESSURE;
    if (pressureUsable) {
      seaLevelPressure = vendor.seaLevelPressure;
    }
    auto& pressure = own.get<Pressure_Data>(ISensorData::OUTSIDE_PRESSURE_DATA);
    pressure.pressure = pressureUsable
                            ? calcPressureFromAltitude(vendor.altitude, vendor.seaLevelPressure)
                            : Pressure_Data::NO_READING;
    pressure.timeStamp = t;

    // Replaced after the turn rate has used the old value; takeFix() also reads it as the heading
    // at the fix.
    previousHeading = h;
    vendorSeen = true;
    sendPending = true;
    for (Type type : {ISensorData::ACCELERATION_DATA, ISensorData::AIRSPEED_DATA,
                      ISensorData::ATTITUDE_DATA, ISensorData::HEADING_DATA,
                      ISensorData::TURNRATE_DATA, ISensorData::VERTICALSPEED_DATA,
                      ISensorData::OUTSIDE_PRESSURE_DATA}) {
      own.markChanged(type);
    }
  }

  // The whole fix is passed on whatever it holds. The records derived from it carry the fix's own
  // time stamp, and one whose flag is down stays unmarked, so exchange() does not hand it over.
  void takeFix() {
    const GPS_Data fix = parser.getGPSData();
    own.get<GPS_Data>(ISensorData::GPS_DATA) = fix;
    own.markChanged(ISensorData::GPS_DATA);
    // Only what the fix says it holds is published.
    if (fix.speedAvailable) {
      auto& speed = own.get<GroundSpeed_Data>(ISensorData::GROUNDSPEED_DATA);
      speed.groundSpeed = fix.groundSpeed;
      speed.timeStamp = fix.timeStamp;
      own.markChanged(ISensorData::GROUNDSPEED_DATA);
    }
    if (fix.positionAvailable) {
      auto& position = own.get<Position_Data>(ISensorData::POSITION_DATA);
      position.longitude = fix.longitude;
      position.latitude = fix.latitude;
      position.timeStamp = fix.timeStamp;
      own.markChanged(ISensorData::POSITION_DATA);
    }
    if (fix.altitudeAvailable) {
      auto& altitude = own.get<Altitude_Data>(ISensorData::ALTITUDE_DATA);
      altitude.altitude = fix.altitude;
      altitude.timeStamp = fix.timeStamp;
      own.markChanged(ISensorData::ALTITUDE_DATA);
    }
    headingAtFix = previousHeading;
    if (fix.groundTrackAvailable) {
      trackAtFix = fix.groundTrack;
    }
  }

  ZavUdeThreadState* state;
  std::vector<char> buffer;
  ZavUdeParser vendor;
  NMEA_Parser parser{NMEA_Parser::ANY_TALKER, 5000};
  ZavUdeData own = createZavUdeData();
  // Filled under the lock in exchange(), so sendGuidance() can read it without holding the mutex.
  std::unique_ptr<ProcedureData> procedure{new ProcedureData()};
  std::unique_ptr<ASocket> socket;
  double lastAttempt = 0;
  double lastSend = 0;
  double lastReceive = 0;
  bool sendPending = false;
  bool sentGuidance = false;  // the last send was guidance, not the no-guidance sentence
  bool vendorSeen = false;
  double seaLevelPressure = ZavUdeThreadState::STANDARD_SEA_LEVEL_PRESSURE;
  double headingAtFix = 0;
  double trackAtFix = 0;
  double previousHeading = 0;
  double turnRate = 0;
  double turnTime = 0;
  bool turnStarted = false;
};

}  // namespace

// The Link lives on this thread's stack, so its socket is released before the thread ends. The
// state must outlive the thread, which ZavUdeSensor ensures by joining before it frees the state.
void ZavUdeConnectMain(ZavUdeThreadState* state) {
  Link link(state);
  link.run();
}
