// Values real aircraft have, at the edges of what light aircraft and gliders fly, from every
// source: each stays a reading with a level that is not WRONG. The limits table and each
// decoder's bounds must leave them all standing; narrowing a bound below one of them (140 kt,
// ±45° pitch, ±60° bank) fails here.
#include "AirData.h"
#include "FreeUdpPort.h"
#include "SensorReading.h"
#include "SerialUnit.h"
#include "SourceBytes.h"
#include "Timing.h"
#include "XPlaneDatagram.h"
#include "gdl90/GDL90Messages.h"
#include "gdl90/GDL90RecordMapper.h"
#include "gdl90/TalosMessages.h"
#include "records/Acceleration_Data.h"
#include "records/AirSpeed_Data.h"
#include "records/Altitude_Data.h"
#include "records/Attitude_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"
#include "records/Pressure_Data.h"
#include "records/TurnRate_Data.h"
#include "records/VerticalSpeed_Data.h"
#include "records/factories/SensorDataFactories.h"
#include "simulators/FlightGearSensor.h"
#include "simulators/XPlaneSensor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using T = ISensorData;
// Degrees per radian: dividing degrees by it gives radians, multiplying radians by it gives
// degrees. FT is metres per foot and KT is metres per second per knot, so both are multiplied to
// reach SI units.
constexpr double DEG = 57.29577951308232;
constexpr double FT = 0.3048;
constexpr double KT = 0.514444444;

// The real extremes. A source leaves out what it cannot carry.
enum Extreme {
  DEAD_SEA,         // -430 m, about 1,065 hPa
  WAVE_RECORD,      // a glider at 23,202 m, about 31 hPa
  AT_REST,          // 0 kt
  GLIDER_150_KT,    // airspeed
  HEADING_359_9,
  HEADING_0,
  SINK_4000_FPM,
  PITCH_60,
  BANK_120,
  SPIN_400_DPS,
  MINUS_5_G,
  PLUS_9_G,
  NORTH_89_9,
  EAST_179_99,      // either side of the date line
  WEST_179_99,
  EQUATOR,          // latitude exactly 0
  GREENWICH,        // longitude exactly 0
  // Must stay last: it sizes NAMES and ends the loop in allBut, which relies on the values running
  // from 0 without gaps.
  EXTREME_COUNT
};

// Indexed by Extreme, so the order must match the enum. An extreme added without a name here
// leaves a null pointer at the end of the array, and expectAllRead would build a string from it.
const char* const NAMES[EXTREME_COUNT] = {
    "-430 m",      "23,202 m",  "0 kt",   "150 kt",  "359.9°",  "0.0°",     "-4,000 ft/min",
    "pitch 60°",   "bank 120°", "400°/s", "-5 g",    "+9 g",    "89.9° N",  "179.99° E",
    "179.99° W",   "equator",   "Greenwich"};

// The pressures that go with the two heights, in hPa. They are set together with the altitude in
// the sources below that carry pressure as such, so that one record does not contradict the other.
const double DEAD_SEA_HPA = 1065.0;
const double WAVE_HPA = 31.0;

// The records an extreme stands in, wherever a source fills them.
std::vector<T::Type> recordsOf(Extreme e) {
  switch (e) {
    case DEAD_SEA:
    case WAVE_RECORD:
      return {T::ALTITUDE_DATA, T::GPS_DATA, T::POSITION_DATA, T::OUTSIDE_PRESSURE_DATA,
              T::INSIDE_PRESSURE_DATA};
    // Ground speed stands still along with airspeed, and the fix is listed because it is expected
    // to remain a reading at 0 kt too. The 150 kt case below is airspeed alone.
    case AT_REST: return {T::AIRSPEED_DATA, T::GROUNDSPEED_DATA, T::GPS_DATA};
    case GLIDER_150_KT: return {T::AIRSPEED_DATA};
    case HEADING_359_9:
    case HEADING_0:
      return {T::HEADING_DATA, T::ATTITUDE_DATA, T::GPS_DATA, T::EXTENDED_HEADING_DATA,
              T::TURNRATE_DATA};
    case SINK_4000_FPM: return {T::VERTICALSPEED_DATA};
    case PITCH_60:
    case BANK_120: return {T::ATTITUDE_DATA};
    case SPIN_400_DPS: return {T::TURNRATE_DATA};
    case MINUS_5_G:
    case PLUS_9_G: return {T::ACCELERATION_DATA};
    // The five extremes of place end here. A new extreme of another kind needs its own case, or it
    // would be looked for in the position and fix records.
    default: return {T::POSITION_DATA, T::GPS_DATA};
  }
}

