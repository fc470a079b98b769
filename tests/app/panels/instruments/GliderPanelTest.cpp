// The glide computer's table: ratios, speeds and heights above the destination as the pilot
// reads them, and the sliding means behind the averages.
#include "Aircraft.h"
#include "GliderPanel.h"
#include "StringUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Flying the 10 NM leg to an airport at 500 ft at 1500 m, descending at 36 kt.
GliderInputs finalGlide(GliderPanel::UNITS units, const Aircraft* aircraft) {
  GliderInputs in;
  in.units = units;
  in.legActive = true;
  in.distanceNM = 10.0;
  in.destination = L"EDXY";
  in.hasElevation = true;
  // The inputs mix units: distance is in nautical miles and ground speed in knots, but altitude
  // and elevation are in metres and vertical speed in metres per second. The airport's 500 ft
  // therefore go in as 152.4 m.
  in.elevation = 500.0 * 0.3048;
  in.hasAltitude = in.hasGroundSpeed = in.hasVerticalSpeed = true;
  in.altitude = 1500.0;
  // The averages start equal to the current values, so both ratios read 1 : 37 until a case
  // changes one of them.
  in.groundSpeed = in.averageGroundSpeed = 36.0;
  in.verticalSpeed = in.averageVerticalSpeed = -0.5;
  in.aircraft = aircraft;
  return in;
}

std::string cell(const GliderTable& t, int row, int column) {
  return convertWStringToUtf8String(t.cell[row][column]);
}

}  // namespace

TEST(GliderTable, HeightsAboveTheAirportAtEachShareOfTheBestGlide) {
  Aircraft glider;
  glider.inverseGlideRatio = 40.0;
  struct Case {
    GliderPanel::UNITS units;
    const char* column[4];  // 100 %, 75 %, 50 %, 25 %
  };
  // The best ratio of 40 is scaled to 40, 30, 20 and 10 over 18520 m. At 40 this leaves 1500 -
  // 152.4 - 463 = 884.6 m, shown as 884; at 10 it leaves 1500 - 152.4 - 1852 = -504.4 m, shown as
  // -504. The feet come from the whole metres and are cut off towards zero as well: -504 m is
  // -1653.5 ft, shown as -1653.
  const Case cases[] = {
      {GliderPanel::KM_M_MPERSEC, {"884", "730", "421", "-504"}},
      {GliderPanel::NM_FEET_FEETPERMIN, {"2900", "2395", "1381", "-1653"}},
  };
  for (const Case& c : cases) {
    const GliderTable t = computeGliderTable(finalGlide(c.units, &glider));
    // The four shares stand in rows 5 to 8, and column 3 is the one for the aircraft's best glide.
    for (int r = 0; r < 4; ++r) EXPECT_EQ(cell(t, 5 + r, 3), c.column[r]) << "units " << c.units << " row " << r;
    EXPECT_EQ(cell(t, 3, 0), "Altitude above destination EDXY");
    EXPECT_EQ(cell(t, 1, 0), "current GR: 1 : 37") << "0.5 m/s down at 18.52 m/s";
    EXPECT_EQ(cell(t, 1, 2), "average GR: 1 : 37");
  }
}

