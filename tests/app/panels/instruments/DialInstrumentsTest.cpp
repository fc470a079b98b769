// The figures of the dial instruments without drawing: needle and symbol angles, strip fitting,
// scale angles, texts, lamp colours, the sensor report and what each kind reads of its section.
#include "records/AirSpeed_Data.h"
#include "records/GroundSpeed_Data.h"
#include "IniFile.h"
#include "InstrumentReadings.h"
#include "ScriptedSensor.h"
#include "SlipIndicator.h"
#include "SpeedIndicator.h"
#include "TurnRateIndicator.h"
#include "UnitConverter.h"
#include "VerticalSpeedIndicator.h"
#include "WarningLamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The figures fit 90 * (1 - (7/9)^(rate / 3)) with the sign reversed: a rate of 3 gives 20
// degrees, and 30 gives 90 * (1 - 0.081) = 82.7. The curve flattens towards 90, so the symbol
// cannot turn over at high rates.
TEST(TurnRateIndicator, SymbolBanksAgainstTheRateAndNeverReachesNinety) {
  const struct {
    double rate, rotation;
  } cases[] = {{3.0, -20.0}, {-3.0, 20.0}, {0.0, 0.0}, {30.0, -82.7}, {-30.0, 82.7}, {1e6, -90.0}};
  for (const auto& c : cases) {
    EXPECT_NEAR(TurnRateIndicator::symbolRotation(c.rate), c.rotation, 0.05) << c.rate;
    EXPECT_LE(std::fabs(TurnRateIndicator::symbolRotation(c.rate)), 90.0) << c.rate;
  }
  // At 1e6 the remainder is too small for a double and the result may equal 90, hence the "at
  // most" in the loop. At 100 about 0.02 degrees are still left, so here the strict comparison
  // holds.
  EXPECT_LT(TurnRateIndicator::deflection(100.0), 90.0);
}

// lateralFraction() divides X by the length of the vector, and ballFraction() bends that share
// into a fraction of the square's width. The vector (0.5, 0, 0.866) has length 1, so its share is
// 0.5 and the ball stands at about 0.195, more than half of the 0.2766 for a full share.
TEST(TurnRateIndicator, BallFollowsTheLateralShareOfTheAcceleration) {
  const struct {
    double x, y, z, fraction;
  } cases[] = {{1, 0, 0, 0.2766},
               {-1, 0, 0, -0.2766},
               {0, 0, 9.81, 0.0},
               {0, 0, 0, 0.0},
               {0.5, 0, 0.866, 0.3359 * (1 - std::exp(-1.732875 * 0.5))}};
  for (const auto& c : cases) {
    EXPECT_NEAR(TurnRateIndicator::ballFraction(lateralFraction(c.x, c.y, c.z)), c.fraction, 1e-4)
        << c.x << " " << c.y << " " << c.z;
  }
  // A vector of length 0 gives X undivided rather than a division by zero.
  EXPECT_EQ(lateralFraction(0.0, 0.0, 0.0), 0.0);
}

TEST(TurnRateIndicator, TextSitsAQuarterDownTheSquareCentredOnIt) {
  // A 400 x 200 panel at (0, 0) draws in its centred 200 x 200 square.
  const irr::core::rect<int> square(100, 0, 300, 200);
  // The middle of the square is x = 200, so a text 40 wide runs from 180 to 220. A quarter of the
  // height of 200 puts its top at 50, and its own height of 10 ends it at 60.
  EXPECT_EQ(TurnRateIndicator::textBox(square, irr::core::dimension2du(40, 10)),
            irr::core::rect<int>(180, 50, 220, 60));
  EXPECT_EQ(turnRateText(-3.24), L"-3.2 \u00B0/s");
  EXPECT_EQ(turnRateText(0.0), L"0.0 \u00B0/s");
}