// Every extreme a source carries in turn: `run` sets the source up with it and hands each of
// its records to the check, which expects a reading not reported WRONG in every record the
// extreme stands in that the source has, but those it does not fill.
using Check = std::function<void(T::Type, bool reading, int level)>;
// The expected types are those of recordsOf less notFilled. The callback given to `run` drops
// every other type, so a source can hand over all its records without sorting them first. The
// trace names source and extreme, since the expectations themselves know only the type number.
void expectAllRead(const char* source, const std::vector<Extreme>& carried,
                   const std::vector<T::Type>& notFilled,
                   const std::function<void(Extreme, const Check&)>& run) {
  for (Extreme e : carried) {
    SCOPED_TRACE(std::string(source) + ": " + NAMES[e]);
    std::vector<T::Type> expected;
    for (T::Type t : recordsOf(e))
      if (std::find(notFilled.begin(), notFilled.end(), t) == notFilled.end()) expected.push_back(t);
    size_t checked = 0;
    run(e, [&](T::Type type, bool reading, int level) {
      if (std::find(expected.begin(), expected.end(), type) == expected.end()) return;
      ++checked;
      EXPECT_TRUE(reading) << "type " << type;
      EXPECT_NE(level, ISensor::WRONG) << "type " << type;
    });
    // Without this count a source that handed over none of the expected types would pass with
    // nothing tested. It needs one match, not all of them: a listed type that the source never
    // hands over goes unnoticed.
    EXPECT_GT(checked, 0u) << "the source has none of the records";
  }
}

// The place of an extreme of place; any other keeps the cruise's latitude and longitude.
template <class F>
void placeOf(Extreme e, F& latitude, F& longitude) {
  // Just one coordinate changes per extreme, so 89.9° N keeps the longitude the caller set. F is
  // float or double, whichever the source's own variables are, and the cast rounds the constant to
  // that type.
  switch (e) {
    case NORTH_89_9: latitude = F(89.9); break;
    case EAST_179_99: longitude = F(179.99); break;
    case WEST_179_99: longitude = F(-179.99); break;
    case EQUATOR: latitude = 0; break;
    case GREENWICH: longitude = 0; break;
    default: break;
  }
}

// Naming what a source lacks, instead of what it has, means a new extreme reaches the sources that
// use this function without editing their lists.
std::vector<Extreme> allBut(std::initializer_list<Extreme> left) {
  std::vector<Extreme> out;
  for (int e = 0; e < EXTREME_COUNT; ++e)
    if (std::find(left.begin(), left.end(), Extreme(e)) == left.end()) out.push_back(Extreme(e));
  return out;
}

}  // namespace