TEST(GliderTable, UnusableRatiosAndMissingInputsShowPlaceholders) {
  Aircraft glider;
  glider.inverseGlideRatio = 40.0;
  glider.Vbg = 60;
  glider.Vbe = -1;
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(GliderInputs&);
    int row, column;
    const char* shown;
  };
  // A climb still shows a ratio, with a minus sign, but no heights in the current column. A
  // missing vertical speed blanks the average even while an earlier mean of -0.5 is present, and
  // the best glide heights too. At 30000 NM the glide would use up about 1389 km of height, which
  // falls outside the range shown as a number.
  const Case cases[] = {
      {"too slow for a ratio", [](GliderInputs& in) { in.groundSpeed = 4.9; }, 1, 0, "current GR: n/A"},
      {"too slow: current column", [](GliderInputs& in) { in.groundSpeed = 4.9; }, 5, 1, "n/A"},
      {"climbing", [](GliderInputs& in) { in.verticalSpeed = 0.5; }, 1, 0, "current GR: -1 : 37"},
      {"climbing: current column", [](GliderInputs& in) { in.verticalSpeed = 0.5; }, 8, 1, "n/A"},
      {"no leg: destination", [](GliderInputs& in) { in.legActive = false; in.destination = L"n/A"; },
       3, 0, "Altitude above destination n/A"},
      {"no leg: best glide", [](GliderInputs& in) { in.legActive = false; }, 5, 3, "n/A"},
      {"unknown elevation", [](GliderInputs& in) { in.hasElevation = false; }, 5, 3, "n/A"},
      {"far beyond reach", [](GliderInputs& in) { in.distanceNM = 30000.0; }, 5, 3, "n/A"},
      {"no vertical speed", [](GliderInputs& in) { in.hasVerticalSpeed = false; in.averageVerticalSpeed = 0; },
       0, 0, "VSpeed: n/A"},
      {"no vertical speed: average", [](GliderInputs& in) { in.hasVerticalSpeed = false; in.averageVerticalSpeed = 0; },
       0, 2, "Av. VSpeed: n/A"},
      {"no vertical speed: average of earlier samples", [](GliderInputs& in) { in.hasVerticalSpeed = false; },
       0, 2, "Av. VSpeed: n/A"},
      {"no vertical speed: ratio", [](GliderInputs& in) { in.hasVerticalSpeed = false; }, 1, 2, "average GR: n/A"},
      {"no vertical speed: best glide", [](GliderInputs& in) { in.hasVerticalSpeed = false; }, 5, 3, "n/A"},
      {"best glide speed", [](GliderInputs& in) { (void)in; }, 2, 2, "BestGlideSpeed: 60"},
      {"no minimum sink speed", [](GliderInputs& in) { (void)in; }, 2, 0, "MinSinkSpeed: n/A"},
      {"no aircraft", [](GliderInputs& in) { in.aircraft = nullptr; }, 2, 2, "BestGlideSpeed: n/A"},
      {"no aircraft: best glide column", [](GliderInputs& in) { in.aircraft = nullptr; }, 5, 3, "n/A"},
      {"metric speeds", [](GliderInputs& in) { in.units = GliderPanel::KM_M_MPERSEC; }, 2, 2,
       "BestGlideSpeed: 111"},
      {"metric vertical speed", [](GliderInputs& in) { in.units = GliderPanel::KM_M_MPERSEC; }, 0, 0,
       "VSpeed: -0.5"},
      {"feet per minute", [](GliderInputs& in) { (void)in; }, 0, 0, "VSpeed: -98"},
      {"metric average without samples",
       [](GliderInputs& in) { in.units = GliderPanel::KM_M_MPERSEC; in.hasVerticalSpeed = false; in.averageVerticalSpeed = 0; },
       0, 2, "Av. VSpeed: n/A"},
  };
  for (const Case& c : cases) {
    // Built anew for each row, so one row's change does not carry over into the next.
    GliderInputs in = finalGlide(GliderPanel::NM_FEET_FEETPERMIN, &glider);
    c.change(in);
    EXPECT_EQ(cell(computeGliderTable(in), c.row, c.column), c.shown) << c.what;
  }
}

TEST(GliderTable, AltitudeAboveDestinationTruncatesMetresBeforeFeet) {
  // The order shows in the result: 884.6 m cut to 884 gives 2900 ft, while converting first would
  // give 2902.
  EXPECT_EQ(calcAltAboveString(true, GliderPanel::NM_FEET_FEETPERMIN, 884.6), L"2900");
  EXPECT_EQ(calcAltAboveString(true, GliderPanel::KM_M_MPERSEC, -504.4), L"-504");
  EXPECT_EQ(calcAltAboveString(false, GliderPanel::KM_M_MPERSEC, 100.0), L"n/A");
  // Very large heights of either sign become the placeholder, as does NaN, so no absurd number
  // reaches the table.
  EXPECT_EQ(calcAltAboveString(true, GliderPanel::KM_M_MPERSEC, -999001.0), L"n/A");
  EXPECT_EQ(calcAltAboveString(true, GliderPanel::KM_M_MPERSEC, std::nan("")), L"n/A");
  EXPECT_EQ(calcAltAboveString(true, GliderPanel::NM_FEET_FEETPERMIN, 1e12), L"n/A");
}

TEST(GliderSlidingMean, OneSampleASecondWithinTheSpan) {
  GliderPanel::SlidingMean mean(60000);
  EXPECT_DOUBLE_EQ(mean.update(1.0, 1000), 1.0);
  EXPECT_DOUBLE_EQ(mean.update(5.0, 1999), 1.0) << "999 ms later: not taken";
  // Exactly 1000 ms after the last sample taken is enough: 1 and 3 give 2, and the refused 5 has
  // no part in it.
  EXPECT_DOUBLE_EQ(mean.update(3.0, 2000), 2.0);
  EXPECT_DOUBLE_EQ(mean.update(std::nan(""), 3500), 2.0) << "a damaged reading is left out";
  // At 61500 the sample from 1000 is 60500 ms old and drops out, while the one from 2000 is 59500
  // ms old and stays. So 3 and 9 give 6; with the first sample kept it would be 4.33.
  EXPECT_DOUBLE_EQ(mean.update(9.0, 61500), 6.0) << "the first sample has aged out";
  // Across the wrap of the millisecond counter.
  GliderPanel::SlidingMean wrapping(60000);
  wrapping.update(2.0, 0xFFFFFC00u);
  // The counter moves from 1024 ms before its wrap to 1024 ms after it. Unsigned subtraction makes
  // that 2048 ms, so the second sample is taken and the first is still within the span: 2 and 4
  // give 3.
  EXPECT_DOUBLE_EQ(wrapping.update(4.0, 0x00000400u), 3.0);

  GliderPanel::SlidingMean short_(500);
  short_.update(1.0, 0);
  EXPECT_DOUBLE_EQ(short_.update(2.0, 400), 1.0);
  // With a span below one second, age decides before the sampling step does. At 501 ms the one
  // sample has expired and the new reading takes its place, though a full second has not passed.
  EXPECT_DOUBLE_EQ(short_.update(7.0, 501), 7.0) << "replaced once older than the span";
  EXPECT_EQ(short_.size(), 1u);
}
