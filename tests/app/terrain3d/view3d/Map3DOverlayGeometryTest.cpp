// The 3D view's flight-data overlay as geometry: tapes, ticks, boxes, bars and texts, with the
// bad inputs that once gave NaN positions or endless tick loops.
#include "Map3DOverlayGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using G = Map3DOverlayGeometry;
using Rect = G::Rect;

// The two kinds of value that are not finite. Converting either to an int is undefined, so the
// geometry has to sort them out before it computes pixels.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// An 864 x 800 panel, tape width ratio 0.125 and vertical ratio 0.5: the tapes are 108 x 216
// pixels, inset by 8, so their inner height is exactly 200. The GUI font's "O" is 20 high.
G::Metrics panel() {
  return G::metrics(Rect(0, 0, 864, 800), 20, 0.125, 0.5);
}

// A reading of {0, 0} counts as an empty record in the tests below, so the second value is 1 here
// to make even a speed of 0 a real reading.
G::SpeedInput airspeed(double knots) {
  G::SpeedInput in;
  in.airspeed = G::SpeedReading{knots, 1.0};
  return in;
}

// Gives the ticks' rows relative to the top of the inner rectangle, so the expected numbers run
// from 0 at the top to 200 at the bottom, wherever the tape lies on the panel.
std::vector<int> ys(const std::vector<G::Line>& lines, int origin) {
  std::vector<int> out;
  for (const auto& l : lines) out.push_back(l.from.Y - origin);
  return out;
}

// Within the pixel limit of the geometry: a wild but finite value may put a box far off the
// panel, never at an overflowed or undefined place.
bool sane(const Rect& r) {
  // Positions are limited to 4000000 pixels. The extra 100 leaves room for a box that reaches out
  // from a position at that limit.
  const auto ok = [](int v) { return std::abs(v) <= 4000000 + 100; };
  return ok(r.UpperLeftCorner.X) && ok(r.UpperLeftCorner.Y) && ok(r.LowerRightCorner.X) &&
         ok(r.LowerRightCorner.Y);
}

TEST(Map3DOverlayGeometry, MetricsAndInnerRectangle) {
  const G::Metrics m = panel();
  EXPECT_EQ(m.tapeMargin, 50);
  EXPECT_EQ(m.cy, 400);
  EXPECT_DOUBLE_EQ(m.t, 216.0);
  // Each side moves in by 8 pixels: 108 + 8 = 116, 292 + 8 = 300, 216 - 8 = 208 and 508 - 8 = 500.
  EXPECT_EQ(G::inner(Rect(108, 292, 216, 508)), Rect(116, 300, 208, 500));
  EXPECT_EQ(G::metrics(Rect(0, 0, 864, 800), 20, 0.125, 0.0).t, 0.0);
  // A ratio that is not a number ends up as height 0, the same as a ratio of 0. The tapes test for
  // that height and then stay undrawn.
  EXPECT_EQ(G::metrics(Rect(0, 0, 864, 800), 20, 0.125, kNaN).t, 0.0);
}

TEST(Map3DOverlayGeometry, SpeedTapeTicksAndLabels) {
  // The speed sits at the middle, row 100, with 5 pixels per knot, so a value v lies at 100 + (100
  // - v) * 5. For example 90 gives row 150 and 110 gives row 50.
  const G::SpeedTape st = G::speedTape(panel(), airspeed(100.0));
  ASSERT_TRUE(st.drawn);
  EXPECT_EQ(st.innerRect.getHeight(), 200);
  EXPECT_DOUBLE_EQ(st.k, 5.0);
  const int iy0 = st.innerRect.UpperLeftCorner.Y;
  // 120 lies at p 0 and is ticked; 80 at p 200 is not; both are labelled.
  EXPECT_EQ(ys(st.majorTicks, iy0), (std::vector<int>{150, 100, 50, 0}));
  std::vector<long long> labels;
  for (const auto& l : st.labels) labels.push_back(l.value);
  EXPECT_EQ(labels, (std::vector<long long>{80, 90, 100, 110, 120}));
  // The label of 80 is centred on row 200, the inner end, so its 20 pixel high box reaches from
  // 190 to 210 and hangs over the end by half.
  EXPECT_EQ(st.labels[0].box, Rect(116, iy0 + 190, 185, iy0 + 210));
  // Minor ticks at 85, 95, 105, 115.
  EXPECT_EQ(ys(st.minorTicks, iy0), (std::vector<int>{175, 125, 75, 25}));
  EXPECT_EQ(st.titleWord, L"IAS ");
  EXPECT_EQ(st.valueText, L"100");
  // The value box is centred on the panel's row 400. It starts at the tape's outer edge 108, while
  // the labels start at the inner edge 116.
  EXPECT_EQ(st.valueBox, Rect(108, 390, 185, 410));

  // A speed of 0: no value below 0 gets a tick or a label.
  const G::SpeedTape zero = G::speedTape(panel(), airspeed(0.0));
  // The tape around 0 spans -20 to 20, so its lower half would hold negative speeds. The scale has
  // to begin at 0 instead.
  for (const auto& l : zero.labels) EXPECT_GE(l.value, 0);
  EXPECT_EQ(zero.labels.front().value, 0);
}