TEST(RealExtremes, XPlane) {
  // The same time is passed to handleDatagram below, so the datagram's time and the test clock
  // agree.
  setTestClock(100.0);
  // No load factor: the simulator sends none.
  expectAllRead("X-Plane", allBut({MINUS_5_G, PLUS_9_G}), {}, [](Extreme e, const Check& check) {
    // A new sensor for each extreme, so that nothing from the previous one, such as an earlier
    // heading or height, can affect the reading.
    XPlaneSensor s(nullptr, ISensor::GOOD, 0);
    // An ordinary cruise. Each case of the switch replaces just the values its extreme needs, so a
    // failure points to that value. Speeds are in knots, angles in degrees, height in feet,
    // vertical speed in m/s and yaw rate in rad/s.
    float airspeed = 95, groundSpeed = 102, pitch = 2, roll = -5, heading = 200;
    float lat = 47.5f, lon = 8.5f, feet = 4500, vs = -1, hPa = 850, yawRate = 0.05f;
    switch (e) {
      // Feet from metres: -430 / 0.3048 is about -1,411 ft, and the wave record's 23,202 m is
      // about 76,122 ft.
      case DEAD_SEA: feet = float(-430 / FT); hPa = float(DEAD_SEA_HPA); break;
      case WAVE_RECORD: feet = float(23202 / FT); hPa = float(WAVE_HPA); break;
      case AT_REST: airspeed = groundSpeed = 0; break;
      case GLIDER_150_KT: airspeed = 150; break;
      case HEADING_359_9: heading = 359.9f; break;
      case HEADING_0: heading = 0; break;
      // Feet per minute to metres per second: -4000 * 0.3048 / 60 = -20.32.
      case SINK_4000_FPM: vs = float(-4000 * FT / 60); break;
      case PITCH_60: pitch = 60; break;
      case BANK_120: roll = 120; break;
      case SPIN_400_DPS: yawRate = float(400 / DEG); break;
      default: break;
    }
    placeOf(e, lat, lon);
    // Each row is an index followed by its values, and the zeros hold the places of fields this
    // test does not set. Pressure goes out in inches of mercury, so 850 hPa is sent as about 25.1.
    const std::string d = xplaneDatagram({{3, {airspeed, 0, 0, groundSpeed}},
                                          {6, {float(hPa / 33.86383613011467), 0, 15}},
                                          {16, {0, 0, yawRate}},
                                          {17, {pitch, roll, heading}},
                                          {20, {lat, lon, feet}},
                                          {21, {0, 0, 0, 0, vs}}});
    // A failed ASSERT returns from this lambda only. No record is then checked, so expectAllRead
    // reports the extreme a second time through its count, and goes on to the next one.
    ASSERT_TRUE(s.handleDatagram(d.data(), int(d.size()), 1, 100.0));
    for (T::Type t : XPlaneSensor::supportedTypes())
      check(t, isReading(s.getData(t)), s.getWarning(t));
  });
  // Reached even when an ASSERT in the lambda fails, since that leaves the lambda and not the
  // test. The clock set here must not carry over into other tests.
  clearTestClock();
}

