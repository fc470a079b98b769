/*
 * Computes layouts and texts and draws nothing. metrics() comes first and reduces the panel and
 * settings to a few lengths; the tape, bank and bar functions turn these and the readings into
 * plain structs with a drawn flag. Some results feed the next step: the track bar places the
 * turn-rate, bearing and heading boxes, and the altitude tape leads to the safety marker, the
 * altimeter box and the height box below it. Texts have their own functions where a caller must
 * measure them before asking for a box. Readings may be missing, infinite or huge, so values are
 * checked and limited before they become integers.
 */
#include "Map3DOverlayGeometry.h"

#include "Geodesy.h"
#include "Instrument.h"
#include "Map3DViewArea.h"
#include "MathUtils.h"
#include "ScreenGeometry.h"
#include "StringUtils.h"
#include "UnitFactors.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

using namespace irr;
using G = Map3DOverlayGeometry;

namespace {

// Far beyond any screen, yet small enough that adding or subtracting several such coordinates
// stays well inside an int.
constexpr double kPixelLimit = 4.0e6;
// Below 2 to the power of 53, so a double still holds whole numbers exactly, and the result fits a
// long long.
constexpr double kRoundLimit = 1.0e15;
// The last ETE shown: a week or more shows no time.
constexpr long long kLastEte = 604799;

std::wstring decimal(long long value) {
  return std::to_wstring(value);
}

// Zero counts as positive. That does no harm here, since the distance multiplied by the sign is
// then 0.
int sign(double x) {
  return x < 0.0 ? -1 : 1;
}

// Loops over tick values from first in steps of step: at most range / step + 2 values, so that
// a loop whose end condition never fails (an inner height of 0, a track range over 360) still
// ends; and at most one value per pixel of the window and two more, so that a huge range read
// from a settings file cannot fill the memory with ticks on the same pixel.
int tickLimit(int range, int step, int pixels) {
  // A range of 100 in steps of 10 on 400 pixels allows 12 values; a range of 1000000 on the same
  // pixels allows 402.
  return std::min(range / step, std::max(0, pixels)) + 2;
}

// first value of a tick series: step times ceil(from / step), plus the offset when that is a
// multiple of twice the step (minor ticks at the odd multiples).
double firstTick(double from, double step, bool odd) {
  // From 87, a step of 10 starts at 90. For odd multiples of 5, 87 first gives 90, which belongs
  // to the major ticks, and so moves on to 95; from 82 the start is 85 at once.
  double v = step * std::ceil(from / step);
  if (odd && std::fmod(v, 2.0 * step) == 0.0) v += step;
  return v;
}

G::Line hLine(int x0, int x1, int y, int thickness) {
  return G::Line{core::vector2di(x0, y), core::vector2di(x1, y), thickness};
}

}  // namespace

// ---- Helpers ------------------------------------------------------------------------------

int G::pixel(double x) {
  // Must come first: clamping lets a value that is not a number through, and converting that to
  // int is undefined. Infinities are handled by the clamp. The conversion cuts towards 0, so 12.9
  // becomes 12 and -0.5 becomes 0.
  if (std::isnan(x)) return 0;
  return int(std::clamp(x, -kPixelLimit, kPixelLimit));
}

long long G::roundLimited(double x) {
  // As in pixel(), this catches what the clamp would let through; the limit then keeps the
  // conversion to an integer in range.
  if (std::isnan(x)) return 0;
  return roundHalfAwayFromZero<long long>(std::clamp(x, -kRoundLimit, kRoundLimit));
}

// Lets the centre go half a height past either end, so a box of height h held there just touches
// the tape from outside. On a tape from 0 to 400 with h of 20, a centre of 900 becomes 410 and the
// box covers 400 to 420.
int G::nearTape(long long centre, int top, int bottom, int h) {
  return int(std::clamp<long long>(centre, top - h / 2, bottom + h / 2));
}

// Folds a missing reading and one that is not finite into the same empty result, so later code
// needs a single test.
std::optional<double> G::finite(std::optional<double> value) {
  if (value && std::isfinite(*value)) return value;
  return std::nullopt;
}

// ---- Shared -------------------------------------------------------------------------------

G::Metrics G::metrics(const Rect& panel, int textHeight, double tapeWidthRatio,
                      double pfdVertRatio) {
  // The tape's height comes from its width: a panel 700 wide with a width ratio of 1/7 and a
  // vertical ratio of 0.3 gives tapes 100 wide and about 333 high. A width ratio that is not
  // finite becomes 0.
  Metrics m;
  m.px = panel.UpperLeftCorner.X;
  m.py = panel.UpperLeftCorner.Y;
  m.W = panel.getWidth();
  m.H = panel.getHeight();
  m.h = std::max(0, textHeight);
  m.tapeMargin = (5 * m.h) / 2;
  m.r = std::isfinite(tapeWidthRatio) ? tapeWidthRatio : 0.0;
  m.pfdVertRatio = pfdVertRatio;
  m.cy = m.py + m.H / 2;
  // A ratio that is not a number above 0 gives tapes of no height, which are skipped.
  m.t = std::isfinite(pfdVertRatio) && pfdVertRatio > 0.0 ? m.r * m.W / pfdVertRatio : 0.0;
  // Two finite ratios can still overflow in the division above, so the result is tested again.
  if (!std::isfinite(m.t)) m.t = 0.0;
  return m;
}

// The inset is 8 percent of the shorter side on all four sides: 8 pixels for a tape of 100 by 333.
G::Rect G::inner(const Rect& rect) {
  const int e = pixel(0.08 * std::min(rect.getWidth(), rect.getHeight()));
  return Rect(rect.UpperLeftCorner.X + e, rect.UpperLeftCorner.Y + e, rect.LowerRightCorner.X - e,
              rect.LowerRightCorner.Y - e);
}

// Grows to the left only, because the pointer is attached to the right edge, and equally up and
// down so that the box stays centred on its value. A box 75 wide for a text of 100 moves its left
// edge by 26. It does not shrink a box that is already large enough.
G::Rect G::growBox(Rect box, int tw, int th) {
  const int dx = pixel(tw * 1.01 - box.getWidth());
  if (dx > 0) box.UpperLeftCorner.X -= dx;
  const int g = pixel(th * 1.01 - box.getHeight());
  if (g > 0) {
    box.LowerRightCorner.Y += g / 2;
    box.UpperLeftCorner.Y -= g / 2;
  }
  return box;
}

