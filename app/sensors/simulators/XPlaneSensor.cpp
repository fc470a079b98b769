/*
 * Turns the simulator's UDP datagrams into sensor records. An update drains the socket, splits
 * each datagram into rows and lets the row's group number decide which records are written; a
 * write also flags the type as updated and renews its expiry. Traffic takes a detour: rows fill a
 * private list first, and after the whole datagram that list is copied to the visible record
 * without the own aircraft. Warnings are worked out on request from freshness, a per-type flag for
 * unusable input and the value's range.
 */
#include "simulators/XPlaneSensor.h"

#include "records/Acceleration_Data.h"
#include "records/AirSpeed_Data.h"
#include "records/Altitude_Data.h"
#include "records/Attitude_Data.h"
#include "ChartPosition.h"
#include "records/GPS_Data.h"
#include "Geodesy.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "records/factories/ISensorDataFactory.h"
#include "records/LocGs_Data.h"
#include "records/shared/SensorDataCodec.h"
#include "Matrix3x3.h"
#include "records/Position_Data.h"
#include "records/Pressure_Data.h"
#include "records/shared/ReadingLimits.h"
#include "records/factories/SensorDataFactories.h"
#include "SensorManager.h"
#include "SensorReading.h"
#include "SocketLayer.h"
#include "records/Temperature_Data.h"
#include "Timing.h"
#include "UnitFactors.h"
#include "records/traffic/Traffic_Data.h"
#include "records/TurnRate_Data.h"
#include "records/VerticalSpeed_Data.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace {
constexpr double INHG_TO_HPA = 33.86383613011467;
// A datagram is 5 header bytes and then rows of 36: a 4-byte group number and eight 4-byte floats.
constexpr int HEADER = 5;
constexpr int ROW = 36;

// A deviation in dots; a value that is none (NaN, infinity, the simulator's 1e30) leaves no
// signal, never a needle pinned at full scale. False then.
bool setLocGs(LocGs_Data* r, float d) {
  if (!limits::DEVIATION_DOTS.holds(d)) {
    r->amplitude90Hz = r->amplitude150Hz = 0.0f;
    return false;
  }
  // Maps -2.5 ... 2.5 dots to 0 ... 1. A centred needle (0 dots) gives 0.5, so the amplitudes
  // become 0.62 and 0.5. The two clamped cases carry the values the linear case reaches at its
  // ends, so there is no jump.
  const float x = (d + 2.5f) / 5.0f;
  if (x < 0) {
    r->amplitude90Hz = 0.0f;
    r->amplitude150Hz = 1.0f;
  } else if (x > 1) {
    r->amplitude90Hz = 1.24f;
    r->amplitude150Hz = 0.0f;
  } else {
    r->amplitude90Hz = float(double(x) / 0.8064516129032259);
    r->amplitude150Hz = 1.0f - x;
  }
  return true;
}

// Sizes the record for the group's leading non-zero values; new targets when the count changed.
int reallocTraffic(Traffic_Data* traffic, const float* values) {
  int k = 0;
  while (k < 8 && values[k] != 0.0f) ++k;
  // The groups for latitude, longitude and altitude each fill a different field, so the targets
  // must survive while the count stays the same. The first zero ends the list: 51.2, 51.3, 0, 52
  // counts as two targets.
  if (int(traffic->targets.size()) != k) {
    traffic->deleteTraffic();
    for (int i = 0; i < k; ++i) {
      TrafficElement e;
      e.icaoAddress = i;
      traffic->targets[uint32_t(i)] = e;
    }
  }
  return k;
}
}  // namespace

// ---- XPlanePositionStack

void XPlanePositionStack::hlp_push() {
  // Moves to the slot with the older position and empties it; the slot just left becomes the
  // previous position.
  index = (index + 1) % 2;
  lon[index] = lat[index] = 999;
}

