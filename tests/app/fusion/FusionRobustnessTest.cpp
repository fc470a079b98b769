// Seeded property test: every fusion building block is fed not-a-number, infinities, huge and
// zero values among ordinary ones. Nothing may crash and no output that a block presents as
// good may be non-finite.
#include <gtest/gtest.h>

#include "DeltaRotation.h"
#include "Extended_Acceleration_Subfilter.h"
#include "GPSLowPassFilter.h"
#include "GPS_Filter.h"
#include "GyroFusion.h"
#include "Ransac.h"
#include "SphereModel.h"
#include "Timing.h"

#include <cmath>
#include <limits>
#include <random>

namespace {

using V = irr::core::vector3d<double>;

// The scalar test is the base; the vector and matrix overloads reduce to it, so one bad component
// fails the whole value.
bool allFinite(double v) { return std::isfinite(v); }
bool allFinite(const V& v) { return allFinite(v.X) && allFinite(v.Y) && allFinite(v.Z); }
bool allFinite(const Matrix3x3& m) {
  return allFinite(m.getRow(0)) && allFinite(m.getRow(1)) && allFinite(m.getRow(2));
}

// Ordinary values most of the time, now and then one of the troublemakers.
class Values {
 public:
  // The seed fixes the generator's sequence, so a failing run can be repeated with the same build.
  explicit Values(uint32_t seed) : random(seed) {}

  // One call in ten returns a troublemaker, whatever the scale: any(0.01) can still give 1e300.
  // Callers must not rely on the range.
  double any(double scale = 1.0) {
    static const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 1e300,
                                 -1e300,
                                 0.0,
                                 std::numeric_limits<double>::denorm_min()};
    if (std::uniform_int_distribution<int>(0, 9)(random) == 0)
      return bad[std::uniform_int_distribution<int>(0, 6)(random)];
    // The scale must be positive, and 2 * scale must not overflow a double; 1e300, the largest
    // used here, meets that.
    return std::uniform_real_distribution<double>(-scale, scale)(random);
  }
  // The language does not fix the order in which the three arguments are evaluated, so compilers
  // may spread the same draws differently over X, Y and Z.
  V vector(double scale = 1.0) { return V(any(scale), any(scale), any(scale)); }
  // The angles are drawn with any(), so even before the two changes below about 27 matrices in 100
  // (1 - 0.9 cubed) contain a troublemaker angle.
  Matrix3x3 rotation() {
    Matrix3x3 m = createYawMatrix(any(3)) * createPitchMatrix(any(3)) * createRollMatrix(any(3));
    // One matrix in twenty gets a single wrong element and so is no longer a rotation; one in
    // fifty is replaced by all zeros, which has no direction at all.
    if (std::uniform_int_distribution<int>(0, 19)(random) == 0) m.e11 = any(1e300);
    if (std::uniform_int_distribution<int>(0, 49)(random) == 0) m = Matrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0);
    return m;
  }

 private:
  std::mt19937 random;
};

class FusionRobustness : public ::testing::TestWithParam<uint32_t> {
 protected:
  // The clock is set before the test body builds its filters, so they start at 10 s, the same
  // value as the local t in the first two tests.
  FusionRobustness() { setTestClock(10.0); }
  // Hands the real clock back, so that later tests do not run on a frozen one.
  ~FusionRobustness() override { clearTestClock(); }
};

}  // namespace

TEST_P(FusionRobustness, GnssFilters) {
  Values values(GetParam());
  GPSLowPassFilter lowPass(1.0 / 3.0);
  GPS_Filter filter;
  // Kept as a plain pointer because the loop goes on feeding it after it was added to the filter.
  auto* extended = new Extended_Acceleration_Subfilter(196.2);
  filter.addSubFilter(extended);
  double t = 10;
  for (int i = 0; i < 3000; ++i) {
    t += 0.2;
    advanceTestClock(0.2);
    // The time is off in about 7 steps of 100: 4.5 from ordinary draws above 0.9, plus nearly 3
    // from infinity and 1e300. Not-a-number compares false and so leaves the time at t.
    extended->setRelativeAcceleration(values.vector(20), values.any() > 0.9 ? values.any(1e9) : t);
    GPS_Data fix;
    // Milliseconds, 200 per step to match the 0.2 s of t; the 1 keeps the first stamp from being
    // zero.
    fix.timeStamp = uint32_t(i * 200 + 1);
    fix.longitude = 8 + values.any(0.01);
    fix.latitude = 47 + values.any(0.01);
    fix.altitude = 500 + values.any(50);
    fix.groundSpeed = values.any(100);
    fix.groundTrack = values.any(360);
    GPS_Data smooth = lowPass.filter(&fix);
    // With nothing stored the fix goes out as it came, and a bad one stays recognisable.
    if (!lowPass.getSamples().empty()) {
      ASSERT_TRUE(allFinite(smooth.longitude) && allFinite(smooth.latitude) && allFinite(smooth.altitude))
          << i;
      ASSERT_TRUE(allFinite(smooth.groundSpeed) && allFinite(smooth.groundTrack)) << i;
    }
    const GPS_Filter::FilterResult result = filter.filter(&smooth, values.any() > 0.95 ? values.any(1e9) : t);
    // A rejected fix is popped from the low-pass again, so the undo path runs amid bad data too.
    if (result == GPS_Filter::REJECTED) smooth = lowPass.popLast();
    // The current data is a promise only after ACCEPTED, so it is read in that case alone.
    if (result == GPS_Filter::ACCEPTED) {
      const GPS_Data* current = filter.getCurrentData();
      ASSERT_TRUE(allFinite(current->longitude) && allFinite(current->latitude) &&
                  allFinite(current->altitude))
          << i;
    }
    const int rating = filter.getGPSQualityRating();
    ASSERT_TRUE(rating >= 0 && rating <= 2);
  }
  EXPECT_LE(extended->getImuHistorySize(), 60001u);
}