// The frame encloses just the two rows, while the value's rectangle runs on to the panel's bottom,
// so the caller must not centre the value vertically in it.
G::InfoBox G::infoBox(const Rect& tape, int y, int lh, int vh, int panelBottom) {
  const int x0 = tape.UpperLeftCorner.X, x1 = tape.LowerRightCorner.X;
  return InfoBox{Rect(x0, y, x1, y + lh + vh), Rect(x0, y, x1, y + lh),
                 Rect(x0, y + lh, x1, panelBottom)};
}

// Starts at the box's upper right corner and has the box's height, so the two join without a gap.
// Pass the box after growBox(), or the pointer will not match it.
G::Quad G::valuePointer(const Rect& box, int innerWidth, double widthFactor) {
  return Quad{{box.LowerRightCorner.X, box.UpperLeftCorner.Y},
              {pixel(widthFactor * innerWidth), box.getHeight()},
              0.f};
}

// ---- Speed tape ---------------------------------------------------------------------------

std::wstring G::trueAirspeedText(double knots, double knotsToUnit) {
  // A negative speed stands for no reading; speedTape() passes -1 for one that is not finite. The
  // limit of 15 is in knots and is tested before the unit conversion, so the display drops to 0 at
  // the same speed in every unit.
  if (!std::isfinite(knots) || knots < 0.0) return NOT_AVAILABLE_TEXT;
  if (knots < 15.0) return L"0";
  return decimal(roundLimited(knots * knotsToUnit));
}

// Lays out the second column from the panel's left, one to two tape widths in. The result fills up
// in stages and may return early: no inner height gives nothing, no speed gives the frame with a
// flag, and no range gives the figure without a scale.
G::SpeedTape G::speedTape(const Metrics& m, const SpeedInput& in) {
  SpeedTape st;
  Rect tape(pixel(m.r * m.W + m.px), pixel(m.cy - m.t / 2), pixel(2 * m.r * m.W + m.px),
            pixel(m.cy + m.t / 2));
  // Adjusts the rectangle in place, so everything below is derived from the tape and not from the
  // metrics again.
  correctPFDRect(tape, m.tapeMargin, m.py, m.H, m.pfdVertRatio);
  st.tape = tape;
  st.innerRect = inner(tape);
  const int ix0 = st.innerRect.UpperLeftCorner.X, iy0 = st.innerRect.UpperLeftCorner.Y;
  const int ix1 = st.innerRect.LowerRightCorner.X, iy1 = st.innerRect.LowerRightCorner.Y;
  const int iw = st.innerRect.getWidth(), ih = st.innerRect.getHeight();
  if (ih <= 0) return st;
  st.drawn = true;

  // The source: a non-empty airspeed record, else the ground speed, else none.
  std::optional<SpeedReading> as = in.airspeed, gs = in.groundSpeed;
  // A reading that is not finite is treated as missing, so the choice below can fall back to the
  // other source.
  if (as && !std::isfinite(as->value)) as.reset();
  if (gs && !std::isfinite(gs->value)) gs.reset();
  double s0 = 0.0;
  st.titleWord = L"GS ";
  st.hasValue = as || gs;
  // Airspeed wins unless a ground speed exists and the airspeed record is empty, with both value
  // and time 0. Airspeed 0 at time 5 still shows IAS 0, since that is a reading; airspeed 0 at
  // time 0 with a ground speed of 120 shows GS 120. The extra ground-speed box appears only beside
  // an airspeed, so the figure is not shown twice.
  if (as && (!gs || as->value != 0.0 || as->time != 0.0)) {
    s0 = as->value < 15.0 ? 0.0 : as->value;
    st.titleWord = L"IAS ";
    st.groundSpeedBox = gs.has_value();
  } else if (gs) {
    s0 = gs->value;
  }
  const double f = std::isfinite(in.knotsToUnit) ? in.knotsToUnit : 1.0;
  // The product of two finite numbers can overflow; the scale then stands at 0 instead of at
  // infinity.
  st.s = std::isfinite(s0 * f) ? s0 * f : 0.0;
  if (gs) st.groundSpeedText = decimal(roundLimited(gs->value * f));
  const double tas = std::isfinite(in.trueAirspeed) ? in.trueAirspeed : -1.0;
  // With the option set, the box appears even without a reading and carries the flag; otherwise it
  // needs a speed above 0.
  st.trueAirspeedBox = in.renderTrueAirspeed || tas > 0.0;
  st.trueAirspeedText = trueAirspeedText(tas, f);

  st.titleBox = Rect(tape.UpperLeftCorner.X, tape.UpperLeftCorner.Y, tape.LowerRightCorner.X,
                     tape.UpperLeftCorner.Y + m.h / 2);
  const int c = (iy0 + iy1) / 2;
  const int x75 = pixel(ix0 + 0.75 * iw);
  st.valueBox = Rect(tape.UpperLeftCorner.X, c - m.h / 2, x75, c + m.h / 2);
  // Without a speed the tape is flagged: a scale around 0 would read as standing still.
  if (!st.hasValue) {
    st.valueText = NOT_AVAILABLE_TEXT;
    return st;
  }
  st.valueText = decimal(roundLimited(st.s));

  if (in.speedRange <= 0) return st;  // a range of 0 has no scale
  st.k = double(ih) / in.speedRange;
  // Counts pixels down from the inner top, with the current speed in the middle. With 300 pixels
  // for a range of 100, k is 3; at a speed of 120, the value 120 lies at 150 and 140 lies at 90.
  const auto p = [&](double v) { return pixel((st.s - v) * st.k + ih / 2); };
  // Takes knots, converts them to the display unit and holds the result at the ends of the scale,
  // so a band that starts off the scale is cut at its edge.
  const auto P = [&](int knots) {
    const double v = std::trunc(std::clamp(knots * f, -kRoundLimit, kRoundLimit));
    return std::clamp(p(v), 0, ih);
  };

  // V-speed bands and limit lines.
  const VSpeeds& vs = in.vSpeeds;
  const int xb = pixel(ix0 + 0.85 * iw);
  // Each entry names the faster speed first, since higher values lie further up and have the
  // smaller pixel. The white band starts further right than the other two and is narrower.
  const struct {
    uint32_t colour;
    int upper, lower, left;
  } bands[] = {{0xFF00FF00, P(vs.vno), P(vs.vs), xb},
               {0xFFFFFF00, P(vs.vne), P(vs.vno), xb},
               {0xFFFFFFFF, P(vs.vfe), P(vs.vso), pixel(xb + 0.075 * iw)}};
  for (const auto& b : bands)
    if (b.upper != b.lower)
      st.bands.push_back(Band{
          video::SColor(b.colour), {b.left, iy0 + b.upper}, {ix1 - b.left, b.lower - b.upper}});
  const int limitThickness = pixel(m.H * 0.075);
  const int red = P(vs.vne);
  // Strictly inside only: a speed off the scale was moved to 0 or to the full height, and a line
  // there would mark a wrong value at the edge.
  if (red > 0 && red < ih)
    st.limitLines.push_back({hLine(ix0, ix1, iy0 + red, limitThickness), 0xFFFF0000});
  const int blue = P(vs.vsse);
  if (std::trunc(vs.vsse * f) >= 0.0 && blue > 0 && blue < ih)
    st.limitLines.push_back({hLine(ix0, ix1, iy0 + blue, limitThickness), 0xFF004589});

  // Major ticks with labels, then the minor ticks; no value below 0 gets either.
  const int tickThickness = pixel(m.H * 0.025);
  const int limit = tickLimit(in.speedRange, 10, ih + 2 * m.h);
  // Values rise while their pixels fall, so the loop climbs from the bottom and ends above the
  // top. At speed 120 with a range of 100, 300 pixels and a text height of 20, it starts at 70
  // (pixel 300, a label but no tick), reaches 170 at pixel 0, and stops at 180, pixel -30.
  double v = firstTick(st.s - in.speedRange * 0.5, 10.0, false);
  for (int i = 0; i < limit; ++i, v += 10.0) {
    const int pv = p(v);
    if (pv < -m.h || pv >= ih + m.h) break;
    // Skips instead of stopping, because the values after a negative one may still be shown.
    if (v < 0.0) continue;
    if (pv >= 0 && pv < ih) st.majorTicks.push_back(hLine(x75, ix1, iy0 + pv, tickThickness));
    st.labels.push_back(
        Label{roundLimited(v), Rect(ix0, iy0 + pv - m.h / 2, x75, iy0 + pv + m.h / 2)});
  }
  const int x85 = pixel(ix0 + 0.85 * iw);
  // The odd multiples of 5 in steps of 10, so no minor tick falls on a major one: from 70 the
  // first is 75.
  v = firstTick(st.s - in.speedRange * 0.5, 5.0, true);
  for (int i = 0; i < limit; ++i, v += 10.0) {
    const int pv = p(v);
    if (pv < 0 || pv >= ih) break;
    if (v >= 0.0) st.minorTicks.push_back(hLine(x85, ix1, iy0 + pv, tickThickness));
  }
  return st;
}