void XPlanePositionStack::OnNewLongitude(double x) {
  // A repeated coordinate is no movement and must not push, or the previous position would be
  // lost. After a push the slot holds 999, so an unchanged second coordinate is still stored and
  // completes the new position.
  if (x == lon[index]) return;
  if (complete(index)) hlp_push();
  lon[index] = x;
}

void XPlanePositionStack::OnNewLatitude(double x) {
  if (x == lat[index]) return;
  if (complete(index)) hlp_push();
  lat[index] = x;
}

bool XPlanePositionStack::calculateHeading(double& out) const {
  // With two slots, the one not in use is the previous position. It is incomplete until the target
  // has moved once, and the current one is incomplete between its two coordinates; neither case
  // gives a bearing.
  const int other = (index + 1) % 2;
  if (!complete(index) || !complete(other)) return false;
  out = calcBearing2(ChartPosition(lon[other], lat[other]), ChartPosition(lon[index], lat[index]));
  return true;
}

// ---- XPlaneSensor

std::vector<ISensorData::Type> XPlaneSensor::supportedTypes() {
  using T = ISensorData::Type;
  // The constructor creates records for exactly these numbers. 14 is not among them, so its slot
  // stays empty and getData gives null for it.
  return {T(0), T(1), T(2), T(3), T(4), T(5), T(6), T(7), T(8),
          T(9), T(11), T(10), T(12), T(13), T(15), T(16), T(17)};
}

XPlaneSensor::XPlaneSensor(SensorManager* m, WarningLevel level, int port,
                           std::function<void(const std::wstring&)> box)
    : manager(m),
      warningLevel(level),
      messageBox(std::move(box)),
      receiveBuffer(RECEIVE_BUFFER_SIZE),
      trafficTracks(8, GaussianMean(2.0, true)) {
  // Simulators often run on another computer: all interfaces.
  socket = CreateIpv4UDPSocket(true);
  // A failed bind is logged and construction goes on, so the records below exist in either case.
  // The manager may be null here.
  if (socket != nullptr && BindSocket(socket, port) != 0 && manager) {
    manager->log("XPlane: port " + std::to_string(port) + " cannot be bound.");
  }
  // The record's class must match its type, because rec() casts without a check.
  for (ISensorData::Type t : supportedTypes()) {
    if (t == ISensorData::LOCALIZER_DATA || t == ISensorData::GLIDESLOPE_DATA) {
      records[size_t(t)] = std::make_unique<LocGs_Data>(t == ISensorData::LOCALIZER_DATA);
    } else {
      records[size_t(t)] = createSensorDataFactory(t)->Create();
    }
  }
  GPS_Data* gps = rec<GPS_Data>(ISensorData::GPS_DATA);
  gps->fixQuality = 1;
  gps->satellites = 99;
  gps->fixType = 3;
  // The square root of hdop squared plus vdop squared, with both at 1.0: change the three
  // together.
  gps->pdop = 1.4142135623730951;
  gps->hdop = 1.0;
  gps->vdop = 1.0;
  gps->status = 1;
  // No time until the simulator sent one: the UTC field falls back to the system clock. The
  // simulator never sends a date: whoever needs one takes the system clock's, as for the time.
  gps->timeAvailable = 0;
  gps->dateAvailable = 0;
  // A position, speed or track only once the simulator sent it (rows 20, 3 and 17): the rows
  // that renew the fix without a position must not offer the record's blank (-1, -1).
  gps->positionAvailable = gps->altitudeAvailable = 0;
  gps->speedAvailable = gps->groundTrackAvailable = 0;
  gps->dilutionOfPrecisionAvailable = 1;
  gps->magneticVariationAvailable = 0;
  rec<Pressure_Data>(ISensorData::OUTSIDE_PRESSURE_DATA)->inside = false;
  rec<Temperature_Data>(ISensorData::OUTSIDE_TEMPERATURE_DATA)->inside = false;
  // Traffic leaves by its own, longer time.
  for (ISensorData::Type t : supportedTypes())
    if (t != ISensorData::TRAFFIC_DATA) expiry.watch(*records[size_t(t)]);
}