TEST(RealExtremes, FlightGear) {
  setTestClock(50.0);
  expectAllRead("FlightGear", allBut({}), {}, [](Extreme e, const Check& check) {
    // The sensor is fed through apply, with no datagram sent. The port is still asked for anew
    // each time, so that no fixed port number has to be free on the machine.
    FlightGearSensor sensor(nullptr, freeUdpPort());
    FlightGearData d;
    // The rotation is in radians but groundTrack is in degrees: 3.5 rad is about 200.5°, close to
    // the track of 200. The heading cases below therefore set both, each in its own unit.
    d.rotation[0] = 0.05;  // pitch, rad
    d.rotation[1] = 3.5;   // heading
    d.rotation[2] = -0.1;  // roll
    d.acc[2] = 9.81;       // 1 g
    d.groundTrack = 200;
    d.groundSpeed = 102;
    d.altitude = 1400;
    d.latitude = 47.5;
    d.longitude = 8.5;
    d.verticalSpeed = -1.0;
    d.temperature = 15;
    d.pressure = 850;
    d.kias = 95;
    double turn = 0;  // °/s over the two records
    switch (e) {
      case DEAD_SEA: d.altitude = -430; d.pressure = DEAD_SEA_HPA; break;
      case WAVE_RECORD: d.altitude = 23202; d.pressure = WAVE_HPA; break;
      case AT_REST: d.kias = d.groundSpeed = 0; break;
      case GLIDER_150_KT: d.kias = 150; break;
      case HEADING_359_9: d.rotation[1] = 359.9 / DEG; d.groundTrack = 359.9; break;
      case HEADING_0: d.rotation[1] = 0; d.groundTrack = 0; break;
      case SINK_4000_FPM: d.verticalSpeed = -4000 * FT / 60; break;
      case PITCH_60: d.rotation[0] = 60 / DEG; break;
      case BANK_120: d.rotation[2] = 120 / DEG; break;
      case SPIN_400_DPS: turn = 400; break;
      // Here +9.81 is 1 g, so the load keeps its sign: -5 g is -49.05 m/s². The Talos messages
      // further down use the opposite sign.
      case MINUS_5_G: d.acc[2] = -5 * 9.81; break;
      case PLUS_9_G: d.acc[2] = 9 * 9.81; break;
      default: break;
    }
    placeOf(e, d.latitude, d.longitude);
    sensor.apply(d, 1000, 50.0);
    // The turn is given as a change of heading between two records 0.1 s apart: 400°/s is 40°, or
    // about 0.70 rad, which takes 3.5 to about 4.20. The remainder keeps the heading below a full
    // circle. With no turn the heading stays as it was.
    d.rotation[1] = std::fmod(d.rotation[1] + turn * 0.1 / DEG, 360 / DEG);
    sensor.apply(d, 1100, 50.1);
    for (T::Type t : FlightGearSensor::supportedTypes())
      check(t, isReading(sensor.getData(t)), sensor.getWarning(t));
  });
  clearTestClock();
}

// A Stratux or ForeFlight receiver: AHRS and ownship reports decoded from their bytes.
TEST(RealExtremes, Gdl90Stratux) {
  // The AHRS field ends at 60,534 ft (a wave flight's pressure altitude: below); no fix record
  // without a Levil status, no static pressure outside.
  expectAllRead("Stratux", allBut({WAVE_RECORD}), {T::GPS_DATA, T::OUTSIDE_PRESSURE_DATA},
                [](Extreme e, const Check& check) {
    GDL90RecordMapper m(GDL90Flavor::Generic);
    m.altitudeInterpretation = GDL90RecordMapper::MSL;
    Body ahrs = stratuxAhrs();
    double lat = 47.5, lon = 8.5;
    // The geometric altitude counts in steps of 5 ft, so 4,500 ft is 900. The vertical velocity of
    // the ownship report counts in 64 ft/min, so -8 is -512 ft/min.
    int geoAltitude = 4500 / 5, vertical = -8, speed = 102;
    // The AHRS message carries angles, turn rate and load in tenths, airspeed in whole knots and
    // pressure altitude in feet plus 5,000. For -430 m that gives 3590 there and -282 steps of 5
    // ft in the geometric altitude. The sink is -4000 in the AHRS message and -63 in the ownship
    // report, which is -4,032 ft/min.
    switch (e) {
      case DEAD_SEA: geoAltitude = int(std::lround(-430 / FT / 5)); ahrs.s16(18, int(-430 / FT) + 5000); break;
      case AT_REST: ahrs.s16(16, 0); speed = 0; break;
      case GLIDER_150_KT: ahrs.s16(16, 150); break;
      case HEADING_359_9: ahrs.s16(8, 3599); break;
      case HEADING_0: ahrs.s16(8, 0); break;
      case SINK_4000_FPM: ahrs.s16(20, -4000); vertical = -63; break;
      case PITCH_60: ahrs.s16(6, 600); break;
      case BANK_120: ahrs.s16(4, 1200); break;
      case SPIN_400_DPS: ahrs.s16(12, 4000); break;
      case MINUS_5_G: ahrs.s16(14, -50); break;
      case PLUS_9_G: ahrs.s16(14, 90); break;
      default: break;
    }
    placeOf(e, lat, lon);
    Body own = ownshipReport(lat, lon, vertical);
    // The speed is 12 bits wide: the upper eight fill byte 14 and the lower four the high half of
    // byte 15. 102 is 0x066, so byte 14 becomes 0x06 and the high half of byte 15 becomes 6. The
    // low half belongs to the vertical velocity that ownshipReport wrote and must be kept.
    own.b[14] = uint8_t(speed >> 4);
    own.b[15] = uint8_t((speed & 0x0F) << 4 | (own.b[15] & 0x0F));
    Body geo(5);
    // 0x0B is the GDL90 message number of the ownship geometric altitude. The altitude follows it,
    // then the vertical metrics word, two bytes each.
    geo.b[0] = 0x0B;
    geo.s16(1, geoAltitude).s16(3, 10);
    // One update cycle: beginUpdate opens it, the decoded messages are fed in, and the update call
    // closes it before any record is read.
    m.beginUpdate();
    m.processMessage(decoded<StratuxAHRSMessage>(ahrs), 10.0);
    m.processMessage(decoded<OwnShipGDL90Message>(own), 10.0);
    m.processMessage(decoded<OwnShipGeoAltGDL90Message>(geo), 10.0);
    m.updateDataExceptTrafficAndUAT(10.0, 1000);
    // The mapper is asked for every type, and those it has no record for are skipped. A record it
    // does have is judged together with the mapper's own warning level for that type.
    for (int t = 0; t < T::TYPE_COUNT; ++t)
      if (m.record(T::Type(t))) check(T::Type(t), isReading(m.record(T::Type(t))), m.warning(T::Type(t)));
  });
}

