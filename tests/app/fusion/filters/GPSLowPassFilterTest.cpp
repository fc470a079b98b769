// The GNSS low-pass: averages on the sphere and as a velocity vector, the window, repeated and
// backward time stamps, withdrawing the newest fix.
#include <gtest/gtest.h>

#include "GPSLowPassFilter.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Builds a fix with the time in milliseconds and longitude before latitude; the satellite count is
// the same throughout, so tests can check that it is passed on.
GPS_Data fix(uint32_t time, double lon, double lat, double alt = 0, double speed = 0,
             double track = 0) {
  GPS_Data f;
  f.timeStamp = time;
  f.longitude = lon;
  f.latitude = lat;
  f.altitude = alt;
  f.groundSpeed = speed;
  f.groundTrack = track;
  f.satellites = 9;
  return f;
}

// In seconds; three of these make the 1000 ms window that the time stamps in these tests are
// chosen around.
const double SIGMA = 1.0 / 3.0;

}  // namespace

// Longitude comes back in the range from 0 to 360, so -122 becomes 238. Speed and track pass
// through a velocity vector: a speed of -1 at track -1 is the same vector as a speed of 1 in the
// opposite direction, 179.
TEST(GPSLowPassFilter, OneFixComesBackInItsOwnTerms) {
  const struct {
    double lon, speed, track, outLon, outSpeed, outTrack;
  } cases[] = {
      {-122, 80, 90, 238, 80, 90},
      {10, -1, -1, 10, 1, 179},  // the "none" markers of speed and track
      {0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    GPSLowPassFilter filter(SIGMA);
    GPS_Data in = fix(100, c.lon, 47, 500, c.speed, c.track);
    const GPS_Data out = filter.filter(&in);
    EXPECT_NEAR(out.longitude, c.outLon, 1e-9) << c.lon;
    EXPECT_NEAR(out.latitude, 47, 1e-9);
    EXPECT_NEAR(out.altitude, 500, 1e-9);
    EXPECT_NEAR(out.groundSpeed, c.outSpeed, 1e-9);
    EXPECT_NEAR(out.groundTrack, c.outTrack, 1e-6);  // the degree constant is rounded
    EXPECT_EQ(out.timeStamp, 100u);
    EXPECT_EQ(out.satellites, 9);
  }
  EXPECT_EQ(GPSLowPassFilter(SIGMA).getWindowMs(), 1000u);
}

TEST(GPSLowPassFilter, WeightsTheOlderFixByTheGaussian) {
  GPSLowPassFilter filter(SIGMA);
  GPS_Data a = fix(1000, 8, 47, 0), b = fix(1500, 8, 47, 100);
  filter.filter(&a);
  // The older fix lies 500 ms back, which is 1.5 sigma, and the newest has weight 1. With
  // altitudes 0 and 100 the average is 100 / 1.325, about 75.5.
  const double w = std::exp(-0.5 * 1.5 * 1.5);
  EXPECT_NEAR(filter.filter(&b).altitude, 100 / (1 + w), 1e-9);
  EXPECT_NEAR(w, 0.325, 0.001);
}

TEST(GPSLowPassFilter, WindowKeepsExactlyThreeSigma) {
  const struct {
    uint32_t older, newest;
    size_t kept;
  } cases[] = {
      {1001, 2001, 2},  // exactly 1000 ms older stays
      {1000, 2001, 1},  // 1001 ms older goes
      {1, 1000, 2},     // newest at most 1000: nothing removed
  };
  for (const auto& c : cases) {
    GPSLowPassFilter filter(SIGMA);
    GPS_Data a = fix(c.older, 8, 47, 50), b = fix(c.newest, 8, 47, 150);
    filter.filter(&a);
    const GPS_Data out = filter.filter(&b);
    EXPECT_EQ(filter.getSamples().size(), c.kept) << c.older << " " << c.newest;
    // An average with the older fix would lie below 150, so this shows that the removed fix no
    // longer counts.
    if (c.kept == 1) EXPECT_NEAR(out.altitude, 150, 1e-9);
  }
}

// Averaging the angles themselves would give about south. As vectors the east parts nearly cancel:
// the older fix, 0.6 sigma back, weighs about 0.835, which leaves a track near 0.9° and a speed
// near 98.5.
TEST(GPSLowPassFilter, TrackAveragesAcrossNorth) {
  GPSLowPassFilter filter(SIGMA);
  GPS_Data a = fix(1000, 8, 47, 0, 100, 350), b = fix(1200, 8, 47, 0, 100, 10);
  filter.filter(&a);
  const GPS_Data out = filter.filter(&b);
  // Folds the track into a distance from north, since a result just west of north would read close
  // to 360.
  const double fromNorth = std::fabs(out.groundTrack > 180 ? out.groundTrack - 360 : out.groundTrack);
  EXPECT_LT(fromNorth, 10);
  EXPECT_LT(out.groundSpeed, 100);  // turning within the window lowers the speed
  EXPECT_GT(out.groundSpeed, 95);
}

TEST(GPSLowPassFilter, RepeatedStampAndWithdrawal) {
  GPSLowPassFilter filter(SIGMA);
  GPS_Data a = fix(1000, 8, 47, 100);
  const GPS_Data first = filter.filter(&a);
  GPS_Data moved = fix(1000, 9, 48, 900);  // same stamp: not stored, last output returned
  EXPECT_EQ(filter.filter(&moved).altitude, first.altitude);
  EXPECT_EQ(filter.getSamples().size(), 1u);

  GPS_Data b = fix(1200, 8, 47, 300);
  filter.filter(&b);
  // Removing the newest fix recomputes the output from what is left, so both stamp and altitude
  // return to those of the first fix.
  GPS_Data back = filter.popLast();
  EXPECT_EQ(back.timeStamp, 1000u);
  EXPECT_NEAR(back.altitude, 100, 1e-9);
  // With no fix left the stamp falls back to 0, but the altitude of the previous output stays.
  back = filter.popLast();  // the window of one becomes empty
  EXPECT_EQ(back.timeStamp, 0u);
  EXPECT_NEAR(back.altitude, 100, 1e-9);
  EXPECT_TRUE(filter.getSamples().empty());
  EXPECT_EQ(filter.popLast().timeStamp, 0u);  // nothing left to remove

  // A new filter's last output has stamp 0, so a fix stamped 0 counts as a repeat and the default
  // output comes back instead of longitude 8.
  GPSLowPassFilter fresh(SIGMA);
  GPS_Data zero = fix(0, 8, 47);  // the stamp of the empty output
  EXPECT_EQ(fresh.filter(&zero).longitude, GPS_Data().longitude);
}

TEST(GPSLowPassFilter, BackwardJumpClearsTheWindowWithALogLine) {
  std::vector<std::string> log;
  // The callback refers to the vector above, which therefore has to outlive the filter.
  GPSLowPassFilter filter(SIGMA, [&](const std::string& line) { log.push_back(line); });
  GPS_Data a = fix(5000, 8, 47, 100), b = fix(5200, 8, 47, 200), c = fix(3000, -10, 40, 700);
  filter.filter(&a);
  filter.filter(&b);
  // The stamp 3000 lies before 5200, so the old fixes are dropped and the new one alone forms the
  // output: -10 becomes 350 and the altitude is exactly its own.
  const GPS_Data out = filter.filter(&c);
  ASSERT_EQ(log, std::vector<std::string>{"GPS Lowpass filter cleared."});
  EXPECT_EQ(filter.getSamples().size(), 1u);
  EXPECT_NEAR(out.longitude, 350, 1e-9);
  EXPECT_NEAR(out.altitude, 700, 1e-9);
}

// A longitude that is not a number drops the whole fix, yet the output still takes over its stamp.
// With only the speed unusable the fix is stored, and the velocity is averaged over the other
// fixes alone, so 50 is not pulled down.
TEST(GPSLowPassFilter, NonFiniteFixIsNotStored) {
  GPSLowPassFilter filter(SIGMA);
  GPS_Data a = fix(1000, 8, 47, 100, 50, 90);
  filter.filter(&a);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  GPS_Data bad = fix(1100, nan, 47, 100);
  const GPS_Data out = filter.filter(&bad);
  EXPECT_EQ(filter.getSamples().size(), 1u);
  EXPECT_NEAR(out.longitude, 8, 1e-9);
  EXPECT_EQ(out.timeStamp, 1100u);
  GPS_Data noSpeed = fix(1200, 8, 47, 100, nan, 90);  // position kept, velocity from the others
  const GPS_Data out2 = filter.filter(&noSpeed);
  EXPECT_EQ(filter.getSamples().size(), 2u);
  EXPECT_NEAR(out2.groundSpeed, 50, 1e-9);
}
