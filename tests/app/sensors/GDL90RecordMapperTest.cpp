// GDL90 messages into sensor records: the flavours' tables, Talos blending and ordering, AHRS
// signs and scales, altitude interpretation, traffic targets and their ageing, freshness.
#include <gtest/gtest.h>

#include "gdl90/GDL90Messages.h"
#include "Geodesy.h"
#include "gdl90/GDL90RecordMapper.h"
#include "gdl90/TalosMessages.h"
#include "SensorReading.h"

#include <cmath>
#include <functional>

namespace {

using T = ISensorData;
constexpr double FEET = 0.3048;

template <class M>
struct Valid : M {
  Valid() { this->valid = true; }
};

std::unique_ptr<IGDL90Message> compass(double stamp, float heading, float trueHeading) {
  auto m = std::make_unique<Valid<TalosCompassMessage>>();
  m->timeStamp = stamp;
  m->heading = heading;
  m->trueHeading = trueHeading;
  return m;
}

std::unique_ptr<StratuxAHRSMessage> ahrs(double roll, double pitch) {
  auto m = std::make_unique<StratuxAHRSMessage>();
  m->roll = roll;
  m->pitch = pitch;
  m->rollValid = m->pitchValid = true;
  m->heading = 90;
  m->headingValid = true;
  return m;
}

std::unique_ptr<TrafficGDL90Message> traffic(uint8_t addressType, uint32_t address) {
  auto m = std::make_unique<TrafficGDL90Message>();
  m->addressType = addressType;
  m->address = address;
  m->posAvail = true;
  m->latitude = 47.25;
  m->longitude = -8.5;
  m->pressureAltitude = 3500 * FEET;
  m->altitudeValid = true;
  m->velocity = 120;
  m->velocityAvailable = true;
  m->verticalSpeed = 640 * FEET / 60;
  m->verticalSpeedAvailable = true;
  m->track = 45;
  m->miscId = 1;
  m->navigationAccuracyCategoryPosition = 14;
  m->callSign = "N123AB";
  return m;
}

template <class R>
R& rec(GDL90RecordMapper& m, T::Type t) {
  return *static_cast<R*>(m.record(t));
}

const std::map<uint32_t, TrafficElement>& targets(GDL90RecordMapper& m) {
  return rec<Traffic_Data>(m, T::TRAFFIC_DATA).targets;
}

}  // namespace

TEST(GDL90RecordMapper, TalosCompassBlendsAcrossNorthAndDropsOldOrRepeatedStamps) {
  GDL90RecordMapper m(GDL90Flavor::Talos);
  m.processMessage(compass(10.0, 350, 350), 100.0);
  m.processMessage(compass(10.1, 10, 10), 100.1);
  auto* stored = static_cast<const TalosCompassMessage*>(m.getMsgIfValid(IGDL90Message::TALOS_COMPASS, 100.1));
  ASSERT_NE(stored, nullptr);
  EXPECT_NEAR(stored->heading, 356.0, 1e-4);

  // The same device stamp is a repeat while the stored one is younger than half its limit
  // (1.5 s); later it is blended (a stalled clock), and a greater stamp at once.
  m.processMessage(compass(10.1, 20, 20), 101.0);
  stored = static_cast<const TalosCompassMessage*>(m.getMsgIfValid(IGDL90Message::TALOS_COMPASS, 101.0));
  EXPECT_NEAR(stored->heading, 356.0, 1e-4);
  m.processMessage(compass(10.1, 20, 20), 101.7);
  stored = static_cast<const TalosCompassMessage*>(m.getMsgIfValid(IGDL90Message::TALOS_COMPASS, 101.7));
  EXPECT_NEAR(stored->heading, 0.3 * 20 + 0.7 * -4, 1e-4);
  m.processMessage(compass(10.2, 20, 20), 101.8);
  stored = static_cast<const TalosCompassMessage*>(m.getMsgIfValid(IGDL90Message::TALOS_COMPASS, 101.8));
  EXPECT_NEAR(stored->heading, 0.3 * 20 + 0.7 * (0.3 * 20 + 0.7 * -4), 1e-4);

  // Past its limit (3 s) the stored one is replaced, not blended.
  m.processMessage(compass(9.0, 180, 180), 105.0);
  stored = static_cast<const TalosCompassMessage*>(m.getMsgIfValid(IGDL90Message::TALOS_COMPASS, 105.0));
  EXPECT_NEAR(stored->heading, 180.0, 1e-4);
  EXPECT_EQ(m.getMsgIfValid(IGDL90Message::TALOS_COMPASS, 108.0), nullptr);
}

