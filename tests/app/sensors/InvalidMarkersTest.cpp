// What a source marks as no value (a receiver's invalid marker, a simulator's 1e30, a frozen
// device clock) and what a record holds before its source sent the value (a blank record) is
// no reading at once: the instrument shows its flag and the lamp is not green, never the last
// value or a placeholder standing as a measurement until some stale time.
#include "FreeUdpPort.h"
#include "SensorReading.h"
#include "SourceBytes.h"
#include "Timing.h"
#include "XPlaneDatagram.h"
#include "gdl90/GDL90Messages.h"
#include "gdl90/GDL90RecordMapper.h"
#include "gdl90/TalosMessages.h"
#include "Matrix3x3.h"
#include "records/Attitude_Data.h"
#include "records/GPS_Data.h"
#include "records/Position_Data.h"
#include "records/VerticalSpeed_Data.h"
#include "simulators/FlightGearSensor.h"
#include "simulators/XPlaneSensor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using T = ISensorData;
constexpr double DEG = 57.29577951308232;
const float INF = std::numeric_limits<float>::infinity();

// Not a reading, and reported as wrong: the flag on the instrument, the lamp not green.
#define EXPECT_GONE(sensorWarning, record, what)                          \
  do {                                                                    \
    EXPECT_FALSE(isReading(record)) << (what);                            \
    EXPECT_EQ((sensorWarning), ISensor::WRONG) << (what);                 \
  } while (0)

// One update of a GDL90 mapper with the given message bodies.
void update(GDL90RecordMapper& m, double now, std::vector<std::unique_ptr<IGDL90Message>> messages) {
  m.beginUpdate();
  for (auto& message : messages) m.processMessage(std::move(message), now);
  m.updateDataExceptTrafficAndUAT(now, uint32_t(now * 1000));
  m.expireReadings(now);
}

// Every kind of Talos message at device time `clock`: level, heading and track 123°, a gyro at
// rest, 1 g, 850 hPa and 50 m/s, a fix over the Alps, 12 °C. valid 0 marks each invalid. A
// unit without a gyro has its turn rate from the heading; one without GPS its heading from
// the compass.
std::vector<std::unique_ptr<IGDL90Message>> talosSet(double clock, float hPa, uint8_t valid,
                                                     bool gyro = true, bool gps = true) {
  std::vector<std::unique_ptr<IGDL90Message>> out;
  auto body = [&] {
    Body b = talos(clock);
    b.b[1] = valid;
    return b;
  };
  out.push_back(decoded<TalosAttitudeMessage>(body()));
  out.push_back(decoded<TalosCompassMessage>(body().f32(17, 123.0f).f32(21, 123.0f)));
  if (gyro) out.push_back(decoded<TalosGyroMessage>(body()));
  out.push_back(decoded<TalosAccMessage>(body().f32(25, -9.81f)));
  out.push_back(decoded<TalosPressureMessage>(body().f32(17, hPa).f32(25, 50.0f)));
  if (gps) {
    Body fix = body().f32(17, 46.5f).f32(21, 8.0f).f32(25, 1500.0f).f32(29, 40.0f).f32(33, 123.0f);
    fix.b[2] = 1;  // a fix
    fix.b[3] = 9;
    out.push_back(decoded<TalosGPSMessage>(fix));
  }
  out.push_back(decoded<TalosTemperatureMessage>(body().f32(17, 12.0f)));
  return out;
}

}  // namespace

