// The obstacle renderer's rules on plain values: the clearance colour, the altitude band, the
// map-change answers, and its pre-filters on the static bytes against the rules on the loaded
// element for every height the encoding holds and beyond.
#include "ObstructionElement.h"
#include "ObstructionRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

using State = ObstructionRenderer::MapState;
constexpr double kFt = 0.3048;

State normal(double altitude) {
  State s;
  s.degAreaOverScreenArea = 1.0;
  s.altitude = altitude;
  return s;
}

// The static bytes the element with this top writes.
std::vector<char> bytesOf(int32_t mslFeet) {
  ObstructionElement e;
  e.altitudeMSL = mslFeet;
  unsigned char b[3] = {};
  e.writeStaticData(b);
  return {char(b[0]), char(b[1]), char(b[2])};
}

TEST(ObstructionRenderer, ClearanceColourRunsFromRedThroughYellowToGreen) {
  const struct {
    double h;
    irr::u32 argb;
  } cases[] = {{-500.0, 0xffff0000}, {0.0, 0xffff0000},    {76.5, 0xffff0000},
               {137.5, 0xffffff00},  {229.0, 0xff00ff00},  {5000.0, 0xff00ff00},
               {107.0, 0xffff8000},  {183.25, 0xff80ff00}};
  for (const auto& c : cases)
    EXPECT_EQ(ObstructionRenderer::calcColor(c.h).color, c.argb) << c.h;
}

TEST(ObstructionRenderer, BandHidesObstaclesMoreThan1100FeetBelow) {
  const int32_t top = 1000;
  struct Case {
    double feetAbove;
    bool lowObstacles;
    bool terrain;
    double ratio;
    bool shown;
  } cases[] = {
      {1100, false, true, 1.0, true},   {1101, false, true, 1.0, false},
      {-200, false, true, 1.0, true},   {5000, true, true, 1.0, true},
      {0, false, false, 1.0, false},    {0, true, true, 15.0, true},
      {0, true, true, 15.01, false},    {0, false, true, 1e9, false},
  };
  for (const Case& c : cases) {
    State s = normal((top + c.feetAbove) * kFt);
    s.lowObstacles = c.lowObstacles;
    s.terrainEnable = c.terrain;
    s.degAreaOverScreenArea = c.ratio;
    EXPECT_EQ(ObstructionRenderer::isShown2D(s, top), c.shown)
        << c.feetAbove << " " << c.lowObstacles << " " << c.terrain << " " << c.ratio;
    EXPECT_EQ(ObstructionRenderer::isShown3D(c.terrain, c.lowObstacles, s.altitude, top),
              c.terrain && (c.lowObstacles || c.feetAbove <= 1100))
        << c.feetAbove;
  }
}

TEST(ObstructionRenderer, MapChangesWhenTheColourShiftsOrTheObstacleLeavesTheBand) {
  const int32_t top = 500;  // 152.4 m: 300 m is 484 ft above it
  struct Case {
    double a, b;
    bool lowObstacles;
    double ratio;
    bool change;
  } cases[] = {
      {300, 315, false, 1, false},
      {300, 325, false, 1, true},
      {(top + 1000) * kFt, (top + 1200) * kFt, false, 1, true},  // leaves the band
      {(top + 1200) * kFt, (top + 1000) * kFt, false, 1, true},  // enters it
      {(top + 1200) * kFt, (top + 3000) * kFt, false, 1, false},  // above it at both
      {(top + 1200) * kFt, (top + 3000) * kFt, true, 1, true},
      {300, 315, true, 1, false},
      {300, 325, false, 15.01, false},
  };
  for (const Case& c : cases) {
    State s = normal(0.0);
    s.lowObstacles = c.lowObstacles;
    s.degAreaOverScreenArea = c.ratio;
    EXPECT_EQ(ObstructionRenderer::isMapChange(s, top, c.a, c.b), c.change) << c.a << " " << c.b;
  }
  State off = normal(0.0);
  off.terrainEnable = false;
  EXPECT_FALSE(ObstructionRenderer::isMapChange(off, top, 300, 325));
}

TEST(ObstructionRenderer, StaticBytesGiveTheElementsWholeFeetBackInsideTheEncoding) {
  double feet = 0.0;
  for (int32_t msl = -1640; msl <= 29527; ++msl) {
    const std::vector<char> b = bytesOf(msl);
    ASSERT_TRUE(ObstructionRenderer::staticMslFeet(b.data(), feet)) << msl;
    ASSERT_EQ(feet, msl);
  }
  // The ends of the encoding stand for every height beyond them.
  for (int32_t msl : {-1700, -100000, 29530, 40000, 2000000000})
    EXPECT_FALSE(ObstructionRenderer::staticMslFeet(bytesOf(msl).data(), feet)) << msl;
  EXPECT_FALSE(ObstructionRenderer::staticMslFeet(nullptr, feet));
}

