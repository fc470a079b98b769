#include "gdl90/GDL90RecordMapper.h"

#include "AirData.h"
#include "UnitFactors.h"
#include "gdl90/GDL90Messages.h"
#include "Geodesy.h"
#include "Geoid.h"
#include "MathUtils.h"
#include "Matrix3x3.h"
#include "gdl90/TalosMessages.h"
#include "records/shared/ReadingLimits.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double FOOT = 0.3048;

template <class T>
const T* as(const IGDL90Message* m) {
  return static_cast<const T*>(m);
}

int32_t roundedOr(bool valid, double v) {
  return valid ? roundHalfAwayFromZero<int32_t>(v) : TrafficElement::invalidInt;
}

double blend(double newer, double previous) { return 0.3 * newer + 0.7 * previous; }

// The AHRS fields hold up to ±3,276.7°: only a heading a source may send is one.
bool compassHeading(double degrees) { return limits::HEADING_DEG.holds(degrees); }

}  // namespace

const double GDL90RecordMapper::packetTimeout[IGDL90Message::UNKNOWN] = {
    2, 20, 3.25, 3.25, 20, 1, 20, 2, 1, 20, 3, 3, 3.5, 3, 3, 3, 3, 3, 3, 3.5};

bool GDL90ExpFilter::add(double x, double t) {
  if (!initialised) {
    value = x;
    time = t;
    initialised = true;
    return true;
  }
  if (t - time <= MIN_STEP) return false;
  const double a = std::exp(-(t - time) * k);
  value = x * (1 - a) + value * a;
  time = t;
  return true;
}

std::unique_ptr<ISensorData> GDL90RecordMapper::noReading(ISensorData::Type t) {
  using T = ISensorData;
  switch (t) {
    case T::GPS_DATA:
      return std::make_unique<GPS_Data>();
    case T::ATTITUDE_DATA:
      return std::make_unique<Attitude_Data>();
    case T::HEADING_DATA:
      return std::make_unique<Heading_Data>();
    case T::ACCELERATION_DATA:
      return std::make_unique<Acceleration_Data>();
    case T::POSITION_DATA:
      return std::make_unique<Position_Data>();
    case T::ALTITUDE_DATA:
      return std::make_unique<Altitude_Data>();
    case T::GROUNDSPEED_DATA:
      return std::make_unique<GroundSpeed_Data>();
    case T::VERTICALSPEED_DATA:
      return std::make_unique<VerticalSpeed_Data>();
    case T::TURNRATE_DATA:
      return std::make_unique<TurnRate_Data>();
    case T::AIRSPEED_DATA:
      return std::make_unique<AirSpeed_Data>();
    case T::INSIDE_PRESSURE_DATA:
      return std::make_unique<Pressure_Data>(Pressure_Data::NO_READING, true, 0);
    case T::OUTSIDE_PRESSURE_DATA:
      return std::make_unique<Pressure_Data>(Pressure_Data::NO_READING, false, 0);
    case T::OUTSIDE_TEMPERATURE_DATA:
      return std::make_unique<Temperature_Data>(Temperature_Data::NO_READING, false, 0);
    case T::TRAFFIC_DATA:
      return std::make_unique<Traffic_Data>();
    case T::UAT_UPLINK_DATA:
      return std::make_unique<UATUplink_Data>();
    case T::ANGLE_OF_ATTACK_DATA:
      return std::make_unique<AngleOfAttack_Data>();
    case T::EXTENDED_HEADING_DATA:
      return std::make_unique<ExtendedHeading_Data>();
    default:
      return nullptr;
  }
}

GDL90RecordMapper::GDL90RecordMapper(GDL90Flavor flavor) : flavor(flavor) {
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) records[t] = noReading(ISensorData::Type(t));
  warnings.fill(ISensor::WRONG);
  // Traffic ages by target; the uplinks live one update.
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
    if (records[t] && t != ISensorData::TRAFFIC_DATA && t != ISensorData::UAT_UPLINK_DATA)
      expiry.watch(*records[t]);
  }
}

uint32_t GDL90RecordMapper::trafficKey(unsigned addressType, uint32_t address) {
  return uint32_t(addressType) << 24 | (address & 0xFFFFFFu);
}

double GDL90RecordMapper::wrappedBlend(double a, double b) {
  a = std::fmod(a, 360.0);
  while (b > a + 180.0) b -= 360.0;
  while (b < a - 180.0) b += 360.0;
  double r = blend(a, b);
  while (r > 180.0) r -= 360.0;
  while (r < -180.0) r += 360.0;
  return r;
}