// ---- Angle of attack ----------------------------------------------------------------------

G::AoA G::angleOfAttack(const Metrics& m, int warningLevel, std::optional<float> angle,
                        std::optional<float> maximum, float gaugeAspect, float pointerAspect) {
  AoA g;
  // A maximum of 0 or below would turn the quotient's sign or divide by 0, so it counts as no
  // reading. The gauge then disappears altogether, without a flag.
  if (warningLevel >= 2 || !angle || !maximum || !std::isfinite(*angle) ||
      !std::isfinite(*maximum) || !(*maximum > 0.f))
    return g;
  const double q = double(*angle) / double(*maximum);
  if (!std::isfinite(q)) return g;
  g.drawn = true;
  // The leftmost column beside the speed tape, from a sixth of the tape height below the centre
  // down to the tape's end.
  const Rect box(m.px, pixel(m.cy + m.t / 6), pixel(m.px + m.r * m.W), pixel(m.cy + m.t * 0.5));
  g.gauge = makeXic(box, gaugeAspect);
  // Seven images cover the range from 0 to the maximum: a quotient of 0.5 picks image 3, values of
  // 1 and above stay at 6, and negative ones stay at 0.
  g.texture = int(std::clamp(std::trunc(q * 7.0), 0.0, 6.0));
  const int hR = g.gauge.getHeight();
  // A quotient of 0 is the gauge's bottom and 1 its top. Unlike the image index it is not limited,
  // so the pointer can leave the gauge at either end.
  const double yP = g.gauge.LowerRightCorner.Y - hR * q;
  const int e = hR / 14;
  const Rect pointerBox((g.gauge.UpperLeftCorner.X + g.gauge.LowerRightCorner.X) / 2, pixel(yP - e),
                        pixel(g.gauge.getWidth() * 1.5 + g.gauge.LowerRightCorner.X),
                        pixel(yP + e));
  g.pointer = makeXic(pointerBox, pointerAspect);
  return g;
}

// ---- Bank ---------------------------------------------------------------------------------

float G::symbolSize(const Metrics& m, int screenHeight) {
  float s8 = 0.04f * screenHeight;
  float S = 8.f * s8;
  const float S2 = float((m.W - 4.0 * m.r * m.W) * 0.9);
  if (S2 <= S) {
    S = S2;
    s8 = S2 * 0.125f;
  }
  return std::max(S, s8);
}

