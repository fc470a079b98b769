// The instruments' angles, colours and texts, computed without drawing.
#include "records/Acceleration_Data.h"
#include "Altimeter.h"
#include "AttitudeIndicator.h"
#include "records/Attitude_Data.h"
#include "BatteryPanel.h"
#include "Compass.h"
#include "GMeter.h"
#include "records/GPS_Data.h"
#include "records/Heading_Data.h"
#include "ScriptedSensor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Checks the calculations behind several instruments by calling them directly, with no window or
// driver. Some take plain numbers and are compared with tables of angles, pixels, colours or
// texts. Others read through a ScriptedSensor, which is told at the start which types it offers
// and is then given records one at a time. Those tests keep one sensor through several steps, so
// each check depends on the records set before it. They also cover what is shown when there is no
// sensor, no record or no usable value.
TEST(Altimeter, HandsTurnClockwiseOneTurnPerTheirStep) {
  struct Case {
    double altitude;
    float longRange, middle, shortRange;
  } cases[] = {
      {0.0, 0.f, 0.f, 0.f},
      {1234.0, 4.4424f, 44.424f, 84.24f},
      {-50.0, 359.82f, 358.2f, 342.f},  // the short hand 18 degrees counter-clockwise of 0
      {100000.0, 0.f, 0.f, 0.f},
  };
  // One turn is 1000 for the short range hand, 10000 for the middle one and 100000 for the long
  // range one, with whole turns dropped. At 1234 the short range hand stands at 0.234 of a turn,
  // 84.24 degrees; at -50 it would be at -18, which is brought into range as 342.
  for (const Case& c : cases) {
    const AltimeterHands hands = altimeterHands(c.altitude);
    EXPECT_NEAR(hands.shortRange, c.shortRange, 1e-3) << c.altitude;
    EXPECT_NEAR(hands.middle, c.middle, 1e-3) << c.altitude;
    EXPECT_NEAR(hands.longRange, c.longRange, 1e-3) << c.altitude;
  }
}

TEST(Compass, TapAnglesRunCounterClockwiseFromTheRight) {
  struct Case {
    int dx, dy;
    double angle;
  } cases[] = {
      {0, -10, 90},  {10, 0, 0},    {-10, 0, 180},  {0, 10, 270},  {0, 0, 0},
      {10, -10, 45}, {-10, -10, 135}, {-10, 10, 225}, {10, 10, 315}, {1, -1000, 89.9427},
  };
  // Screen y grows downwards, so a tap above the centre has a negative dy and gives 90. The row 1,
  // -1000 lies almost straight up, where the slope is steep, and a tap on the centre itself gives
  // 0.
  for (const Case& c : cases)
    EXPECT_NEAR(compassTapAngle(c.dx, c.dy), c.angle, 1e-3) << c.dx << ", " << c.dy;
}

TEST(Compass, HeadingComesFromTheHeadingRecordElseTheGroundTrack) {
  ScriptedSensor sensor({ISensorData::HEADING_DATA, ISensorData::GPS_DATA});
  double heading = 12.0;
  EXPECT_FALSE(readCompassHeading(&sensor, heading)) << "no record yet";
  EXPECT_FALSE(readCompassHeading(nullptr, heading));
  auto fix = std::make_unique<GPS_Data>();
  fix->groundTrack = -1.0;  // a fix without a track
  sensor.set(std::move(fix));
  EXPECT_FALSE(readCompassHeading(&sensor, heading));
  EXPECT_EQ(heading, 12.0) << "the card keeps its last position";

  fix = std::make_unique<GPS_Data>();
  fix->groundTrack = 250.0;
  fix->groundTrackAvailable = 1;
  // The sensor takes over the record and hands back a plain pointer to it, so stamping it below
  // changes what the next read sees without setting it again.
  GPS_Data* track = sensor.set(std::move(fix));
  EXPECT_FALSE(readCompassHeading(&sensor, heading)) << "a placeholder fix";
  track->timeStamp = 1;
  EXPECT_TRUE(readCompassHeading(&sensor, heading));
  EXPECT_EQ(heading, 250.0);
  Heading_Data* record = sensor.set(std::make_unique<Heading_Data>(93.5, 0u));
  EXPECT_TRUE(readCompassHeading(&sensor, heading));
  EXPECT_EQ(heading, 250.0) << "a placeholder heading leaves the track";
  // Nothing but the time stamp changes between the two reads, so it alone moves the result from
  // 250 to 93.5.
  record->timeStamp = 1;
  EXPECT_TRUE(readCompassHeading(&sensor, heading));
  EXPECT_EQ(heading, 93.5) << "the heading record wins over the track";
}

