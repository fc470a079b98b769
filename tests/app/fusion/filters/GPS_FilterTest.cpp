// The GNSS plausibility filter: first fix, repeated and rejected stamps, the 3.5 s rule, the
// quality rating, and the extended subfilter's magnitude and direction checks on constructed
// tracks.
#include <gtest/gtest.h>

#include "Acceleration_Subfilter.h"
#include "Extended_Acceleration_Subfilter.h"
#include "GPS_Filter.h"
#include "Geodesy.h"
#include "IGPS_Subfilter.h"
#include "Timing.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

using V = irr::core::vector3d<double>;

struct StubSubfilter : IGPS_Subfilter {
  bool answer = true;
  int asked = 0, resets = 0;
  GPS_Filter::QualityRating rating = GPS_Filter::QUALITY_GOOD;
  bool accept(double, GPS_Data*) override {
    ++asked;
    return answer;
  }
  void reset() override { ++resets; }
  GPS_Filter::QualityRating getGPSQualityRating() override { return rating; }
};

GPS_Data fixAt(uint32_t stamp, double lon, double lat = 47, double alt = 500) {
  GPS_Data f;
  f.timeStamp = stamp;
  f.longitude = lon;
  f.latitude = lat;
  f.altitude = alt;
  return f;
}

class GPSFilterTest : public ::testing::Test {
 protected:
  GPSFilterTest() { setTestClock(100.0); }
  ~GPSFilterTest() override { clearTestClock(); }
};

}  // namespace