TEST(Map3DOverlayGeometry, SpeedTapeSourceAndBoxes) {
  // An airspeed reading comes first and names the tape IAS; without one the ground speed takes
  // over as GS. The ground speed box appears only beside an airspeed, since otherwise it would
  // repeat the tape. Airspeeds below 15 kt show as 0, but a ground speed of 8 shows as 8. The TAS
  // box appears for a valid value or on request, and then with n/A if there is none; -1 stands for
  // no value.
  const struct {
    const char* name;
    std::optional<G::SpeedReading> as, gs;
    bool renderTas;
    double tas;
    const wchar_t *title, *value;
    bool gsBox, tasBox;
    const wchar_t* tasText;
  } cases[] = {
      {"14.9 kt shows 0", G::SpeedReading{14.9, 1}, std::nullopt, false, -1, L"IAS ", L"0", false,
       false, L"n/A"},
      {"15.0 kt shows 15", G::SpeedReading{15.0, 1}, std::nullopt, false, -1, L"IAS ", L"15", false,
       false, L"n/A"},
      {"airspeed with ground speed box", G::SpeedReading{90, 1}, G::SpeedReading{85, 1}, false, -1,
       L"IAS ", L"90", true, false, L"n/A"},
      {"empty airspeed record", G::SpeedReading{0, 0}, G::SpeedReading{8, 1}, false, -1, L"GS ",
       L"8", false, false, L"n/A"},
      {"GS without its box, TAS n/A", std::nullopt, G::SpeedReading{80, 1}, true, -1, L"GS ", L"80",
       false, true, L"n/A"},
      {"no record", std::nullopt, std::nullopt, false, -1, L"GS ", L"n/A", false, false, L"n/A"},
      {"TAS shown when available", G::SpeedReading{100, 1}, std::nullopt, false, 120.4, L"IAS ",
       L"100", false, true, L"120"},
      {"TAS below 15 kt", G::SpeedReading{100, 1}, std::nullopt, false, 10, L"IAS ", L"100", false,
       true, L"0"},
  };
  for (const auto& c : cases) {
    G::SpeedInput in;
    in.airspeed = c.as;
    in.groundSpeed = c.gs;
    in.renderTrueAirspeed = c.renderTas;
    in.trueAirspeed = c.tas;
    const G::SpeedTape st = G::speedTape(panel(), in);
    EXPECT_EQ(st.titleWord, c.title) << c.name;
    EXPECT_EQ(st.valueText, c.value) << c.name;
    EXPECT_EQ(st.groundSpeedBox, c.gsBox) << c.name;
    EXPECT_EQ(st.trueAirspeedBox, c.tasBox) << c.name;
    EXPECT_EQ(st.trueAirspeedText, c.tasText) << c.name;
  }
  // Boxes stack below the tape: label and value heights.
  const G::InfoBox box = G::infoBox(Rect(108, 292, 216, 508), 508, 8, 20, 800);
  // The frame covers the label's 8 and the value's 20 pixels: 508 + 28 = 536. The value's own
  // rectangle runs on to the panel's bottom at 800, so the frame and not that rectangle tells
  // where the next box may start.
  EXPECT_EQ(box.frame, Rect(108, 508, 216, 536));
  EXPECT_EQ(box.label, Rect(108, 508, 216, 516));
  EXPECT_EQ(box.value, Rect(108, 516, 216, 800));
}