XPlaneSensor::~XPlaneSensor() {
  if (socket) CloseSocket(socket);
}

bool XPlaneSensor::Update() {
  if (!messageShown) {
    // Set before the box is shown, so that an update arriving while it is open does not show
    // another.
    messageShown = true;
    if (messageBox) {
      messageBox(
          L"XPlane Sensor Interface is in use.\nThe visualizations do NOT represent the actual "
          L"situation.");
    }
  }
  // The flags describe this update alone, so they are cleared before any datagram is handled.
  updated.fill(false);
  // Read once: the datagrams handled in one update share the same stamp and sample time.
  const uint32_t t = readingStamp(getMilliSecs());
  const double s = getSecs();
  const int got = senders.receive(socket, receiveBuffer.data(), int(receiveBuffer.size()),
                                  [&](const char* d, int n) { handleDatagram(d, n, t, s); });
  // Targets of a simulator that stopped sending them leave as a GDL90 receiver's do.
  if (!simulated.targets.empty() && s - lastTrafficTime > Traffic_Data::KEEP_SECS) {
    simulated.deleteTraffic();
    rec<Traffic_Data>(ISensorData::TRAFFIC_DATA)->deleteTraffic();
    // Set directly and not through mark(): the removal is a change to report but no new sample,
    // and mark() would renew the expiry.
    updated[ISensorData::TRAFFIC_DATA] = true;
  }
  // Runs after receiving, so that rows which arrived in this update count as fresh.
  expiry.expire(s);
  // The position rows stopped while others go on: the fix keeps no position of the past.
  if (!expiry.isFresh(ISensorData::POSITION_DATA, s)) {
    GPS_Data* gps = rec<GPS_Data>(ISensorData::GPS_DATA);
    gps->positionAvailable = gps->altitudeAvailable = 0;
  }
  return got > 0;
}

bool XPlaneSensor::handleDatagram(const char* data, int length, uint32_t t, double s) {
  // Lengths such as 41 (one row) or 77 (two rows) pass; 5 bytes or a cut row refuse the datagram
  // as a whole. The header's content is not looked at.
  if (data == nullptr || length <= HEADER || (length - HEADER) % ROW != 0) return false;
  // mark() renews the expiry with this time, so it must be set before the first row is handled.
  sampleSecs = s;
  bool traffic = false;
  for (int at = HEADER; at + ROW <= length; at += ROW) {
    int32_t group;
    float v[8];
    // Rows start at odd offsets (5, 41, ...), so the values are copied out and not read through a
    // cast pointer. The bytes are taken in the host's order.
    std::memcpy(&group, data + at, 4);
    std::memcpy(v, data + at + 4, 32);
    handleGroup(group, v, t, s);
    traffic = traffic || (group >= 22 && group <= 24);
  }
  // After the whole datagram, so that the own position of the same frame is known whatever
  // the order of its groups.
  if (traffic) publishTraffic();
  return true;
}

