// Values no light aircraft or glider has, from every source: a simulator's 1e30, NaN, infinity,
// a receiver's marker or a value just past its limit. Each is no reading (the instruments show
// their flag, never a number), where the same frame with a plausible value is one.
#include "FreeUdpPort.h"
#include "SerialUnit.h"
#include "SensorReading.h"
#include "SourceBytes.h"
#include "Timing.h"
#include "gdl90/GDL90Messages.h"
#include "gdl90/GDL90RecordMapper.h"
#include "gdl90/TalosMessages.h"
#include "records/GPS_Data.h"
#include "simulators/FlightGearSensor.h"
#include "simulators/XPlaneSensor.h"
#include "XPlaneDatagram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using T = ISensorData;
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float INF = std::numeric_limits<float>::infinity();
// Degrees per radian: the cases divide by it to state a limit in degrees for a field sent in
// radians.
constexpr double DEG = 57.29577951308232;

}  // namespace

// Each case sends a good frame and then the same frame with one field spoiled, so a lost reading
// can be put down to that field. The second frame comes 0.1 s later, which means that the old
// value has to go at once and not by ageing.
TEST(ReadingLimits, XPlaneValuesNoAircraftHasAreNoReading) {
  setTestClock(100.0);
  // Cruise west of Greenwich and south of the equator.
  const std::vector<XPlaneRow> cruise = {
      {3, {95, 0, 0, 102}},                  // 95 kt indicated, 102 kt over ground
      {6, {29.92f, 0, 15}},                  // inHg, -, °C
      {16, {0, 0, 0.05f}},                   // yaw rate, rad/s
      {17, {2, -5, 200}},                    // pitch, roll, heading
      {20, {-33.9f, -70.6f, 4500}},          // latitude, longitude, feet
      {21, {0, 0, 0, 0, -1.0f}},             // vertical speed, m/s
  };
  // group and field pick the number to spoil, and type is the record that must then hold no
  // reading. Several values lie half a unit past their limit in the record's unit, not in the
  // frame's: 25000.5 / 0.3048 is the height in feet of 25000.5 m, and 35.45 inHg is about 1200.5
  // hPa. The heading of 1e30 appears twice because it has to spoil both the attitude and the
  // heading record.
  const struct {
    int group, field;
    float value;
    T::Type type;
  } cases[] = {
      {3, 0, 1e30f, T::AIRSPEED_DATA},       {3, 0, NaN, T::AIRSPEED_DATA},
      {3, 0, 400.5f, T::AIRSPEED_DATA},      {3, 0, 9999, T::AIRSPEED_DATA},
      {3, 3, 1e30f, T::GROUNDSPEED_DATA},    {3, 3, 600.5f, T::GROUNDSPEED_DATA},
      {6, 0, 1e30f, T::OUTSIDE_PRESSURE_DATA}, {6, 0, 35.45f, T::OUTSIDE_PRESSURE_DATA},
      {6, 2, NaN, T::OUTSIDE_TEMPERATURE_DATA}, {6, 2, 100.5f, T::OUTSIDE_TEMPERATURE_DATA},
      {16, 2, 1e30f, T::TURNRATE_DATA},      {16, 2, NaN, T::TURNRATE_DATA},
      {16, 2, -INF, T::TURNRATE_DATA},       {16, 2, float(720.5 / DEG), T::TURNRATE_DATA},
      {17, 0, 1e30f, T::ATTITUDE_DATA},      {17, 0, 90.5f, T::ATTITUDE_DATA},
      {17, 1, -180.5f, T::ATTITUDE_DATA},    {17, 1, NaN, T::ATTITUDE_DATA},
      {17, 2, 1e30f, T::ATTITUDE_DATA},      {17, 2, 1e30f, T::HEADING_DATA},
      {20, 2, 1e30f, T::ALTITUDE_DATA},      {20, 2, float(25000.5 / 0.3048), T::ALTITUDE_DATA},
      {20, 2, INF, T::ALTITUDE_DATA},        {20, 0, -90.5f, T::POSITION_DATA},
      {21, 4, NaN, T::VERTICALSPEED_DATA},   {21, 4, 1e30f, T::VERTICALSPEED_DATA},
      {21, 4, -210.5f, T::VERTICALSPEED_DATA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "group " << c.group << " field " << c.field << " = "
                                    << c.value);
    // A new sensor for each case keeps spoiled values of one case out of the next.
    XPlaneSensor sensor(nullptr, ISensor::GOOD, freeUdpPort(), nullptr);
    const std::string good = xplaneDatagram(cruise);
    ASSERT_TRUE(sensor.handleDatagram(good.data(), int(good.size()), 1000, 100.0));
    // Without this check a type the sensor does not fill would pass the test for the wrong reason.
    ASSERT_TRUE(isReading(sensor.getData(c.type)));
    std::vector<XPlaneRow> spoiled = cruise;
    for (XPlaneRow& r : spoiled)
      if (r.group == c.group) r.v[size_t(c.field)] = c.value;
    const std::string bad = xplaneDatagram(spoiled);
    ASSERT_TRUE(sensor.handleDatagram(bad.data(), int(bad.size()), 1100, 100.1));
    EXPECT_FALSE(isReading(sensor.getData(c.type)));
    // The fix keeps what it still holds: a spoiled field is marked unavailable, not the fix lost.
    if (c.type != T::POSITION_DATA) EXPECT_TRUE(isReading(sensor.getData(T::GPS_DATA)));
  }
  clearTestClock();
}