TEST(AttitudeIndicator, ReadsPitchAndRollAndStaysLevelWithoutARecord) {
  ScriptedSensor sensor({ISensorData::ATTITUDE_DATA});
  // The sensor offers attitude but has no record yet: level, no dereference of a null record.
  Attitude a = indicatedAttitude(&sensor);
  EXPECT_EQ(a.pitch, 0.0);
  EXPECT_EQ(a.roll, 0.0);
  a = indicatedAttitude(nullptr);
  EXPECT_EQ(a.pitch, 0.0);

  sensor.set(attitudeRecord(30.0, 0.0));
  a = indicatedAttitude(&sensor);
  EXPECT_NEAR(a.pitch, 30.0, 1e-3);
  EXPECT_NEAR(a.roll, 0.0, 1e-3);
  sensor.set(attitudeRecord(0.0, 20.0));
  a = indicatedAttitude(&sensor);
  EXPECT_NEAR(a.pitch, 0.0, 1e-3);
  EXPECT_NEAR(a.roll, 20.0, 1e-3) << "positive with the right wing down";

  // The last record had a roll of 20, so a level result shows that the offered types are checked
  // and not just the stored record.
  sensor.withdraw(ISensorData::ATTITUDE_DATA);
  EXPECT_EQ(indicatedAttitude(&sensor).roll, 0.0) << "a record of a type no longer offered";
}

TEST(AttitudeIndicator, LadderMovesDownWithTheNoseAlongTheRolledAxis) {
  const irr::core::vector2di c(100, 100);
  struct Case {
    double pitch, roll;
    int x, y;
  } cases[] = {
      {0, 0, 100, 100},   {45, 0, 100, 140},  {-45, 0, 100, 60}, {90, 0, 100, 180},
      {135, 0, 100, 140},  // looping: folded back to 45
      {45, 90, 140, 100},  // rolled: the shift goes sideways
  };
  // The shift is 80 pixels for 90 degrees of pitch, so 45 degrees move the centre by 40. Past the
  // vertical the pitch folds back, 180 - 135 = 45. A roll of 90 turns the same 40 pixels from y
  // into x. One pixel of tolerance leaves room for rounding to whole pixels.
  for (const Case& k : cases) {
    const irr::core::vector2di p = ladderCentre(c, 80, Attitude{k.pitch, k.roll});
    EXPECT_NEAR(p.X, k.x, 1) << k.pitch << " / " << k.roll;
    EXPECT_NEAR(p.Y, k.y, 1) << k.pitch << " / " << k.roll;
  }
}

TEST(GMeter, NeedleAnglesAndText) {
  struct Case {
    double g, angle;
  } cases[] = {
      {0, 90},   {1, 63},         {2, 36},   {-1, 117},      {-2, 144},      {4.99, -44.73},
      {5, -45},  {6, -65.30},     {10, -87.76}, {-5, 225},   {-6, 245.30},
  };
  // Up to 5 g either way the needle turns 27 degrees per g from 90, so 2 g gives 90 - 54 = 36 and
  // 5 g gives -45. Beyond that the scale is squeezed: 6 g adds 20.30 degrees, but 10 g just 42.76
  // in all, so the needle keeps moving without a jump at 5.
  for (const Case& c : cases) EXPECT_NEAR(gMeterNeedleAngle(c.g), c.angle, 0.005) << c.g;

  ScriptedSensor sensor({ISensorData::ACCELERATION_DATA});
  EXPECT_EQ(gMeterLoadFactor(&sensor), 0.0) << "no record";
  // The load factor is the y acceleration with its sign turned, divided by 9.81, so -9.81 reads as
  // 1.
  sensor.set(std::make_unique<Acceleration_Data>(0.0, -9.81, 0.0));
  EXPECT_DOUBLE_EQ(gMeterLoadFactor(&sensor), 1.0) << "level flight";
  EXPECT_EQ(gMeterText(1.0), L"1.0");
  EXPECT_EQ(gMeterText(-0.5), L"-0.5");
  EXPECT_EQ(gMeterText(2.26), L"2.3");
}