void XPlaneSensor::handleGroup(int group, const float* v, uint32_t t, double s) {
  using T = ISensorData;
  GPS_Data* gps = rec<GPS_Data>(T::GPS_DATA);
  switch (group) {
    case 1: {
      const float h = v[5];
      // NaN or an hour beyond the day is no time (and no integer either).
      if (!(h >= 0.0f && h < 24.0f)) {
        gps->timeAvailable = 0;
        mark(T::GPS_DATA);
        break;
      }
      // The fraction is carried down from unit to unit: 13.53125 hours gives 31.875 minutes, then
      // 52.5 seconds, then 500 ms, so 13:31:52.500.
      const float minutes = (h - std::floor(h)) * 60.0f;
      const float seconds = (minutes - std::floor(minutes)) * 60.0f;
      const float millis = (seconds - std::floor(seconds)) * 1000.0f;
      gps->hour = int32_t(h);
      gps->minute = int32_t(minutes);
      gps->second = int32_t(seconds);
      gps->millisecond = int32_t(millis);
      gps->timeAvailable = 1;
      gps->timeStamp = t;
      mark(T::GPS_DATA);
      break;
    }
    // Speeds are stored even when out of range; getWarning judges the single records, while the
    // GPS record needs its own availability flag because it holds other fields too.
    case 3:
      rec<AirSpeed_Data>(T::AIRSPEED_DATA)->airSpeed = v[0];
      rec<AirSpeed_Data>(T::AIRSPEED_DATA)->timeStamp = t;
      gps->groundSpeed = v[3];
      // A field the simulator fills with 1e30 (or NaN) is no speed, and the rest of the fix stays.
      gps->speedAvailable = limits::GROUND_SPEED_KT.holds(v[3]);
      gps->timeStamp = t;
      rec<GroundSpeed_Data>(T::GROUNDSPEED_DATA)->groundSpeed = v[3];
      rec<GroundSpeed_Data>(T::GROUNDSPEED_DATA)->timeStamp = t;
      mark(T::AIRSPEED_DATA);
      mark(T::GPS_DATA);
      mark(T::GROUNDSPEED_DATA);
      break;
    case 6:
      for (auto type : {T::OUTSIDE_PRESSURE_DATA, T::INSIDE_PRESSURE_DATA}) {
        // Inches of mercury to hectopascals: 29.92 becomes about 1013.2.
        rec<Pressure_Data>(type)->pressure = double(v[0]) * INHG_TO_HPA;
        rec<Pressure_Data>(type)->timeStamp = t;
        mark(type);
      }
      for (auto type : {T::OUTSIDE_TEMPERATURE_DATA, T::INSIDE_TEMPERATURE_DATA}) {
        rec<Temperature_Data>(type)->temperature = v[2];
        rec<Temperature_Data>(type)->timeStamp = t;
        mark(type);
      }
      break;
    case 16: {
      // A rate no aircraft turns at stays out of the mean and stands as no reading.
      const double rate = double(v[2]) * RAD2DEG;
      // A refused rate is written raw instead of the mean, since the mean of the earlier samples
      // would look like a valid reading. For scale, 0.05236 rad/s is about 3 degrees per second.
      if (limits::TURN_RATE_DPS.holds(rate)) turnRateSamples.add(rate, s);
      rec<TurnRate_Data>(T::TURNRATE_DATA)->turnRate =
          limits::TURN_RATE_DPS.holds(rate) ? turnRateSamples.mean() : rate;
      rec<TurnRate_Data>(T::TURNRATE_DATA)->timeStamp = t;
      // Assigned on each row, so the next finite rate lifts the mark again.
      unsound[T::TURNRATE_DATA] = !std::isfinite(v[2]);
      mark(T::TURNRATE_DATA);
      break;
    }
    case 17: {
      // The same angle serves as ground track and as heading.
      gps->groundTrack = v[2];
      gps->groundTrackAvailable = limits::HEADING_DEG.holds(v[2]);
      gps->timeStamp = t;
      rec<Heading_Data>(T::HEADING_DATA)->heading = v[2];
      rec<Heading_Data>(T::HEADING_DATA)->timeStamp = t;
      Attitude_Data* a = rec<Attitude_Data>(T::ATTITUDE_DATA);
      a->m = Attitude_Data::fromAngles(v[2], -double(v[0]), -double(v[1]));
      a->timeStamp = t;
      // Tests the angles as received, because the finished matrix no longer shows that one was
      // unusable.
      unsound[T::ATTITUDE_DATA] = !(sensordata::withinAngle(v[0]) &&
                                    sensordata::withinAngle(v[1]) && sensordata::withinAngle(v[2]));
      mark(T::GPS_DATA);
      mark(T::ATTITUDE_DATA);
      mark(T::HEADING_DATA);
      break;
    }
    case 18: {
      // The slip angle becomes a sideways acceleration through its tangent: 5 degrees gives about
      // -0.86 m/s². The vertical part is fixed at one g and not taken from the row.
      Acceleration_Data* acc = rec<Acceleration_Data>(T::ACCELERATION_DATA);
      // Beyond the slip bound (or 1e30) the tangent is any number: no slip at all.
      acc->x = limits::SLIP_DEG.holds(v[7])
                   ? std::tan(double(v[7]) / RAD2DEG) * -limits::GRAVITY_MPS2
                   : NAN;
      acc->y = -limits::GRAVITY_MPS2;
      acc->z = 0.0;
      mark(T::ACCELERATION_DATA);
      break;
    }
    case 20: {
      gps->latitude = v[0];
      gps->longitude = v[1];
      // Feet to metres: 1000 becomes 304.8. The availability test below uses the converted value.
      gps->altitude = double(v[2]) * METRES_PER_FOOT;
      gps->positionAvailable =
          limits::LATITUDE_DEG.holds(v[0]) && limits::LONGITUDE_DEG.holds(v[1]);
      gps->altitudeAvailable = limits::ALTITUDE_M.holds(gps->altitude);
      gps->timeStamp = t;
      Position_Data* p = rec<Position_Data>(T::POSITION_DATA);
      p->longitude = v[1];
      p->latitude = v[0];
      p->timeStamp = t;
      rec<Altitude_Data>(T::ALTITUDE_DATA)->altitude = gps->altitude;
      rec<Altitude_Data>(T::ALTITUDE_DATA)->timeStamp = t;
      // Kept in feet, as the targets' altitudes are, for the comparison in isOwnAircraft. A fix
      // without a valid position and altitude must not filter out any target.
      own.known = gps->positionAvailable && gps->altitudeAvailable;
      own.latitude = v[0];
      own.longitude = v[1];
      own.altitudeFeet = v[2];
      mark(T::GPS_DATA);
      mark(T::POSITION_DATA);
      mark(T::ALTITUDE_DATA);
      break;
    }
    case 21:
      rec<VerticalSpeed_Data>(T::VERTICALSPEED_DATA)->verticalSpeed = v[4];
      rec<VerticalSpeed_Data>(T::VERTICALSPEED_DATA)->timeStamp = t;
      mark(T::VERTICALSPEED_DATA);
      break;
    case 22:
    case 23:
    case 24:
      handleTraffic(group, v, s);
      break;
    case 99:
      // An unusable deviation silences the signal and marks the type, so that getWarning gives
      // WRONG; localizer and glideslope are judged separately.
      unsound[T::LOCALIZER_DATA] = !setLocGs(rec<LocGs_Data>(T::LOCALIZER_DATA), v[5]);
      unsound[T::GLIDESLOPE_DATA] = !setLocGs(rec<LocGs_Data>(T::GLIDESLOPE_DATA), v[6]);
      mark(T::LOCALIZER_DATA);
      mark(T::GLIDESLOPE_DATA);
      break;
    // Rows of other groups are skipped without refusing the datagram.
    default:
      break;
  }
}