G::Bank G::bank(const Metrics& m, float z, std::optional<double> lateralRatio) {
  Bank b;
  const double free = m.W - 4.0 * m.r * m.W;
  // The mean of the symbol size and the free width: 192 and 300 give 246. The space between the
  // tapes is then narrowed equally from both sides to that width.
  const int q = int(roundLimited(z * 0.5 + free * 0.5));
  int left = pixel(m.px + 2.0 * m.r * m.W), right = pixel(m.px + m.W - 2.0 * m.r * m.W);
  const int x = (right - left) - q;
  if (x > 0) {
    left += x / 2;
    right -= x / 2;
  }
  b.box = makeXic(Rect(left, m.py, right, m.py + m.H / 2), 2.0f);
  b.c = (b.box.UpperLeftCorner.X + b.box.LowerRightCorner.X) / 2;
  b.w = b.box.getWidth();
  b.hb = b.box.getHeight();
  b.w16 = b.w / 16;
  // The middle quarter of the width and the third quarter of the height.
  b.flag = Rect(b.c - b.w / 8, b.box.UpperLeftCorner.Y + b.hb / 2, b.c + b.w / 8,
                b.box.UpperLeftCorner.Y + (3 * b.hb) / 4);
  if (const auto lambda = finite(lateralRatio)) {
    // The deflection levels off and approaches half the display's width, so a large ratio cannot
    // carry the arrow away. A ratio of 0.4 makes the exponential about 0.5, which gives a quarter
    // of the width: 60 pixels of 240.
    b.slipArrowX =
        b.c + sign(*lambda) * int(roundLimited((b.w * 2.5 / 5.0) *
                                               (1.0 - std::exp(-1.732875 * std::fabs(*lambda)))));
  }
  return b;
}

// Sits a quarter of a text height above the track bar, or above the bottom of the tapes when there
// is no bar. With a text height of 20, a centre at 300 and a bar top at 460, the box covers 425 to
// 455; with the bar top at 330 it would come too close to the centre and moves to 260 to 290.
G::Rect G::attitudeFlag(const Metrics& m) {
  const int halfWidth = std::max(0, pixel((m.W - 4.0 * m.r * m.W) * 0.45));
  const int height = (3 * m.h) / 2;
  const int cx = m.px + m.W / 2;
  const TrackBar tb = trackBar(m, TrackInput{});  // the bar's place depends on no reading
  int bottom = (tb.drawn ? tb.bar.UpperLeftCorner.Y : pixel(m.cy + m.t / 2)) - m.h / 4;
  // No room between the centre and the bar: above the centre.
  if (bottom - height < m.cy + m.h / 2) bottom = m.cy - m.h / 2;
  return Rect(cx - halfWidth, bottom - height, cx + halfWidth, bottom);
}

// ---- Track bar ----------------------------------------------------------------------------

int G::trackOffset(const TrackBar& bar, double heading, double value) {
  return pixel(bar.innerRect.getWidth() / 2 - AngleDiff(heading, value) * bar.k);
}

// Lays out the bar between the tapes with its bottom level with theirs, then the slip marks under
// it, then the ticks. Frame and marks do not need a heading; the ticks do.
G::TrackBar G::trackBar(const Metrics& m, const TrackInput& in) {
  TrackBar tb;
  const double b = std::isfinite(in.bigOverDefault) ? in.bigOverDefault : 1.4;
  const double yb = m.cy + m.t / 2;
  Rect bar(pixel(m.px + 2.25 * m.r * m.W), pixel(yb - std::trunc(b * m.h * 1.5)),
           pixel(m.px + m.W - 2.25 * m.r * m.W), pixel(yb));
  Rect in0 = inner(bar);
  // Keep the bar and the two text lines below it inside the panel.
  const int n = (2 * in0.getHeight()) / 3 + 2 * m.h + in0.LowerRightCorner.Y - m.py;
  if (n > m.H) {
    const core::vector2di up(0, -(n - m.H));
    bar += up;
    in0 += up;
  }
  tb.bar = bar;
  tb.innerRect = in0;
  const int ix0 = in0.UpperLeftCorner.X, iy0 = in0.UpperLeftCorner.Y;
  const int iy1 = in0.LowerRightCorner.Y;
  const int iw = in0.getWidth(), ih = in0.getHeight();
  if (iw <= 0 || ih <= 0) return tb;
  tb.drawn = true;
  // Without a range the scale is 0, which leaves the bar without ticks but still drawn.
  tb.k = in.trackRange > 0 ? double(iw) / in.trackRange : 0.0;
  tb.cx = (ix0 + in0.LowerRightCorner.X) / 2;
  tb.yt = pixel(iy0 + 0.6 * ih);

  const auto mark = [&](int x, int thickness, uint32_t colour) {
    tb.slipMarks.push_back({Line{{x, iy1}, {x, iy1 + ih / 3}, thickness}, colour});
  };
  // Goes into the list first, so the fixed marks added afterwards are drawn over it. The curve is
  // the bank arrow's, but scaled by the full inner width: a ratio of 0.4 already puts the mark
  // about half the width from the centre, at the end of the bar.
  if (const auto lambda = finite(in.lateralRatio)) {
    tb.ball = true;
    mark(tb.cx + sign(*lambda) *
                     int(roundLimited((1.0 - std::exp(-1.732875 * std::fabs(*lambda))) * iw)),
         (3 * ih) / 2, 0xFF0080FF);
  }
  mark(tb.cx, ih / 2, 0xFF000000);
  mark(tb.cx - iw / 4, ih, 0xFFFFFFFF);
  mark(tb.cx + iw / 4, ih, 0xFFFFFFFF);

  const auto heading = finite(in.heading);
  if (!heading || !(tb.k > 0.0)) return tb;
  const int thickness = pixel(m.H * 0.025);
  const int limit = tickLimit(in.trackRange, 10, iw);
  // Major ticks rise from the bottom to the level yt and minor ones half as high. At a heading of
  // 95 with a range of 60 on 300 pixels, the first major tick is 70 at offset 25 and the last 120
  // at 275; 130 falls outside and ends the loop.
  const auto ticks = [&](bool minor, std::vector<Line>& out) {
    double v = firstTick(*heading - in.trackRange * 0.5, minor ? 5.0 : 10.0, minor);
    const int top = minor ? (iy1 + tb.yt) / 2 : tb.yt;
    for (int i = 0; i < limit; ++i, v += 10.0) {
      const int xv = trackOffset(tb, *heading, v);
      if (xv < 0 || xv > iw - 1) break;
      out.push_back(Line{{ix0 + xv, top}, {ix0 + xv, iy1}, thickness});
    }
  };
  ticks(false, tb.majorTicks);
  ticks(true, tb.minorTicks);
  return tb;
}

