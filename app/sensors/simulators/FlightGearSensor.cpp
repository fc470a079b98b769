/*
 * Turns UDP datagrams from the FlightGear simulator into sensor records. Update drains the socket,
 * which decodes each datagram of the expected size and passes it to apply. That refills the record
 * members in place, under one clock stamp, and renews their expiry together. getData hands out
 * pointers to these same members, and the expiry watches them too. When renewals stop for long
 * enough, isConnected turns false and getWarning reports WRONG.
 */
#include "simulators/FlightGearSensor.h"

#include "Geodesy.h"
#include "Matrix3x3.h"
#include "records/shared/ReadingLimits.h"
#include "SensorManager.h"
#include "SensorReading.h"
#include "SocketLayer.h"
#include "Timing.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// Seconds between two heading samples. Packets taken in one Update call share the same time, so
// without this gap the turn rate would divide by zero.
constexpr double MIN_HEADING_STEP = 0.01;

// The cast to uint8_t matters where char is signed: a byte such as 0x80 would otherwise widen to a
// negative number and overwrite the higher bytes with ones.
uint64_t be64(const char* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | uint8_t(p[i]);
  return v;
}
// Copies the bit pattern with memcpy, because reading the integer through a double pointer would
// break the aliasing rules.
double beDouble(const char* p) {
  const uint64_t v = be64(p);
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}
int32_t beInt(const char* p) {
  const uint32_t v = uint32_t(uint8_t(p[0])) << 24 | uint32_t(uint8_t(p[1])) << 16 |
                     uint32_t(uint8_t(p[2])) << 8 | uint32_t(uint8_t(p[3]));
  int32_t i;
  std::memcpy(&i, &v, 4);
  return i;
}
}  // namespace

// Layout: 16 doubles from byte 0, six 32-bit integers from byte 128, then two doubles at 152 and
// 160, ending at byte 168. A rejected datagram leaves the fields as they were.
bool FlightGearData::decode(const char* b, int length) {
  if (b == nullptr || length != SIZE) return false;
  // The order of this table is the order on the wire: altitude has index 11 and is read from byte
  // 88. Moving an entry changes which field gets which bytes.
  double* doubles[16] = {&rotation[0], &rotation[1], &rotation[2], &rate[0], &rate[1], &rate[2],
                         &acc[0], &acc[1], &acc[2], &groundTrack, &groundSpeed, &altitude,
                         &latitude, &longitude, &verticalSpeed, &temperature};
  for (int i = 0; i < 16; ++i) *doubles[i] = beDouble(b + 8 * i);
  int32_t* ints[6] = {&utcHour, &utcMinute, &utcSecond, &day, &month, &year};
  for (int i = 0; i < 6; ++i) *ints[i] = beInt(b + 128 + 4 * i);
  pressure = beDouble(b + 152);
  kias = beDouble(b + 160);
  return true;
}

void FlightGearData::print() const {
  std::printf("FlightGearData: Rotation: %f, %f, %f\n", rotation[0], rotation[1], rotation[2]);
  std::printf("Rate: %f, %f, %f\n", rate[0], rate[1], rate[2]);
  std::printf("Acc: %f, %f, %f\n", acc[0], acc[1], acc[2]);
  std::printf("Groundtrack: %f\n", groundTrack);
  std::printf("Groundspeed: %f\n", groundSpeed);
  std::printf("Altitude: %f\n", altitude);
  std::printf("latitude: %f, longitude: %f\n", latitude, longitude);
  std::printf("Vertical Speed: %f\n", verticalSpeed);
  std::printf("Temperature: %f\n", temperature);
  std::printf("UTC: %i:%i:%i\n", utcHour, utcMinute, utcSecond);
  std::printf("Date: %i/%i/%i\n", year, month, day);
  std::printf("Pressure: %f\n", pressure);
  std::printf("Kias: %f\n", kias);
}

// Address reuse must be set before the bind to affect it. After a failed bind the socket stays
// open until the destructor, but ok is false and receive returns 0 at once.
FlightGearSocket::FlightGearSocket(int port, std::function<void(const std::string&)> logFn)
    : buffer(BUFFER_SIZE), log(std::move(logFn)) {
  socket = CreateIpv4UDPSocket(false);
  if (socket == nullptr) return;
  SetSocketAddressReusable(socket);
  ok = BindSocket(socket, port) == 0;
  if (!ok && log) log("FlightGearSocket bind failed.");
  SetSocketBuffer(socket, BUFFER_SIZE, BUFFER_SIZE);
}

FlightGearSocket::~FlightGearSocket() {
  if (socket) CloseSocket(socket);
}