// A tape whose value has no reading shows the flag "n/A" in its value box and no scale around a
// made-up value: no speed of 0 with its ticks and bands, no altitude, no climb rate.
TEST(Map3DOverlayGeometry, ATapeWithoutAReadingShowsTheFlagAndNoScale) {
  const G::Metrics m = panel();
  const G::SpeedTape st = G::speedTape(m, G::SpeedInput{});
  const G::AltitudeTape at = G::altitudeTape(m, G::AltitudeInput{});
  const G::VSpeedTape vt = G::vSpeedTape(m, std::nullopt, 1.0, true);
  // Brings the three tapes to one form, so that a single loop can ask the same of each: a frame,
  // the flag, an empty scale and a box in the middle. The vertical speed counts 0 because its
  // ticks stand still and only its box moves with the value.
  const struct {
    const char* tape;
    bool drawn;
    std::wstring text;
    size_t scale;  // ticks, labels, bands and lines that would place a value
    Rect box;
  } cases[] = {
      {"speed", st.drawn, st.valueText,
       st.majorTicks.size() + st.minorTicks.size() + st.labels.size() + st.bands.size() +
           st.limitLines.size(),
       st.valueBox},
      {"altitude", at.drawn, at.large + at.small,
       at.majorTicks.size() + at.minorTicks.size() + at.labels.size(), at.valueBox},
      {"vertical speed", vt.drawn, vt.valueText, 0, G::vSpeedBox(vt, 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tape);
    EXPECT_TRUE(c.drawn) << "the tape's frame stays";
    EXPECT_EQ(c.text, L"n/A");
    EXPECT_EQ(c.scale, 0u);
    // The box needs a width even without a value, or the flag would have no place to be drawn.
    EXPECT_GT(c.box.getWidth(), 0);
    EXPECT_NEAR(c.box.getCenter().Y, m.cy, 1) << "the flag in the tape's middle";
  }
}

TEST(Map3DOverlayGeometry, SpeedBandsAndVneLine) {
  // Speed 100 (p(v) = 500 - 5 v): green Vno 140 (p -200, limited to 0) to Vs 48 (limited to
  // 200); yellow from Vne to Vno is 0 high; white Vfe 105 (75) to Vso 55 (limited 200).
  const G::SpeedTape st = G::speedTape(panel(), airspeed(100.0));
  const int iy0 = st.innerRect.UpperLeftCorner.Y;
  // Two bands from three speed ranges: both ends of the yellow one are limited to row 0, and a
  // band of no height is left out.
  ASSERT_EQ(st.bands.size(), 2u);
  EXPECT_EQ(st.bands[0].colour, irr::video::SColor(0xFF00FF00));
  EXPECT_EQ(st.bands[0].position, irr::core::vector2di(194, iy0));
  EXPECT_EQ(st.bands[0].size, irr::core::dimension2di(14, 200));
  EXPECT_EQ(st.bands[1].colour, irr::video::SColor(0xFFFFFFFF));
  // Vfe 105 lies at 100 + (100 - 105) * 5 = 75, so the band is 200 - 75 = 125 high. It follows the
  // green one in the list and begins 6 pixels further right, so a strip of green stays visible
  // beside it.
  EXPECT_EQ(st.bands[1].position, irr::core::vector2di(200, iy0 + 75));
  EXPECT_EQ(st.bands[1].size.Height, 125);
  EXPECT_TRUE(st.limitLines.empty()) << "Vne 200 lies off the tape";

  G::SpeedInput in = airspeed(190.0);
  in.vSpeeds.vsse = 185;
  const G::SpeedTape high = G::speedTape(panel(), in);
  ASSERT_EQ(high.limitLines.size(), 2u);
  EXPECT_EQ(high.limitLines[0].colour, irr::video::SColor(0xFFFF0000));
  // At 190 kt the row is 100 + (190 - v) * 5, so Vne 200 lies at 50 and the Vsse of 185, set
  // above, at 125.
  EXPECT_EQ(high.limitLines[0].line.from.Y - iy0, 50);
  EXPECT_EQ(high.limitLines[1].colour, irr::video::SColor(0xFF004589));
  EXPECT_EQ(high.limitLines[1].line.from.Y - iy0, 125);
}

TEST(Map3DOverlayGeometry, ValueBoxesGrowLeftAndSymmetrically) {
  const Rect box(100, 90, 160, 110);
  EXPECT_EQ(G::growBox(box, 50, 18), box) << "a text that fits leaves the box";
  // The right edge at 160 stays, since the pointer is attached there. The box is 60 wide, and the
  // text's 100 pixels plus one move the left edge to 59.
  EXPECT_EQ(G::growBox(box, 100, 18), Rect(59, 90, 160, 110)) << "wider: left edge only";
  EXPECT_EQ(G::growBox(box, 50, 40), Rect(100, 80, 160, 120)) << "taller: equally up and down";
  // The pointer takes the box's full height and a quarter of 92, which is 23, as its width. It
  // starts at the box's right edge, so it has to be computed after the box has grown.
  const G::Quad pointer = G::valuePointer(Rect(59, 80, 160, 120), 92, 0.25);
  EXPECT_EQ(pointer.position, irr::core::vector2di(160, 80));
  EXPECT_EQ(pointer.size, irr::core::dimension2di(23, 40));
}

TEST(Map3DOverlayGeometry, AngleOfAttackTexture) {
  // The texture is the angle's share of the maximum in sixths: 10 of 10 gives 6, 5 of 10 gives 3,
  // and a negative angle is limited to 0. A maximum of 0 or below has no share to compute, so
  // nothing is drawn, nor with a warning of 2 or a value that is missing or not finite.
  const struct {
    int warning;
    std::optional<float> angle, maximum;
    bool drawn;
    int texture;
  } cases[] = {{0, 10.f, 10.f, true, 6},          {0, 5.f, 10.f, true, 3},
               {0, -2.f, 10.f, true, 0},          {0, 5.f, 0.f, false, 0},
               {0, 5.f, -1.f, false, 0},          {2, 5.f, 10.f, false, 0},
               {0, std::nullopt, 10.f, false, 0}, {0, float(kNaN), 10.f, false, 0},
               {0, 5.f, float(kInf), false, 0},   {0, float(kInf), 10.f, false, 0}};
  for (const auto& c : cases) {
    const G::AoA g = G::angleOfAttack(panel(), c.warning, c.angle, c.maximum, 0.5f, 2.f);
    EXPECT_EQ(g.drawn, c.drawn) << c.angle.value_or(-99) << " / " << c.maximum.value_or(-99);
    // An undrawn gauge has no meaningful texture, so the number is compared for drawn ones only.
    if (c.drawn) {
      EXPECT_EQ(g.texture, c.texture) << c.angle.value_or(-99);
    }
  }
  // Ratio 0 puts the pointer at the gauge's bottom, 1 at its top.
  const G::AoA bottom = G::angleOfAttack(panel(), 0, 0.f, 10.f, 0.5f, 0.f);
  const G::AoA top = G::angleOfAttack(panel(), 0, 10.f, 10.f, 0.5f, 0.f);
  // Screen rows grow downwards, so the gauge's bottom is its lower right corner. The pointer's
  // centre and not its edge marks the value, so half of it hangs over at either end.
  EXPECT_EQ(bottom.pointer.getCenter().Y, bottom.gauge.LowerRightCorner.Y);
  EXPECT_EQ(top.pointer.getCenter().Y, top.gauge.UpperLeftCorner.Y);
}

TEST(Map3DOverlayGeometry, BankSlipArrow) {
  const G::Metrics m = panel();
  const float z = G::symbolSize(m, 800);
  EXPECT_FLOAT_EQ(z, 256.f);
  // Without an acceleration reading there is no arrow, least of all a centred one.
  const G::Bank unknown = G::bank(m, z, std::nullopt);
  EXPECT_EQ(unknown.box.getWidth(), 2 * unknown.box.getHeight());
  EXPECT_FALSE(unknown.slipArrowX.has_value());
  const G::Bank level = G::bank(m, z, 0.0);
  // The box does not depend on the reading, so the display does not jump when the acceleration
  // comes or goes.
  EXPECT_EQ(level.box, unknown.box);
  EXPECT_EQ(level.slipArrowX, level.c);
  // A lateral ratio of 0.4 moves the arrow by round(w / 4).
  EXPECT_EQ(G::bank(m, z, 0.4).slipArrowX, level.c + (level.w + 2) / 4);
  // The same distance to the other side. (w + 2) / 4 in whole numbers is w / 4 rounded, and the
  // sign is applied after rounding, so left and right stay symmetrical.
  EXPECT_EQ(G::bank(m, z, -0.4).slipArrowX, level.c - (level.w + 2) / 4);
}

TEST(Map3DOverlayGeometry, TrackBarHeadingScale) {
  G::TrackInput in;
  in.heading = 355.0;
  in.lateralRatio = 0.4;
  const G::TrackBar tb = G::trackBar(panel(), in);
  ASSERT_TRUE(tb.drawn);
  const int ix0 = tb.innerRect.UpperLeftCorner.X, iw = tb.innerRect.getWidth();
  // Majors at 340, 350, 360 and 370 (10°): 15 and 5 degrees either side of 355.
  std::vector<int> xs;
  for (const auto& l : tb.majorTicks) xs.push_back(l.from.X - ix0);
  // Repeats the geometry's own arithmetic: half the width in whole pixels, then the degrees times
  // k, cut off to an int. Rounding here instead could miss a tick by one pixel.
  const auto at = [&](double d) { return int(iw / 2 + d * tb.k); };
  EXPECT_EQ(xs, (std::vector<int>{at(-15), at(-5), at(5), at(15)}));
  // Slip: the ball at the bar's end for 0.4, centre and quarter marks.
  ASSERT_EQ(tb.slipMarks.size(), 4u);
  // A ratio of 0.4 is full scale on the bar, so the ball sits half the inner width from the
  // centre. On the bank display the same ratio moves the arrow by a quarter of its width.
  EXPECT_EQ(tb.slipMarks[0].line.from.X, tb.cx + (iw + 1) / 2);
  EXPECT_EQ(tb.slipMarks[2].line.from.X, tb.cx - iw / 4);

  const G::HeadingBox hb = G::headingBox(tb, 20, 355.0, 30);
  EXPECT_EQ(hb.text, L"355");
  // The text is 30 wide, so the box reaches 15 pixels to each side of the bar's centre.
  EXPECT_EQ(hb.box, Rect(tb.cx - 15, tb.innerRect.UpperLeftCorner.Y, tb.cx + 15, tb.yt));
}

TEST(Map3DOverlayGeometry, TrackBarBearing) {
  G::TrackInput in;
  in.heading = 0.0;
  const G::TrackBar tb = G::trackBar(panel(), in);
  const int ix0 = tb.innerRect.UpperLeftCorner.X, ix1 = tb.innerRect.LowerRightCorner.X;
  const int iy0 = tb.innerRect.UpperLeftCorner.Y, iw = tb.innerRect.getWidth();

  const G::Bearing right = G::bearing(tb, 20, 0.0, 90.0, 16);
  // The bar shows about 20 degrees to each side of the heading, so a bearing of 90 is off it and
  // goes to the right end.
  EXPECT_EQ(right.place, G::BearingPlace::RIGHT);
  // The label stands above the bar. The outer 20 pixels, one text height, are kept for the
  // pointer, so a text 16 wide runs from ix1 - 36 to ix1 - 20.
  EXPECT_EQ(right.label, Rect(ix1 - 36, iy0 - 20, ix1 - 20, iy0));
  EXPECT_EQ(right.text, L"90");

  const G::Bearing left = G::bearing(tb, 20, 0.0, 270.0, 24);
  // 270 against a heading of 0 is -90 by the shorter way round, hence left and not 270 degrees to
  // the right. The pointer at this end is mirrored.
  EXPECT_EQ(left.place, G::BearingPlace::LEFT);
  EXPECT_TRUE(left.mirrored);
  EXPECT_EQ(left.pointer.position, irr::core::vector2di(ix0, iy0 - 20));

  const G::Bearing near = G::bearing(tb, 20, 0.0, 350.0, 24);
  EXPECT_EQ(near.place, G::BearingPlace::ON_BAR);
  // 350 is 10 degrees left of north, so the label is centred 10 * k pixels left of the middle.
  // Without bringing the difference across north it would come out as 340 degrees to the right.
  EXPECT_EQ(near.label.getCenter().X, ix0 + int(iw / 2 - 10 * tb.k));
  EXPECT_EQ(near.pointer.rotation, -90.f);

  EXPECT_FALSE(G::bearing(tb, 20, std::nullopt, 90.0, 16).drawn) << "no heading";
  EXPECT_FALSE(G::bearing(tb, 20, 0.0, kNaN, 16).drawn);
}

TEST(Map3DOverlayGeometry, TurnRateWindow) {
  // The bar is filled in by hand with round numbers, an inner width of 200 around column 200, so
  // the expected places do not depend on the panel's metrics.
  G::TrackBar tb;
  tb.drawn = true;
  tb.bar = Rect(97, 497, 303, 539);
  tb.innerRect = Rect(100, 500, 300, 536);
  tb.cx = 200;
  // 3 degrees per second move the box by 50 pixels, a quarter of the inner width, to either side,
  // and the arrow turns by 180 degrees for a left turn. The two small rates get no arrow, and
  // 0.005 stays in the centre with the text 0.0.
  const struct {
    double rate;
    int centre;
    bool arrow;
    float rotation;
    const wchar_t* text;
  } cases[] = {{3.0, 250, true, 0.f, L"3.0 \u00B0/s"},
               {-3.0, 150, true, 180.f, L"-3.0 \u00B0/s"},
               {0.3, 200 + 7, false, 0.f, L"0.3 \u00B0/s"},
               {0.005, 200, false, 0.f, L"0.0 \u00B0/s"}};
  for (const auto& c : cases) {
    const G::TurnRate tr = G::turnRate(tb, c.rate, 40, 14);
    EXPECT_EQ(tr.box.getCenter().X, c.centre) << c.rate;
    EXPECT_EQ(tr.arrow, c.arrow) << c.rate;
    if (c.arrow) {
      EXPECT_EQ(tr.arrowQuad.rotation, c.rotation) << c.rate;
    }
    EXPECT_EQ(tr.text, c.text) << c.rate;
    // The row is the same for every rate: 24 pixels below the inner rectangle's bottom at 536.
    EXPECT_EQ(tr.box.UpperLeftCorner.Y, 536 + 24) << c.rate;
  }
  EXPECT_EQ(G::turnRate(tb, -3.0, 40, 14).arrowQuad.position,
            irr::core::vector2di(97, 536 - 9 + 12));

  // Takes a time and a rate, and returns the mean of the last finished window. The shown number
  // therefore changes a few times a second and not with each frame.
  G::TurnRateAverage average;
  EXPECT_EQ(average.add(0.05, 3.0), 0.0) << "the first window shows 0";
  EXPECT_EQ(average.add(0.1, 3.0), 0.0);
  // The sample that ends a window does not belong to it: the 6 is missing from this mean and opens
  // the next window.
  EXPECT_EQ(average.add(0.25, 6.0), 2.0) << "(0 + 3 + 3) / 3";
  EXPECT_EQ(average.add(0.3, 6.0), 2.0);
  // A time or a rate that is not finite is ignored as a whole. Added to the sum it would spoil the
  // window, and as a time it would break the test for the window's end.
  EXPECT_EQ(average.add(kNaN, 100.0), 2.0);
  EXPECT_EQ(average.add(0.35, kInf), 2.0);
  // The window held 6 and 6, so the mean is 6. The 0 that closes it counts for the next one, and
  // the two bad samples left no trace.
  EXPECT_EQ(average.add(0.5, 0.0), 6.0);
}

TEST(Map3DOverlayGeometry, ProcedureTexts) {
  // Seconds are rounded to the nearest minute, a half downwards: 90 s is 1 minute and 91 s is 2.
  // The longest time shown is just under a week; 604800 s and negative times give an empty text.
  const struct {
    long long ete;
    const wchar_t* text;
  } etes[] = {{90, L"00:01h"},      {91, L"00:02h"}, {3599, L"01:00h"}, {3661, L"01:01h"},
              {604799, L"168:00h"}, {604800, L""},   {-1, L""}};
  for (const auto& c : etes) EXPECT_EQ(G::eteText(c.ete), c.text) << c.ete;

  // Lengths below 10 get one decimal, decided before rounding, so 9.96 reads 10.0 while 10.4 reads
  // 10. Without a valid length the time is left out too, as the case with 3661 s shows, and just
  // the label remains. A length of 0 is valid.
  const struct {
    double length;
    long long ete;
    const wchar_t* label;
    const wchar_t* text;
  } cases[] = {{9.96, 3661, L"EDDS", L"EDDS 10.0NM 01:01h"},
               {10.4, -1, L"", L"10NM"},
               {-1.0, 3661, L"EDDS", L"EDDS "},
               {kNaN, 90, L"", L""},
               {0.0, 604800, L"", L"0.0NM"}};
  for (const auto& c : cases) {
    G::Procedure p;
    p.length = c.length;
    p.ete = c.ete;
    p.elementLabel = c.label;
    EXPECT_EQ(G::procedureText(p, 1.0, L"NM"), c.text) << c.length;
  }
  // The box is centred in the panel: 864 / 2 = 432, less and plus half of the text's width of 100.
  EXPECT_EQ(G::procedureBox(Rect(0, 0, 864, 800), 560, 100, 20), Rect(382, 560, 482, 580));
}

TEST(Map3DOverlayGeometry, HeadingReadout) {
  // The true heading comes first if it is finite, then the magnetic one, both rounded to whole
  // degrees: 119.6 reads 120. With a warning of 2, no record or no finite value the text is n/A
  // under the magnetic label.
  const struct {
    int warning;
    bool record;
    float ht, hm;
    const wchar_t *label, *value;
  } cases[] = {{0, true, 123.4f, 120.f, L"True Heading:", L"123"},
               {0, true, float(kNaN), 119.6f, L"Mag. Heading:", L"120"},
               {0, true, float(kNaN), float(kNaN), L"Mag. Heading:", L"n/A"},
               {2, true, 123.f, 120.f, L"Mag. Heading:", L"n/A"},
               {0, false, 123.f, 120.f, L"Mag. Heading:", L"n/A"},
               {0, true, float(kInf), 7.f, L"Mag. Heading:", L"7"}};
  for (const auto& c : cases) {
    const G::HeadingReadout r = G::headingReadout(c.warning, c.record, c.ht, c.hm);
    EXPECT_EQ(r.label, c.label);
    EXPECT_EQ(r.value, c.value);
  }
}

TEST(Map3DOverlayGeometry, AltitudeTape) {
  G::AltitudeInput in;
  // Altitudes come in metres and the default unit is feet, so this is 1000 ft.
  in.indicatedAltitude = 1000.0 * 0.3048;
  const G::AltitudeTape at = G::altitudeTape(panel(), in);
  ASSERT_TRUE(at.drawn && at.hasValue);
  EXPECT_EQ(at.a, 1000);
  EXPECT_DOUBLE_EQ(at.k, 0.5);
  std::vector<long long> labels;
  for (const auto& l : at.labels) labels.push_back(l.value);
  // The labels are in hundreds: 8 stands for 800 ft. At 0.5 pixels per foot the inner height of
  // 200 spans 400 ft, from 800 to 1200.
  EXPECT_EQ(labels, (std::vector<long long>{8, 9, 10, 11, 12}));
  const int iy0 = at.innerRect.UpperLeftCorner.Y;
  EXPECT_EQ(ys(at.minorTicks, iy0), (std::vector<int>{175, 125, 75, 25})) << "850 ... 1150";

  // The altitude is rounded to tens and split so that the hundreds can be drawn larger: 1234
  // becomes 12 and 30. Rounding comes before the split, so 1995 carries over to 20 and 00. Values
  // below 1000, negative ones included, stay in one piece.
  const struct {
    long long a;
    const wchar_t *large, *small;
  } splits[] = {
      {1234, L"12", L"30"}, {980, L"980", L""}, {-1250, L"-1250", L""}, {1995, L"20", L"00"}};
  for (const auto& c : splits) {
    std::wstring large, small;
    G::splitAltitude(c.a, large, small);
    EXPECT_EQ(large, c.large) << c.a;
    EXPECT_EQ(small, c.small) << c.a;
  }
}

TEST(Map3DOverlayGeometry, SafetyMarkerAndBoxesBelow) {
  // The colour runs from red at the safety height or below through orange at 100 ft and yellow at
  // 200 ft to green at 400 ft, and stays the same beyond either end.
  const struct {
    double feet;
    uint32_t colour;
  } colours[] = {{-50, 0xFFFF0000}, {0, 0xFFFF0000},   {100, 0xFFFF8000},
                 {200, 0xFFFFFF00}, {400, 0xFF00FF00}, {1000, 0xFF00FF00}};
  for (const auto& c : colours)
    EXPECT_EQ(G::safetyColour(c.feet), irr::video::SColor(c.colour)) << c.feet;

  G::AltitudeInput in;
  in.metresToUnit = 1.0;  // metres as the unit: k = 0.5 per metre
  in.terrain = true;
  in.indicatedAltitude = in.altitude = 1000.0;
  in.safetyHeight = 1000.0;
  const G::Metrics m = panel();
  const G::AltitudeTape at = G::altitudeTape(m, in);
  const G::SafetyMarker level = G::safetyMarker(m, at, in, 10);
  in.safetyHeight = 900.0;
  const G::SafetyMarker below = G::safetyMarker(m, at, in, 10);
  // The aircraft is exactly at the safety height, so the marker lies at the middle row of the 200.
  EXPECT_EQ(level.q, 100);
  EXPECT_EQ(below.q, 150) << "100 m lower: 100 k pixels";
  EXPECT_TRUE(level.pointer && below.pointer);
  EXPECT_EQ(G::safetyMarker(m, at, in, 200).box.getWidth(), 200) << "widened for its text";
  in.safetyHeight = 0.0;
  const G::SafetyMarker far = G::safetyMarker(m, at, in, 10);
  // Unlimited, 1000 m lower would be row 100 + 1000 * 0.5 = 600, far below the tape.
  EXPECT_EQ(far.q, 200 + 10) << "limited to half a text height past the end";
  EXPECT_FALSE(far.pointer);
  in.terrain = false;
  EXPECT_FALSE(G::safetyMarker(m, at, in, 10).drawn);

  // The altimeter box starts below the tape or the marker, whichever is lower.
  EXPECT_EQ(G::altimeterBox(at, far, 20).UpperLeftCorner.Y, far.box.LowerRightCorner.Y);
  // This marker lies in the middle of the tape, so the tape's own end decides.
  EXPECT_EQ(G::altimeterBox(at, level, 20).UpperLeftCorner.Y, at.tape.LowerRightCorner.Y);
  in.terrain = true;
  in.elevation = 412.0;
  // 1000 - 412 = 588 m above the ground, rounded to tens.
  EXPECT_EQ(G::aglText(in, L"m"), L"AGL: 590 m");
  in.elevation = 0.00005;
  // An elevation this close to 0 counts as no elevation, so no height above ground is shown for
  // it.
  EXPECT_FALSE(G::aglShown(in));
}

TEST(Map3DOverlayGeometry, VerticalSpeedTape) {
  const G::Metrics m = panel();
  // The climb rate is given in metres per second: 500 ft/min is 2.54 m/s. The factor of 1 keeps
  // the display in feet per minute.
  const G::VSpeedTape vt = G::vSpeedTape(m, 500.0 * 0.3048 / 60.0, 1.0, true);
  ASSERT_TRUE(vt.drawn && vt.hasValue);
  EXPECT_EQ(vt.vs, 500);
  EXPECT_EQ(vt.valueText, L"500");
  const int y0 = vt.tape.UpperLeftCorner.Y, y1 = vt.tape.LowerRightCorner.Y;
  // The scale of u pixels covers -2000 to 2000 ft/min, 4000 in all. A climb of 500 puts the box u
  // / 8 above the middle; the minus is there because rows grow downwards.
  EXPECT_EQ(vt.yc, (y0 + y1) / 2 - (vt.u * 500) / 4000);
  // The ticks run from the bottom up, from -2000 to 2000 ft/min in steps of 1000. Their labels
  // count thousands, and the one at 0 has no label.
  ASSERT_EQ(vt.ticks.size(), 5u);
  EXPECT_EQ(vt.ticks[1].label, L"-1 ");
  EXPECT_EQ(vt.ticks[3].label, L"1 ");
  EXPECT_TRUE(vt.ticks[2].label.empty());
  // 2000 ft/min centres the box on the top tick, -2000 on the bottom one.
  EXPECT_NEAR(G::vSpeedTape(m, 2000.0 * 0.3048 / 60.0, 1.0, true).yc, vt.ticks[4].y, 1);
  EXPECT_NEAR(G::vSpeedTape(m, -2000.0 * 0.3048 / 60.0, 1.0, true).yc, vt.ticks[0].y, 1);
  // Beyond the scale the box stops half a text height past the tape's end, as the safety marker.
  const struct {
    double fpm;
    int yc;
  } beyond[] = {{-4000, y1 + m.h / 2}, {-19240, y1 + m.h / 2}, {11000, y0 - m.h / 2}};
  for (const auto& c : beyond)
    EXPECT_EQ(G::vSpeedTape(m, c.fpm * 0.3048 / 60.0, 1.0, true).yc, c.yc) << c.fpm;
  const Rect box = G::vSpeedBox(vt, 20);
  EXPECT_EQ(box.getCenter().Y, vt.yc);

  const double toMps = 0.3048 / 60.0;
  // In metres per second the text keeps one decimal where it says something: 0.3 and -2.5, but 1
  // and not 1.0.
  const struct {
    double mps;
    const wchar_t* text;
  } metric[] = {{0.3, L"0.3"}, {1.0, L"1"}, {-2.5, L"-2.5"}};
  for (const auto& c : metric)
    EXPECT_EQ(G::vSpeedTape(m, c.mps, toMps, false).valueText, c.text) << c.mps;
  // The ticks stay at multiples of 1000 ft/min whatever the unit. 1000 ft/min is 5.08 m/s, hence
  // the label 5.
  EXPECT_EQ(G::vSpeedTape(m, 0.0, toMps, false).ticks[3].label, L"5 ");
}

TEST(Map3DOverlayGeometry, LocalizerAndGlideslope) {
  // The first two numbers are the screen's size. A ratio of 0.62 to 0.5 puts the bar on the
  // centre, at column 400, and its length of 300 is half of the smaller side, so it runs from row
  // 150 to 450.
  const auto loc = G::localizerBar(800, 600, 0.62, 0.5, 4);  // a90 = 1.24 a150
  ASSERT_TRUE(loc);
  EXPECT_EQ(loc->from, irr::core::vector2di(400, 150));
  EXPECT_EQ(loc->to, irr::core::vector2di(400, 450));
  const auto gs = G::glideslopeBar(800, 600, 0.62, 0.5, 4);
  ASSERT_TRUE(gs);
  // The same bar lying flat: 300 long around column 400, so it starts at 250.
  EXPECT_EQ(gs->from, irr::core::vector2di(250, 300));
  // 90 Hz only: right and down by half of the smaller side.
  EXPECT_EQ(G::localizerBar(800, 600, 1.0, 0.0, 4)->from.X, 700);
  EXPECT_EQ(G::glideslopeBar(800, 600, 1.0, 0.0, 4)->from.Y, 600);
  // 150 Hz only moves the bar the other way by the same 300 pixels: 400 - 300 = 100.
  EXPECT_EQ(G::localizerBar(800, 600, 0.0, 1.0, 4)->from.X, 100);

  // No bar for amplitudes that are 0 or nearly so, negative or not finite. The deviation is found
  // from the two amplitudes together, and without a signal a centred bar would look like being on
  // course.
  const struct {
    double a90, a150;
  } bad[] = {{0, 0},      {0.000004, 0.000005}, {kNaN, 0.5}, {0.5, kNaN},
             {kInf, 0.5}, {0.5, -kInf},         {-0.1, 0.5}, {0.5, -0.1}};
  for (const auto& c : bad) {
    EXPECT_FALSE(G::localizerBar(800, 600, c.a90, c.a150, 4)) << c.a90 << " " << c.a150;
    EXPECT_FALSE(G::glideslopeBar(800, 600, c.a90, c.a150, 4)) << c.a90 << " " << c.a150;
  }
}

TEST(Map3DOverlayGeometry, StretchedSegments) {
  // The segment keeps its middle and direction and gets the given length: the middle is x = 15, so
  // 50 pixels to each side give -35 and 65.
  const auto s = G::stretch({10, 10}, {20, 10}, 100.0);
  ASSERT_TRUE(s);
  EXPECT_FLOAT_EQ(s->first.X, -35.f);
  EXPECT_FLOAT_EQ(s->second.X, 65.f);
  EXPECT_FALSE(G::stretch({10, 10}, {10, 10}, 100.0)) << "no direction: no NaN";
  EXPECT_FALSE(G::stretch({float(kNaN), 10}, {10, 10}, 100.0));
  // An infinite length would put both ends at infinity, so there is no segment at all.
  EXPECT_FALSE(G::stretch({10, 10}, {20, 10}, kInf));
}

// Every kind of record the overlay reads, not a number or infinite, and ranges of 0, below 0
// and past a full circle: the geometry finishes and every position stays a sane pixel.
TEST(Map3DOverlayGeometry, BadInputNeverGivesWildPositions) {
  // The last two are finite and so count as readings: they must be displayed as values, but at a
  // limited position. The first three must count as no reading, which is why many checks below
  // compare with std::isfinite(x).
  const double bad[] = {kNaN, kInf, -kInf, 1e300, -1e300};
  const G::Metrics m = panel();
  for (const double x : bad) {
    G::SpeedInput speed;
    speed.airspeed = G::SpeedReading{x, 1.0};
    speed.groundSpeed = G::SpeedReading{x, 1.0};
    speed.trueAirspeed = x;
    const G::SpeedTape st = G::speedTape(m, speed);
    if (!std::isfinite(x)) {
      EXPECT_EQ(st.valueText, L"n/A") << x;
      EXPECT_EQ(st.titleWord, L"GS ") << "no record of either: " << x;
      EXPECT_FALSE(st.trueAirspeedBox) << x;
    }
    for (const auto& l : st.labels) EXPECT_TRUE(sane(l.box)) << x;
    // The loops must not depend on the size of the value. Around 1e300 adding a step of 10 changes
    // nothing, so a loop that waits for the end value would never finish.
    EXPECT_LE(st.labels.size(), 6u) << x;

    G::AltitudeInput alt;
    alt.indicatedAltitude = alt.altitude = alt.safetyHeight = alt.elevation = x;
    alt.terrain = true;
    const G::AltitudeTape at = G::altitudeTape(m, alt);
    EXPECT_EQ(at.hasValue, std::isfinite(x)) << x;
    for (const auto& l : at.labels) EXPECT_TRUE(sane(l.box)) << x;
    const G::SafetyMarker sm = G::safetyMarker(m, at, alt, 10);
    EXPECT_EQ(sm.drawn, std::isfinite(x)) << x;
    EXPECT_TRUE(sane(sm.box)) << x;
    EXPECT_EQ(G::aglShown(alt), std::isfinite(x)) << x;

    const G::VSpeedTape vt = G::vSpeedTape(m, x, 1.0, true);
    EXPECT_EQ(vt.hasValue, std::isfinite(x)) << x;
    EXPECT_TRUE(sane(G::vSpeedBox(vt, 20))) << x;

    G::TrackInput track;
    track.heading = x;
    track.lateralRatio = x;
    const G::TrackBar tb = G::trackBar(m, track);
    EXPECT_TRUE(tb.drawn);
    EXPECT_EQ(tb.ball, std::isfinite(x)) << x;
    // Without a heading the bar stays but has no scale, since any tick would claim a direction.
    if (!std::isfinite(x)) {
      EXPECT_TRUE(tb.majorTicks.empty()) << x;
    }
    for (const auto& mark : tb.slipMarks) EXPECT_LT(std::abs(mark.line.from.X), 100000) << x;
    const G::TurnRate tr = G::turnRate(tb, x, 40, 14);
    EXPECT_TRUE(sane(tr.box)) << x;
    // Passes for a finite heading whether the bearing is drawn or not. What it forbids is a
    // pointer drawn from a heading that is not finite.
    EXPECT_FALSE(G::bearing(tb, 20, x, 90.0, 16).drawn && !std::isfinite(x)) << x;
    EXPECT_TRUE(sane(G::bearing(tb, 20, 0.0, x, 16).label)) << x;

    const G::Bank b = G::bank(m, 256.f, x);
    EXPECT_EQ(b.slipArrowX.has_value(), std::isfinite(x)) << x;
    // A missing arrow counts as 0 here, so the limit is tested for the finite values.
    EXPECT_LT(std::abs(b.slipArrowX.value_or(0)), 100000) << x;
    EXPECT_FALSE(G::localizerBar(800, 600, x, 0.5, 4) && !std::isfinite(x));
  }

  // Ranges of 0 and below have no scale; a track range past a full circle ends its loops.
  for (const int range : {0, -40}) {
    G::SpeedInput speed = airspeed(100.0);
    speed.speedRange = range;
    const G::SpeedTape st = G::speedTape(m, speed);
    // The tape's frame and its value remain, as the reading itself is good; what a range of 0 or
    // below takes away is the scale, whose pixels per knot could not be computed.
    EXPECT_TRUE(st.drawn && st.majorTicks.empty() && st.labels.empty() && st.bands.empty());
    EXPECT_EQ(st.valueText, L"100");
    G::AltitudeInput alt;
    alt.indicatedAltitude = 300.0;
    alt.altRange = range;
    EXPECT_TRUE(G::altitudeTape(m, alt).labels.empty());
    G::TrackInput track;
    track.heading = 90.0;
    track.trackRange = range;
    EXPECT_TRUE(G::trackBar(m, track).majorTicks.empty());
  }
  G::TrackInput wide;
  wide.heading = 90.0;
  wide.trackRange = 400;
  const G::TrackBar tb = G::trackBar(m, wide);
  EXPECT_EQ(tb.majorTicks.size(), 42u) << "400 / 10 + 2 values, then the loop ends";
  // A huge range from a settings file: at most one tick per pixel, not millions on one.
  G::SpeedInput huge = airspeed(100.0);
  huge.speedRange = 2000000000;
  // The inner height of 200 pixels, one text height of 20 past each end for labels that hang over,
  // and the two end values.
  EXPECT_LE(G::speedTape(m, huge).labels.size(), 200u + 40u + 2u);
  wide.trackRange = 2000000000;
  // The same limit for the track bar, where each pixel of the inner width can hold one tick.
  EXPECT_LE(G::trackBar(m, wide).majorTicks.size(), size_t(tb.innerRect.getWidth() + 2));

  // A ratio of 0 gives tapes of no height: skipped, no division by 0.
  const G::Metrics flat = G::metrics(Rect(0, 0, 864, 800), 20, 0.125, 0.0);
  EXPECT_FALSE(G::speedTape(flat, airspeed(100.0)).drawn);
  G::AltitudeInput alt;
  alt.indicatedAltitude = 300.0;
  EXPECT_FALSE(G::altitudeTape(flat, alt).drawn);
  EXPECT_FALSE(G::vSpeedTape(flat, 1.0, 1.0, true).drawn);
  // A tape squeezed to no inner height by a panel lower than its margins.
  const G::Metrics low = G::metrics(Rect(0, 0, 864, 90), 20, 0.125, 0.5);
  // Here the ratio is good and the panel of 90 rows is too low, so the inner height has to be
  // tested as well as the ratio.
  EXPECT_FALSE(G::speedTape(low, airspeed(100.0)).drawn);
}

}  // namespace