TEST_F(GPSFilterTest, FirstFixRepeatedAndRejectedStamps) {
  GPS_Filter filter;
  auto* stub = new StubSubfilter;
  filter.addSubFilter(stub);
  EXPECT_EQ(filter.getCurrentData(), nullptr);

  GPS_Data nanFix = fixAt(1, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(filter.filter(&nanFix, 0.1), GPS_Filter::NO_NEW_FIX);
  ASSERT_NE(filter.getCurrentData(), nullptr);  // still stored
  EXPECT_EQ(filter.getCurrentData()->timeStamp, 1u);

  GPS_Data a = fixAt(2, 8.0);
  EXPECT_EQ(filter.filter(&a, 0.2), GPS_Filter::ACCEPTED);  // NaN never equals: judged
  EXPECT_EQ(stub->asked, 1);
  GPS_Data same = fixAt(3, 8.0);  // unchanged position: taken without asking
  EXPECT_EQ(filter.filter(&same, 0.3), GPS_Filter::ACCEPTED);
  EXPECT_EQ(filter.getCurrentData()->timeStamp, 3u);
  GPS_Data moved = fixAt(3, 8.1);  // moved, same stamp
  EXPECT_EQ(filter.filter(&moved, 0.4), GPS_Filter::NO_NEW_FIX);

  stub->answer = false;
  GPS_Data bad = fixAt(4, 9.0);
  EXPECT_EQ(filter.filter(&bad, 0.5), GPS_Filter::REJECTED);
  EXPECT_EQ(filter.filter(&bad, 0.6), GPS_Filter::REJECTED);
  EXPECT_EQ(stub->asked, 2);  // the repeat was not judged again
  EXPECT_EQ(filter.getCurrentData()->timeStamp, 3u);
}

TEST_F(GPSFilterTest, RejectionsEndAfterThreeAndAHalfSeconds) {
  const struct {
    double after;
    GPS_Filter::FilterResult result;
    int resets;
  } cases[] = {{3.499, GPS_Filter::REJECTED, 0}, {3.5, GPS_Filter::ACCEPTED, 1}};
  for (const auto& c : cases) {
    setTestClock(100.0);
    GPS_Filter filter;
    auto* stub = new StubSubfilter;
    filter.addSubFilter(stub);
    GPS_Data first = fixAt(1, 8.0), second = fixAt(2, 8.1), late = fixAt(3, 9.0);
    filter.filter(&first, 1);
    filter.filter(&second, 2);  // through the subfilters: the count starts here
    stub->answer = false;
    advanceTestClock(c.after);
    EXPECT_EQ(filter.filter(&late, 3), c.result) << c.after;
    EXPECT_EQ(stub->resets, c.resets) << c.after;
  }
  // Right after construction the count runs from tick 0.
  GPS_Filter fresh;
  auto* stub = new StubSubfilter;
  stub->answer = false;
  fresh.addSubFilter(stub);
  GPS_Data first = fixAt(1, 8.0), second = fixAt(2, 8.1);
  fresh.filter(&first, 1);
  EXPECT_EQ(fresh.filter(&second, 2), GPS_Filter::ACCEPTED);
}

TEST_F(GPSFilterTest, RatingIsTheLowestOfTheChain) {
  GPS_Filter filter;
  EXPECT_EQ(filter.getGPSQualityRating(), GPS_Filter::QUALITY_GOOD);
  auto* good = new StubSubfilter;
  auto* bad = new StubSubfilter;
  bad->rating = GPS_Filter::QUALITY_BAD;
  filter.addSubFilter(good);
  filter.addSubFilter(bad);
  EXPECT_EQ(filter.getGPSQualityRating(), GPS_Filter::QUALITY_BAD);
  GPS_Data a = fixAt(1, 8.0);
  filter.filter(&a, 1);
  filter.reset();
  EXPECT_EQ(filter.getCurrentData(), nullptr);
  EXPECT_EQ(good->resets, 1);
}

namespace {

// Feeds the subfilter fixes T seconds apart whose second differences are the given
// accelerations (m/s², X east, Y up, Z north); the first two fixes build the history.
std::vector<bool> feedTrack(Extended_Acceleration_Subfilter& filter,
                            const std::vector<V>& accelerations, double T, double t = 100) {
  const ChartPosition origin(8.0, 47.0);
  V previous(0, 500, 0), last(0, 500, 0);
  std::vector<bool> accepted;
  auto send = [&](const V& p) {
    const ChartPosition pos = Vector3df642ChartPosition(origin, p);
    GPS_Data f = fixAt(0, pos.longitude, pos.latitude, p.Y);
    accepted.push_back(filter.accept(t, &f));
    t += T;
  };
  send(previous);
  send(last);
  for (const V& a : accelerations) {
    const V next = last * 2 - previous + a * (T * T);
    send(next);
    previous = last;
    last = next;
  }
  return accepted;
}

// The acceleration whose negated specific force points thetaDeg away from straight down.
V turnedBy(double thetaDeg) {
  const double th = thetaDeg / 57.29577950560105;
  return V(-9.81 * std::sin(th), 9.81 * std::cos(th) - 9.81, 0);
}

}  // namespace

TEST(ExtendedAccelerationSubfilter, DirectionChangeRatesOrRejects) {
  const struct {
    double degrees;
    bool accepted;
    GPS_Filter::QualityRating rating;
  } cases[] = {
      {30, true, GPS_Filter::QUALITY_GOOD},
      {80, true, GPS_Filter::QUALITY_DOUBTFUL},
      {150, false, GPS_Filter::QUALITY_BAD},
  };
  for (const auto& c : cases) {
    // A huge limit leaves only the direction test; 5 s between fixes keeps the smoothing from
    // mixing them.
    Extended_Acceleration_Subfilter filter(1e6);
    const auto accepted = feedTrack(filter, {V(0, 0, 0), turnedBy(c.degrees)}, 5.0);
    EXPECT_TRUE(accepted[2]) << "straight flight passes without accelerometer vectors";
    EXPECT_EQ(accepted[3], c.accepted) << c.degrees;
    EXPECT_EQ(filter.getGPSQualityRating(), c.rating) << c.degrees;
  }
}

TEST(ExtendedAccelerationSubfilter, MagnitudeDifferenceLimitScalesWithThePeriod) {
  const struct {
    double period, imuMagnitude;
    bool accepted;
  } cases[] = {
      {1.0, 9.81 + 196.0, true},
      {1.0, 9.81 + 196.5, false},
      {0.2, 9.81 + 4900, true},
      {0.2, 9.81 + 4910, false},
  };
  for (const auto& c : cases) {
    Extended_Acceleration_Subfilter filter(196.2);  // MaxAcc 20
    const double start = 100;
    for (int i = 0; i <= 400; ++i)
      filter.setRelativeAcceleration(V(0, -c.imuMagnitude, 0), start + i * 0.01);
    const auto accepted = feedTrack(filter, {V(0, 0, 0)}, c.period, start);
    EXPECT_EQ(accepted[2], c.accepted) << c.period << " " << c.imuMagnitude;
  }
}

TEST(AccelerationSubfilter, RejectsAJumpAndRatesGoodAgainOnTheNextSoundFix) {
  Acceleration_Subfilter filter(50, 20);
  const ChartPosition origin(8.0, 47.0);
  const struct {
    double east;
    bool accepted;
    GPS_Filter::QualityRating rating;
  } steps[] = {
      {0, true, GPS_Filter::QUALITY_GOOD},     // history
      {0, true, GPS_Filter::QUALITY_GOOD},     // history
      {1000, false, GPS_Filter::QUALITY_BAD},  // 1000 m in 1 s from standing
      {0, true, GPS_Filter::QUALITY_GOOD},     // still standing: sound again
  };
  double t = 10;
  for (const auto& s : steps) {
    const ChartPosition pos = Vector3df642ChartPosition(origin, V(s.east, 500, 0));
    GPS_Data f = fixAt(0, pos.longitude, pos.latitude, 500);
    EXPECT_EQ(filter.accept(t, &f), s.accepted) << t;
    EXPECT_EQ(filter.getGPSQualityRating(), s.rating) << t;
    t += 1;
  }
}