std::wstring G::turnRateText(double rate) {
  // A rate this small is replaced by a plain 0, so that a tiny negative one does not show a minus
  // sign.
  const double shown = std::fabs(rate) < 0.01 ? 0.0 : rate;
  return roundToString<wchar_t>(shown, 1) + L" \u00B0/s";
}

G::TurnRate G::turnRate(const TrackBar& bar, double rate, int tw, int th) {
  TurnRate tr;
  if (!std::isfinite(rate)) rate = 0.0;
  const int iy1 = bar.innerRect.LowerRightCorner.Y;
  const int iw = bar.innerRect.getWidth(), ih = bar.innerRect.getHeight();
  // The arrow at the bar's end appears only above 0.35 either way, so that small changes around
  // straight flight do not make it flicker on.
  if (std::fabs(rate) > 0.35) {
    tr.arrow = true;
    const int s = pixel(0.5 * ih);
    if (rate < 0.0)
      tr.arrowQuad =
          Quad{{bar.bar.UpperLeftCorner.X, pixel(iy1 - 0.25 * ih + ih / 3)}, {s, s}, 180.f};
    else
      tr.arrowQuad =
          Quad{{bar.bar.LowerRightCorner.X, pixel(iy1 - 0.75 * ih + ih / 3)}, {s, s}, 0.f};
  }
  tr.text = turnRateText(rate);
  // Approaches half the inner width for large rates. A rate of 3 makes the exponential about 0.5,
  // so the box stands a quarter of the width from the centre: 75 pixels of 300.
  const int x =
      bar.cx + (rate >= 0.0 ? 1 : -1) *
                   int(roundLimited(iw * 0.5 * (1.0 - std::exp(-0.23105 * std::fabs(rate)))));
  const int yr = iy1 + (2 * ih) / 3;
  tr.box = Rect(x - tw / 2, yr, x + tw / 2, yr + th);
  tr.pointer = Quad{{x - ih / 6, yr}, {ih / 3, ih / 3}, 90.f};
  return tr;
}

std::wstring G::bearingText(double bearingDegrees) {
  return decimal(roundLimited(bearingDegrees));
}

// Three layouts, chosen by where the bearing falls. Beyond an end, the label sits at that end of
// the bar and leaves a square of side h for the pointer, mirrored on the left. On the bar, the
// label is centred above the bearing with the pointer turned to stand under it.
G::Bearing G::bearing(const TrackBar& bar, int h, std::optional<double> heading,
                      double bearingDegrees, int tw) {
  Bearing br;
  heading = finite(heading);
  if (!bar.drawn || !heading || !std::isfinite(bearingDegrees)) return br;
  br.drawn = true;
  br.text = bearingText(bearingDegrees);
  const int ix0 = bar.innerRect.UpperLeftCorner.X, iy0 = bar.innerRect.UpperLeftCorner.Y;
  const int ix1 = bar.innerRect.LowerRightCorner.X, iw = bar.innerRect.getWidth();
  const int xr = trackOffset(bar, *heading, bearingDegrees);
  if (xr < 0) {
    br.place = BearingPlace::LEFT;
    br.label = Rect(ix0 + h, iy0 - h, ix0 + h + tw, iy0);
    br.pointer = Quad{{ix0, iy0 - h}, {h, h}, 0.f};
    br.mirrored = true;
  } else if (xr < iw) {
    // With an inner left edge of 200, an offset of 100 and a text 30 wide, the label covers 285 to
    // 315.
    const int xm = ix0 + xr;
    br.label = Rect(xm - tw / 2, iy0 - h, xm + tw / 2, iy0);
    br.pointer = Quad{{xm + tw / 2, iy0}, {pixel(1.5 * h), tw}, -90.f};
  } else {
    br.place = BearingPlace::RIGHT;
    br.label = Rect(ix1 - h - tw, iy0 - h, ix1 - h, iy0);
    br.pointer = Quad{{ix1 - h, iy0 - h}, {h, h}, 0.f};
  }
  return br;
}

std::wstring G::eteText(long long seconds) {
  if (seconds < 0 || seconds > kLastEte) return L"";
  // Minutes rounded first, so that 3599 s reads 01:00h and never 00:60h.
  const long long minutes = (seconds + 29) / 60;
  wchar_t text[32];
  std::swprintf(text, 32, L"%02lld:%02lldh", minutes / 60, minutes % 60);
  return text;
}

std::wstring G::procedureText(const Procedure& procedure, double nmToUnit,
                              const std::wstring& unitLabel) {
  std::wstring text;
  if (!procedure.elementLabel.empty()) text = procedure.elementLabel + L" ";
  // Accepts a length a hair below 0, as rounding may leave at the end of an element; anything
  // lower, or not finite, leaves just the label. A label ABC with 12.4 and 330 s reads "ABC 12NM
  // 00:05h".
  if (!(std::isfinite(procedure.length) && procedure.length > -0.00000001)) return text;
  const double d = procedure.length * nmToUnit;
  if (!std::isfinite(d)) return text;
  text += d < 10.0 ? roundToString<wchar_t>(d, 1) : decimal(roundLimited(d));
  text += unitLabel;
  const std::wstring time = eteText(procedure.ete);
  if (!time.empty()) text += L" " + time;
  return text;
}

// Centred on the panel, not on the track bar; the caller passes the lower edge of whatever stands
// above it.
G::Rect G::procedureBox(const Rect& panel, int yi, int tw, int h) {
  const int cp = (panel.UpperLeftCorner.X + panel.LowerRightCorner.X) / 2;
  return Rect(cp - tw / 2, yi, cp + tw / 2, yi + h);
}

std::wstring G::headingText(std::optional<double> heading) {
  heading = finite(heading);
  return heading ? decimal(roundLimited(*heading)) : std::wstring(NOT_AVAILABLE_TEXT);
}

G::HeadingBox G::headingBox(const TrackBar& bar, int h, std::optional<double> heading, int tw) {
  HeadingBox hb;
  hb.hasValue = finite(heading).has_value();
  hb.text = headingText(heading);
  // Fills the upper part of the bar down to yt, where the major ticks begin, so figure and ticks
  // do not overlap. The pointer hangs from its lower edge.
  hb.box = Rect(bar.cx - tw / 2, bar.innerRect.UpperLeftCorner.Y, bar.cx + tw / 2, bar.yt);
  hb.pointer = Quad{{bar.cx + tw / 2, bar.yt}, {pixel(0.5 * h), tw}, -90.f};
  return hb;
}