// For every top a chart can hold, at altitudes around the band's edge and options and zooms
// that matter: a pre-filter on the bytes never rejects what the loaded rule shows or changes.
TEST(ObstructionRenderer, PreFiltersNeverRejectWhatTheLoadedRulesShow) {
  std::vector<int32_t> tops;
  for (int32_t f = -2000; f <= 30500; ++f) tops.push_back(f);
  for (int32_t f : {-2000000000, -100000, 40000, 100000, 2000000000}) tops.push_back(f);
  const double offsets[] = {-3000, -1101, -1100.4, -0.3, 0, 0.3, 1099.6, 1100, 1100.4, 1101, 5000};
  const double steps[] = {-25, -15, 15, 25, 400};
  long checked = 0;
  for (int32_t top : tops) {
    const std::vector<char> b = bytesOf(top);
    for (int options = 0; options < 4; ++options) {
      for (double ratio : {1.0, 15.5}) {
        State s;
        s.terrainEnable = options & 1;
        s.lowObstacles = options & 2;
        s.degAreaOverScreenArea = ratio;
        for (double off : offsets) {
          // Altitudes around the band's edge of this top and of its neighbours.
          s.altitude = (double(top) + off) * kFt;
          if (!ObstructionRenderer::isPotentiallyShown2D(s, b.data())) {
            ASSERT_FALSE(ObstructionRenderer::isShown2D(s, top)) << top << " " << off;
          }
          if (!ObstructionRenderer::isPotentiallyShown3D(s.terrainEnable, s.lowObstacles,
                                                         s.altitude, b.data())) {
            ASSERT_FALSE(ObstructionRenderer::isShown3D(s.terrainEnable, s.lowObstacles,
                                                        s.altitude, top))
                << top << " " << off;
          }
          for (double step : steps) {
            if (!ObstructionRenderer::mayChange(s, b.data(), s.altitude, s.altitude + step)) {
              ASSERT_FALSE(ObstructionRenderer::isMapChange(s, top, s.altitude, s.altitude + step))
                  << top << " " << off << " " << step;
            }
          }
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 2800000);
}

TEST(ObstructionRenderer, EveryStaticByteValueIsRead) {
  // 9500 m is more than 1100 ft above the highest top the bytes can state: every coded top is
  // left out unloaded, except the two ends, which stand for tops beyond them (a broken chart
  // may hold any value there).
  const State s = normal(9500.0);
  for (int lo = 0; lo < 256; ++lo) {
    for (int hi = 0; hi < 256; ++hi) {
      const char b[3] = {char(IChartElement::OBSTRUCTION), char(lo), char(hi)};
      const bool end = (lo == 0 && hi == 0) || (lo == 255 && hi == 255);
      ASSERT_EQ(ObstructionRenderer::isPotentiallyShown2D(s, b), end) << lo << " " << hi;
      ASSERT_EQ(ObstructionRenderer::isPotentiallyShown3D(true, false, s.altitude, b), end);
      ASSERT_EQ(ObstructionRenderer::mayChange(s, b, s.altitude, s.altitude + 25.0), end);
    }
  }
  EXPECT_FALSE(ObstructionRenderer::isPotentiallyShown2D(s, nullptr));
  EXPECT_FALSE(ObstructionRenderer::mayChange(s, nullptr, 0, 1000));
  EXPECT_FALSE(ObstructionRenderer::isPotentiallyShown3D(true, true, 0, nullptr));
}

// The per-pass filter on the code answers exactly as the rules on the decoded bytes, for every
// code, at altitudes on and beside band edges, beyond the encoding and no number at all.
TEST(ObstructionRenderer, TheCodeFilterAnswersAsThePreFiltersForEveryCode) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> altitudes = {-inf, -1e9, -2000.0, 0.0, 335.28, 9000.0, 9500.0, 1e9, inf,
                                   std::numeric_limits<double>::quiet_NaN()};
  for (int32_t top : {-1640, -1, 0, 1, 700, 12345, 28400, 29527})
    for (double off : {1099.6, 1100.0, 1100.4, 1101.0})
      altitudes.push_back((double(top) + off) * kFt);
  for (double altitude : altitudes) {
    for (int options = 0; options < 4; ++options) {
      for (double ratio : {1.0, 15.5}) {
        State s = normal(altitude);
        s.terrainEnable = options & 1;
        s.lowObstacles = options & 2;
        s.degAreaOverScreenArea = ratio;
        const ObstructionRenderer::CodeFilter f2 = ObstructionRenderer::codeFilterOf(s);
        const ObstructionRenderer::CodeFilter f3 =
            ObstructionRenderer::codeFilterOf(s.terrainEnable, s.lowObstacles, altitude);
        for (int code = 0; code <= 0xffff; ++code) {
          const char b[3] = {char(IChartElement::OBSTRUCTION), char(code & 0xff), char(code >> 8)};
          ASSERT_EQ(f2.passes(b), ObstructionRenderer::isPotentiallyShown2D(s, b))
              << altitude << " " << options << " " << ratio << " " << code;
          ASSERT_EQ(f3.passes(b), ObstructionRenderer::isPotentiallyShown3D(
                                      s.terrainEnable, s.lowObstacles, altitude, b))
              << altitude << " " << options << " " << code;
        }
        EXPECT_FALSE(f2.passes(nullptr));
      }
    }
  }
}

}  // namespace