// Row 99 with 1e30 or an infinity: both bars pinned at full scale before; now no signal, as NaN.
TEST(InvalidMarkers, XPlaneDeviationsThatAreNoNumberLeaveNoBars) {
  setTestClock(100.0);
  XPlaneSensor s(nullptr, ISensor::GOOD, 0);
  for (float bad : {1e30f, -1e30f, INF, -INF, std::nanf("")}) {
    SCOPED_TRACE(bad);
    const std::string good = xplaneDatagram({{99, {0, 0, 0, 0, 0, 0.5f, -0.5f}}});
    ASSERT_TRUE(s.handleDatagram(good.data(), int(good.size()), 1, 100.0));
    ASSERT_TRUE(isReading(s.getData(T::LOCALIZER_DATA)));
    ASSERT_EQ(s.getWarning(T::GLIDESLOPE_DATA), ISensor::GOOD);
    const std::string d = xplaneDatagram({{99, {0, 0, 0, 0, 0, bad, bad}}});
    ASSERT_TRUE(s.handleDatagram(d.data(), int(d.size()), 2, 100.0));
    for (T::Type t : {T::LOCALIZER_DATA, T::GLIDESLOPE_DATA})
      EXPECT_GONE(s.getWarning(t), s.getData(t), t);
  }
  // Past full scale the needle is pinned: still a deviation.
  const std::string far = xplaneDatagram({{99, {0, 0, 0, 0, 0, 7.5f, -7.5f}}});
  ASSERT_TRUE(s.handleDatagram(far.data(), int(far.size()), 3, 100.0));
  EXPECT_TRUE(isReading(s.getData(T::LOCALIZER_DATA)));
  EXPECT_EQ(s.getWarning(T::GLIDESLOPE_DATA), ISensor::GOOD);
  clearTestClock();
}