void XPlaneSensor::handleTraffic(int group, const float* v, double s) {
  const int k = reallocTraffic(&simulated, v);
  // Renewed even when the row lists no target; Update measures the traffic's age from here.
  lastTrafficTime = s;
  for (int i = 0; i < k; ++i) {
    TrafficElement& target = simulated.targets[uint32_t(i)];
    if (group == 24) {
      // Stored in whole feet but checked in metres: 10499.6 is rounded to 10500, which is checked
      // as 3200.4 m.
      const double alt = std::round(double(v[i]));
      target.altitude = limits::ALTITUDE_M.holds(alt * METRES_PER_FOOT) ? int32_t(alt)
                                                             : TrafficElement::invalidInt;
      continue;
    }
    if (group == 22) {
      target.latitude = v[i];
      trafficPositions[size_t(i)].OnNewLatitude(v[i]);
    } else {
      target.longitude = v[i];
      trafficPositions[size_t(i)].OnNewLongitude(v[i]);
    }
    double bearing;
    if (trafficPositions[size_t(i)].calculateHeading(bearing)) {
      // Latitude and longitude rows of one datagram carry the same time, and the mean ignores a
      // sample that close to the newest, so a target adds at most one bearing per datagram. Until
      // there is a bearing, the track is left as it was.
      trafficTracks[size_t(i)].add(bearing, s);
      target.track = float(trafficTracks[size_t(i)].mean());
    }
  }
  mark(ISensorData::TRAFFIC_DATA);
}