ISensorData* GDL90RecordMapper::record(ISensorData::Type type) const {
  return ISensorData::isValidType(type) ? records[type].get() : nullptr;
}

bool GDL90RecordMapper::updated(ISensorData::Type type) const {
  return ISensorData::isValidType(type) && updatedFlags[type];
}

ISensor::WarningLevel GDL90RecordMapper::warning(ISensorData::Type type) const {
  return ISensorData::isValidType(type) ? ISensor::WarningLevel(warnings[type]) : ISensor::WRONG;
}

void GDL90RecordMapper::mark(ISensorData::Type t) {
  updatedFlags[t] = true;
  warnings[t] = ISensor::GOOD;
  expiry.renew(t, updateTime);
}

void GDL90RecordMapper::age(ISensorData::Type t) {
  // The turn rate and the vertical speed are written only now and then while their sources
  // last (once a second from the heading, on a change of pressure): they expire by time.
  if (t == ISensorData::TURNRATE_DATA || t == ISensorData::VERTICALSPEED_DATA) {
    if (warnings[t] != ISensor::WRONG) warnings[t] = ISensor::MAYBE_WRONG;
    return;
  }
  clearReading(t);
}

void GDL90RecordMapper::clearReading(ISensorData::Type t) {
  warnings[t] = ISensor::WRONG;
  expiry.clear(t);
}

void GDL90RecordMapper::expireReadings(double now) {
  const ReadingExpiry::Types cleared = expiry.expire(now);
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
    if (cleared[size_t(t)]) warnings[t] = ISensor::WRONG;
}

void GDL90RecordMapper::beginUpdate() {
  updatedFlags.fill(false);
  static_cast<UATUplink_Data*>(records[ISensorData::UAT_UPLINK_DATA].get())->deletePackages();
}

const IGDL90Message* GDL90RecordMapper::getMsgIfValid(unsigned type, double now) const {
  if (type >= IGDL90Message::UNKNOWN || !latest[type]) return nullptr;
  return now - latestTimes[type] < packetTimeout[type] ? latest[type].get() : nullptr;
}

void GDL90RecordMapper::processMessage(std::unique_ptr<IGDL90Message> message, double now) {
  if (!message) return;
  const IGDL90Message::Type type = message->getType();
  if (type >= IGDL90Message::UNKNOWN) return;
  if (type == IGDL90Message::TRAFFIC) {
    processTraffic(*as<TrafficGDL90Message>(message.get()), now);
    return;
  }
  if (type == IGDL90Message::UAT_UPLINK) {
    auto* uplink = static_cast<UATUplinkGDL90Message*>(message.get());
    static_cast<UATUplink_Data*>(records[ISensorData::UAT_UPLINK_DATA].get())
        ->packages.push_back(std::move(uplink->payload));
    warnings[ISensorData::UAT_UPLINK_DATA] = ISensor::GOOD;
    updatedFlags[ISensorData::UAT_UPLINK_DATA] = true;
    return;
  }
  if (!message->isValidMsg()) {
    // A device that marks its values invalid (or sends ones no aircraft has) measures nothing
    // now: its last message of the kind no longer stands for it, nor does a track or heading
    // taken from it.
    if (message->isTimeStampAvail()) {
      latest[type].reset();
      markedInvalid[type] = true;
      for (ExpiringAngle* angle : {&groundTrack, &trueHeading, &magneticHeading})
        angle->endIfFrom(type);
    }
    return;
  }
  if (!message->isTimeStampAvail()) {
    latest[type] = std::move(message);
    latestTimes[type] = now;
    return;
  }
  storeTalos(std::move(message), now);
}