// The option is on in a new factory, but loading a section always decides it afresh: an empty
// value and a missing key both give off. The "= 1" case stands before those two, so they would
// fail if the earlier value were kept.
TEST(TurnRateIndicator, DrawTextOptionIsOnOnlyForANonZeroNumber) {
  TurnRateIndicatorFactory factory(nullptr);
  EXPECT_TRUE(factory.getDrawText()) << "on after construction";
  const struct {
    const char* line;
    bool on;
  } cases[] = {
      {"DrawText? = 0\n", false}, {"DrawText? = 1\n", true}, {"DrawText? =\n", false}, {"", false}};
  for (const auto& c : cases) {
    IniFile ini;
    ini.setFromString(std::string("[P0]\n") + c.line);
    factory.loadSetupFromIni(&ini, "P0");
    EXPECT_EQ(factory.getDrawText(), c.on) << c.line;
  }
}

// A panel of 747 x 142 is filled exactly, a ratio of about 5.26. At 1000 x 100 the strip can be
// only 526 wide, and half of the 474 left over is 237. At 300 x 300 it is 57 high, and half of the
// remaining 243 is cut to 121.
TEST(SlipIndicator, StripKeepsItsProportionsInsideThePanel) {
  const struct {
    int w, h, M, O;
  } cases[] = {{747, 142, 0, 0}, {1000, 100, 237, 0}, {300, 300, 0, 121}};
  for (const auto& c : cases) {
    const SlipIndicator::Fit f = SlipIndicator::fit(c.w, c.h, SlipIndicator::STRIP_RATIO);
    EXPECT_EQ(f.M, c.M) << c.w << "x" << c.h;
    EXPECT_EQ(f.O, c.O) << c.w << "x" << c.h;
  }
}

// Up to 6 degrees per second the marker moves 28 pixels per degree: 3 gives 84 and 6 gives 168.
// Beyond that it lags behind the straight line, 181 instead of 182 at 6.5 and 254 instead of 280
// at 10, and it ends at 373, half of the strip's 747 pixels.
TEST(SlipIndicator, MarkerMovesStraightToSixDegreesThenApproachesTheStripsEnd) {
  const struct {
    double rate;
    int X;
  } cases[] = {{0, 0}, {3, 84}, {6, 168}, {6.5, 181}, {-10, -254}, {1e6, 373}};
  for (const auto& c : cases) EXPECT_EQ(SlipIndicator::rateOffset(c.rate), c.X) << c.rate;
  EXPECT_EQ(SlipIndicator::rateOffsetPixels(3.0, 747), 84);
  // The offset scales with the width drawn: 84 * 374 / 747 is 42.
  EXPECT_EQ(SlipIndicator::rateOffsetPixels(3.0, 374), 42);
}

TEST(SlipIndicator, TextBoxIsFourPixelsWiderThanTheTextUnderTheMarker) {
  // Half of 40 plus 2 pixels on each side of x = 300 gives 278 to 322. The top is cut from 120.6
  // to 120, not rounded, and the height of 12 is added to that.
  const irr::core::rect<int> box = SlipIndicator::textBox(300, 120.6, {40, 12});
  EXPECT_EQ(box, irr::core::rect<int>(278, 120, 322, 132));
}

TEST(SlipIndicator, ColoursAreReadByteWiseAndMissingKeysGiveTransparentBlack) {
  SlipIndicatorFactory factory(nullptr);
  IniFile ini;
  ini.setFromString(
      "[P0]\nColor.R = 255\nColor.G = 10\nColor.B = 20\nColor.A = 511\ndrawText = 1\n"
      "pfdColor.R = 128\npfdColor.G = 128\npfdColor.B = 128\npfdColor.A = 64\n[P1]\n");
  factory.loadSetupFromIni(&ini, "P0");
  // The colour is packed as alpha, red, green, blue: 511 & 255 = 255 is FF, red 255 is FF, green
  // 10 is 0A and blue 20 is 14.
  EXPECT_EQ(factory.getTextColour().color, 0xFFFF0A14u) << "the low eight bits of 511";
  EXPECT_EQ(factory.getBackgroundColour().color, 0x40808080u);
  EXPECT_TRUE(factory.getDrawText());
  // The same factory now reads an empty section, so the zeros show that no colour or option is
  // carried over from P0.
  factory.loadSetupFromIni(&ini, "P1");
  EXPECT_EQ(factory.getTextColour().color, 0u);
  EXPECT_EQ(factory.getBackgroundColour().color, 0u);
  EXPECT_FALSE(factory.getDrawText());
}