// Gliders in wave fly above 27,767 ft, where a signed reading of the unsigned field stopped.
TEST(RealExtremes, AStratuxPressureAltitudeOfAWaveFlight) {
  // With the offset of 5,000 the first height is sent as 32768, the first value whose top bit is
  // set. A signed 16-bit reading would turn it into -32768.
  for (int feet : {27768, 30000, 40000}) {
    SCOPED_TRACE(feet);
    GDL90RecordMapper m(GDL90Flavor::Generic);
    m.beginUpdate();
    m.processMessage(decoded<StratuxAHRSMessage>(stratuxAhrs().s16(18, feet + 5000)), 10.0);
    m.updateDataExceptTrafficAndUAT(10.0, 1000);
    ASSERT_TRUE(isReading(m.record(T::INSIDE_PRESSURE_DATA)));
    // The record holds a pressure, so it is turned back into a height on the 1013.25 hPa standard
    // to compare. The half foot is about 0.15 m, well outside the tolerance of 0.01 m, so dropping
    // it would fail here: 27768 must come back as about 8463.53 m.
    EXPECT_NEAR(calcAltitudeFromPressure(
                    static_cast<Pressure_Data*>(m.record(T::INSIDE_PRESSURE_DATA))->pressure, 1013.25),
                (feet - 0.5) * FT, 0.01);  // the device sends feet + 5000.5
  }
}