G::HeadingReadout G::headingReadout(int warningLevel, bool hasRecord, float trueHeading,
                                    float magneticHeading) {
  // Starts as the flagged magnetic readout, and the steps below only replace what they have a
  // reading for. A true heading is preferred, and the label changes with it so that the two cannot
  // be confused.
  HeadingReadout r{L"Mag. Heading:", L"n/A"};
  if (warningLevel >= 2 || !hasRecord) return r;
  if (std::isfinite(trueHeading)) {
    r.label = L"True Heading:";
    r.value = decimal(roundLimited(trueHeading));
  } else if (std::isfinite(magneticHeading)) {
    r.value = decimal(roundLimited(magneticHeading));
  }
  return r;
}

// ---- Altitude tape ------------------------------------------------------------------------

void G::splitAltitude(long long a, std::wstring& large, std::wstring& small) {
  const std::wstring s = decimal(roundLimited(a * 0.1) * 10);
  if (s.size() > 3 && s[0] != L'-') {
    large = s.substr(0, s.size() - 2);
    small = s.substr(s.size() - 2);
  } else {
    large = s;
    small.clear();
  }
}

// Runs from red through yellow to green: 0 ft gives full red and no green, 200 ft gives both in
// full, and from 400 ft on only green is left. A clearance that is not a number counts as 0 and so
// shows red.
video::SColor G::safetyColour(double clearanceFeet) {
  if (std::isnan(clearanceFeet)) clearanceFeet = 0.0;
  const auto limited = [](double x) { return u32(roundLimited(std::clamp(x, 0.0, 255.0))); };
  // 1.275 as 1275 / 1000: 1.275 itself lies just below, and 100 ft would round to 127.
  const u32 green = limited(1275.0 * clearanceFeet / 1000.0);
  const u32 red = limited(-1275.0 * (clearanceFeet - 400.0) / 1000.0);
  return video::SColor(0xFF000000u + red * 0x10000u + green * 0x100u);
}

// Mirrors the speed tape on the right, one to two tape widths in from the panel's edge. Its flag
// case likewise returns before the scale is built.
G::AltitudeTape G::altitudeTape(const Metrics& m, const AltitudeInput& in) {
  AltitudeTape at;
  Rect tape(pixel(m.px + m.W - 2.0 * m.r * m.W), pixel(m.cy - m.t / 2),
            pixel(m.px + m.W - m.r * m.W), pixel(m.cy + m.t / 2));
  correctPFDRect(tape, m.tapeMargin, m.py, m.H, m.pfdVertRatio);
  at.tape = tape;
  at.innerRect = inner(tape);
  const int ix0 = at.innerRect.UpperLeftCorner.X, iy0 = at.innerRect.UpperLeftCorner.Y;
  const int ix1 = at.innerRect.LowerRightCorner.X, iy1 = at.innerRect.LowerRightCorner.Y;
  const int iw = at.innerRect.getWidth(), ih = at.innerRect.getHeight();
  if (ih <= 0) return at;
  at.drawn = true;
  const int x0 = tape.UpperLeftCorner.X, y0 = tape.UpperLeftCorner.Y;
  at.titleBox = Rect(x0, y0, tape.LowerRightCorner.X, pixel(y0 + m.h / 2.5));
  const double f = std::isfinite(in.metresToUnit) ? in.metresToUnit : 1.0;
  const int c = (iy0 + iy1) / 2;
  at.valueBox = Rect(x0, c - m.h / 2, pixel(x0 + 0.75 * iw), c + m.h / 2);
  const auto indicated = finite(in.indicatedAltitude);
  if (!indicated) {
    at.large = NOT_AVAILABLE_TEXT;  // the flag in the readout, and no scale
    return at;
  }
  at.hasValue = true;
  // The scale is placed from this rounded altitude, the same one the readout starts from, so the
  // tape moves in whole units.
  at.a = roundLimited(*indicated * f);
  splitAltitude(at.a, at.large, at.small);

  if (in.altRange <= 0) return at;
  at.k = double(ih) / in.altRange;
  const auto p = [&](double v) { return pixel((double(at.a) - v) * at.k + ih / 2); };
  const int thickness = pixel(m.H * 0.025);
  const int x75 = pixel(ix0 + 0.75 * iw);
  const int limit = tickLimit(in.altRange, 100, ih + 2 * m.h);
  double v = firstTick(at.a - in.altRange * 0.5, 100.0, false);
  // Unlike on the speed tape, values below 0 are kept. At altitude 1250 with a range of 1000 on
  // 300 pixels, k is 0.3 and the first label is 8, for 800, at pixel 285.
  for (int i = 0; i < limit; ++i, v += 100.0) {
    const int pv = p(v);
    if (pv < -m.h || pv >= ih + m.h) break;
    if (pv >= 0 && pv < ih) at.majorTicks.push_back(hLine(x75, ix1, iy0 + pv, thickness));
    at.labels.push_back(
        Label{roundLimited(v) / 100, Rect(ix0, iy0 + pv - m.h / 2, x75, iy0 + pv + m.h / 2)});
  }
  const int x85 = pixel(ix0 + 0.85 * iw);
  v = firstTick(at.a - in.altRange * 0.5, 50.0, true);
  for (int i = 0; i < limit; ++i, v += 100.0) {
    const int pv = p(v);
    if (pv < 0 || pv >= ih) break;
    at.minorTicks.push_back(hLine(x85, ix1, iy0 + pv, thickness));
  }
  return at;
}

