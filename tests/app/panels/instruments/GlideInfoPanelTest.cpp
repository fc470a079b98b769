// The glide information's texts and its 30-second time-weighted means.
#include "GlideInfoPanel.h"
#include "IniFile.h"
#include "StringUtils.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the texts worked out from altitude, distance and glide ratios, and the sliding means such
// texts are built on. The text cases turn a scrap of ini text into a unit converter and pass it to
// computeGlideInfo with ready-made inputs. The mean cases set the time by hand instead of reading
// a clock, first on a bare series and then through GlideMeans, which writes its results into the
// same kind of inputs. Their steps build on one another, so their order matters.
units::UnitConverter unitsOf(const char* text) {
  units::UnitConverter u(false);
  IniFile ini;
  ini.setFromString(text);
  u.readDefaultUnitsFromIni(ini, "");
  return u;
}

}  // namespace

TEST(GlideInfoTexts, GlideAltitudesRatioAndVerticalSpeed) {
  struct Case {
    const char* what;
    GlideInfoInputs in;
    const char* unitText;
    const char* measuredRatio;
    const char* setAltitude;
    const char* measuredAltitude;
    const char* verticalSpeed;
  };
  // altitude, distance, set ratio, whether there are means, mean ground speed, mean vertical
  // speed, whether the target elevation is known, target elevation
  const Case cases[] = {
      {"metres", {1000, 20000, 40, true, 25, -1, true, 0}, "ALTITUDE = m\nVERTICAL_SPEED = m/s\n",
       "+1:25", "+500", "+200", "-1.0"},
      {"feet", {1000, 20000, 40, true, 25, -1, true, 0}, "ALTITUDE = ft\nVERTICAL_SPEED = ft/min\n",
       "+1:25", "+1640", "+656", "-197"},
      {"below the target", {300, 20000, 40, true, 25, -1, true, 0}, "ALTITUDE = m\n", "+1:25",
       "-200", "-500", "-1.0"},
      {"climbing", {1000, 20000, 40, true, 25, 1, true, 0}, "ALTITUDE = m\n", "-1:25", "+500",
       "n/A", "+1.0"},
      {"sinking in m/s", {1000, 20000, 40, true, 25, -1.26, true, 0}, "VERTICAL_SPEED = m/s\n",
       "+1:20", "+500", "-8", "-1.3"},
      {"sinking in ft/min", {1000, 20000, 40, true, 25, -1.26, true, 0},
       "VERTICAL_SPEED = ft/min\n", "+1:20", "+500", "-8", "-248"},
      {"no ratio to glide with", {1000, 20000, -1, true, 25, -1, true, 0}, "", "+1:25", "n/A",
       "+200", "-1.0"},
      {"no leg or position", {0, 0, 40, true, 25, -1, true, 0}, "", "+1:25", "n/A", "n/A", "-1.0"},
      {"level flight", {1000, 20000, 40, true, 25, 0, true, 0}, "", "-", "+500", "n/A", "+0.0"},
      {"a damaged altitude", {HUGE_VAL, 20000, 40, true, 25, -1, true, 0}, "", "+1:25", "n/A",
       "n/A", "-1.0"},
      {"over a field at 1700 m", {2719, 22000, 40, true, 25, -1, true, 1700}, "ALTITUDE = m\n",
       "+1:25", "+469", "+139", "-1.0"},
      {"over a field at 1700 m, in feet", {2719, 22000, 40, true, 25, -1, true, 1700},
       "ALTITUDE = ft\n", "+1:25", "+1539", "+456", "-1.0"},
      {"over a target at sea level", {2719, 22000, 40, true, 25, -1, true, 0}, "ALTITUDE = m\n",
       "+1:25", "+2169", "+1839", "-1.0"},
      {"a target of unknown elevation", {2719, 22000, 40, true, 25, -1, false, 0}, "ALTITUDE = m\n",
       "+1:25", "n/A", "n/A", "-1.0"},
      {"no speeds read", {1000, 20000, 40, false, 25, -1, true, 0}, "ALTITUDE = m\n", "n/A", "+500",
       "n/A", "n/A"},
      {"a field above the glide", {2719, 22000, 40, true, 25, -1, true, 2300}, "ALTITUDE = m\n",
       "+1:25", "-131", "-461", "-1.0"},
  };
  for (const Case& c : cases) {
    // Units the ini text leaves out fall back to metres and metres per second, so the rows with an
    // empty text still expect figures such as +200 and -1.0.
    const GlideInfoTexts t = computeGlideInfo(c.in, unitsOf(c.unitText));
    EXPECT_EQ(convertWStringToUtf8String(t.measuredRatio), c.measuredRatio) << c.what;
    EXPECT_EQ(convertWStringToUtf8String(t.setRatioAltitude), c.setAltitude) << c.what;
    EXPECT_EQ(convertWStringToUtf8String(t.measuredRatioAltitude), c.measuredAltitude) << c.what;
    EXPECT_EQ(convertWStringToUtf8String(t.averageVerticalSpeed), c.verticalSpeed) << c.what;
  }
}