TEST(RealExtremes, Talos) {
  // The fix's height is the only altitude; the pressure is outside.
  expectAllRead("Talos", allBut({}), {T::ALTITUDE_DATA, T::INSIDE_PRESSURE_DATA},
                [](Extreme e, const Check& check) {
    GDL90RecordMapper m(GDL90Flavor::Talos);
    // Roll, pitch and yaw are in radians, the compass heading and the track in degrees, the speeds
    // in m/s and the gyro in rad/s. Level flight is -9.81 on the z axis, so the load cases change
    // sign: -5 g is sent as +49.05 and +9 g as -88.29.
    float roll = 0, pitch = 0, yaw = 1, heading = 123, gyroZ = 0, accZ = -9.81f;
    float hPa = 850, airspeed = 50, lat = 47.5f, lon = 8.5f, altitude = 1500, gs = 40, track = 123;
    double climb = 0;  // m/s between the two pressure messages
    switch (e) {
      case DEAD_SEA: altitude = -430; hPa = float(DEAD_SEA_HPA); break;
      case WAVE_RECORD: altitude = 23202; hPa = float(WAVE_HPA); break;
      case AT_REST: airspeed = gs = 0; break;
      case GLIDER_150_KT: airspeed = float(150 * KT); break;
      // Heading is sent in three messages, by the compass, the attitude and the fix, so all three
      // are set; the attitude's yaw is in radians, about 6.28.
      case HEADING_359_9: heading = track = 359.9f; yaw = float(359.9 / DEG); break;
      case HEADING_0: heading = track = 0; yaw = 0; break;
      case SINK_4000_FPM: climb = -4000 * FT / 60; break;
      case PITCH_60: pitch = float(60 / DEG); break;
      case BANK_120: roll = float(120 / DEG); break;
      case SPIN_400_DPS: gyroZ = float(400 / DEG); break;
      case MINUS_5_G: accZ = float(5 * 9.81); break;
      case PLUS_9_G: accZ = float(-9 * 9.81); break;
      default: break;
    }
    placeOf(e, lat, lon);
    const double p0 = hPa;
    // The climb is a height, so the pressure is turned into an altitude, moved and turned back.
    // For the sink, p1 is the pressure 20.32 m lower down; with no climb it is p0 again but for
    // rounding.
    const double p1 = calcPressureFromAltitude(calcAltitudeFromPressure(p0, 1013.25) + climb, 1013.25);
    for (int i = 0; i < 2; ++i) {
      // Two time scales that advance together by one second: `clock` is written into the messages,
      // `now` is the time at which they are processed. Their starting points differ on purpose of
      // nothing else than being separate clocks.
      const double clock = 5.0 + i, now = 10.0 + i;
      Body gps = talos(clock).f32(17, lat).f32(21, lon).f32(25, altitude).f32(29, gs).f32(33, track);
      gps.b[2] = 1;
      gps.b[3] = 9;
      m.beginUpdate();
      m.processMessage(decoded<TalosGPSMessage>(gps), now);
      m.processMessage(decoded<TalosAttitudeMessage>(talos(clock).f32(17, roll).f32(21, pitch).f32(25, yaw)), now);
      m.processMessage(decoded<TalosCompassMessage>(talos(clock).f32(17, heading).f32(21, heading)), now);
      m.processMessage(decoded<TalosGyroMessage>(talos(clock).f32(25, gyroZ)), now);
      m.processMessage(decoded<TalosAccMessage>(talos(clock).f32(25, accZ)), now);
      m.processMessage(decoded<TalosPressureMessage>(talos(clock).f32(17, float(i ? p1 : p0 + 1)).f32(25, airspeed)), now);
      m.updateDataExceptTrafficAndUAT(now, uint32_t(now * 1000));
    }
    for (int t = 0; t < T::TYPE_COUNT; ++t)
      if (m.record(T::Type(t))) check(T::Type(t), isReading(m.record(T::Type(t))), m.warning(T::Type(t)));
  });
}

// The Levil unit's "$RPYL" sentences: roll, pitch, heading, slip (tenths), turn rate (tenths of
// °/s), load (thousandths of g).
TEST(RealExtremes, Levil) {
  setTestClock(20.0);
  // The extremes are listed by name because the sentence has no field for height, speed or place.
  expectAllRead("Levil", {HEADING_359_9, HEADING_0, PITCH_60, BANK_120, SPIN_400_DPS, MINUS_5_G, PLUS_9_G},
                {}, [](Extreme e, const Check& check) {
    // In the sentence's units this is roll -5°, pitch 2°, heading 90°, no slip, 3°/s and 1 g. The
    // bank case below goes to -120°, the other side from the other sources.
    std::vector<std::string> f = {"-50", "20", "900", "0", "30", "1000"};
    switch (e) {
      case HEADING_359_9: f[2] = "3599"; break;
      case HEADING_0: f[2] = "0"; break;
      case PITCH_60: f[1] = "600"; break;
      case BANK_120: f[0] = "-1200"; break;
      case SPIN_400_DPS: f[4] = "4000"; break;
      case MINUS_5_G: f[5] = "-5000"; break;
      case PLUS_9_G: f[5] = "9000"; break;
      default: break;
    }
    LevilUnit unit;
    std::string line = "$RPYL";
    // The cruise gives "$RPYL,-50,20,900,0,30,1000", and two more zero fields and the line end are
    // added when it is sent.
    for (const std::string& v : f) line += "," + v;
    ASSERT_TRUE(unit.send(line + ",0,0\n"));
    for (T::Type t : LevilSensor::supportedTypes())
      check(t, isReading(unit.sensor->getData(t)), unit.sensor->getWarning(t));
  });
  clearTestClock();
}