// Marks the safety height relative to the aircraft's own altitude, not to the indicated one in the
// readout. It needs terrain data, a drawn tape and both heights.
G::SafetyMarker G::safetyMarker(const Metrics& m, const AltitudeTape& tape, const AltitudeInput& in,
                                int textWidth) {
  SafetyMarker sm;
  const auto altitude = finite(in.altitude), safety = finite(in.safetyHeight);
  if (!in.terrain || !tape.drawn || !altitude || !safety) return sm;
  sm.drawn = true;
  const double f = std::isfinite(in.metresToUnit) ? in.metresToUnit : 1.0;
  const int ih = tape.innerRect.getHeight(), iw = tape.innerRect.getWidth();
  sm.text = decimal(roundLimited(*safety * f));
  const double delta = (*altitude - *safety) * f;
  // The clearance in display units, measured down from the middle: with k of 0.3, 300 pixels and a
  // clearance of 300, the marker lies at 240. Values off the scale are held just outside the
  // tape's end.
  sm.q = nearTape(roundLimited(tape.k * delta + ih / 2), 0, ih, m.h);
  // Divided into feet whatever the display unit is, because the colour limits are in feet.
  sm.colour = safetyColour((*altitude - *safety) / METRES_PER_FOOT);
  const int x0 = tape.tape.UpperLeftCorner.X, y0 = tape.tape.UpperLeftCorner.Y;
  sm.box = Rect(x0, y0 + sm.q - m.h / 2, pixel(x0 + 0.75 * iw), y0 + sm.q + m.h / 2);
  // Widens to the left so that the right edge, where the pointer starts, stays in place.
  if (textWidth > sm.box.getWidth()) sm.box.UpperLeftCorner.X -= textWidth - sm.box.getWidth();
  sm.pointer = sm.q >= 0 && sm.q <= ih;
  if (sm.pointer)
    sm.pointerQuad =
        Quad{{sm.box.LowerRightCorner.X, sm.box.UpperLeftCorner.Y}, {pixel(0.25 * iw), m.h}, 0.f};
  return sm;
}

// Goes below the lower of the tape and the marker, which can hang past the tape's end: a tape
// ending at 450 with a marker ending at 462 puts the box at 462.
G::Rect G::altimeterBox(const AltitudeTape& tape, const SafetyMarker& marker, int h) {
  int yq = tape.tape.LowerRightCorner.Y;
  if (marker.drawn) yq = std::max(yq, marker.box.LowerRightCorner.Y);
  return Rect(tape.tape.UpperLeftCorner.X, yq, tape.tape.LowerRightCorner.X, yq + h);
}

bool G::aglShown(const AltitudeInput& in) {
  // An elevation within 0.0001 of 0 counts as no elevation, so no height above ground is shown
  // over it.
  const auto e = finite(in.elevation);
  return in.terrain && e && std::fabs(*e) > 0.0001 && finite(in.altitude);
}

std::wstring G::aglText(const AltitudeInput& in, const std::wstring& unitLabel) {
  // This test also protects the line below, which reads both optional values without checking them
  // again.
  if (!aglShown(in)) return L"";
  const double f = std::isfinite(in.metresToUnit) ? in.metresToUnit : 1.0;
  return L"AGL: " + decimal(roundLimited((*in.altitude - *in.elevation) * f * 0.1) * 10) + L" " +
         unitLabel;
}

G::Rect G::aglBox(const Metrics& m, const Rect& altimeterBox, int h) {
  // Measured from the top of the altimeter box, so the box stands one text row lower. It runs
  // further right than that one, to the edge of the vertical-speed tape.
  const int yq = altimeterBox.UpperLeftCorner.Y;
  return Rect(altimeterBox.UpperLeftCorner.X, yq + h, pixel(m.px + m.W - 0.1 * m.r * m.W),
              yq + 2 * h);
}

// ---- Vertical-speed tape ------------------------------------------------------------------

std::wstring G::vSpeedText(long long fpm, double fpmToUnit, bool unitIsFeetPerMinute) {
  // Feet per minute are rounded to tens, so 1234 reads 1230. In other units one decimal is kept
  // unless the value is within 0.01 of a whole number: a factor of 0.00508 turns 500 into 2.54,
  // shown with one decimal.
  if (unitIsFeetPerMinute) return decimal(roundLimited(fpm * 0.1) * 10);
  const double x = fpm * fpmToUnit;
  if (!std::isfinite(x)) return L"";
  const long long n = roundLimited(x);
  return std::fabs(x - double(n)) >= 0.01 ? roundToString<wchar_t>(x, 1) : decimal(n);
}

// The rightmost column, 0.9 of a tape width wide and 0.9 of the tape height high. The scale is
// fixed at 2000 feet per minute up and down; only the labels depend on the unit.
G::VSpeedTape G::vSpeedTape(const Metrics& m, std::optional<double> metresPerSecond,
                            double fpmToUnit, bool unitIsFeetPerMinute) {
  VSpeedTape vt;
  const double ratio = m.pfdVertRatio;
  const double half = std::isfinite(ratio) && ratio > 0.0 ? (0.9 * m.r * m.W / ratio) * 0.5 : 0.0;
  Rect tape(pixel(m.px + m.W - m.r * m.W), pixel(m.cy - half), pixel(m.px + m.W - 0.1 * m.r * m.W),
            pixel(m.cy + half));
  correctPFDRect(tape, m.h / 2 + m.tapeMargin, m.py, m.H, m.pfdVertRatio);
  vt.tape = tape;
  const int x0 = tape.UpperLeftCorner.X, y0 = tape.UpperLeftCorner.Y;
  const int x1 = tape.LowerRightCorner.X, y1 = tape.LowerRightCorner.Y;
  const int ht = y1 - y0;
  if (ht <= 0) return vt;
  vt.drawn = true;
  vt.titleBox = Rect(x0, y0, x1, pixel(y0 + m.h / 2.5));
  // Keeps the end ticks off the frame: a tape of 300 has margins of 16 and a usable height of 268.
  const int mg = (4 * ht) / 75;
  vt.bottom = y1 - mg;
  vt.u = ht - 2 * mg;
  vt.w = x1 - x0;
  vt.xl = x0 + (3 * vt.w) / 4;
  vt.xt = x0 + (4 * vt.w) / 5;
  const int thickness = pixel(m.H * 0.025);
  const double f = std::isfinite(fpmToUnit) ? fpmToUnit : 1.0;
  for (int i = 0; i < 5; ++i) {
    const int value = -2000 + 1000 * i;
    VSpeedTick tick;
    // Counts up from the bottom, so the first tick is -2000 and the last 2000. Only the two at
    // 1000 up and down are labelled and start further left.
    tick.y = vt.bottom - (i * vt.u) / 4;
    tick.line = hLine(i % 2 == 0 ? vt.xt : vt.xl, x1, tick.y, thickness);
    if (i % 2 == 1) {
      // Only the first digit is shown: 1 for 1000 feet per minute, and 5 for the same rate at a
      // factor of 0.00508. The sign is added separately because the digits come from the absolute
      // value.
      const std::wstring digits = decimal(roundLimited(std::trunc(std::fabs(value * f) + 0.5)));
      tick.label = (value < 0 ? L"-" : L"") + digits.substr(0, 1) + L" ";
    }
    vt.ticks.push_back(tick);
  }
  const auto mps = finite(metresPerSecond);
  if (!mps) {
    // The flag stands in the middle of the tape, with no pointer to read a rate from.
    vt.valueText = NOT_AVAILABLE_TEXT;
    vt.yc = (y0 + y1) / 2;
    return vt;
  }
  vt.hasValue = true;
  // Metres per second to feet per minute: 5.08 gives 1000.
  vt.vs = roundLimited(*mps / METRES_PER_FOOT * 60.0);
  vt.valueText = vSpeedText(vt.vs, f, unitIsFeetPerMinute);
  // Past the scale's ends the box goes beyond the tape only as far as the safety marker does:
  // further on it would leave the panel or cover the height-above-ground box. The first limit
  // keeps the product in range.
  const long long vs = std::clamp<long long>(vt.vs, -1000000000LL, 1000000000LL);
  // The usable height spans 4000 feet per minute, so 1000 on 268 pixels moves the box up by 67.
  // Positive rates are subtracted because pixels count downwards.
  vt.yc = nearTape(pixel((y0 + y1) / 2 - double((vt.u * vs) / 4000)), y0, y1, m.h);
  return vt;
}