void GDL90RecordMapper::processTraffic(const TrafficGDL90Message& m, double now) {
  const uint32_t key = trafficKey(m.addressType, m.address);
  auto& targets = static_cast<Traffic_Data*>(records[ISensorData::TRAFFIC_DATA].get())->targets;
  if (!targets.count(key) && targets.size() >= MAX_TRAFFIC) {
    // Bounded memory whatever the sender: the target unreported for longest makes room.
    auto oldest = std::min_element(trafficLastSeen.begin(), trafficLastSeen.end(),
                                   [](const auto& a, const auto& b) { return a.second < b.second; });
    if (oldest != trafficLastSeen.end()) {
      targets.erase(oldest->first);
      trafficLastSeen.erase(oldest);
    }
  }
  trafficLastSeen[key] = now;
  TrafficElement& e = targets[key];
  e.icaoAddress = int32_t(m.address & 0xFFFFFFu);
  if (m.posAvail) {
    e.longitude = Angle0to360(m.longitude);
    e.latitude = Latitudinize(m.latitude);
  } else {
    e.longitude = TrafficElement::NO_POSITION;
    e.latitude = TrafficElement::NO_POSITION;
  }
  e.altitude = roundedOr(m.altitudeValid, m.pressureAltitude / FOOT);
  e.velocity = roundedOr(m.velocityAvailable, m.velocity);
  e.climbRate = roundedOr(m.verticalSpeedAvailable, 60.0 * m.verticalSpeed / FOOT);
  e.squawk = 0;
  const int nacp = m.navigationAccuracyCategoryPosition;
  e.capabilityIndex = (nacp >= 13 && nacp <= 15) ? nacp - 5 : 100000;
  // A report whose direction field is marked not valid carries a 0 there: the target has no
  // track, which the maps draw unturned rather than pointing north.
  e.track = (m.miscId != 0 && std::isfinite(m.track)) ? float(m.track)
                                                      : float(TrafficElement::NO_POSITION);
  e.name = m.callSign;
  warnings[ISensorData::TRAFFIC_DATA] = ISensor::GOOD;
  updatedFlags[ISensorData::TRAFFIC_DATA] = true;
}

void GDL90RecordMapper::ageTraffic(double now) {
  auto& targets = static_cast<Traffic_Data*>(records[ISensorData::TRAFFIC_DATA].get())->targets;
  for (auto it = trafficLastSeen.begin(); it != trafficLastSeen.end();) {
    if (now - it->second > Traffic_Data::KEEP_SECS) {
      targets.erase(it->first);
      it = trafficLastSeen.erase(it);
    } else {
      ++it;
    }
  }
}

void GDL90RecordMapper::storeTalos(std::unique_ptr<IGDL90Message> m, double now) {
  const IGDL90Message::Type type = m->getType();
  const IGDL90Message* prev = latest[type].get();
  const double prevAge = now - latestTimes[type];
  // A device time not past the stored one's is a repeat or out of order while the stored one is
  // young. Past half its freshness limit the message is taken whatever its device time: a unit
  // whose clock stalled or that sends none still measures, and its values must not go.
  if (prev && prevAge < packetTimeout[type] / 2 &&
      !(m->getTimeStampIfAvail() > prev->getTimeStampIfAvail()))
    return;
  markedInvalid[type] = false;
  // A stored message past its freshness limit is replaced, never blended: nothing stale is
  // carried into a new value.
  if (prev && prevAge < packetTimeout[type]) {
    switch (type) {
      case IGDL90Message::TALOS_PRESSURE: {
        auto* n = static_cast<TalosPressureMessage*>(m.get());
        auto* p = as<TalosPressureMessage>(prev);
        n->staticPressure = float(blend(n->staticPressure, p->staticPressure));
        n->pitotPressure = float(blend(n->pitotPressure, p->pitotPressure));
        n->airspeed = float(blend(n->airspeed, p->airspeed));
        break;
      }
      case IGDL90Message::TALOS_GYRO: {
        auto* n = static_cast<TalosGyroMessage*>(m.get());
        auto* p = as<TalosGyroMessage>(prev);
        n->gyroX = float(blend(n->gyroX, p->gyroX));
        n->gyroY = float(blend(n->gyroY, p->gyroY));
        n->gyroZ = float(blend(n->gyroZ, p->gyroZ));
        break;
      }
      case IGDL90Message::TALOS_ACC: {
        auto* n = static_cast<TalosAccMessage*>(m.get());
        auto* p = as<TalosAccMessage>(prev);
        n->accX = float(blend(n->accX, p->accX));
        n->accY = float(blend(n->accY, p->accY));
        n->accZ = float(blend(n->accZ, p->accZ));
        break;
      }
      case IGDL90Message::TALOS_TEMPERATURE: {
        auto* n = static_cast<TalosTemperatureMessage*>(m.get());
        n->temperature = float(blend(n->temperature, as<TalosTemperatureMessage>(prev)->temperature));
        break;
      }
      case IGDL90Message::TALOS_AOA: {
        auto* n = static_cast<TalosAoAMessage*>(m.get());
        auto* p = as<TalosAoAMessage>(prev);
        n->AoA = float(wrappedBlend(n->AoA, p->AoA));
        n->cleanAoA = float(wrappedBlend(n->cleanAoA, p->cleanAoA));
        n->dirtyAoA = float(wrappedBlend(n->dirtyAoA, p->dirtyAoA));
        break;
      }
      case IGDL90Message::TALOS_ATTITUDE: {
        auto* n = static_cast<TalosAttitudeMessage*>(m.get());
        auto* p = as<TalosAttitudeMessage>(prev);
        auto rad = [](float a, float b) {
          return float(wrappedBlend(a * RAD2DEG, b * RAD2DEG) / RAD2DEG);
        };
        n->roll = rad(n->roll, p->roll);
        n->pitch = rad(n->pitch, p->pitch);
        n->yaw = rad(n->yaw, p->yaw);
        break;
      }
      case IGDL90Message::TALOS_COMPASS: {
        auto* n = static_cast<TalosCompassMessage*>(m.get());
        auto* p = as<TalosCompassMessage>(prev);
        n->heading = float(Angle0to360(wrappedBlend(n->heading, p->heading)));
        n->trueHeading = float(Angle0to360(wrappedBlend(n->trueHeading, p->trueHeading)));
        break;
      }
      default:
        break;  // GPS fixes are not blended
    }
  }
  latest[type] = std::move(m);
  latestTimes[type] = now;
}