TEST_P(FusionRobustness, GyroFusionAndRest) {
  Values values(GetParam());
  GyroFusion fusion(values.any(), 5, 5, 100);
  // Only the addresses are used, to tell reference sets apart; the numbers are never read here.
  // Case 0 alternates between two of them (i = 0, 3, 6 gives 0, 1, 0), which forces set changes.
  int sets[3];
  double t = 10;
  Matrix3x3 gyro;
  for (int i = 0; i < 4000; ++i) {
    t += 0.02 + 0.01 * std::fabs(values.any()) * (i % 3);
    const double time = values.any() > 0.97 ? values.any(1e300) : t;
    Matrix3x3 out = gyro;
    bool fused = false;
    switch (i % 3) {
      case 0:
        fused = fusion.fuseN(time, gyro, {values.rotation(), values.rotation()}, values.any(),
                             &sets[i % 2], values.vector(), out);
        break;
      case 1:
        fused = fusion.fuse(values.any() > -0.8, time, gyro, values.rotation(), values.any(),
                            &sets[0], values.vector(), out);
        break;
      default:
        fused = fusion.fuse2(values.any() > 0, values.any() > 0, time, gyro, values.rotation(),
                             values.rotation(), values.any(), values.any(), &sets[2],
                             values.vector(), out);
    }
    // A false return promises nothing about out, so it is checked after a fused step only.
    if (fused) ASSERT_TRUE(allFinite(out)) << i;
    // About 73 fused results in 100 become the next gyro attitude, so errors could build up over
    // steps; the rest are dropped.
    if (fused && values.any() > -0.5) gyro = out;
    if (!allFinite(gyro)) gyro = Matrix3x3();

    const int rest = fusion.detectRest(values.vector(10), values.vector(), values.any(2), t);
    ASSERT_TRUE(rest >= 0 && rest <= 2);
    V offset;
    double bias;
    // Rest parameters are read only when a window has just completed, which is result 1.
    if (rest == 1) {
      fusion.getRestParams(offset, bias);
      ASSERT_TRUE(allFinite(offset) && allFinite(bias)) << i;
    }
    if (fusion.checkGyroOffset(t, offset, values.any(100), std::fabs(values.any(1e9))))
      ASSERT_TRUE(allFinite(offset)) << i;
    if (i % 500 == 0) fusion.OnManuallyCalibrated(values.any(1e4), values.any(1e4));
  }
  Quaternion q;
  std::list<std::pair<double, Quaternion>> weighted = {
      {std::numeric_limits<double>::quiet_NaN(), Quaternion()}, {1.0, Quaternion(0, 1, 0, 0)}};
  // A not-a-number weight stands beside a good one and must not spoil the mean.
  fusion.slerpN(q, &weighted);
  EXPECT_TRUE(allFinite(q.x) && allFinite(q.w));
}

TEST_P(FusionRobustness, MagnetometerFit) {
  Values values(GetParam());
  Ransac ransac(values.any() > 0.5 ? 10 : std::fabs(values.any(100)), 100);
  ransac.seed(GetParam());
  SphereModel sphere;
  for (int i = 0; i < 400; ++i) {
    ransac.addSample(values.vector(60));
    // Fits at i = 49, 99 and so on up to 399, eight in all.
    if (i % 50 == 49) {
      ransac.detectModel(&sphere, 1.0, 20);
      // The sphere is reused between fits and checked whatever detectModel returned, so a failed
      // fit must leave finite values behind as well.
      ASSERT_TRUE(allFinite(sphere.center) && allFinite(sphere.radius)) << i;
      for (const V& m : ransac.getMeasurements()) ASSERT_TRUE(allFinite(m));
      ASSERT_LE(ransac.getSampleCount(), 100u);
    }
  }
}

TEST_P(FusionRobustness, DeltaRotations) {
  Values values(GetParam());
  DeltaRotationList list(10);
  double t = 0;
  for (int i = 0; i < 3000; ++i) {
    // Normally a sample starts where the last one ended; about one in twenty gets a wild start,
    // which may lie after its end.
    const double start = values.any() > 0.95 ? values.any(1e300) : t;
    t += 0.01;
    list.addSample(DeltaRotation(values.rotation(), start, t));
    ASSERT_TRUE(allFinite(list.integrate(t - 2, t, i % 7 ? -1e300 : t - 3))) << i;
    // The two bounds are drawn independently, so the interval can be reversed, empty or not
    // finite.
    ASSERT_TRUE(allFinite(list.integrate(values.any(1e3), values.any(1e3)))) << i;
  }
}

// Four seeds for each of the four tests make sixteen runs.
INSTANTIATE_TEST_SUITE_P(Seeds, FusionRobustness, ::testing::Values(1u, 2u, 3u, 4u));