// Takes 0.8 of the tape's width and leaves the rest for the pointer. It is centred on yc, which
// also holds the middle of the tape when there is no reading.
G::Rect G::vSpeedBox(const VSpeedTape& tape, int th) {
  const int x0 = tape.tape.UpperLeftCorner.X;
  return Rect(x0, tape.yc - th / 2, pixel(x0 + 0.8 * tape.w), tape.yc + th / 2);
}

// ---- Pilot view ---------------------------------------------------------------------------

std::optional<double> G::deviation(double a90, double a150, int m, double limit) {
  // Weighs the two signal values against each other and maps the share to the range from minus to
  // plus half of m. With a150 of 0 the result is the positive end, with a90 of 0 the negative one;
  // 0.31 and 0.25 balance at 0.
  if (!std::isfinite(a90) || !std::isfinite(a150) || a90 < 0.0 || a150 < 0.0) return std::nullopt;
  // With both values near 0 there is no signal to compare, and the share would come from noise, so
  // there is no deviation at all.
  if (a90 + a150 < 0.00001) return std::nullopt;
  const double scaled = a90 * 0.8064516129032259;
  const double denominator = a150 + scaled;
  if (!(denominator > 0.0)) return std::nullopt;
  const double rho = scaled / denominator;
  const double dev = (2.0 * rho - 1.0) * (m / 2);
  if (!std::isfinite(dev)) return std::nullopt;
  // The absolute value keeps the lower bound below the upper one, which std::clamp requires.
  const double l = std::fabs(limit);
  return std::clamp(dev, -l, l);
}

// The panel's shorter side sets both the deflection and the length: in 800 by 600 the upright line
// is 300 long and moves between x of 100 and 700.
std::optional<G::Line> G::localizerBar(int W, int H, double a90, double a150, int thickness) {
  const int m = std::min(W, H);
  const auto dev = deviation(a90, a150, m, 0.5 * W);
  if (!dev) return std::nullopt;
  const int x = pixel(*dev + W / 2);
  return Line{{x, H / 2 - m / 4}, {x, H / 2 + m / 4}, thickness};
}

// The localizer's layout turned on its side: a level line that moves down for a positive
// deviation, since y grows downwards.
std::optional<G::Line> G::glideslopeBar(int W, int H, double a90, double a150, int thickness) {
  const int m = std::min(W, H);
  const auto dev = deviation(a90, a150, m, 0.5 * H);
  if (!dev) return std::nullopt;
  const int y = pixel(*dev + H / 2);
  return Line{{W / 2 - m / 4, y}, {W / 2 + m / 4, y}, thickness};
}

// Keeps the midpoint and direction of the two points and sets a new length, so it shortens as well
// as lengthens: 0,0 and 10,0 with a length of 4 give 3,0 and 7,0.
std::optional<std::pair<core::vector2df, core::vector2df>> G::stretch(core::vector2df a,
                                                                      core::vector2df b,
                                                                      double length) {
  if (!std::isfinite(a.X) || !std::isfinite(a.Y) || !std::isfinite(b.X) || !std::isfinite(b.Y) ||
      !std::isfinite(length))
    return std::nullopt;
  const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
  const double len = std::sqrt(dx * dx + dy * dy);
  // Points that coincide have no direction, and dividing by their distance would fail.
  if (!(len > 1e-6)) return std::nullopt;
  const double mx = (double(a.X) + b.X) * 0.5, my = (double(a.Y) + b.Y) * 0.5;
  const double sx = dx / len * length * 0.5, sy = dy / len * length * 0.5;
  return std::make_pair(core::vector2df(float(mx - sx), float(my - sy)),
                        core::vector2df(float(mx + sx), float(my + sy)));
}

// Collects samples in windows of 0.2 and returns the mean of the last finished window, so the
// result stays steady while a window fills. In a window started at 0, samples at 0.1 and 0.2 are
// added; one at 0.3 closes it, publishes the mean and becomes the first sample of the next.
// Unusable input changes nothing.
double G::TurnRateAverage::add(double t, double rate) {
  if (!std::isfinite(t) || !std::isfinite(rate)) return average;
  if (t - windowStart <= 0.2) {
    ++count;
    sum += rate;
  } else {
    windowStart = t;
    average = sum / count;
    sum = rate;
    count = 1;
  }
  return average;
}
