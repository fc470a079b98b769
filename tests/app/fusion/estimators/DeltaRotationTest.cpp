// The delta rotation list: window edges, forgetting by age and by pruning, the order of the
// product, and a constant rate integrated against its closed form. The sliding window product
// and the window mean of accelerations against their direct computation.
#include <gtest/gtest.h>

#include "AccelerationHistory.h"
#include "DeltaRotation.h"
#include "Quaternion.h"
#include "RotationWindow.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

double difference(const Matrix3x3& a, const Matrix3x3& b) {
  const double d[] = {a.e00 - b.e00, a.e01 - b.e01, a.e02 - b.e02, a.e10 - b.e10, a.e11 - b.e11,
                      a.e12 - b.e12, a.e20 - b.e20, a.e21 - b.e21, a.e22 - b.e22};
  double m = 0;
  for (double v : d) m = std::max(m, std::fabs(v));
  return m;
}

const Matrix3x3 YAW = createYawMatrix(0.3);
const Matrix3x3 PITCH = createPitchMatrix(0.2);

}  // namespace

TEST(DeltaRotationList, EmptyListIsTheIdentity) {
  DeltaRotationList list(10);
  EXPECT_EQ(difference(list.integrate(0, 100), Matrix3x3()), 0);
  EXPECT_EQ(difference(list.integrate(0, 100, 50), Matrix3x3()), 0);
  EXPECT_EQ(difference(list.getLast().rotation, Matrix3x3()), 0);
  EXPECT_EQ(list.getLast().startTime, 0);
  EXPECT_EQ(list.getLast().endTime, 0);
}

TEST(DeltaRotationList, WindowEdgesHaveOneMillisecondOfTolerance) {
  const struct {
    double start, end;
    bool inside;
  } cases[] = {
      {9.9995, 10.5, true},   // starts 0.5 ms before from
      {9.998, 10.5, false},   // 2 ms before
      {10.5, 11.0005, true},  // ends 0.5 ms after to
      {10.5, 11.002, false},
  };
  for (const auto& c : cases) {
    DeltaRotationList list(10);
    list.addSample(DeltaRotation(YAW, c.start, c.end));
    const Matrix3x3 expected = c.inside ? YAW : Matrix3x3();
    EXPECT_LT(difference(list.integrate(10, 11), expected), 1e-15) << c.start << " " << c.end;
    EXPECT_LT(difference(list.integrate(10, 11, 0), expected), 1e-15) << c.start << " " << c.end;
  }
}

TEST(DeltaRotationList, ForgetsByAgeOnInsertion) {
  const struct {
    double newStart;
    size_t kept;
  } cases[] = {
      {11.0, 3},  // 10.0 s after the oldest ended: it stays
      {11.5, 2},  // 10.5 s after: it goes; the one straddling the threshold stays
  };
  for (const auto& c : cases) {
    DeltaRotationList list(10);
    list.addSample(DeltaRotation(YAW, 0, 1));
    list.addSample(DeltaRotation(PITCH, 1, 12));
    list.addSample(DeltaRotation(YAW, c.newStart, 12.5));
    EXPECT_EQ(list.getCount(), c.kept) << c.newStart;
    EXPECT_EQ(list.getSamples().front().startTime, c.kept == 3 ? 0 : 1) << c.newStart;
    EXPECT_EQ(list.getLast().startTime, c.newStart);
  }
}

TEST(DeltaRotationList, PruningIntegrateAndTheOrderOfTheProduct) {
  DeltaRotationList list(10);
  const double now = 100;
  for (int i = 300; i >= 1; --i) list.addSample(DeltaRotation(YAW, now - i * 0.01, now - (i - 1) * 0.01));
  const Matrix3x3 untouched = list.integrate(now - 2, now);
  EXPECT_EQ(list.getCount(), 300u);  // never removes
  const Matrix3x3 pruned = list.integrate(now - 2, now, now - 2);
  EXPECT_LT(difference(pruned, untouched), 1e-15);
  EXPECT_LT(difference(pruned, createYawMatrix(0.3 * 200)), 1e-9);
  for (const DeltaRotation& s : list.getSamples()) EXPECT_GE(s.endTime, now - 2 - 1e-9);

  DeltaRotationList ab(10), ba(10);
  ab.addSample(DeltaRotation(YAW, 0, 1));
  ab.addSample(DeltaRotation(PITCH, 1, 2));
  ba.addSample(DeltaRotation(PITCH, 0, 1));
  ba.addSample(DeltaRotation(YAW, 1, 2));
  EXPECT_LT(difference(ab.integrate(0, 2), YAW * PITCH), 1e-15);
  EXPECT_GT(difference(ab.integrate(0, 2), ba.integrate(0, 2)), 0.01);
}