// Returns how many datagrams were decoded. One FlightGearData is reused for all of them, so take
// must copy what it wants to keep.
int FlightGearSocket::receive(const std::function<void(const FlightGearData&)>& take) {
  if (!ok) return 0;
  int taken = 0;
  FlightGearData d;
  senders.receive(socket, buffer.data(), int(buffer.size()), [&](const char* bytes, int n) {
    if (d.decode(bytes, n)) {
      take(d);
      ++taken;
      return;
    }
    // A sender with another packet format could fill the log, so the limiter decides which
    // mismatches are written; the count of those held back goes first.
    uint64_t suppressed = 0;
    if (log && limiter.allow(suppressed)) {
      if (suppressed > 0) log(DiagnosticLimiter::suppressedText(suppressed));
      log("FlightGearSocket #read bytes does not match the protocol: " + std::to_string(n));
    }
  });
  return taken;
}

// Each type listed here needs a case in getData, because the constructor dereferences that result
// without a null check.
std::vector<ISensorData::Type> FlightGearSensor::supportedTypes() {
  using T = ISensorData::Type;
  return {T(0), T(1), T(2), T(3), T(4), T(5), T(6), T(7), T(8), T(9), T(11), T(13)};
}

FlightGearSensor::FlightGearSensor(SensorManager* m, int port,
                                   std::function<void(const std::wstring&)> box)
    : manager(m),
      messageBox(std::move(box)),
      socket(port, [m](const std::string& line) {
        // Holds the bare pointer, so a manager that is given must outlive the socket; with a null
        // one the lines are dropped.
        if (m) m->log(line);
      }) {
  pressure.inside = false;
  temperature.inside = false;
  for (ISensorData::Type t : supportedTypes()) expiry.watch(*getData(t));
}

bool FlightGearSensor::Update() {
  if (!messageShown) {
    // Set before the box is called, so an Update entered while the box is open does not show it
    // again.
    messageShown = true;
    if (messageBox) {
      messageBox(L"FlightGear Sensor Interface is in use.\nThe visualizations do NOT represent "
                 L"the actual situation.");
    }
  }
  received = false;
  // Both clocks are read once per call: the millisecond stamp marks the records, the seconds drive
  // expiry and turn rate.
  const uint32_t clock = readingStamp(getMilliSecs());
  const double seconds = getSecs();
  socket.receive([&](const FlightGearData& d) { apply(d, clock, seconds); });
  // Runs after receiving, so packets that were just taken renew the records before their age is
  // judged.
  expiry.expire(seconds);
  return received;
}

void FlightGearSensor::apply(const FlightGearData& d, uint32_t clock, double seconds) {
  data = d;
  received = true;
  // The axes are reordered: packet values 1, 2, 3 become x = -2, y = -3, z = 1.
  acceleration.x = -d.acc[1];
  acceleration.y = -d.acc[2];
  acceleration.z = d.acc[0];
  acceleration.timeStamp = clock;
  airSpeed.airSpeed = d.kias;
  airSpeed.timeStamp = clock;
  altitude.altitude = d.altitude;
  altitude.timeStamp = clock;
  // The packet's angles are in radians and are converted to degrees here; rotation[1] is the
  // heading, also used for the heading record below.
  attitude.m = Attitude_Data::fromAngles(d.rotation[1] * RAD2DEG, -d.rotation[0] * RAD2DEG,
                                         -d.rotation[2] * RAD2DEG);
  attitude.resetMode = Attitude_Data::NO_RESET;
  attitude.timeStamp = clock;
  gps.hour = d.utcHour;
  gps.minute = d.utcMinute;
  gps.second = d.utcSecond;
  // The packet has whole seconds only, so the fraction comes from the local stamp: 12345 gives
  // 345.
  gps.millisecond = int32_t(clock % 1000);
  gps.latitude = d.latitude;
  gps.longitude = d.longitude;
  gps.altitude = d.altitude;
  // The packet says nothing about reception, so constants describe a valid 3D fix.
  gps.fixQuality = 1;
  gps.satellites = 99;
  gps.fixType = 3;
  gps.pdop = gps.hdop = gps.vdop = 1.0;
  gps.status = 1;
  gps.day = d.day;
  gps.month = d.month;
  gps.year = d.year;
  gps.groundSpeed = d.groundSpeed;
  gps.groundTrack = d.groundTrack;
  // A field no aircraft has is marked unavailable; the rest of the fix stays.
  gps.timeAvailable = gps.dilutionOfPrecisionAvailable = gps.dateAvailable = 1;
  gps.positionAvailable =
      limits::LATITUDE_DEG.holds(d.latitude) && limits::LONGITUDE_DEG.holds(d.longitude);
  gps.altitudeAvailable = limits::ALTITUDE_M.holds(d.altitude);
  gps.speedAvailable = limits::GROUND_SPEED_KT.holds(d.groundSpeed);
  gps.groundTrackAvailable = limits::HEADING_DEG.holds(d.groundTrack);
  gps.magneticVariationAvailable = 0;
  gps.timeStamp = clock;
  groundSpeed.groundSpeed = d.groundSpeed;
  groundSpeed.timeStamp = clock;
  heading.heading = d.rotation[1] * RAD2DEG;
  heading.timeStamp = clock;
  position.longitude = d.longitude;
  position.latitude = d.latitude;
  position.timeStamp = clock;
  pressure.pressure = d.pressure;
  pressure.timeStamp = clock;
  temperature.temperature = d.temperature;
  temperature.timeStamp = clock;
  // The turn rate: the heading's wrapped difference quotients, Gaussian-weighted.
  const double h = heading.heading;
  // A packet that comes too early leaves the last sample in place, so its heading change is
  // counted in the next step and not lost.
  if (!hasHeadingSample || seconds - lastHeadingTime >= MIN_HEADING_STEP) {
    if (hasHeadingSample && limits::HEADING_DEG.holds(h)) {
      // Takes the short way round: from 359 to 2 the difference is -357, which becomes 3. Over 0.5
      // s that is 6 degrees per second, filed at the midpoint of the two samples.
      double diff = std::fmod(h - lastHeading, 360.0);
      if (diff > 180.0) diff -= 360.0;
      if (diff < -180.0) diff += 360.0;
      turnRateSeries.add(diff / (seconds - lastHeadingTime), (seconds + lastHeadingTime) / 2);
    }
    // An unusable heading clears the flag, so the next good one only starts a new baseline and no
    // rate is formed across the gap.
    hasHeadingSample = limits::HEADING_DEG.holds(h);
    lastHeading = h;
    lastHeadingTime = seconds;
  }
  // Without a heading an aircraft can have there is no rate now, not the last one frozen.
  turnRate.turnRate = limits::HEADING_DEG.holds(h) ? turnRateSeries.mean() : NAN;
  turnRate.timeStamp = clock;
  verticalSpeed.verticalSpeed = d.verticalSpeed;
  verticalSpeed.timeStamp = clock;
  expiry.renewWatched(seconds);
}