// A vertical speed marked invalid (AHRS 0x7FFF, ownship 0x800) ends at once: "500" stood on the
// tape for 3.5 s before.
TEST(InvalidMarkers, AGdl90VerticalSpeedMarkedInvalidEndsAtOnce) {
  const struct {
    const char* device;
    GDL90Flavor flavor;
    bool ahrs;  // else the ownship report carries it
  } cases[] = {
      {"Stratux AHRS", GDL90Flavor::Generic, true},
      {"ForeFlight ownship", GDL90Flavor::Generic, false},
      {"Levil ownship", GDL90Flavor::Levil, false},
      {"uAvionix ownship", GDL90Flavor::uAvionix, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    GDL90RecordMapper m(c.flavor);
    const auto frame = [&](double now, bool valid) {
      std::vector<std::unique_ptr<IGDL90Message>> messages;
      if (c.ahrs) {
        messages.push_back(decoded<StratuxAHRSMessage>(stratuxAhrs().s16(20, valid ? 500 : 0x7FFF)));
      } else {
        messages.push_back(decoded<FFAHRSMessage>(foreFlightAhrs()));
        messages.push_back(decoded<OwnShipGDL90Message>(ownshipReport(47.0, 8.0, valid ? 8 : 0x800)));
      }
      update(m, now, std::move(messages));
    };
    frame(10.0, true);
    ASSERT_TRUE(isReading(m.record(T::VERTICALSPEED_DATA)));
    EXPECT_NEAR(static_cast<VerticalSpeed_Data*>(m.record(T::VERTICALSPEED_DATA))->verticalSpeed,
                500 * 0.3048 / 60, 0.1);
    frame(10.2, false);
    EXPECT_GONE(m.warning(T::VERTICALSPEED_DATA), m.record(T::VERTICALSPEED_DATA), "marked");
    frame(10.4, true);
    EXPECT_TRUE(isReading(m.record(T::VERTICALSPEED_DATA))) << "back with the next valid value";
  }
}

// A Talos device marking every message invalid: the turn rate read "0.0 °/s" and the track
// "123°" for 3-4 s before, and a turn rate drawn from the heading (a unit without a gyro) stayed
// 3.5 s after the heading had gone. Every value ends at once.
TEST(InvalidMarkers, TalosMessagesMarkedInvalidEndEveryValueAtOnce) {
  for (bool gyro : {true, false}) {
    SCOPED_TRACE(gyro ? "gyro" : "turn rate from the heading");
    GDL90RecordMapper m(GDL90Flavor::Talos);
    update(m, 10.0, talosSet(5.0, 850.0f, 1, gyro));
    update(m, 11.5, talosSet(6.5, 849.0f, 1, gyro));
    const T::Type kinds[] = {T::ATTITUDE_DATA,     T::HEADING_DATA,          T::TURNRATE_DATA,
                             T::GPS_DATA,          T::POSITION_DATA,         T::GROUNDSPEED_DATA,
                             T::AIRSPEED_DATA,     T::OUTSIDE_PRESSURE_DATA, T::VERTICALSPEED_DATA,
                             T::ACCELERATION_DATA, T::EXTENDED_HEADING_DATA, T::OUTSIDE_TEMPERATURE_DATA};
    for (T::Type t : kinds) ASSERT_TRUE(isReading(m.record(t))) << t;
    update(m, 11.6, talosSet(6.6, 849.0f, 0, gyro));
    for (T::Type t : kinds) EXPECT_GONE(m.warning(t), m.record(t), t);
  }
}

// Talos messages that stop while the link lives on (heartbeats): the attitude went after 3 s,
// the compass only after 6-7 s (its heading counted a freshness limit from the last update
// that saw its message) and the turn coordinator after 9-10 s (a rate from that heading, kept
// for the stale time after it). Both now go with what they are drawn from: the compass and the
// gyro (3 s), the GPS track (3.5 s).
TEST(InvalidMarkers, TheTurnRateAndTheCompassGoWithTheTalosValuesTheyAreDrawnFrom) {
  const struct {
    const char* unit;
    bool gyro, gps;
    T::Type source;  // the value they must not outlast
    double limit;    // its seconds after the last message
  } cases[] = {
      {"gyro and compass", true, false, T::ATTITUDE_DATA, 3.0},
      {"compass alone", false, false, T::ATTITUDE_DATA, 3.0},
      {"gyro, compass and GPS", true, true, T::POSITION_DATA, 3.5},
      {"compass and GPS", false, true, T::POSITION_DATA, 3.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    GDL90RecordMapper m(GDL90Flavor::Talos);
    // Eight message sets a second for 5 s (steps of 1/8 s are exact), then heartbeats alone.
    const double step = 0.125;
    int i = 0;
    for (; i <= 40; ++i)
      update(m, 10.0 + i * step, talosSet(5.0 + i * step, 850.0f, 1, c.gyro, c.gps));
    const double last = 10.0 + (i - 1) * step;
    for (T::Type t : {T::TURNRATE_DATA, T::HEADING_DATA, c.source})
      ASSERT_TRUE(isReading(m.record(t))) << t;
    std::map<T::Type, double> goneAfter;
    for (; i <= 160; ++i) {
      const double now = 10.0 + i * step;
      std::vector<std::unique_ptr<IGDL90Message>> heartbeat;
      heartbeat.push_back(std::make_unique<HeartbeatGDL90Message>());
      update(m, now, std::move(heartbeat));
      for (T::Type t : {T::TURNRATE_DATA, T::HEADING_DATA, c.source})
        if (!goneAfter.count(t) && !isReading(m.record(t)) && m.warning(t) == ISensor::WRONG)
          goneAfter[t] = now - last;
    }
    ASSERT_EQ(goneAfter.size(), 3u);
    EXPECT_DOUBLE_EQ(goneAfter[c.source], c.limit);
    EXPECT_LE(goneAfter[T::TURNRATE_DATA], goneAfter[c.source]);
    EXPECT_LE(goneAfter[T::HEADING_DATA], goneAfter[c.source]);
  }
}

// A Talos unit whose clock stalled, went back or sends none, with good values: nothing of it
// was taken any more, and every value went to n/A for good after 3 s. A message whose device
// time is not past the stored one's is dropped only while the stored one is younger than half
// its freshness limit (1.5 s); later ones are blended in. A message marked invalid still ends
// the values at once.
TEST(InvalidMarkers, ATalosClockThatDoesNotAdvanceStillBringsItsValues) {
  const double nan = std::nan("");
  const struct {
    const char* clock;
    double first, later;
  } cases[] = {{"stalled", 5.0, 5.0}, {"no number", nan, nan}, {"gone back", 5.0, 4.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clock);
    GDL90RecordMapper m(GDL90Flavor::Talos);
    const auto banked = [](double clock, double bankDeg, uint8_t valid = 1) {
      std::vector<std::unique_ptr<IGDL90Message>> out;
      Body attitude = talos(clock).f32(17, float(bankDeg / DEG));
      attitude.b[1] = valid;
      out.push_back(decoded<TalosAttitudeMessage>(attitude));
      out.push_back(decoded<TalosCompassMessage>(talos(clock).f32(17, 123.0f).f32(21, 123.0f)));
      return out;
    };
    const auto bank = [&] {
      const auto* a = static_cast<Attitude_Data*>(m.record(T::ATTITUDE_DATA));
      return std::asin(std::fabs(a->m.getColumn(0).Y)) * DEG;
    };
    update(m, 10.0, banked(c.first, 0.0));
    ASSERT_TRUE(isReading(m.record(T::ATTITUDE_DATA)));
    // A true 33° bank every 1/4 s: dropped at 0.25 .. 1.25 s, blended in at 1.5 s, and so on.
    for (int i = 1; i <= 40; ++i) {
      const double now = 10.0 + i * 0.25;
      update(m, now, banked(c.later, 33.0));
      ASSERT_TRUE(isReading(m.record(T::ATTITUDE_DATA))) << now;
      ASSERT_EQ(m.warning(T::ATTITUDE_DATA), ISensor::GOOD) << now;
      if (i < 6) EXPECT_NEAR(bank(), 0.0, 1e-4) << now << ": dropped";
      if (i == 6) EXPECT_NEAR(bank(), 0.3 * 33.0, 1e-3) << now << ": blended in";
    }
    EXPECT_NEAR(bank(), 33.0 * (1 - std::pow(0.7, 6)), 1e-3) << "blended in every 1.5 s";
    update(m, 20.1, banked(c.later, 33.0, 0));
    EXPECT_GONE(m.warning(T::ATTITUDE_DATA), m.record(T::ATTITUDE_DATA), "marked invalid");
    update(m, 20.2, banked(c.later, 33.0));
    EXPECT_TRUE(isReading(m.record(T::ATTITUDE_DATA))) << "back with the next valid message";
  }
}

// FlightGear sending nothing but values that are none: every instrument read "n/A" under a
// green lamp. Now every kind reports WRONG.
TEST(InvalidMarkers, FlightGearWithNoValueAtAllIsNoGoodSource) {
  setTestClock(50.0);
  const double nan = std::nan(""), inf = HUGE_VAL;
  const struct {
    const char* what;
    std::function<void(FlightGearData&)> fill;
  } cases[] = {
      {"NaN", [&](FlightGearData& d) { d = FlightGearData(); d.rotation[0] = d.rotation[1] = d.rotation[2] = nan;
                                       d.acc[0] = d.acc[1] = d.acc[2] = nan; d.groundTrack = d.groundSpeed = nan;
                                       d.altitude = d.latitude = d.longitude = d.verticalSpeed = nan;
                                       d.temperature = d.pressure = d.kias = nan; }},
      {"infinity", [&](FlightGearData& d) { d = FlightGearData(); d.rotation[0] = d.rotation[1] = d.rotation[2] = inf;
                                            d.acc[0] = d.acc[1] = d.acc[2] = -inf; d.groundTrack = d.groundSpeed = inf;
                                            d.altitude = d.latitude = d.longitude = d.verticalSpeed = -inf;
                                            d.temperature = d.pressure = d.kias = inf; }},
      {"1e30", [&](FlightGearData& d) { d = FlightGearData(); d.rotation[0] = d.rotation[1] = d.rotation[2] = 1e30;
                                        d.acc[0] = d.acc[1] = d.acc[2] = 1e30; d.groundTrack = d.groundSpeed = 1e30;
                                        d.altitude = d.latitude = d.longitude = d.verticalSpeed = 1e30;
                                        d.temperature = d.pressure = d.kias = 1e30; }},
      {"past the limits", [&](FlightGearData& d) {
         d = FlightGearData();
         d.rotation[0] = 90.5 / DEG;
         d.rotation[1] = 720.5 / DEG;
         d.rotation[2] = 180.5 / DEG;
         d.acc[0] = d.acc[1] = d.acc[2] = 15.5 * 9.81;
         d.groundTrack = 720.5;
         d.groundSpeed = 600.5;
         d.altitude = 25000.5;
         d.latitude = 90.5;
         d.longitude = 360.5;
         d.verticalSpeed = 210.5;
         d.temperature = 100.5;
         d.pressure = 1200.5;
         d.kias = 400.5;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FlightGearSensor sensor(nullptr, freeUdpPort());
    FlightGearData d;
    c.fill(d);
    sensor.apply(d, 1000, 50.0);
    ASSERT_TRUE(sensor.isConnected());
    for (T::Type t : FlightGearSensor::supportedTypes())
      EXPECT_GONE(sensor.getWarning(t), t == T::GPS_DATA ? nullptr : sensor.getData(t), t);
    EXPECT_EQ(static_cast<GPS_Data*>(sensor.getData(T::GPS_DATA))->positionAvailable, 0);
  }
  clearTestClock();
}

// X-Plane's fix offered its blank (-1, -1) as a position as soon as rows 3 or 17 renewed it,
// before any row 20 and again after a silence; the aircraft state fell back to it. A GNSS
// position is only ever one that row 20 sent, and only while it sends it.
TEST(InvalidMarkers, AnXPlanePositionComesOnlyFromItsPositionRow) {
  setTestClock(100.0);
  XPlaneSensor s(nullptr, ISensor::GOOD, 0);
  const auto* gps = static_cast<GPS_Data*>(s.getData(T::GPS_DATA));
  const auto send = [&](std::vector<XPlaneRow> rows) {
    const std::string d = xplaneDatagram(rows);
    ASSERT_TRUE(s.handleDatagram(d.data(), int(d.size()), readingStamp(uint64_t(getSecs() * 1000)),
                                 getSecs()));
    s.Update();
  };
  const std::vector<XPlaneRow> speedAndAttitude = {{3, {95, 0, 0, 102}}, {17, {2, -5, 200}}};
  send(speedAndAttitude);
  ASSERT_TRUE(isReading(gps)) << "the fix holds speed and track";
  EXPECT_EQ(gps->positionAvailable, 0);
  EXPECT_EQ(gps->altitudeAvailable, 0);
  EXPECT_EQ(gps->speedAvailable, 1);
  EXPECT_EQ(gps->groundTrackAvailable, 1);

  send({{20, {-33.9f, -70.6f, 4500}}, {3, {95, 0, 0, 102}}});
  ASSERT_EQ(gps->positionAvailable, 1);
  EXPECT_FLOAT_EQ(float(gps->latitude), -33.9f);
  EXPECT_FLOAT_EQ(float(gps->longitude), -70.6f);

  // The position rows stop, the others go on: no position once its row is stale.
  for (int i = 0; i < 3; ++i) {
    advanceTestClock(0.6);
    send(speedAndAttitude);
  }
  EXPECT_EQ(gps->positionAvailable, 0);
  EXPECT_FALSE(isReading(s.getData(T::POSITION_DATA)));

  // A silence, then rows 3 and 17 again: still no position.
  advanceTestClock(2.0);
  s.Update();
  send(speedAndAttitude);
  EXPECT_EQ(gps->positionAvailable, 0);
  EXPECT_EQ(gps->altitudeAvailable, 0);
  clearTestClock();
}

#undef EXPECT_GONE