// The forwarded stream carries the records as they are: each extreme survives the trip through
// the codec and is a reading on the receiving side.
TEST(RealExtremes, TheForwardedStreamKeepsThem) {
  // The receiving side is an empty record made by the factory for the same type, filled from the
  // bytes alone. A null result means that deserialize refused them.
  const auto trip = [](ISensorData& record) {
    int length = 0;
    const uint8_t* bytes = record.serialize(&length);
    std::unique_ptr<ISensorData> back = createSensorDataFactory(record.getType())->Create();
    return back->deserialize(bytes, length) ? std::move(back) : nullptr;
  };
  std::vector<std::unique_ptr<ISensorData>> records;
  records.push_back(std::make_unique<Altitude_Data>(-430.0, 7));
  records.push_back(std::make_unique<Altitude_Data>(23202.0, 7));
  records.push_back(std::make_unique<Pressure_Data>(DEAD_SEA_HPA, false, 7));
  records.push_back(std::make_unique<Pressure_Data>(WAVE_HPA, false, 7));
  records.push_back(std::make_unique<AirSpeed_Data>(0.0, 7));
  records.push_back(std::make_unique<AirSpeed_Data>(150.0, 7));
  records.push_back(std::make_unique<Heading_Data>(359.9, 7));
  records.push_back(std::make_unique<Heading_Data>(0.0, 7));
  records.push_back(std::make_unique<VerticalSpeed_Data>(-4000 * FT / 60, 7));
  records.push_back(std::make_unique<TurnRate_Data>(400.0, 7));
  records.push_back(std::make_unique<TurnRate_Data>(-400.0, 7));
  // The load is on the second axis with its sign turned: +5 * 9.81 stands for -5 g and -9 * 9.81
  // for +9 g.
  records.push_back(std::make_unique<Acceleration_Data>(0.0, 5 * 9.81, 0.0));
  records.push_back(std::make_unique<Acceleration_Data>(0.0, -9 * 9.81, 0.0));
  auto attitude = std::make_unique<Attitude_Data>();
  // Heading, pitch and bank go into one attitude, so the three extremes are tried in combination.
  attitude->m = Attitude_Data::fromAngles(359.9, 60.0, 120.0);
  records.push_back(std::move(attitude));
  // Longitude comes first in this constructor. The loop covers both sides of the date line and
  // Greenwich at 89.9° N, and the record after it the equator.
  for (double lon : {179.99, -179.99, 0.0})
    records.push_back(std::make_unique<Position_Data>(lon, 89.9, 7));
  records.push_back(std::make_unique<Position_Data>(30.0, 0.0, 7));
  for (auto& r : records) {
    // These two types were built above without the closing 7 that the others were given, so their
    // time stamp is set here.
    if (auto* a = dynamic_cast<Acceleration_Data*>(r.get())) a->timeStamp = 7;
    if (auto* a = dynamic_cast<Attitude_Data*>(r.get())) a->timeStamp = 7;
    // Checked before the trip as well, so that a failure after it can be put down to the codec and
    // not to the record.
    ASSERT_TRUE(isReading(r.get())) << r->printText();
    const std::unique_ptr<ISensorData> back = trip(*r);
    ASSERT_TRUE(back) << r->printText();
    EXPECT_TRUE(isReading(back.get())) << r->printText();
  }
}