void GDL90RecordMapper::updateDataExceptTrafficAndUAT(double now, uint32_t ms) {
  using T = ISensorData;
  using M = IGDL90Message;
  updateTime = now;
  auto fresh = [&](M::Type t) { return getMsgIfValid(t, now); };
  const auto* ffid = as<FFIdMessage>(fresh(M::FFID));
  const auto* tGps = as<TalosGPSMessage>(fresh(M::TALOS_GPS));
  const auto* tAtt = as<TalosAttitudeMessage>(fresh(M::TALOS_ATTITUDE));
  const auto* tCompass = as<TalosCompassMessage>(fresh(M::TALOS_COMPASS));
  const auto* tAcc = as<TalosAccMessage>(fresh(M::TALOS_ACC));
  const auto* tGyro = as<TalosGyroMessage>(fresh(M::TALOS_GYRO));
  const auto* tPress = as<TalosPressureMessage>(fresh(M::TALOS_PRESSURE));
  const auto* tTemp = as<TalosTemperatureMessage>(fresh(M::TALOS_TEMPERATURE));
  const auto* tAoA = as<TalosAoAMessage>(fresh(M::TALOS_AOA));
  const auto* sAhrs = as<StratuxAHRSMessage>(fresh(M::STRATUX_AHRS));
  const auto* fAhrs = as<FFAHRSMessage>(fresh(M::FFAHRS));
  const auto* lAoA = as<LevilAoAMessage>(fresh(M::LEVIL_AOA));
  const auto* lGps = as<LevilGPSStatus>(fresh(M::LEVIL_GPS_STATUS));
  const auto* geoAlt = as<OwnShipGeoAltGDL90Message>(fresh(M::OWNSHIP_GEO_ALT));
  const auto* own =
      flavor == GDL90Flavor::Talos ? nullptr : as<OwnShipGDL90Message>(fresh(M::OWNSHIP));
  const bool talosFix = tGps && tGps->isValidMsg() && tGps->hasFix;

  // 1. Device name.
  if (ffid) detailsText = ffid->deviceLongName;

  // 2. GNSS fix of a Talos device.
  auto& gps = *static_cast<GPS_Data*>(records[T::GPS_DATA].get());
  if (tGps && tGps->isValidMsg()) {
    gps.latitude = tGps->latitude;
    gps.longitude = tGps->longitude;
    gps.altitude = tGps->altitude;
    gps.groundSpeed = tGps->groundspeed / MPS_PER_KNOT;
    gps.groundTrack = tGps->groundtrack;
    gps.satellites = tGps->numberOfSatellites;
    gps.hour = tGps->hours;
    gps.minute = tGps->minutes;
    gps.second = tGps->seconds;
    gps.millisecond = int32_t(tGps->milliseconds);
    const int fix = tGps->hasFix ? 1 : 0;
    gps.fixQuality = gps.status = fix;
    gps.positionAvailable = gps.altitudeAvailable = gps.speedAvailable = gps.groundTrackAvailable =
        uint8_t(fix);
    gps.fixType = 3;
    gps.pdop = gps.hdop = gps.vdop = 0;
    gps.day = 0;
    gps.timeAvailable = tGps->timeValid ? 1 : 0;
    gps.dilutionOfPrecisionAvailable = gps.magneticVariationAvailable = 0;
    gps.timeStamp = ms;
    mark(T::GPS_DATA);
  }

  // 3. Roll and pitch in the record's sense (positive roll lifts the right wing, positive
  // pitch lowers the nose); the AHRS messages send bank right and nose up as positive.
  double roll = 0, pitch = 0;
  bool attitudeValid = false;
  if (tAtt) {
    roll = tAtt->roll + rollTrim / RAD2DEG;
    pitch = tAtt->pitch + pitchTrim / RAD2DEG;
    attitudeValid = tAtt->isValidMsg();
  } else if (sAhrs) {
    roll = (rollTrim - sAhrs->roll) / RAD2DEG;
    pitch = (pitchTrim - sAhrs->pitch) / RAD2DEG;
    attitudeValid =
        sAhrs->rollValid && sAhrs->pitchValid && limits::attitudeHolds(sAhrs->roll, sAhrs->pitch);
  } else if (fAhrs) {
    roll = (rollTrim - fAhrs->roll) / RAD2DEG;
    pitch = (pitchTrim - fAhrs->pitch) / RAD2DEG;
    attitudeValid =
        fAhrs->rollValid && fAhrs->pitchValid && limits::attitudeHolds(fAhrs->roll, fAhrs->pitch);
  }

  // 4. Track and headings, each good only while the message that set it is fresh.
  auto take = [&](ExpiringAngle& angle, double value, M::Type from) {
    angle.set(value, latestTimes[from], from);
  };
  bool trueSet = false, magneticSet = false;
  if (talosFix) take(groundTrack, tGps->groundtrack, M::TALOS_GPS);
  if (tCompass && tCompass->isValidMsg()) {
    take(trueHeading, tCompass->trueHeading, M::TALOS_COMPASS);
    take(magneticHeading, tCompass->heading, M::TALOS_COMPASS);
    trueSet = magneticSet = true;
  } else if (sAhrs && sAhrs->headingValid && compassHeading(sAhrs->heading)) {
    take(trueHeading, sAhrs->heading, M::STRATUX_AHRS);
    trueSet = true;
  }
  if (fAhrs && fAhrs->headingValid && compassHeading(fAhrs->heading)) {
    if (fAhrs->isTrueHeading && !trueSet) {
      take(trueHeading, fAhrs->heading, M::FFAHRS);
      trueSet = true;
    } else if (!magneticSet) {
      take(magneticHeading, fAhrs->heading, M::FFAHRS);
      magneticSet = true;
    }
  }
  if (own) {
    if (own->miscId == 1 && !talosFix) take(groundTrack, own->track, M::OWNSHIP);
    if (own->miscId == 3 && !trueSet) take(trueHeading, own->track, M::OWNSHIP);
    if (own->miscId == 2 && !magneticSet) take(magneticHeading, own->track, M::OWNSHIP);
  }

  // 5. Yaw, attitude and heading records.
  int yawSource = 0;
  double yaw = 0;
  if (groundTrack.live(now)) {
    yawSource = 1;
    yaw = groundTrack.value;
  } else if (trueHeading.live(now)) {
    yawSource = 3;
    yaw = trueHeading.value;
  } else if (magneticHeading.live(now)) {
    yawSource = 2;
    yaw = magneticHeading.value;
  }
  // Only what the receiver sends: without roll and pitch there is no attitude, without a track
  // or heading no heading, never a level attitude or a track of 0 that would stand on the
  // instruments as measured. A silent link lets them go as every other reading.
  const int headingLevel = yawSource == 0 ? ISensor::WRONG
                           : yawSource == 2 ? ISensor::MAYBE_WRONG
                                            : ISensor::GOOD;
  if (attitudeValid) {
    auto& attitude = *static_cast<Attitude_Data*>(records[T::ATTITUDE_DATA].get());
    attitude.m = createYawMatrix(yaw / RAD2DEG) * createPitchMatrix(pitch) * createRollMatrix(roll);
    attitude.resetMode = Attitude_Data::NO_RESET;
    attitude.timeStamp = ms;
    mark(T::ATTITUDE_DATA);
    warnings[T::ATTITUDE_DATA] = headingLevel;
  } else {
    age(T::ATTITUDE_DATA);
  }
  if (yawSource != 0) {
    auto& heading = *static_cast<Heading_Data*>(records[T::HEADING_DATA].get());
    heading.heading = yaw;
    heading.timeStamp = ms;
    mark(T::HEADING_DATA);
    warnings[T::HEADING_DATA] = headingLevel;
  } else {
    age(T::HEADING_DATA);
  }

  // 6. Extended heading.
  const bool trueLive = trueHeading.live(now), magneticLive = magneticHeading.live(now);
  if (!trueLive && !magneticLive) {
    age(T::EXTENDED_HEADING_DATA);
  } else {
    auto& ext = *static_cast<ExtendedHeading_Data*>(records[T::EXTENDED_HEADING_DATA].get());
    ext.trueHeading = trueLive ? float(trueHeading.value) : NAN;
    ext.magneticHeading = magneticLive ? float(magneticHeading.value) : NAN;
    ext.timeStamp = ms;
    mark(T::EXTENDED_HEADING_DATA);
  }

  // 7. Acceleration, only as the receiver measures it: without a measurement there is no
  // reading, never a level 1 g that would show a centred slip ball and a load of 1.0.
  auto& acc = *static_cast<Acceleration_Data*>(records[T::ACCELERATION_DATA].get());
  if (tAcc && tAcc->isValidMsg()) {
    const double v[3] = {-tAcc->accY, tAcc->accZ, -tAcc->accX};
    for (int i = 0; i < 3; ++i) accelerationFilter[i].add(v[i], now);
    acc.x = accelerationFilter[0].value;
    acc.y = accelerationFilter[1].value;
    acc.z = accelerationFilter[2].value;
    acc.timeStamp = ms;
    mark(T::ACCELERATION_DATA);
  } else if (sAhrs && sAhrs->gLoadValid && sAhrs->slipSkidValid) {
    // The record holds what an accelerometer measures, -9.81 m/s² along Y in level flight (as
    // every other source gives it); the receiver's G-load is +1 g there.
    acc.x = sAhrs->slipSkid;
    acc.y = -sAhrs->gLoad;
    acc.z = 0;
    acc.timeStamp = ms;
    mark(T::ACCELERATION_DATA);
  } else {
    age(T::ACCELERATION_DATA);
  }

  // 8. Turn rate.
  bool headingRateNew = false;
  if (yawSource == 0) {
    // The heading history ends with the heading: a rate from before a gap is none.
    lastHeadingTime = NAN;
    headingRateFilter.initialised = false;
  } else {
    if (std::isnan(lastHeadingTime)) {
      lastHeading = yaw;
      lastHeadingTime = now;
    } else if (now - lastHeadingTime > 1.0) {
      const double rate = Angle180(yaw - lastHeading) / (now - lastHeadingTime);
      lastHeading = yaw;
      lastHeadingTime = now;
      headingRateNew = headingRateFilter.add(rate, now);
    }
  }
  auto& turn = *static_cast<TurnRate_Data*>(records[T::TURNRATE_DATA].get());
  bool turnSet = true;
  if (tGyro && tGyro->isValidMsg()) {
    gyroRateFilter.add(-tGyro->gyroZ * RAD2DEG, now);
    turn.turnRate = gyroRateFilter.value;
  } else if (sAhrs && sAhrs->yawRateValid) {
    turn.turnRate = sAhrs->yawRate;
  } else if (headingRateNew) {
    turn.turnRate = headingRateFilter.value;
  } else {
    turnSet = false;
  }
  // The rate ends with what it is drawn from: a gyro or AHRS rate that is no longer fresh or
  // marked invalid, and a heading that went, end it at once. Only a heading that still lives
  // keeps it between its once-a-second rates.
  if (turnSet) {
    turn.timeStamp = ms;
    mark(T::TURNRATE_DATA);
  } else if (!headingRateFilter.initialised) {
    clearReading(T::TURNRATE_DATA);
  } else {
    age(T::TURNRATE_DATA);
  }

  // 9. Airspeed.
  auto& airspeed = *static_cast<AirSpeed_Data*>(records[T::AIRSPEED_DATA].get());
  bool airspeedSet = true;
  if (tPress && tPress->isValidMsg()) {
    airspeed.airSpeed = tPress->airspeed / MPS_PER_KNOT;
  } else if (sAhrs && sAhrs->indicatedAirspeedValid) {
    airspeed.airSpeed = sAhrs->indicatedAirspeed;
  } else if (fAhrs && fAhrs->indicatedAirspeedValid) {
    airspeed.airSpeed = fAhrs->indicatedAirspeed;
  } else if (fAhrs && fAhrs->trueAirspeedValid) {
    airspeed.airSpeed = fAhrs->trueAirspeed;
  } else {
    airspeedSet = false;
  }
  if (airspeedSet) {
    airspeed.timeStamp = ms;
    mark(T::AIRSPEED_DATA);
  } else {
    age(T::AIRSPEED_DATA);
  }

  // 10. Vertical speed and pressures.
  auto& vs = *static_cast<VerticalSpeed_Data*>(records[T::VERTICALSPEED_DATA].get());
  auto& inside = *static_cast<Pressure_Data*>(records[T::INSIDE_PRESSURE_DATA].get());
  auto& outside = *static_cast<Pressure_Data*>(records[T::OUTSIDE_PRESSURE_DATA].get());
  bool vsSet = false, insideSet = false, outsideSet = false;
  if (tPress && tPress->isValidMsg()) {
    const double p = tPress->staticPressure;
    if (lastStaticPressure <= 1e-8) {
      lastStaticPressure = p;
      lastStaticPressureTime = now;
    } else if (p != lastStaticPressure && now > lastStaticPressureTime) {
      const double rate = (calcAltitudeFromPressure(p, 1013.25) -
                           calcAltitudeFromPressure(lastStaticPressure, 1013.25)) /
                          (now - lastStaticPressureTime);
      verticalSpeedFilter.add(rate, now);
      vs.verticalSpeed = verticalSpeedFilter.value;
      vsSet = true;
      lastStaticPressure = p;
      lastStaticPressureTime = now;
    }
    outside.pressure = p;
    outside.timeStamp = ms;
    outsideSet = true;
  }
  if (sAhrs) {
    if (!vsSet && sAhrs->verticalSpeedValid) {
      vs.verticalSpeed = sAhrs->verticalSpeed;
      vsSet = true;
    }
    // The field starts at -5,000 ft: below the altitude bound it is no aircraft's pressure
    // altitude, and as a pressure it would shift every traffic altitude by thousands of feet.
    if (sAhrs->pressureAltitudeValid && limits::ALTITUDE_M.holds(sAhrs->pressureAltitude)) {
      inside.pressure = calcPressureFromAltitude(sAhrs->pressureAltitude, 1013.25);
      insideSet = true;
    }
  }

  // 11. Altitude above mean sea level from the geometric altitude.
  auto& altitude = *static_cast<Altitude_Data*>(records[T::ALTITUDE_DATA].get());
  bool altitudeSet = false;
  int altitudeLevel = ISensor::GOOD;
  if (geoAlt && !(flavor == GDL90Flavor::Levil &&
                  std::fabs(geoAlt->altitude - LEVIL_NO_ALTITUDE) <= 0.1)) {
    const bool isMSL = altitudeInterpretation == MSL ||
                       (altitudeInterpretation == AUTO && ffid && ffid->isOwnShipMSLAltitude);
    double h = geoAlt->altitude;
    if (!isMSL) {
      const auto* ownPos = as<OwnShipGDL90Message>(fresh(M::OWNSHIP));
      if (ownPos && ownPos->posAvail && std::fabs(ownPos->latitude) <= 90.0 &&
          std::isfinite(ownPos->longitude)) {
        h = calcMSLFromWGS84Ellipsoid(h, ownPos->longitude, ownPos->latitude);
      } else {
        // Without a position (or with one beyond the pole) the geoid is unknown: the height
        // above the ellipsoid, up to about 100 m off, is shown flagged.
        altitudeLevel = ISensor::MAYBE_WRONG;
      }
    }
    altitude.altitude = h;
    altitude.timeStamp = ms;
    altitudeSet = true;
  }
  if (altitudeSet) {
    mark(T::ALTITUDE_DATA);
    warnings[T::ALTITUDE_DATA] = altitudeLevel;
  } else {
    age(T::ALTITUDE_DATA);
  }

  // 12. Outside temperature.
  auto& temperature = *static_cast<Temperature_Data*>(records[T::OUTSIDE_TEMPERATURE_DATA].get());
  const bool levilTemperature = lAoA && lAoA->outsideTempValid;
  if (tTemp || levilTemperature) {
    temperature.temperature = tTemp ? tTemp->temperature : (lAoA->outsideTemp - 32.0) / 1.8;
    temperature.timeStamp = ms;
    mark(T::OUTSIDE_TEMPERATURE_DATA);
  } else {
    age(T::OUTSIDE_TEMPERATURE_DATA);
  }

  // 13. Angle of attack.
  auto& aoa = *static_cast<AngleOfAttack_Data*>(records[T::ANGLE_OF_ATTACK_DATA].get());
  bool aoaSet = false;
  if (tAoA && tAoA->isValidMsg()) {
    aoa.angle = tAoA->AoA;
    aoa.unit = AngleOfAttack_Data::DEGREES;
    const float c = tAoA->cleanAoA, d = tAoA->dirtyAoA;
    aoa.maxAngle = (c >= 0 && d >= 0) ? std::min(c, d) : c >= 0 ? c : d >= 0 ? d : 17.0f;
    aoaSet = true;
  }
  if (lAoA && lAoA->aoaValid) {
    aoa.angle = lAoA->aoa;
    aoa.maxAngle = 1.0f;
    aoa.unit = AngleOfAttack_Data::PARTS;
    aoaSet = true;
  }
  if (aoaSet) {
    aoa.timeStamp = ms;
    mark(T::ANGLE_OF_ATTACK_DATA);
  } else {
    age(T::ANGLE_OF_ATTACK_DATA);
  }

  // 14. Position, ground speed and the rest from the ownship report.
  auto& position = *static_cast<Position_Data*>(records[T::POSITION_DATA].get());
  auto& groundSpeed = *static_cast<GroundSpeed_Data*>(records[T::GROUNDSPEED_DATA].get());
  bool positionSet = false, groundSpeedSet = false;
  if (talosFix) {
    position.longitude = Angle0to360(tGps->longitude);
    position.latitude = tGps->latitude;
    groundSpeed.groundSpeed = tGps->groundspeed / MPS_PER_KNOT;
    positionSet = groundSpeedSet = true;
  }
  if (own) {
    // Only both exactly 0 is the report of no position: the equator and the Greenwich
    // meridian are places like any other.
    if (!positionSet && own->posAvail && (own->longitude != 0.0 || own->latitude != 0.0) &&
        limits::LATITUDE_DEG.holds(own->latitude) && limits::LONGITUDE_DEG.holds(own->longitude)) {
      position.longitude = Angle0to360(own->longitude);
      position.latitude = own->latitude;
      positionSet = true;
    }
    if (!groundSpeedSet && own->velocityAvailable) {
      groundSpeed.groundSpeed = own->velocity;
      groundSpeedSet = true;
    }
    if (!vsSet && own->verticalSpeedAvailable) {
      vs.verticalSpeed = own->verticalSpeed;
      vsSet = true;
    }
    if (!insideSet && own->altitudeValid) {
      inside.pressure = calcPressureFromAltitude(own->pressureAltitude, 1013.25);
      insideSet = true;
    }
  }
  if (lGps && positionSet) {
    const bool track = groundTrack.live(now);
    gps.latitude = position.latitude;
    gps.longitude = position.longitude;
    gps.altitude = altitude.altitude;
    gps.groundSpeed = groundSpeed.groundSpeed;
    gps.groundTrack = track ? groundTrack.value : 0.0;
    gps.satellites = lGps->numSats;
    gps.fixType = 3;
    gps.fixQuality = gps.status = track ? 1 : 0;
    gps.positionAvailable = gps.altitudeAvailable = gps.speedAvailable = gps.groundTrackAvailable =
        uint8_t(track ? 1 : 0);
    gps.pdop = gps.hdop = gps.vdop = 0;
    gps.day = 0;
    gps.timeAvailable = gps.dilutionOfPrecisionAvailable = gps.magneticVariationAvailable = 0;
    gps.timeStamp = ms;
    mark(T::GPS_DATA);
  }
  if (!updatedFlags[T::GPS_DATA]) age(T::GPS_DATA);

  // 15. Stamps and levels of what was written.
  auto finish = [&](bool set, ISensorData::Type t, uint32_t& stamp) {
    if (set) {
      stamp = ms;
      mark(t);
    } else {
      age(t);
    }
  };
  finish(positionSet, T::POSITION_DATA, position.timeStamp);
  finish(groundSpeedSet, T::GROUNDSPEED_DATA, groundSpeed.timeStamp);
  // A vertical speed the device marks invalid ends at once, not at its stale time.
  const bool vsMarkedInvalid = markedInvalid[M::TALOS_PRESSURE] ||
                               (sAhrs && !sAhrs->verticalSpeedValid) ||
                               (own && !own->verticalSpeedAvailable);
  if (!vsSet && vsMarkedInvalid) {
    clearReading(T::VERTICALSPEED_DATA);
  } else {
    finish(vsSet, T::VERTICALSPEED_DATA, vs.timeStamp);
  }
  finish(insideSet, T::INSIDE_PRESSURE_DATA, inside.timeStamp);
  finish(outsideSet, T::OUTSIDE_PRESSURE_DATA, outside.timeStamp);
}