// From the minimum to the maximum the needle covers 20 to 340 degrees, here 2 degrees per knot: 58
// gives 20 + 320 * 8 / 160 = 36. Below the minimum it runs evenly from 0 to 20, so 25 gives 10.
// The fall-off is an exponent on the share of the scale: 90 knots is a share of 0.25, whose power
// 0.5 is 0.5, and 20 + 160 = 180.
TEST(SpeedIndicator, DialAngleOfTheDefaultScale) {
  const struct {
    double speed, fallOff, angle;
  } cases[] = {{50, 1, 20},   {58, 1, 36}, {105, 1, 130}, {140, 1, 200}, {200, 1, 320},
               {210, 1, 340}, {25, 1, 10}, {0, 1, 0},     {90, 0.5, 180}};
  for (const auto& c : cases)
    EXPECT_NEAR(SpeedIndicator::alpha(c.speed, 50, 210, c.fallOff), c.angle, 1e-9) << c.speed;
  // The speed lies below both ends, so the check for an empty scale has to come before the one for
  // a speed under the minimum.
  EXPECT_EQ(SpeedIndicator::alpha(120, 210, 210, 1), 340) << "no scale: the end for every speed";
  EXPECT_EQ(SpeedIndicator::alpha(-5, 0, 100, 1), 0) << "a minimum below 1 divides by nothing";
}

// Past either end of its scale the needle stays at that end: 9999 kt came round the dial to
// about 100 kt, a plausible reading.
TEST(SpeedIndicator, NeedlePinsAtTheEndsOfItsScale) {
  for (double fallOff : {1.0, 0.5, 2.0}) {
    for (double speed : {210.5, 399.0, 9999.0, 1e30})
      EXPECT_EQ(SpeedIndicator::alpha(speed, 50, 210, fallOff), 340) << speed << " " << fallOff;
    for (double speed : {-0.5, -9.0, -1e30})
      EXPECT_EQ(SpeedIndicator::alpha(speed, 50, 210, fallOff), 0) << speed << " " << fallOff;
  }
  // A speed no aircraft flies is no reading: the needle rests at the start under the flag.
  const AirSpeed_Data tooFast(9999.0, 7);
  const GroundSpeed_Data noSpeed(1e30, 9);
  // The cast gives both list entries one type; a bare nullptr beside a pointer would leave the
  // list's type undeducible. Both records have a nonzero second argument, so it is the speed that
  // makes them unusable.
  for (const GroundSpeed_Data* ground : {static_cast<const GroundSpeed_Data*>(nullptr), &noSpeed}) {
    const SpeedIndicator::Reading r = SpeedIndicator::choose(&tooFast, ground);
    EXPECT_EQ(r.knots, 0.0);
    EXPECT_FALSE(r.known);
  }
}

// The end lies strictly above the speed, so 40 gives 50 and not 40. The factor is applied first:
// 40 * 1.852 = 74.08 gives 80, and 200 * 1.852 = 370.4 gives 380. The last case is held at 1000000
// before the step to the next ten, since its product of about 2.2e11 does not fit an int.
TEST(SpeedIndicator, ScaleEndsAreTheNextTensAboveTheConvertedSpeed) {
  const double kmh = SpeedIndicator::knotsFactor(units::KM_PER_HOUR);
  EXPECT_DOUBLE_EQ(kmh, 1.852);
  EXPECT_DOUBLE_EQ(SpeedIndicator::knotsFactor(units::KNOTS), 1.0);
  const struct {
    int knots;
    double factor;
    int end;
  } cases[] = {{40, 1, 50},
               {200, 1, 210},
               {49, 1, 50},
               {40, kmh, 80},
               {200, kmh, 380},
               // A damaged profile is held to a speed int can carry (no overflow).
               {2147483647, 101.268591426, 1000010}};
  for (const auto& c : cases)
    EXPECT_EQ(SpeedIndicator::scaleEnd(c.knots, c.factor), c.end) << c.knots << " x " << c.factor;
}