TEST(GDL90RecordMapper, TheGLoadReadsAsTheGMeterShowsIt) {
  // The g-meter shows -Y / 9.81 of the acceleration record: +1 in level flight. A Stratux-like
  // receiver sends the G-load (+1 g level), a Talos its accelerometer in body axes, x forward,
  // y right and z down (-9.81 m/s² on z level); sideways and along the aircraft it feels 0.5
  // and 0.25 m/s², which stay out of Y.
  const struct {
    const char* flight;
    double g;
  } cases[] = {{"level", 1.0}, {"2 g pull", 2.0}, {"push to 0 g", 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flight);
    GDL90RecordMapper stratux(GDL90Flavor::Generic);
    auto a = ahrs(0, 0);
    a->gLoad = 9.81 * c.g;  // as the parser scales it
    a->slipSkid = 0.5;
    a->gLoadValid = a->slipSkidValid = true;
    stratux.beginUpdate();
    stratux.processMessage(std::move(a), 10.0);
    stratux.updateDataExceptTrafficAndUAT(10.0, 1234);
    const auto& fromStratux = rec<Acceleration_Data>(stratux, T::ACCELERATION_DATA);
    EXPECT_NEAR(-fromStratux.y / 9.81, c.g, 1e-12) << "Stratux";
    EXPECT_DOUBLE_EQ(fromStratux.x, 0.5) << "Stratux: slip and skid across the aircraft";

    GDL90RecordMapper talos(GDL90Flavor::Talos);
    auto acc = std::make_unique<Valid<TalosAccMessage>>();
    acc->timeStamp = 5.0;
    acc->accX = 0.25f;
    acc->accY = 0.5f;
    acc->accZ = float(-9.81 * c.g);
    talos.beginUpdate();
    talos.processMessage(std::move(acc), 10.0);
    talos.updateDataExceptTrafficAndUAT(10.0, 1234);
    EXPECT_EQ(talos.warning(T::ACCELERATION_DATA), ISensor::GOOD) << "Talos: its own reading";
    const auto& fromTalos = rec<Acceleration_Data>(talos, T::ACCELERATION_DATA);
    EXPECT_NEAR(-fromTalos.y / 9.81, c.g, 1e-6) << "Talos";
    EXPECT_NEAR(std::fabs(fromTalos.x), 0.5, 1e-6) << "Talos: y is across the aircraft";
    EXPECT_NEAR(std::fabs(fromTalos.z), 0.25, 1e-6) << "Talos: x is along the aircraft";
  }
}

