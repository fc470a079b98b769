// Libraries: veltrin_test_panels
// What the 3D view hands its flight-data overlay, read from a scripted sensor on the engine's
// null device: readings, V-speeds, the active leg, and no record for a value that is not finite
// or a placeholder.
#include "Map3D.h"
#include "Map3DSettings.h"
#include "PanelServicesTestContext.h"
#include "SensorManager.h"
#include "engine/NullDevice.h"
#include "records/Acceleration_Data.h"
#include "records/AirSpeed_Data.h"
#include "records/Altitude_Data.h"
#include "records/AngleOfAttack_Data.h"
#include "records/Attitude_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "records/LocGs_Data.h"
#include "records/Pressure_Data.h"
#include "records/Temperature_Data.h"
#include "records/TurnRate_Data.h"
#include "records/VerticalSpeed_Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

using Records = Map3DOverlay::Records;

// The kinds the test context is built with. Outside pressure and temperature are left out on
// purpose: EveryReadingReachesTheOverlay relies on their absence to see a true airspeed of -1, and
// the last test appends them to its own copy.
const std::vector<ISensorData::Type> kTypes = {
    ISensorData::ATTITUDE_DATA,   ISensorData::HEADING_DATA,     ISensorData::ACCELERATION_DATA,
    ISensorData::POSITION_DATA,   ISensorData::ALTITUDE_DATA,    ISensorData::GROUNDSPEED_DATA,
    ISensorData::VERTICALSPEED_DATA, ISensorData::TURNRATE_DATA, ISensorData::AIRSPEED_DATA,
    ISensorData::LOCALIZER_DATA,  ISensorData::GLIDESLOPE_DATA,  ISensorData::ANGLE_OF_ATTACK_DATA};

// One helper builds both signal kinds, with the flag choosing localizer (true) or glideslope
// (false). It takes no stamp, so the stamp tests have to skip these two kinds.
std::unique_ptr<LocGs_Data> signal(bool localizer, float a90, float a150) {
  auto record = std::make_unique<LocGs_Data>(localizer);
  record->amplitude90Hz = a90;
  record->amplitude150Hz = a150;
  return record;
}

// Only x varies, while the other two components stay at fixed finite values. A missing lateral
// ratio can then be put down to x or to the stamp.
std::unique_ptr<Acceleration_Data> acceleration(double x, uint32_t stamp) {
  auto record = std::make_unique<Acceleration_Data>(x, 0.0, 9.81);
  record->timeStamp = stamp;
  return record;
}

// Every reading the overlay shows, stamped as a source stamps them.
void setReadings(PanelServicesTestContext& ctx) {
  // The constructor is given only the matrix, so the stamp is set by hand. Left at 0 it would make
  // this a placeholder, and the attitude would be missing from the frame.
  auto attitude = std::make_unique<Attitude_Data>(Matrix3x3());
  attitude->timeStamp = 1;
  ctx.set(std::move(attitude));
  ctx.set(std::make_unique<AirSpeed_Data>(100.0, 1));
  ctx.set(std::make_unique<GroundSpeed_Data>(95.0, 1));
  ctx.set(std::make_unique<Altitude_Data>(500.0, 1));
  ctx.set(std::make_unique<VerticalSpeed_Data>(2.54, 1));
  ctx.set(std::make_unique<Heading_Data>(90.0, 1));
  ctx.set(std::make_unique<TurnRate_Data>(3.0, 1));
  ctx.set(acceleration(1.0, 1));
  ctx.set(std::make_unique<AngleOfAttack_Data>(5.f, 10.f, AngleOfAttack_Data::DEGREES, 1));
  // The localizer amplitudes differ by 0.12 and the glideslope ones are equal, so presence is also
  // checked for a signal with no difference, which must still count as a reading.
  ctx.set(signal(true, 0.62f, 0.5f));
  ctx.set(signal(false, 0.5f, 0.5f));
}

// Pairs a way to feed one kind of reading with a way to see whether it reached the overlay, so the
// tests can loop over the kinds. The name labels failures and also picks out the two kinds without
// a stamp, so renaming "localizer" or "glideslope" means changing the comparisons in the tests
// too.
struct Reading {
  const char* name;
  // Sets the kind's record to the value, stamped or (stamp 0) a placeholder.
  std::function<void(PanelServicesTestContext&, double, uint32_t)> set;
  std::function<bool(const Records&)> present;
};