// at is the byte offset of a 16-bit field in the message body and raw the number put there, in the
// field's own scale: -7205 tenths are -720.5 °/s, and 905 tenths are 90.5°. Some cases write a
// field's marker for "no value" instead, which must not be taken for a measurement.
TEST(ReadingLimits, GDL90AhrsValuesNoAircraftHasAreNoReading) {
  const struct {
    const char* source;
    size_t at;
    int raw;
    T::Type type;
  } cases[] = {
      {"Stratux", 16, 401, T::AIRSPEED_DATA},          // past 400 kt
      {"Stratux", 16, 4999, T::AIRSPEED_DATA},
      {"Stratux", 12, 32766, T::TURNRATE_DATA},        // 3,276.6 °/s
      {"Stratux", 12, -7205, T::TURNRATE_DATA},        // past 720 °/s
      {"Stratux", 14, 153, T::ACCELERATION_DATA},      // 15.0 g
      {"Stratux", 18, 0, T::INSIDE_PRESSURE_DATA},      // -5,000 ft
      {"Stratux", 18, 0xFFFF, T::INSIDE_PRESSURE_DATA}, // the marker
      // The field's ±32,767 ft/min lie within the bound: only its marker is no rate.
      {"Stratux", 20, 0x7FFF, T::VERTICALSPEED_DATA},  // the marker
      {"Stratux", 6, 905, T::ATTITUDE_DATA},           // 90.5° nose up
      {"ForeFlight", 8, 401, T::AIRSPEED_DATA},
      {"ForeFlight", 8, 0xFFFF, T::AIRSPEED_DATA},     // the marker
      {"ForeFlight", 4, 0x7FFF, T::ATTITUDE_DATA},     // the marker
      {"ForeFlight", 2, -1805, T::ATTITUDE_DATA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << " at " << c.at << ": " << c.raw);
    const bool stratux = std::string(c.source) == "Stratux";
    // Runs one message through a new mapper, so the good and the spoiled body share no state. The
    // calls have to keep this order, since the records are read after the update that follows the
    // message.
    const auto mapped = [&](const Body& body) {
      auto m = std::make_unique<GDL90RecordMapper>(GDL90Flavor::Generic);
      m->beginUpdate();
      if (stratux) {
        m->processMessage(decoded<StratuxAHRSMessage>(body), 10.0);
      } else {
        m->processMessage(decoded<FFAHRSMessage>(body), 10.0);
      }
      m->updateDataExceptTrafficAndUAT(10.0, 1000);
      return m;
    };
    Body body = stratux ? stratuxAhrs() : foreFlightAhrs();
    // The mapper returned here is a temporary that lives to the end of the full expression, long
    // enough for isReading to look at its record.
    EXPECT_TRUE(isReading(mapped(body)->record(c.type)));
    body.s16(c.at, c.raw);
    EXPECT_FALSE(isReading(mapped(body)->record(c.type)));
  }
}