TEST(SpeedIndicator, GroundSpeedStandsInOnlyForAnAirspeedThatIsMissingOrNeverFilled) {
  // The second argument tells a record that was never filled, 0, from a real reading, so a speed
  // of 0 with 5 there is an aircraft standing still and must not be replaced by the ground speed.
  const AirSpeed_Data neverFilled(0.0, 0), stoppedAir(0.0, 5), flying(120.0, 7);
  const GroundSpeed_Data ground(80.0, 9), unfilledGround(80.0, 0);
  // Choosing a source and trusting it are separate results. An unfilled ground record still
  // supplies its 80 and the label, but known stays false. With an unfilled airspeed and no ground
  // record at all, the airspeed stays the source, so there is no label; with neither record the
  // label is set.
  const struct {
    const AirSpeed_Data* air;
    const GroundSpeed_Data* ground;
    double knots;
    bool label;
    bool known;  // else the dial is flagged "n/A"
  } cases[] = {{&neverFilled, &ground, 80, true, true},
               {&stoppedAir, &ground, 0, false, true},
               {&flying, &ground, 120, false, true},
               {nullptr, &ground, 80, true, true},
               {nullptr, nullptr, 0, true, false},
               {&neverFilled, nullptr, 0, false, false},
               {&neverFilled, &unfilledGround, 80, true, false},
               {&flying, &unfilledGround, 120, false, true}};
  for (const auto& c : cases) {
    const SpeedIndicator::Reading r = SpeedIndicator::choose(c.air, c.ground);
    EXPECT_EQ(r.knots, c.knots);
    EXPECT_EQ(r.groundSpeed, c.label);
    EXPECT_EQ(r.known, c.known) << c.knots;
  }
}

// One factory reads all the sections, and the usable pair 0.5 and 10 comes early, so the later
// rows show a return to 1.0 and 20 and not merely values left alone. A nan needs its own row
// because every ordering comparison with it is false, and a test for "zero or less" would let it
// through.
TEST(SpeedIndicator, UnusableOptionsReadAsTheDefaults) {
  SpeedIndicatorFactory factory(nullptr);
  const struct {
    const char* text;
    double fallOff;
    int step;
  } cases[] = {{"", 1.0, 20},
               {"speedFallOff = 0.5\ndeltaDesc = 10\n", 0.5, 10},
               {"speedFallOff = 0\ndeltaDesc = 0\n", 1.0, 20},
               {"speedFallOff = -2\ndeltaDesc = -5\n", 1.0, 20},
               {"speedFallOff = abc\ndeltaDesc = x\n", 1.0, 20},
               {"speedFallOff = nan\n", 1.0, 20},
               {"speedFallOff = inf\n", 1.0, 20}};
  for (const auto& c : cases) {
    IniFile ini;
    ini.setFromString(std::string("[P0]\n") + c.text);
    factory.loadSetupFromIni(&ini, "P0");
    EXPECT_EQ(factory.getFallOff(), c.fallOff) << c.text;
    EXPECT_EQ(factory.getLabelStep(), c.step) << c.text;
  }
}

// Rotation counts anticlockwise from twelve o'clock, so 90 is nine o'clock. 7.62 m/s is 1500
// ft/min and takes the needle up to 0, and the same descent takes it to 180. The next 1500 ft/min
// turn it by only 45 degrees, so the scale is narrower beyond the first 1500.
TEST(VerticalSpeedIndicator, NeedleFromNineOClockAQuarterTurnAt1500FeetPerMinute) {
  const struct {
    double metresPerSecond;
    float rotation;
  } cases[] = {{0, 90}, {7.62, 0}, {-7.62, 180}, {15.24, -45}};
  for (const auto& c : cases) {
    const double fpm = VerticalSpeedIndicator::feetPerMinute(c.metresPerSecond);
    EXPECT_NEAR(VerticalSpeedIndicator::needleRotation(fpm), c.rotation, 1e-3) << c.metresPerSecond;
  }
}