// The pointers refer to members, so they stay valid as long as the sensor lives and their contents
// change with later packets. Other types give null.
ISensorData* FlightGearSensor::getData(ISensorData::Type type) {
  switch (type) {
    case ISensorData::GPS_DATA: return &gps;
    case ISensorData::ATTITUDE_DATA: return &attitude;
    case ISensorData::HEADING_DATA: return &heading;
    case ISensorData::ACCELERATION_DATA: return &acceleration;
    case ISensorData::POSITION_DATA: return &position;
    case ISensorData::ALTITUDE_DATA: return &altitude;
    case ISensorData::GROUNDSPEED_DATA: return &groundSpeed;
    case ISensorData::VERTICALSPEED_DATA: return &verticalSpeed;
    case ISensorData::TURNRATE_DATA: return &turnRate;
    case ISensorData::AIRSPEED_DATA: return &airSpeed;
    case ISensorData::OUTSIDE_PRESSURE_DATA: return &pressure;
    case ISensorData::OUTSIDE_TEMPERATURE_DATA: return &temperature;
    default: return nullptr;
  }
}

// The GPS record can speak for all of them, since each packet renews every watched record
// together.
bool FlightGearSensor::isConnected() const {
  return expiry.isFresh(ISensorData::GPS_DATA, getSecs());
}

ISensor::WarningLevel FlightGearSensor::getWarning(ISensorData::Type type) {
  ISensorData* record = getData(type);
  // A type without a record is WRONG as well, and this test must come before the record is range
  // checked.
  if (!record || !isConnected()) return WRONG;
  // A fix whose position is no number or past its limit is no fix, whatever else it holds.
  if (type == ISensorData::GPS_DATA && !gps.positionAvailable) return WRONG;
  // So is any value the simulator sent as NaN, infinity, 1e30 or past its limit.
  return rangeCheckedLevel(record, GOOD);
}

std::string FlightGearSensor::getSensorDetails() {
  return "Useful in combination with the FlightGear flight simulator, " +
         socket.getSenders().describe() + ".";
}

FlightGearSensorFactory::FlightGearSensorFactory(SensorManager* m,
                                                 std::function<void(const std::wstring&)> box)
    : NoSetupGUISensorFactory(FlightGearSensor::supportedTypes(), "FlightGear Flight Simulator"),
      manager(m),
      messageBox(std::move(box)) {}

std::unique_ptr<ISensor> FlightGearSensorFactory::Create() {
  return std::unique_ptr<ISensor>(new FlightGearSensor(manager, PORT, messageBox));
}