TEST(DeltaRotationList, ConstantRateMatchesTheClosedForm) {
  // 0.7 rad/s about a tilted unit axis, in 1 ms steps for 3 s.
  const double ax = 0.36, ay = 0.48, az = -0.8, rate = 0.7, step = 0.001;
  const Matrix3x3 delta = Quaternion().fromAngleAxis(ax, ay, az, rate * step).toMatrix();
  DeltaRotationList list(10);
  for (int i = 0; i < 3000; ++i) list.addSample(DeltaRotation(delta, i * step, (i + 1) * step));
  const Matrix3x3 closed = Quaternion().fromAngleAxis(ax, ay, az, rate * 3.0).toMatrix();
  EXPECT_LT(difference(list.integrate(0, 3), closed), 1e-9);
}

TEST(RotationWindow, SlidesLikeTheDirectProduct) {
  // Irregular steps of random small rotations; a window of 2 s that ends with the newest sample
  // or 1 s before it, the direct product of the list as the oracle. Starts that go back take the
  // direct way.
  const struct {
    bool ordered;
    double lag;
  } cases[] = {{true, 0}, {true, 1}, {false, 0}};
  for (const auto& c : cases) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> angle(-0.02, 0.02), step(0.0005, 0.004);
    DeltaRotationList list(10);
    RotationWindow window(10);
    double t = 100;
    for (int i = 0; i < 4000; ++i) {
      const double dt = step(random);
      Quaternion q;
      q.fromAngleAxis(0.6, 0.0, 0.8, angle(random));
      // Once in a while a sample whose start lies before the previous one's.
      const double start = !c.ordered && i % 997 == 500 ? t - 0.01 : t;
      const DeltaRotation sample(q.toMatrix(), start, t + dt);
      t += dt;
      list.addSample(sample);
      window.addSample(sample);
      const double to = t - c.lag, from = to - 2;
      const Matrix3x3 expected = list.integrate(from, to, from);
      ASSERT_LT(difference(window.integrate(from, to), expected), 1e-12)
          << c.ordered << " " << c.lag << " " << i;
    }
    EXPECT_LT(window.getCount(), 3000u) << "the window forgets what slid out";
  }
  RotationWindow bad(10);
  Matrix3x3 notRotation = YAW;
  notRotation.e00 = 2;
  bad.addSample(DeltaRotation(notRotation, 0, 1));
  EXPECT_EQ(bad.getCount(), 0u);
}

TEST(AccelerationHistory, WindowMeanMatchesTheTrapezoidSum) {
  // Irregular samples; means of windows of several lengths against the trapezoid sum over the
  // entries, with and without forgetting the used entries.
  std::mt19937 random(9);
  std::uniform_real_distribution<double> value(-12, 12), step(0.001, 0.006);
  for (bool consume : {false, true}) {
    AccelerationHistory h(60);
    std::vector<std::pair<double, irr::core::vector3d<double>>> all;
    double t = 50;
    for (int i = 0; i < 5000; ++i) {
      t += step(random);
      const irr::core::vector3d<double> a(value(random), value(random), value(random));
      h.add(a, t);
      all.push_back({t, a});
      if (i % 7 != 0) continue;
      const double t1 = t - (i % 3) * 0.002, t0 = t1 - (i % 2 ? 2.0 : 0.3);
      // The direct way over the entries still held at and after t0.
      std::vector<AccelerationHistory::Entry> held(h.getEntries().begin(), h.getEntries().end());
      held.erase(std::remove_if(held.begin(), held.end(),
                                [&](const AccelerationHistory::Entry& e) { return e.t < t0; }),
                 held.end());
      irr::core::vector3d<double> mean;
      ASSERT_EQ(h.windowMean(t0, t1, mean, consume), !held.empty());
      if (held.empty()) continue;
      irr::core::vector3d<double> sum = held.front().a * (held.front().t - t0);
      size_t last = 0;
      while (last + 1 < held.size() && held[last + 1].t <= t1) {
        sum += (held[last].a + held[last + 1].a) * 0.5 * (held[last + 1].t - held[last].t);
        ++last;
      }
      sum += held[last].a * (t1 - held[last].t);
      const irr::core::vector3d<double> expected = sum / (t1 - t0);
      ASSERT_LT((mean - expected).getLength(), 1e-9) << consume << " " << i;
    }
  }
}