// The value comes in feet per minute whatever the unit. Only m/s converts it, to one decimal: 1500
// becomes 7.6. Knots is no unit for this dial and reads like ft/min. Whole numbers round halves
// away from zero, so -0.5 gives -1, and a nan gives a dash instead of digits.
TEST(VerticalSpeedIndicator, ValueTextFollowsTheUnit) {
  const unsigned fpm = units::FEET_PER_MIN, ms = units::METER_PER_SEC, kt = units::KNOTS;
  const struct {
    double value;
    unsigned unit;
    const wchar_t* text;
  } cases[] = {{0, fpm, L"0"},
               {0, ms, L"0.0"},
               {1500, fpm, L"1500"},
               {1500, ms, L"7.6"},
               {-1500, ms, L"-7.6"},
               {-1500, kt, L"-1500"},
               {-0.5, fpm, L"-1"},
               {0.49, fpm, L"0"},
               {std::numeric_limits<double>::quiet_NaN(), fpm, L"-"}};
  for (const auto& c : cases)
    EXPECT_EQ(VerticalSpeedIndicator::valueText(c.value, c.unit), c.text) << c.value;
}

TEST(WarningLamp, Colours) {
  const irr::u32 green = 0xFF00FF00, yellow = 0xFFFFFF00, red = 0xFFFF0000, white = 0xFFFFFFFF;
  // The index is the level. Level 3 lies past red and falls back to green.
  const irr::u32 levels[] = {green, yellow, red, green};
  for (int level = 0; level < 4; ++level)
    EXPECT_EQ(WarningLamp::levelColour(level).color, levels[level]) << level;
  // White means that nothing is being checked, and it is decided first: without a leg, or with the
  // check off, a raised warning does not show. Only an active check chooses between green and
  // yellow.
  const struct {
    bool leg, check, warning;
    irr::u32 colour;
  } checks[] = {{false, true, true, white},
                {true, false, true, white},
                {true, true, false, green},
                {true, true, true, yellow}};
  for (const auto& c : checks)
    EXPECT_EQ(WarningLamp::checkColour(c.leg, c.check, c.warning).color, c.colour);
}

// Loading resets the type before it compares the text, so an unknown or missing type cannot keep
// the previous section's lamp. The empty section right after SPEED shows this, and the lower-case
// "altitude" shows that the comparison minds the case.
TEST(WarningLamp, EverySectionStartsFromTheSensorLamp) {
  WarningLampFactory factory(nullptr);
  const struct {
    const char* type;
    WarningLamp::WarningType kind;
  } cases[] = {{"Type = SPEED\n", WarningLamp::SPEED},
               {"Type = ALTITUDE\n", WarningLamp::ALTITUDE},
               {"Type = COURSE\n", WarningLamp::COURSE},
               {"Type = altitude\n", WarningLamp::DEFAULTSENSORS},
               {"Type = SPEED\n", WarningLamp::SPEED},
               {"", WarningLamp::DEFAULTSENSORS},
               {"Type = DEFAULTSENSORS\n", WarningLamp::DEFAULTSENSORS}};
  for (const auto& c : cases) {
    IniFile ini;
    ini.setFromString(std::string("[P0]\n") + c.type);
    factory.loadSetupFromIni(&ini, "P0");
    EXPECT_EQ(factory.getType(), c.kind) << c.type;
  }
}

// Position has no entry in the warnings and reads as high accuracy, while MAYBE_WRONG makes the
// altitude low.
TEST(WarningLamp, ReportListsEachSensorWithTheQualityOfWhatItServes) {
  ScriptedSensors position({ISensorData::POSITION_DATA, ISensorData::ALTITUDE_DATA});
  position.sensor->warnings[ISensorData::ALTITUDE_DATA] = ISensor::MAYBE_WRONG;
  EXPECT_EQ(WarningLamp::sensorReport(position.manager.get()),
            "Sensor Details:\n\nSensor: Scripted\n-\nPosition: high accuracy\n"
            "Altitude: low accuracy\n");

  // A sensor that serves only acceleration keeps its name and dash but gets no quality line,
  // although its warning is set.
  ScriptedSensors acceleration({ISensorData::ACCELERATION_DATA});
  acceleration.sensor->warnings[ISensorData::ACCELERATION_DATA] = ISensor::WRONG;
  EXPECT_EQ(WarningLamp::sensorReport(acceleration.manager.get()),
            "Sensor Details:\n\nSensor: Scripted\n-\n");
  // Without a manager only the title and one line end remain; the blank line after it belongs to
  // the list of sensors.
  EXPECT_EQ(WarningLamp::sensorReport(nullptr), "Sensor Details:\n");
}