const Reading kReadings[] = {
    {"attitude",
     [](auto& c, double v, uint32_t s) {
       // Level, or with an entry that is not a number.
       auto attitude = std::make_unique<Attitude_Data>(Matrix3x3(v, 0, 0, 0, 1, 0, 0, 0, 1));
       // The value is the first diagonal entry: 1.0 gives the identity matrix, while NaN or an
       // infinity spoils that one entry and leaves the other eight finite.
       attitude->timeStamp = s;
       c.set(std::move(attitude));
     },
     [](const Records& r) { return r.hasAttitude; }},
    {"airspeed",
     [](auto& c, double v, uint32_t s) { c.set(std::make_unique<AirSpeed_Data>(v, s)); },
     [](const Records& r) { return r.speed.airspeed.has_value(); }},
    {"ground speed",
     [](auto& c, double v, uint32_t s) { c.set(std::make_unique<GroundSpeed_Data>(v, s)); },
     [](const Records& r) { return r.speed.groundSpeed.has_value(); }},
    {"altitude",
     [](auto& c, double v, uint32_t s) { c.set(std::make_unique<Altitude_Data>(v, s)); },
     [](const Records& r) {
       // Either altitude counts as present, so a test that expects no altitude passes only when
       // both are empty.
       return r.altitude.indicatedAltitude.has_value() || r.altitude.altitude.has_value();
     }},
    {"vertical speed",
     [](auto& c, double v, uint32_t s) { c.set(std::make_unique<VerticalSpeed_Data>(v, s)); },
     [](const Records& r) { return r.verticalSpeed.has_value(); }},
    {"heading",
     [](auto& c, double v, uint32_t s) { c.set(std::make_unique<Heading_Data>(v, s)); },
     [](const Records& r) { return r.track.heading.has_value(); }},
    {"turn rate",
     [](auto& c, double v, uint32_t s) { c.set(std::make_unique<TurnRate_Data>(v, s)); },
     [](const Records& r) { return r.track.turnRate.has_value(); }},
    {"acceleration", [](auto& c, double v, uint32_t s) { c.set(acceleration(v, s)); },
     [](const Records& r) { return r.track.lateralRatio.has_value(); }},
    {"angle of attack",
     [](auto& c, double v, uint32_t s) {
       // The cast to float keeps NaN and the infinities as they are, so the bad values still
       // arrive as bad values. The second angle stays finite throughout.
       c.set(std::make_unique<AngleOfAttack_Data>(float(v), 10.f, AngleOfAttack_Data::DEGREES, s));
     },
     [](const Records& r) { return r.aoa.has_value(); }},
    {"localizer", [](auto& c, double v, uint32_t) { c.set(signal(true, float(v), 0.5f)); },
     [](const Records& r) { return r.localizer.has_value(); }},
    {"glideslope", [](auto& c, double v, uint32_t) { c.set(signal(false, 0.5f, float(v))); },
     [](const Records& r) { return r.glideslope.has_value(); }},
};

// The records of one frame with all readings set, then the one kind set as given.
Records frameWith(const Reading* kind, double value, uint32_t stamp) {
  // The screen is declared first because the context uses its device. Locals are destroyed in
  // reverse order, so the map goes before the context and the context before the screen.
  NullScreen screen(1280, 800);
  PanelServicesTestContext ctx(screen.device, kTypes);
  setReadings(ctx);
  // Setting the kind after setReadings overrides its good value while the other kinds keep theirs.
  // With a null kind, value and stamp are ignored.
  if (kind) kind->set(ctx, value, stamp);
  ctx.sensors.manager->Update();
  Map3D map(&ctx, Map3DSettings());
  map.render(irr::core::rect<int>(0, 0, 1280, 800));
  // Returned by value, so the records outlive the map, which is destroyed here.
  return map.getOverlayRecords();
}

TEST(Map3DOverlayGui, EveryReadingReachesTheOverlay) {
  const Records r = frameWith(nullptr, 0.0, 0);
  for (const Reading& kind : kReadings) EXPECT_TRUE(kind.present(r)) << kind.name;
  EXPECT_EQ(r.speed.airspeed->value, 100.0);
  EXPECT_EQ(*r.altitude.indicatedAltitude, 500.0);
  EXPECT_NEAR(*r.verticalSpeed, 2.54, 1e-12);
  EXPECT_EQ(*r.track.heading, 90.0);
  EXPECT_EQ(*r.track.turnRate, 0.0) << "the smoothed rate starts at 0";
  EXPECT_EQ(r.speedUnit, L"km/h") << "the context's metric units";
  EXPECT_FALSE(r.procedure) << "no leg";
  EXPECT_EQ(r.speed.vSpeeds.vne, 200) << "no profile: the default V-speeds";
  EXPECT_EQ(r.speed.trueAirspeed, -1.0) << "no pressure and temperature";
}

TEST(Map3DOverlayGui, AValueThatIsNotFiniteOrAPlaceholderIsNoRecord) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const Reading& kind : kReadings) {
    // The stamp is 1, so only the value can be the reason for the missing record. Each value gets
    // a fresh context and map, so nothing carries over from one case to the next.
    for (double bad : {nan, inf, -inf})
      EXPECT_FALSE(kind.present(frameWith(&kind, bad, 1))) << kind.name << " " << bad;
  }
  // Kinds with a stamp: stamp 0 marks a record no source has filled.
  for (const Reading& kind : kReadings) {
    const std::string name = kind.name;
    // The setters of these two ignore the stamp, so 1.0 would give an ordinary signal that is
    // rightly present.
    if (name == "localizer" || name == "glideslope") continue;
    // 1.0 is a finite value, which leaves stamp 0 as the only reason for the record to be absent.
    EXPECT_FALSE(kind.present(frameWith(&kind, 1.0, 0))) << kind.name << " placeholder";
  }
}