void XPlaneSensor::publishTraffic() {
  // In place: a datagram allocates nothing while the set of targets stays.
  auto& shown = rec<Traffic_Data>(ISensorData::TRAFFIC_DATA)->targets;
  // Targets that are gone from the private list leave first; erase returns the next iterator, so
  // the loop must not advance again.
  for (auto it = shown.begin(); it != shown.end();)
    it = simulated.targets.count(it->first) ? std::next(it) : shown.erase(it);
  for (const auto& entry : simulated.targets) {
    if (isOwnAircraft(entry.second)) {
      // The aircraft may have been shown before its position was recognised as the own one, so
      // skipping the copy would not be enough.
      shown.erase(entry.first);
    } else {
      shown[entry.first] = entry.second;
    }
  }
}

bool XPlaneSensor::isOwnAircraft(const TrafficElement& target) const {
  // The simulator lists its own aircraft (as aircraft 0) among the others, under address 0,
  // which no profile holds: only its position tells it apart.
  if (!own.known || !target.hasPosition() || target.altitude == TrafficElement::invalidInt)
    return false;
  // Both limits must hold: a target at the same place but 60 feet higher stays in the list.
  return std::fabs(target.altitude - own.altitudeFeet) <= OWN_AIRCRAFT_FEET &&
         calcDistance2(ChartPosition(own.longitude, own.latitude),
                       ChartPosition(target.longitude, target.latitude)) <= OWN_AIRCRAFT_METRES;
}

bool XPlaneSensor::lastTimeUpdated(ISensorData::Type type) {
  // The validity test comes first because the type is used as an array index.
  return ISensorData::isValidType(type) && updated[size_t(type)];
}

ISensorData* XPlaneSensor::getData(ISensorData::Type type) {
  return ISensorData::isValidType(type) ? records[size_t(type)].get() : nullptr;
}

bool XPlaneSensor::isDataTypeSupported(ISensorData::Type type) { return getData(type) != nullptr; }

std::vector<ISensorData::Type> XPlaneSensor::getSupportedDataTypes() { return supportedTypes(); }

ISensor::WarningLevel XPlaneSensor::getWarning(ISensorData::Type type) {
  if (!ISensorData::isValidType(type)) return WRONG;
  // Staleness comes before the value checks, because an old value may still lie within its range.
  // Only a fresh, usable value gets as far as the range check, which works with the level given at
  // construction.
  if (!expiry.isFresh(type, getSecs())) return WRONG;
  if (unsound[size_t(type)]) return WRONG;
  return rangeCheckedLevel(records[size_t(type)].get(), warningLevel);
}

std::string XPlaneSensor::getSensorDetails() {
  return "Receives sensor data from the XPlane flight simulator, " + senders.describe() + ".";
}

XPlaneSensorFactory::XPlaneSensorFactory(SensorManager* m,
                                         std::function<void(const std::wstring&)> box)
    : NoSetupGUISensorFactory(XPlaneSensor::supportedTypes(), "XPlane Flight Simulator"),
      manager(m),
      messageBox(std::move(box)) {}

std::unique_ptr<ISensor> XPlaneSensorFactory::Create() {
  return std::unique_ptr<ISensor>(new XPlaneSensor(manager, ISensor::GOOD, PORT, messageBox));
}