// The acceleration is only what the receiver measures: a receiver without an accelerometer
// gives no reading, never a level 1 g that would show a centred slip ball as if measured; a
// measured one goes when its messages stop, and 3.5 s into a silence as every other value.
TEST(GDL90RecordMapper, TheAccelerationIsOnlyWhatTheReceiverMeasures) {
  const auto measuring = [] {
    auto a = ahrs(0, 0);
    a->gLoad = 9.81;
    a->slipSkid = 0.5;
    a->gLoadValid = a->slipSkidValid = true;
    return a;
  };
  const auto talosAcc = [] {
    auto acc = std::make_unique<Valid<TalosAccMessage>>();
    acc->timeStamp = 5.0;
    acc->accZ = -9.81f;
    return acc;
  };
  const auto update = [](GDL90RecordMapper& m, std::unique_ptr<IGDL90Message> message, double now) {
    m.beginUpdate();
    m.processMessage(std::move(message), now);
    m.updateDataExceptTrafficAndUAT(now, uint32_t(now * 1000));
    m.expireReadings(now);
  };
  const auto acceleration = [](GDL90RecordMapper& m) { return m.record(T::ACCELERATION_DATA); };
  const struct {
    const char* receiver;
    GDL90Flavor flavor;
    std::function<std::unique_ptr<IGDL90Message>()> message;
    bool reading;
  } cases[] = {
      {"AHRS without G-load and slip", GDL90Flavor::Generic, [] { return ahrs(0, 0); }, false},
      {"ownship reports only", GDL90Flavor::Generic,
       [] { return std::unique_ptr<IGDL90Message>(std::make_unique<OwnShipGDL90Message>()); },
       false},
      {"AHRS with G-load and slip", GDL90Flavor::Generic, measuring, true},
      {"Talos accelerometer", GDL90Flavor::Talos, talosAcc, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.receiver);
    GDL90RecordMapper m(c.flavor);
    update(m, c.message(), 10.0);
    EXPECT_EQ(isReading(acceleration(m)), c.reading);
    EXPECT_EQ(m.warning(T::ACCELERATION_DATA), c.reading ? ISensor::GOOD : ISensor::WRONG);
    if (!c.reading) continue;
    // The link falls silent: the reading stays through the freshness limit, then goes.
    m.expireReadings(13.4);
    EXPECT_TRUE(isReading(acceleration(m)));
    m.expireReadings(13.6);
    EXPECT_FALSE(isReading(acceleration(m))) << "3.5 s into a silence";
    EXPECT_EQ(m.warning(T::ACCELERATION_DATA), ISensor::WRONG);
  }

  // The AHRS goes on without its G-load and slip: the measured acceleration goes at once.
  GDL90RecordMapper m(GDL90Flavor::Generic);
  update(m, measuring(), 10.0);
  ASSERT_TRUE(isReading(acceleration(m)));
  update(m, ahrs(0, 0), 10.2);
  EXPECT_FALSE(isReading(acceleration(m)));
}

TEST(GDL90RecordMapper, WrappedBlendTakesTheShortWay) {
  const struct {
    double newer, previous, expected;
  } cases[] = {{10, 350, -4}, {350, 10, 4}, {-170, 170, 176}, {370, 0, 3}, {90, 90, 90}};
  for (const auto& c : cases)
    EXPECT_NEAR(GDL90RecordMapper::wrappedBlend(c.newer, c.previous), c.expected, 1e-9)
        << c.newer << " after " << c.previous;
}

TEST(GDL90RecordMapper, StratuxAhrsBankRightShowsRightWingDownAndScales) {
  GDL90RecordMapper m(GDL90Flavor::Generic);
  auto a = ahrs(30, 10);
  a->gLoad = 9.81 * 1.2;
  a->gLoadValid = true;
  a->slipSkid = 0.5;
  a->slipSkidValid = true;
  a->yawRate = 3;
  a->yawRateValid = true;
  a->indicatedAirspeed = 95;
  a->indicatedAirspeedValid = true;
  a->pressureAltitude = 1000;
  a->pressureAltitudeValid = true;
  a->verticalSpeed = 2.5;
  a->verticalSpeedValid = true;
  m.beginUpdate();
  m.processMessage(std::move(a), 10.0);
  m.updateDataExceptTrafficAndUAT(10.0, 1234);

  const Matrix3x3& att = rec<Attitude_Data>(m, T::ATTITUDE_DATA).m;
  const auto right = att.getColumn(0), forward = att.getColumn(2);
  EXPECT_LT(right.Y, -0.49);  // right wing down by 30°
  EXPECT_NEAR(right.Y, -std::sin(30 / 57.29577950560105) * std::cos(10 / 57.29577950560105), 1e-6);
  EXPECT_NEAR(forward.Y, std::sin(10 / 57.29577950560105), 1e-9);  // nose up
  EXPECT_GT(forward.X, 0.9);                                        // heading 90: east
  EXPECT_EQ(m.warning(T::ATTITUDE_DATA), ISensor::GOOD);
  EXPECT_DOUBLE_EQ(rec<Heading_Data>(m, T::HEADING_DATA).heading, 90);
  EXPECT_EQ(rec<Heading_Data>(m, T::HEADING_DATA).timeStamp, 1234u);
  EXPECT_DOUBLE_EQ(rec<Acceleration_Data>(m, T::ACCELERATION_DATA).y, -9.81 * 1.2);
  EXPECT_DOUBLE_EQ(rec<Acceleration_Data>(m, T::ACCELERATION_DATA).x, 0.5);
  EXPECT_DOUBLE_EQ(rec<TurnRate_Data>(m, T::TURNRATE_DATA).turnRate, 3);
  EXPECT_DOUBLE_EQ(rec<AirSpeed_Data>(m, T::AIRSPEED_DATA).airSpeed, 95);
  EXPECT_NEAR(rec<Pressure_Data>(m, T::INSIDE_PRESSURE_DATA).pressure, 898.75, 0.05);
  EXPECT_DOUBLE_EQ(rec<VerticalSpeed_Data>(m, T::VERTICALSPEED_DATA).verticalSpeed, 2.5);
  for (auto t : {T::ACCELERATION_DATA, T::TURNRATE_DATA, T::AIRSPEED_DATA, T::INSIDE_PRESSURE_DATA,
                 T::VERTICALSPEED_DATA, T::EXTENDED_HEADING_DATA})
    EXPECT_TRUE(m.updated(t) && m.warning(t) == ISensor::GOOD) << t;

  // Trims add in the record's sense: +2° roll trim lifts the right wing by 2°.
  m.rollTrim = 2;
  m.beginUpdate();
  m.processMessage(ahrs(0, 0), 10.2);
  m.updateDataExceptTrafficAndUAT(10.2, 1300);
  EXPECT_NEAR(rec<Attitude_Data>(m, T::ATTITUDE_DATA).m.getColumn(0).Y, std::sin(2 / 57.29577950560105), 1e-9);
}