// A value shown while its source lasted goes when the source stops (its sensor clears the record
// to no reading), whatever the overlay derives from it: no figure stays frozen after the loss.
TEST(Map3DOverlayGui, AReadingGoesWhenItsSourceStops) {
  for (const Reading& kind : kReadings) {
    const std::string name = kind.name;
    if (name == "localizer" || name == "glideslope") continue;  // no stamp: present or not
    NullScreen screen(1280, 800);
    PanelServicesTestContext ctx(screen.device, kTypes);
    setReadings(ctx);
    ctx.sensors.manager->Update();
    Map3D map(&ctx, Map3DSettings());
    map.render(irr::core::rect<int>(0, 0, 1280, 800));
    // Without this check a kind that was never shown would pass the second half for the wrong
    // reason. Continuing instead of asserting lets the remaining kinds still be tested.
    if (!kind.present(map.getOverlayRecords())) {
      ADD_FAILURE() << kind.name << " not shown while its source lasts";
      continue;
    }
    kind.set(ctx, 1.0, 0);
    ctx.sensors.manager->Update();
    // The same map draws the second frame, unlike in frameWith, so a value kept from the first
    // frame would show up here.
    map.render(irr::core::rect<int>(0, 0, 1280, 800));
    EXPECT_FALSE(kind.present(map.getOverlayRecords())) << kind.name << " after its source stopped";
  }
}

TEST(Map3DOverlayGui, TheLegAndTheProfileReachTheOverlay) {
  NullScreen screen(1280, 800);
  PanelServicesTestContext ctx(screen.device, kTypes);
  setReadings(ctx);
  ctx.sensors.manager->Update();
  Aircraft* profile = ctx.addAircraft(0.05, -1, -1);
  ASSERT_NE(profile, nullptr);
  // 160 differs from the default of 200 that a context without a profile gives, so the check below
  // can tell the two apart.
  profile->Vne = 160;
  profile->Vsse = 70;
  // The reference points at the leg held by the context, so later writes through it are what the
  // next render reads. It is valid until activeLeg is reset.
  ActiveLeg& leg = ctx.activeLeg.emplace();
  leg.bearing = 100.0;
  leg.length = 9.96;
  leg.ete = 3661;
  Map3D map(&ctx, Map3DSettings());
  map.render(irr::core::rect<int>(0, 0, 1280, 800));
  const Records& r = map.getOverlayRecords();
  EXPECT_EQ(r.speed.vSpeeds.vne, 160);
  EXPECT_EQ(r.speed.vSpeeds.vsse, 70);
  ASSERT_TRUE(r.procedure);
  EXPECT_EQ(r.procedure->bearing, 100.0);
  EXPECT_EQ(r.procedure->length, 9.96);
  EXPECT_EQ(r.procedure->ete, 3661);
  EXPECT_EQ(r.procedure->elementLabel, L"") << "a leg to no element";

  // A leg whose values are not numbers shows them as unknown.
  leg.bearing = leg.length = std::nan("");
  map.render(irr::core::rect<int>(0, 0, 1280, 800));
  ASSERT_TRUE(map.getOverlayRecords().procedure);
  // Unlike a sensor reading that is not finite, the leg's record stays and only the affected
  // figures turn into -1.
  EXPECT_EQ(map.getOverlayRecords().procedure->bearing, -1.0);
  EXPECT_EQ(map.getOverlayRecords().procedure->length, -1.0);
  ctx.activeLeg.reset();
}

TEST(Map3DOverlayGui, TheTrueAirspeedNeedsAnAirspeedReading) {
  NullScreen screen(1280, 800);
  // A copy, because the other tests need kTypes without these two kinds.
  std::vector<ISensorData::Type> types = kTypes;
  types.push_back(ISensorData::OUTSIDE_PRESSURE_DATA);
  types.push_back(ISensorData::OUTSIDE_TEMPERATURE_DATA);
  PanelServicesTestContext ctx(screen.device, types);
  setReadings(ctx);
  ctx.set(std::make_unique<Pressure_Data>(800.0, false, 1));
  ctx.set(std::make_unique<Temperature_Data>(0.0, false, 1));
  ctx.sensors.manager->Update();
  Map3D map(&ctx, Map3DSettings());
  map.render(irr::core::rect<int>(0, 0, 1280, 800));
  EXPECT_GT(map.getOverlayRecords().speed.trueAirspeed, 100.0) << "thinner air: faster";
  // A placeholder airspeed of 0 kt would give a true airspeed of 0 as if it were measured.
  ctx.set(std::make_unique<AirSpeed_Data>(0.0, 0));
  ctx.sensors.manager->Update();
  map.render(irr::core::rect<int>(0, 0, 1280, 800));
  // Pressure and temperature are still set, so the airspeed's stamp of 0 alone turns the figure
  // back to -1, the same value as when pressure and temperature are missing.
  EXPECT_EQ(map.getOverlayRecords().speed.trueAirspeed, -1.0);
}

}  // namespace