// A load no aircraft has leaves the needle at rest under the flag, never a NaN rotation or a
// needle pinned as if measured.
TEST(GMeter, LoadNoAircraftHasLeavesTheNeedleAtRest) {
  ScriptedSensor sensor({ISensorData::ACCELERATION_DATA});
  // The last two values are loads of 15.01 and -15.01, just outside the accepted range. They give
  // 0 instead of being held at the limit, and so do NaN, infinity and the huge reading.
  for (double y : {std::nan(""), -1e30, HUGE_VAL, -15.01 * 9.81, 15.01 * 9.81}) {
    sensor.set(std::make_unique<Acceleration_Data>(0.0, y, 0.0));
    EXPECT_EQ(gMeterLoadFactor(&sensor), 0.0) << y;
  }
  // The same sensor recovers with the next plausible record; 14.9 is still accepted and is not
  // rounded.
  sensor.set(std::make_unique<Acceleration_Data>(0.0, -14.9 * 9.81, 0.0));
  EXPECT_DOUBLE_EQ(gMeterLoadFactor(&sensor), 14.9) << "the aerobatic limits and beyond";
}

TEST(BatteryPanel, BarColourRunsFromRedThroughYellowToGreen) {
  struct Case {
    double fill;
    unsigned red, green;
  } cases[] = {
      {0.0, 255, 0}, {0.2, 255, 0}, {0.5, 255, 255}, {0.65, 128, 255}, {0.8, 0, 255}, {1.0, 0, 255},
  };
  // Red stays full up to a fill of 0.5 and then falls to 0 at 0.8, while green rises from 0.2 to
  // 0.5. At 0.65 red is halfway down, 127.5, and is rounded up to 128.
  for (const Case& c : cases) {
    const irr::video::SColor colour = batteryBarColour(c.fill);
    EXPECT_EQ(colour.getRed(), c.red) << c.fill;
    EXPECT_EQ(colour.getGreen(), c.green) << c.fill;
    EXPECT_EQ(colour.getBlue(), 0u);
    EXPECT_EQ(colour.getAlpha(), 255u);
  }
  EXPECT_EQ(roundHalfAway(2.5), 3);
  EXPECT_EQ(roundHalfAway(-2.5), -3);
}

TEST(BatteryPanel, DetailsTexts) {
  // A reading holds the state, the fill from 0 to 1, whether there is a rate, the rate as a share
  // per second and its age in minutes. At 0.75 and -0.0000125 the battery loses 4.5 % per hour and
  // lasts 60000 s, which is 16 hours 40 min. Charging from 0.5 at 0.0001 takes 5000 s; the 20 s
  // beyond 1 hour 23 min are dropped. Discharge is given per hour, charge per second.
  struct Case {
    BatteryReading reading;
    const wchar_t* text;
  } cases[] = {
      {{0, 0.4, false, 0.0, 0.0}, L"Battery Status: unknown"},
      {{1, 0.754, false, 0.0, 0.0}, L"Battery Status: 75%\nnot charging\n"},
      {{1, 0.75, true, -0.0000125, 1.5},
       L"Battery Status: 75%\nnot charging\n\nLast measurement (1.50 minutes ago):\n"
       L"Discharging with: 4.50 % per hour\nTime remaining: 16 hours 40 min"},
      {{2, 0.5, true, 0.0001, 0.25},
       L"Battery Status: 50%\ncharging\n\nLast measurement (0.25 minutes ago):\n"
       L"Charging with: 0.01 % per second\nTime until fully charged: 1 hours 23 min"},
      // A rate within 0.000001 of 0 gives no rate and no time.
      {{2, 1.0, true, 0.0000005, 0.0},
       L"Battery Status: 100%\ncharging\n\nLast measurement (0.00 minutes ago):\n"},
      // An unknown state still shows the measurements when a rate exists.
      {{0, 0.3, true, -0.0001, 2.0},
       L"Battery Status: unknown\nLast measurement (2.00 minutes ago):\n"
       L"Discharging with: 36.00 % per hour\nTime remaining: 0 hours 50 min"},
  };
  for (const Case& c : cases) EXPECT_EQ(batteryDetailsText(c.reading), c.text);
}