TEST(GlideInfoMeans, TimeWeightedOverThirtySeconds) {
  TimeWeightedSeries series(0.1, 60.0);
  series.add(2.0, 100.0);
  EXPECT_DOUBLE_EQ(series.mean(100.0, 30.0), 2.0) << "the first sample is the mean";
  series.add(9.0, 100.05);
  EXPECT_EQ(series.size(), 1u) << "within the minimum step";

  // A step from 2 to 4 at 100 s reaches its full effect 30 s later.
  series.add(4.0, 100.1);
  for (double t = 100.2; t < 115.0; t += 0.1) series.add(4.0, t);
  // The first sample counts as if it had held before it was taken. At 115 s the window reaches
  // back to 85 s, so about 15 s of 2 and 15 s of 4 give 3; averaging just the recorded time would
  // give nearly 4.
  EXPECT_NEAR(series.mean(115.0, 30.0), 3.0, 0.01) << "halfway";
  for (double t = 115.0; t <= 131.0; t += 0.1) series.add(4.0, t);
  EXPECT_NEAR(series.mean(131.0, 30.0), 4.0, 1e-9);
  // Steps of 0.1 s over 30 s make 300 intervals and so at most 301 samples; keeping everything
  // since 100 s would leave about 310.
  EXPECT_LE(series.size(), 301u) << "nothing older than the window stays";

  series.add(std::nan(""), 131.5);
  EXPECT_NEAR(series.mean(131.5, 30.0), 4.0, 1e-9) << "a damaged reading is left out";

  TimeWeightedSeries empty(0.1, 60.0);
  EXPECT_EQ(empty.mean(5.0, 30.0), 0.0);
}

TEST(GlideInfoMeans, OnlyFromReadingsWithoutAGap) {
  struct Frame {
    const char* what;
    double now;
    bool read;
    double verticalSpeed;
    bool hasMeans;
    double meanVerticalSpeed;
  };
  // One GlideMeans runs through these rows, so each depends on those before it. A restart shows in
  // the exact value: 3.0 after the lost reading, with nothing of the earlier -1.0 mixed in. The
  // zeros beside a false flag are not compared.
  const Frame frames[] = {
      {"gliding", 100.0, true, -1.0, true, -1.0},
      {"gliding on", 100.5, true, -1.0, true, -1.0},
      {"no readings", 101.0, false, 0.0, false, 0.0},
      {"readings again: the mean starts afresh", 101.5, true, 3.0, true, 3.0},
      {"on", 102.0, true, 3.0, true, 3.0},
      {"after frames not drawn for longer than the gap", 102.0 + GlideMeans::MAX_GAP_SECS + 0.1,
       true, -2.0, true, -2.0},
      {"a reading that is no number", 105.0, true, NAN, false, 0.0},
  };
  GlideMeans means;
  for (const Frame& f : frames) {
    // Fresh inputs for each frame, so a mean left over from the frame before cannot pass for this
    // one's result.
    GlideInfoInputs in;
    means.update(f.read, 25.0, f.verticalSpeed, f.now, in);
    EXPECT_EQ(in.hasMeans, f.hasMeans) << f.what;
    if (f.hasMeans) {
      EXPECT_DOUBLE_EQ(in.meanVerticalSpeed, f.meanVerticalSpeed) << f.what;
      EXPECT_DOUBLE_EQ(in.meanGroundSpeed, 25.0) << f.what;
    }
  }
}