// The AHRS fields reach ±3,276.7°; an angle no aircraft can have would fold into a plausible
// attitude or heading on the instruments.
TEST(GDL90RecordMapper, AhrsAnglesNoAircraftHasAreNoReading) {
  struct Case {
    double roll, pitch, heading;
    bool attitude, heading360;
  };
  for (const Case c : {Case{180, 90, 360, true, true}, Case{-180, -90, -360, true, true},
                       Case{396, 0, 90, false, true}, Case{0, -90.1, 90, false, true},
                       Case{-3276.7, 3276.7, 3276.7, false, false}, Case{10, 5, 720.1, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.roll << " " << c.pitch << " " << c.heading);
    for (bool foreFlight : {false, true}) {
      GDL90RecordMapper m(GDL90Flavor::Generic);
      m.beginUpdate();
      if (foreFlight) {
        auto ff = std::make_unique<FFAHRSMessage>();
        ff->roll = c.roll;
        ff->pitch = c.pitch;
        ff->rollValid = ff->pitchValid = true;
        ff->heading = std::fabs(c.heading);
        ff->headingValid = ff->isTrueHeading = true;
        m.processMessage(std::move(ff), 10.0);
      } else {
        auto a = ahrs(c.roll, c.pitch);
        a->heading = c.heading;
        m.processMessage(std::move(a), 10.0);
      }
      m.updateDataExceptTrafficAndUAT(10.0, 1);
      EXPECT_EQ(isReading(m.record(T::ATTITUDE_DATA)), c.attitude) << foreFlight;
      EXPECT_EQ(isReading(m.record(T::HEADING_DATA)), c.heading360) << foreFlight;
      if (!c.attitude) EXPECT_EQ(m.warning(T::ATTITUDE_DATA), ISensor::WRONG) << foreFlight;
      if (!c.heading360) EXPECT_EQ(m.warning(T::HEADING_DATA), ISensor::WRONG) << foreFlight;
    }
  }
}

TEST(GDL90RecordMapper, StaleHeadingAndAttitudeAreNeverGood) {
  GDL90RecordMapper m(GDL90Flavor::Generic);
  m.beginUpdate();
  m.processMessage(ahrs(5, 0), 10.0);
  m.updateDataExceptTrafficAndUAT(10.0, 1);
  EXPECT_EQ(m.warning(T::HEADING_DATA), ISensor::GOOD);

  // Another message keeps data coming, but the AHRS (limit 1 s) has gone quiet.
  auto own = std::make_unique<OwnShipGDL90Message>();
  m.beginUpdate();
  m.processMessage(std::move(own), 11.5);
  m.updateDataExceptTrafficAndUAT(11.5, 2);
  EXPECT_EQ(m.warning(T::HEADING_DATA), ISensor::WRONG);
  EXPECT_EQ(m.warning(T::ATTITUDE_DATA), ISensor::WRONG);
  EXPECT_EQ(m.warning(T::EXTENDED_HEADING_DATA), ISensor::WRONG);
  // No reading while none is known: no level attitude and no track of 0 stand as measured.
  EXPECT_TRUE(isPlaceholder(*m.record(T::ATTITUDE_DATA)));
  EXPECT_TRUE(isPlaceholder(*m.record(T::HEADING_DATA)));
  EXPECT_FALSE(m.updated(T::ATTITUDE_DATA) || m.updated(T::HEADING_DATA));

  // A magnetic heading alone is a fallback, never good.
  auto ff = std::make_unique<FFAHRSMessage>();
  ff->heading = 270;
  ff->headingValid = true;
  ff->rollValid = ff->pitchValid = true;
  m.beginUpdate();
  m.processMessage(std::move(ff), 12.0);
  m.updateDataExceptTrafficAndUAT(12.0, 3);
  EXPECT_DOUBLE_EQ(rec<Heading_Data>(m, T::HEADING_DATA).heading, 270);
  EXPECT_EQ(m.warning(T::HEADING_DATA), ISensor::MAYBE_WRONG);
  EXPECT_EQ(m.warning(T::ATTITUDE_DATA), ISensor::MAYBE_WRONG);

  // The link falls silent: both go 3.5 s after they were last written.
  m.expireReadings(15.4);
  EXPECT_TRUE(isReading(m.record(T::ATTITUDE_DATA)) && isReading(m.record(T::HEADING_DATA)));
  m.expireReadings(15.6);
  EXPECT_TRUE(isPlaceholder(*m.record(T::ATTITUDE_DATA)));
  EXPECT_TRUE(isPlaceholder(*m.record(T::HEADING_DATA)));
}

TEST(GDL90RecordMapper, OwnshipReportsAreIgnoredWithTalos) {
  for (GDL90Flavor flavor : {GDL90Flavor::Generic, GDL90Flavor::Talos}) {
    GDL90RecordMapper m(flavor);
    auto own = std::make_unique<OwnShipGDL90Message>();
    *static_cast<TrafficGDL90Message*>(own.get()) = *traffic(0, 0xABCDEF);
    own->miscId = 1;
    m.beginUpdate();
    m.processMessage(std::move(own), 5.0);
    m.updateDataExceptTrafficAndUAT(5.0, 1);
    const bool used = flavor != GDL90Flavor::Talos;
    EXPECT_EQ(m.updated(T::POSITION_DATA), used);
    EXPECT_EQ(m.updated(T::GROUNDSPEED_DATA), used);
    EXPECT_EQ(m.updated(T::VERTICALSPEED_DATA), used);
    EXPECT_EQ(m.updated(T::INSIDE_PRESSURE_DATA), used);
    EXPECT_EQ(m.warning(T::HEADING_DATA), used ? ISensor::GOOD : ISensor::WRONG);
    if (used) {
      EXPECT_DOUBLE_EQ(rec<Position_Data>(m, T::POSITION_DATA).longitude, 351.5);
      EXPECT_DOUBLE_EQ(rec<GroundSpeed_Data>(m, T::GROUNDSPEED_DATA).groundSpeed, 120);
      EXPECT_DOUBLE_EQ(rec<Heading_Data>(m, T::HEADING_DATA).heading, 45);
    }
  }
}

TEST(GDL90RecordMapper, GeometricAltitudeByFlavourAndInterpretation) {
  const struct {
    GDL90Flavor flavor;
    int interpretation;
    bool ffidSaysMSL;  // with a ForeFlight identification
    bool ffid;
    double altitude;
    bool taken;
    ISensor::WarningLevel level;
  } cases[] = {
      {GDL90Flavor::Levil, GDL90RecordMapper::MSL, true, false, 6240.78, false, ISensor::WRONG},
      {GDL90Flavor::Generic, GDL90RecordMapper::MSL, true, false, 6240.78, true, ISensor::GOOD},
      {GDL90Flavor::Levil, GDL90RecordMapper::MSL, true, false, 1000, true, ISensor::GOOD},
      // Auto: MSL only when the device says so; else a height above the ellipsoid, which
      // without an ownship position to find the geoid at is flagged.
      {GDL90Flavor::Generic, GDL90RecordMapper::AUTO, true, true, 1000, true, ISensor::GOOD},
      {GDL90Flavor::Generic, GDL90RecordMapper::AUTO, false, true, 1000, true, ISensor::MAYBE_WRONG},
      {GDL90Flavor::Generic, GDL90RecordMapper::AUTO, true, false, 1000, true, ISensor::MAYBE_WRONG},
      {GDL90Flavor::Generic, GDL90RecordMapper::ELLIPSOID, true, true, 1000, true, ISensor::MAYBE_WRONG},
  };
  for (const auto& c : cases) {
    GDL90RecordMapper m(c.flavor);
    m.altitudeInterpretation = c.interpretation;
    if (c.ffid) {
      auto id = std::make_unique<FFIdMessage>();
      id->isOwnShipMSLAltitude = c.ffidSaysMSL;
      id->deviceLongName = "Test Box";
      m.processMessage(std::move(id), 1.0);
    }
    auto alt = std::make_unique<OwnShipGeoAltGDL90Message>();
    alt->altitude = c.altitude;
    m.beginUpdate();
    m.processMessage(std::move(alt), 1.0);
    m.updateDataExceptTrafficAndUAT(1.0, 1);
    EXPECT_EQ(m.updated(T::ALTITUDE_DATA), c.taken) << int(c.flavor) << " " << c.interpretation;
    EXPECT_EQ(m.warning(T::ALTITUDE_DATA), c.level) << int(c.flavor) << " " << c.interpretation;
    if (c.taken) {
      EXPECT_DOUBLE_EQ(rec<Altitude_Data>(m, T::ALTITUDE_DATA).altitude, c.altitude);
    }
    if (c.ffid) {
      EXPECT_EQ(m.details(), "Test Box");
    }
  }
}

TEST(GDL90RecordMapper, TrafficTargetsTheirValuesAndAgeing) {
  GDL90RecordMapper m(GDL90Flavor::Generic);
  m.processMessage(traffic(0, 0x123456), 0.0);
  auto other = traffic(1, 0x123456);
  other->pressureAltitude = -1000 * FEET;
  other->verticalSpeed = -64 * FEET / 60;
  other->velocityAvailable = false;
  other->posAvail = false;
  other->navigationAccuracyCategoryPosition = 9;
  other->miscId = 0;  // direction not valid, whatever the track field holds
  m.processMessage(std::move(other), 0.0);
  ASSERT_EQ(targets(m).size(), 2u);
  EXPECT_TRUE(m.updated(T::TRAFFIC_DATA));
  EXPECT_EQ(m.warning(T::TRAFFIC_DATA), ISensor::GOOD);

  const TrafficElement& a = targets(m).at(0x123456);
  EXPECT_EQ(a.icaoAddress, 0x123456);
  EXPECT_DOUBLE_EQ(a.longitude, 351.5);
  EXPECT_DOUBLE_EQ(a.latitude, 47.25);
  EXPECT_EQ(a.altitude, 3500);
  EXPECT_EQ(a.velocity, 120);
  EXPECT_EQ(a.climbRate, 640);
  EXPECT_EQ(a.capabilityIndex, 9);
  EXPECT_FLOAT_EQ(a.track, 45);
  EXPECT_EQ(a.name, "N123AB");
  const TrafficElement& b = targets(m).at(0x1123456);
  EXPECT_EQ(b.altitude, -1000);
  EXPECT_EQ(b.climbRate, -64);
  EXPECT_EQ(b.velocity, -100000);
  EXPECT_EQ(b.capabilityIndex, 100000);
  EXPECT_DOUBLE_EQ(b.latitude, -360);
  EXPECT_FLOAT_EQ(b.track, -360);

  // One target reported every 19 s stays; the other goes after 21 s.
  m.processMessage(traffic(0, 0x123456), 19.0);
  m.ageTraffic(19.0);
  EXPECT_EQ(targets(m).size(), 2u);
  m.ageTraffic(21.0);
  EXPECT_EQ(targets(m).size(), 1u);
  m.processMessage(traffic(0, 0x123456), 38.0);
  m.ageTraffic(38.0);
  EXPECT_EQ(targets(m).count(0x123456), 1u);
}

TEST(GDL90RecordMapper, TrafficIsCappedDroppingTheLongestUnreported) {
  GDL90RecordMapper m(GDL90Flavor::Generic);
  for (uint32_t i = 0; i < GDL90RecordMapper::MAX_TRAFFIC; ++i) m.processMessage(traffic(0, i), 1.0 + i * 0.01);
  m.processMessage(traffic(0, 0), 10.0);  // the first one is fresh again
  m.processMessage(traffic(0, 0xFFFF), 10.5);
  EXPECT_EQ(targets(m).size(), GDL90RecordMapper::MAX_TRAFFIC);
  EXPECT_EQ(targets(m).count(0), 1u);
  EXPECT_EQ(targets(m).count(1), 0u);
  EXPECT_EQ(targets(m).count(0xFFFF), 1u);
}

TEST(GDL90RecordMapper, UplinksLiveForOneUpdateAndInvalidMessagesAreDropped) {
  GDL90RecordMapper m(GDL90Flavor::Generic);
  auto up = std::make_unique<UATUplinkGDL90Message>();
  up->payload.bytes.assign(432, 0x5A);
  m.beginUpdate();
  m.processMessage(std::move(up), 1.0);
  auto& packages = rec<UATUplink_Data>(m, T::UAT_UPLINK_DATA).packages;
  ASSERT_EQ(packages.size(), 1u);
  EXPECT_EQ(packages[0].length(), 432u);
  EXPECT_TRUE(m.updated(T::UAT_UPLINK_DATA));
  m.beginUpdate();
  EXPECT_TRUE(packages.empty());

  m.processMessage(std::make_unique<TalosCompassMessage>(), 1.0);  // not valid
  EXPECT_EQ(m.getMsgIfValid(IGDL90Message::TALOS_COMPASS, 1.0), nullptr);
  m.processMessage(std::make_unique<UnknownGDL90Message>(), 1.0);
  EXPECT_EQ(m.getMsgIfValid(IGDL90Message::UNKNOWN, 1.0), nullptr);
}

TEST(GDL90RecordMapper, TalosRecordsFromPressureGpsAndAngleOfAttack) {
  GDL90RecordMapper m(GDL90Flavor::Talos);
  auto press = [](double stamp, float p) {
    auto msg = std::make_unique<Valid<TalosPressureMessage>>();
    msg->timeStamp = stamp;
    msg->staticPressure = p;
    msg->airspeed = 51.4444444f;
    return msg;
  };
  auto gps = std::make_unique<Valid<TalosGPSMessage>>();
  gps->hasFix = true;
  gps->latitude = 47;
  gps->longitude = -122;
  gps->groundspeed = 51.4444444f;
  gps->groundtrack = 200;
  gps->numberOfSatellites = 9;
  auto aoa = std::make_unique<Valid<TalosAoAMessage>>();
  aoa->AoA = 5;
  aoa->cleanAoA = 15;
  aoa->dirtyAoA = -1;
  m.beginUpdate();
  m.processMessage(press(1.0, 1000.0f), 1.0);
  m.processMessage(std::move(gps), 1.0);
  m.processMessage(std::move(aoa), 1.0);
  m.updateDataExceptTrafficAndUAT(1.0, 7);
  EXPECT_DOUBLE_EQ(rec<Position_Data>(m, T::POSITION_DATA).longitude, 238);
  EXPECT_NEAR(rec<GroundSpeed_Data>(m, T::GROUNDSPEED_DATA).groundSpeed, 100, 1e-4);
  EXPECT_NEAR(rec<GPS_Data>(m, T::GPS_DATA).groundSpeed, 100, 1e-4);
  EXPECT_EQ(m.warning(T::GPS_DATA), ISensor::GOOD);
  EXPECT_DOUBLE_EQ(rec<Heading_Data>(m, T::HEADING_DATA).heading, 200);
  EXPECT_EQ(m.warning(T::HEADING_DATA), ISensor::GOOD);
  EXPECT_NEAR(rec<AirSpeed_Data>(m, T::AIRSPEED_DATA).airSpeed, 100, 1e-4);
  EXPECT_DOUBLE_EQ(rec<Pressure_Data>(m, T::OUTSIDE_PRESSURE_DATA).pressure, 1000);
  EXPECT_FALSE(m.updated(T::VERTICALSPEED_DATA));  // one pressure gives no rate yet
  EXPECT_FLOAT_EQ(rec<AngleOfAttack_Data>(m, T::ANGLE_OF_ATTACK_DATA).maxAngle, 15);
  EXPECT_EQ(rec<AngleOfAttack_Data>(m, T::ANGLE_OF_ATTACK_DATA).unit, AngleOfAttack_Data::DEGREES);

  // A falling pressure is a climb.
  m.beginUpdate();
  m.processMessage(press(3.0, 999.0f), 3.0);
  m.updateDataExceptTrafficAndUAT(3.0, 8);
  EXPECT_TRUE(m.updated(T::VERTICALSPEED_DATA));
  EXPECT_GT(rec<VerticalSpeed_Data>(m, T::VERTICALSPEED_DATA).verticalSpeed, 0.0);
}

// What only one kind of frame carries (the Levil receiver's satellite count, temperature and
// angle of attack) is no reading once that kind of frame stopped for its freshness limit, while
// the ownship reports go on; and every reading goes once nothing arrives at all.
TEST(GDL90RecordMapper, AValueGoesWithTheOnlyFrameKindThatCarriesIt) {
  GDL90RecordMapper m(GDL90Flavor::Levil);
  auto ownship = [] {
    auto own = std::make_unique<OwnShipGDL90Message>();
    *static_cast<TrafficGDL90Message*>(own.get()) = *traffic(0, 0xABCDEF);
    return own;
  };
  auto status = std::make_unique<LevilGPSStatus>();
  status->numSats = 193;
  auto aoa = std::make_unique<LevilAoAMessage>();
  aoa->aoa = 0.25f;
  aoa->aoaValid = true;
  aoa->outsideTemp = 59.0f;
  aoa->outsideTempValid = true;
  m.beginUpdate();
  m.processMessage(ownship(), 1.0);
  m.processMessage(std::move(status), 1.0);
  m.processMessage(std::move(aoa), 1.0);
  m.updateDataExceptTrafficAndUAT(1.0, 1000);
  const auto& gps = rec<GPS_Data>(m, T::GPS_DATA);
  const auto& temperature = rec<Temperature_Data>(m, T::OUTSIDE_TEMPERATURE_DATA);
  const auto& angle = rec<AngleOfAttack_Data>(m, T::ANGLE_OF_ATTACK_DATA);
  ASSERT_EQ(gps.satellites, 193);
  ASSERT_NEAR(temperature.temperature, 15.0, 1e-9);
  ASSERT_FLOAT_EQ(angle.angle, 0.25f);

  // Ownship reports every second; the Levil frames (limit 3.5 s and 3 s) have stopped.
  for (double now = 2.0; now <= 5.0; now += 1.0) {
    m.beginUpdate();
    m.processMessage(ownship(), now);
    m.updateDataExceptTrafficAndUAT(now, uint32_t(now * 1000));
    m.expireReadings(now);
  }
  EXPECT_EQ(gps.satellites, -1);
  EXPECT_TRUE(isPlaceholder(gps));
  EXPECT_EQ(m.warning(T::GPS_DATA), ISensor::WRONG);
  EXPECT_EQ(temperature.temperature, Temperature_Data::NO_READING);
  EXPECT_TRUE(isPlaceholder(angle));
  EXPECT_EQ(m.warning(T::POSITION_DATA), ISensor::GOOD);

  // Silence: the position and track, last written at 5 s, are gone 3.5 s later (an attitude
  // there never was: no AHRS).
  EXPECT_TRUE(isPlaceholder(*m.record(T::ATTITUDE_DATA)));
  m.expireReadings(8.4);
  for (T::Type t : {T::POSITION_DATA, T::HEADING_DATA})
    EXPECT_FALSE(isPlaceholder(*m.record(t))) << t;
  m.expireReadings(8.6);
  for (T::Type t : {T::POSITION_DATA, T::HEADING_DATA}) {
    EXPECT_TRUE(isPlaceholder(*m.record(t))) << t;
    EXPECT_EQ(m.warning(t), ISensor::WRONG) << t;
  }
}