// A Talos message with a value no aircraft has is no reading at once: it neither blends into
// the last good one nor leaves that one standing. A pitch of 3 rad (172°) would otherwise turn
// the horizon upside down.
TEST(ReadingLimits, TalosValuesNoAircraftHasAreNoReading) {
  // Angles are sent in radians and speed in m/s: -181 / 57.3 is -3.16 rad, and 400.5 * 0.514444444
  // is 206 m/s.
  const struct {
    const char* what;
    IGDL90Message::Type kind;
    size_t at;
    float good, bad;
    T::Type type;
  } cases[] = {
      {"pitch 172°", IGDL90Message::TALOS_ATTITUDE, 21, 0.05f, 3.0f, T::ATTITUDE_DATA},
      {"roll 181°", IGDL90Message::TALOS_ATTITUDE, 17, -0.1f, float(-181 / DEG), T::ATTITUDE_DATA},
      {"pitch NaN", IGDL90Message::TALOS_ATTITUDE, 21, 0.05f, NaN, T::ATTITUDE_DATA},
      {"400.5 kt", IGDL90Message::TALOS_PRESSURE, 25, 50.0f, float(400.5 * 0.514444444), T::AIRSPEED_DATA},
      {"1e30 hPa", IGDL90Message::TALOS_PRESSURE, 17, 850.0f, 1e30f, T::OUTSIDE_PRESSURE_DATA},
      {"1200.5 hPa", IGDL90Message::TALOS_PRESSURE, 17, 850.0f, 1200.5f, T::OUTSIDE_PRESSURE_DATA},
      {"101 °C", IGDL90Message::TALOS_TEMPERATURE, 17, 12.0f, 101.0f, T::OUTSIDE_TEMPERATURE_DATA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GDL90RecordMapper m(GDL90Flavor::Talos);
    // Both messages go through the same mapper, unlike in the test above, because the point is
    // what a bad value does to a good one received 0.1 s earlier.
    const auto send = [&](double now, float value) {
      Body body = talos(now);
      // A pressure message carries both pressure and airspeed, so both get plausible values first.
      // The case's value has to be written after them or it would be overwritten.
      if (c.kind == IGDL90Message::TALOS_PRESSURE) body.f32(17, 850.0f).f32(25, 50.0f);
      body.f32(c.at, value);
      m.beginUpdate();
      switch (c.kind) {
        case IGDL90Message::TALOS_ATTITUDE:
          m.processMessage(decoded<TalosAttitudeMessage>(body), now);
          break;
        case IGDL90Message::TALOS_PRESSURE:
          m.processMessage(decoded<TalosPressureMessage>(body), now);
          break;
        default:
          m.processMessage(decoded<TalosTemperatureMessage>(body), now);
          break;
      }
      m.updateDataExceptTrafficAndUAT(now, uint32_t(now * 1000));
    };
    send(10.0, c.good);
    ASSERT_TRUE(isReading(m.record(c.type)));
    send(10.1, c.bad);
    EXPECT_FALSE(isReading(m.record(c.type)));
  }
}

// The values are sent as text, so besides numbers past a limit the cases cover what a number
// parser may accept ("nan", "inf", "1e31") or reject ("x"). The scales are those of the cruise
// line: 1805 is 180.5° of roll, 7205 is 720.5 °/s and 15001 is 15.001 g.
TEST(ReadingLimits, LevilValuesNoAircraftHasAreNoReading) {
  setTestClock(20.0);
  // Roll, pitch, heading, slip (tenths), turn rate (tenths of °/s), load (thousandths of g).
  const std::vector<std::string> cruise = {"-50", "20", "900", "0", "30", "1000"};
  const struct {
    size_t field;
    const char* value;
    T::Type type;
  } cases[] = {
      {0, "1805", T::ATTITUDE_DATA},   {1, "-905", T::ATTITUDE_DATA},
      {1, "nan", T::ATTITUDE_DATA},    {1, "x", T::ATTITUDE_DATA},
      {2, "1e31", T::ATTITUDE_DATA},   {2, "inf", T::HEADING_DATA},
      {4, "7205", T::TURNRATE_DATA},   {4, "nan", T::TURNRATE_DATA},
      {5, "15001", T::ACCELERATION_DATA}, {3, "1e31", T::ACCELERATION_DATA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "field " << c.field << " = " << c.value);
    LevilUnit unit;
    // A failed ASSERT inside a lambda leaves the lambda and not the test, and it needs a void
    // return type.
    const auto send = [&](const std::vector<std::string>& fields) {
      std::string line = "$RPYL";
      for (const std::string& f : fields) line += "," + f;
      ASSERT_TRUE(unit.send(line + ",0,0\n"));
    };
    send(cruise);
    ASSERT_TRUE(isReading(unit.sensor->getData(c.type)));
    std::vector<std::string> spoiled = cruise;
    spoiled[c.field] = c.value;
    send(spoiled);
    EXPECT_FALSE(isReading(unit.sensor->getData(c.type)));
  }
  clearTestClock();
}

// The frame is applied directly, without a datagram. Angles are in radians, so a pitch of 3.0 is
// 172°, past the vertical.
TEST(ReadingLimits, FlightGearValuesNoAircraftHasAreNoReading) {
  setTestClock(50.0);
  const auto cruise = [] {
    FlightGearData d;
    d.rotation[0] = 0.05;  // pitch, rad
    d.rotation[1] = 3.5;   // heading
    d.rotation[2] = -0.1;  // roll
    d.acc[0] = -9.81;
    d.groundTrack = 200;
    d.groundSpeed = 102;
    d.altitude = 1400;
    d.latitude = -33.9;
    d.longitude = -70.6;
    d.verticalSpeed = -1.0;
    d.temperature = 15;
    d.pressure = 850;
    d.kias = 95;
    return d;
  };
  // The turn-rate case spoils the heading, because the rate here depends on it.
  const struct {
    const char* what;
    std::function<void(FlightGearData&)> spoil;
    T::Type type;
  } cases[] = {
      {"pitch 3 rad", [](FlightGearData& d) { d.rotation[0] = 3.0; }, T::ATTITUDE_DATA},
      {"roll 1e30", [](FlightGearData& d) { d.rotation[2] = 1e30; }, T::ATTITUDE_DATA},
      {"heading NaN", [](FlightGearData& d) { d.rotation[1] = NaN; }, T::ATTITUDE_DATA},
      {"heading 1e30", [](FlightGearData& d) { d.rotation[1] = 1e30; }, T::TURNRATE_DATA},
      {"400.5 kt", [](FlightGearData& d) { d.kias = 400.5; }, T::AIRSPEED_DATA},
      {"past the altitude bound", [](FlightGearData& d) { d.altitude = 25000.5; }, T::ALTITUDE_DATA},
      {"past the vertical-speed bound", [](FlightGearData& d) { d.verticalSpeed = 210.5; }, T::VERTICALSPEED_DATA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FlightGearSensor sensor(nullptr, freeUdpPort());
    sensor.apply(cruise(), 1000, 50.0);
    // A second good frame half a second later gives the turn rate two headings to work from; both
    // time arguments advance together, 500 ms and 0.5 s.
    sensor.apply(cruise(), 1500, 50.5);
    ASSERT_TRUE(isReading(sensor.getData(c.type)));
    FlightGearData bad = cruise();
    c.spoil(bad);
    sensor.apply(bad, 2000, 51.0);
    EXPECT_FALSE(isReading(sensor.getData(c.type)));
    // Holds for the altitude case too: a height past the bound costs the altitude reading but not
    // the fix.
    EXPECT_TRUE(isReading(sensor.getData(T::GPS_DATA))) << "the fix keeps what it still holds";
  }
  clearTestClock();
}
