/*
 * Turns one frame's records into drawing calls in two separate passes. draw() stores the panel
 * rectangle, frame colour, base font scale and metrics in members, then runs the parts in a fixed
 * order, so later parts lie over earlier ones. A typical part asks Map3DOverlayGeometry for a
 * plain layout, returns if its drawn flag is unset, and sends rectangles, lines and texts to the
 * drawer and the two fonts. The parts share the drawer's colour and wrap mode and the flexible
 * font's scale, so one that changes them puts them back before the next runs. drawPilotView() sets
 * its own rectangle and metrics and works in coordinates relative to the panel's corner.
 */
#include "Map3DOverlay.h"

#include "ButtonTexture.h"
#include "Drawer2D.h"
#include "FlexibleFont.h"
#include "Instrument.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace irr;
using core::recti;

namespace {

const video::SColor kWhite(0xFFFFFFFF);
const video::SColor kBlack(0xFF000000);
const video::SColor kSecondTint(0xFFC0C0C0);
const video::SColor kBearing(0xFFB400B4);
const video::SColor kVSpeed(0xFFF6FCF3);
// The alpha is 0xE6, 230 of 255, unlike the opaque symbol colour below.
const video::SColor kLocGs(0xE600E6E6);
const video::SColor kSymbol(0xFFDCDCDC);
// The flag of a value without a reading, as the dials draw it.
const video::SColor kFlag(0xFFFF0000);
// Over a scene that shows no measured attitude: the terrain stays faintly seen.
const video::SColor kDimmed(0xB4000000);

}  // namespace

// ---- Primitives -----------------------------------------------------------------------------

void Map3DOverlay::frame(ButtonTexture* texture, const recti& rect, const recti& clip,
                         video::SColor colour) {
  if (texture) texture->drawButton(rect, &clip, &colour, false);  // a missing frame is skipped
}

// Leaves its colour set on the drawer, so callers go back to white after a run of lines. A
// thickness of 0 is a normal input: tick widths are 0.025 of the panel height cut to whole pixels,
// which gives 0 below a height of 40.
void Map3DOverlay::line(const G::Line& l, video::SColor colour) {
  if (!res.line || l.thickness <= 0) return;
  res.drawer->setColor(colour);
  res.drawer->drawLine(res.line, l.from, l.to, l.thickness, 0.5f);
}

// The tint is whatever colour the drawer holds, so callers set it first. With clamped set, the
// wrap ends at repeat whatever it was before; a caller that holds the clamp over several steps
// passes false and restores it itself.
void Map3DOverlay::quad(video::ITexture* texture, const G::Quad& q, bool clamped) {
  if (!texture) return;
  if (clamped) res.drawer->setTextureWrap(video::ETC_CLAMP_TO_EDGE, video::ETC_CLAMP_TO_EDGE);
  res.drawer->draw(texture, q.position, core::vector2di(q.size.Width, q.size.Height), q.rotation);
  if (clamped) res.drawer->setTextureWrap(video::ETC_REPEAT, video::ETC_REPEAT);
}

// The clip comes before centreY here, while the font's own draw takes it last. The text size
// follows the scale last given to the font, so set the scale before calling.
void Map3DOverlay::flexibleText(const std::wstring& text, const recti& rect, video::SColor colour,
                                bool centreX, const recti* clip, bool centreY) {
  if (res.flexibleFont) res.flexibleFont->draw(text.c_str(), rect, colour, centreX, centreY, clip);
}

void Map3DOverlay::guiText(const std::wstring& text, const recti& rect, video::SColor colour,
                           const recti* clip) {
  if (res.font) res.font->draw(text.c_str(), rect, colour, true, true, clip);
}

// Callers set the scale before measuring, so that the size belongs to the text as it will be
// drawn. Measuring at one scale and drawing at another makes the box and its text disagree.
core::dimension2di Map3DOverlay::flexibleSize(const std::wstring& text) const {
  if (!res.flexibleFont) return {0, 0};
  const core::dimension2du d = res.flexibleFont->getDimension(text.c_str());
  return {int(d.Width), int(d.Height)};
}

// Without a font the size is 0 by 0, which also makes the text height in the metrics 0.
core::dimension2di Map3DOverlay::guiSize(const std::wstring& text) const {
  if (!res.font) return {0, 0};
  const core::dimension2du d = res.font->getDimension(text.c_str());
  return {int(d.Width), int(d.Height)};
}

float Map3DOverlay::optimalScale(const std::wstring& text, const recti& box) const {
  // The test must come before the casts below: a negative width turned into an unsigned number
  // would become a huge box.
  if (!res.flexibleFont || box.getWidth() <= 0 || box.getHeight() <= 0) return 0.f;
  return res.flexibleFont->calculateOptimalScale(
      text.c_str(), core::dimension2du(u32(box.getWidth()), u32(box.getHeight())), -1);
}

// Ends at the default scale, not at the one in force before the call, so a caller that needs
// another scale must set it again afterwards.
void Map3DOverlay::flag(const recti& box, const std::wstring& text) {
  if (!res.flexibleFont || box.getWidth() <= 0 || box.getHeight() <= 0) return;
  res.flexibleFont->setDefaultScale(core::vector2df(optimalScale(text, box)));
  flexibleText(text, box, kFlag, true, &panelRect);
  setScale(1.0);
}

// The factor applies to the scale stored at the start of draw(), not to the current one, so calls
// do not build up: 0.4 followed by 1.4 gives 1.4 times the default, not 0.56.
void Map3DOverlay::setScale(double factor) {
  if (res.flexibleFont) res.flexibleFont->setDefaultScale(defaultScale * float(factor));
}

// ---- The overlay ----------------------------------------------------------------------------

void Map3DOverlay::draw(const recti& panel, const Settings& s, const Records& r) {
  if (!res.drawer) return;
  messageArea.reset();
  panelRect = panel;
  pfdColor = s.pfdColor;
  // Must be read before a part changes the scale, because every setScale() call of the frame
  // multiplies this value, including the one that restores the font at the end.
  if (res.flexibleFont) defaultScale = res.flexibleFont->getDefaultScale();
  // The height of a capital O in the GUI font becomes the length unit h from which text rows,
  // readout boxes and margins are built.
  m = G::metrics(panel, guiSize(L"O").Height, s.tapeWidthRatio, s.pfdVertRatio);
  // While the automatic reset is off, the parts set wrap and mirroring and undo them by hand. It
  // is switched on again at the end, and the transforms are then reset once.
  res.drawer->setAutoResetTransformEnabled(false);
  res.drawer->setColor(kWhite);
  if (s.speedBar) speedTape(r);
  if (s.bank) bankDisplay(s, r);
  if (s.trackBar) trackBar(s, r, panel);
  if (s.altBar) altitudeTape(r);
  if (s.vSpeedBar) vSpeedTape(r);
  // The gauge has no switch of its own and follows the speed tape's.
  if (s.speedBar) angleOfAttack(r);
  if (s.trueMagHeading) headingReadout(r);
  // Comes after the other parts so that its box covers whatever lies beneath it.
  if (!r.hasAttitude) attitudeFlag();
  setScale(1.0);
  res.drawer->setColor(kWhite);
  res.drawer->setTextureWrap(video::ETC_REPEAT, video::ETC_REPEAT);
  res.drawer->setAutoResetTransformEnabled(true);
  res.drawer->reset2DTransforms();
}

// Draws from back to front: frame, speed bands, limit lines, ticks, labels, then the readout box
// over the scale. Changing the order would let the scale run over the figure.
void Map3DOverlay::speedTape(const Records& r) {
  const G::SpeedTape st = G::speedTape(m, r.speed);
  if (!st.drawn) return;
  frame(res.pfdRect, st.tape, panelRect, pfdColor);
  for (const auto& b : st.bands) {
    if (!res.band) break;
    res.drawer->setColor(b.colour);
    res.drawer->draw(res.band, b.position, core::vector2di(b.size.Width, b.size.Height));
  }
  for (const auto& l : st.limitLines) line(l.line, l.colour);
  for (const auto& l : st.majorTicks) line(l, kWhite);
  for (const auto& l : st.minorTicks) line(l, kWhite);
  res.drawer->setColor(kWhite);
  // Clipping to the inner rectangle matters because the layout also gives labels up to one text
  // height beyond it, so that numbers slide in and out at the ends.
  for (const auto& l : st.labels) guiText(std::to_wstring(l.value), l.box, kWhite, &st.innerRect);

  setScale(0.4);
  flexibleText(st.titleWord + r.speedUnit, st.titleBox, kBlack, true, &st.tape);
  setScale(1.4);
  const core::dimension2di big = flexibleSize(st.valueText);
  // The box is sized before the text is known, so it is widened to the measured text here. The
  // pointer further down starts from this grown box, not from the layout's original one.
  const recti box = G::growBox(st.valueBox, big.Width, big.Height);
  frame(res.pfdLabel, box, st.tape, kBlack);
  flexibleText(st.valueText, box, st.hasValue ? kWhite : kFlag, true, &box);

  // The running lower edge under the tape. Each info box starts here and moves it down by its two
  // text rows: with rows of 8 and 20 and a tape ending at 400, the first box covers 400 to 428 and
  // the second starts at 428.
  int y = st.tape.LowerRightCorner.Y;
  const auto infoBox = [&](const std::wstring& label, const std::wstring& value) {
    // The value is measured at full scale and the label at 0.4. The label is measured last so that
    // its scale is still in force when it is drawn below.
    setScale(1.0);
    const int vh = flexibleSize(value).Height;
    setScale(0.4);
    const int lh = flexibleSize(label).Height;
    const G::InfoBox ib = G::infoBox(st.tape, y, lh, vh, m.py + m.H);
    frame(res.pfdRect, ib.frame, panelRect, pfdColor);
    flexibleText(label, ib.label, kBlack, true, &panelRect);
    setScale(1.0);
    // Centred across only: the value rectangle reaches down to the panel's bottom.
    flexibleText(value, ib.value, kWhite, true, &panelRect, false);
    y += lh + vh;
  };
  if (st.groundSpeedBox) infoBox(L"GS " + r.speedUnit, st.groundSpeedText);
  if (st.trueAirspeedBox) infoBox(L"TAS " + r.speedUnit, st.trueAirspeedText);

  setScale(1.0);
  if (!st.hasValue) return;  // the flag points at nothing on the tape
  res.drawer->setColor(kBlack);
  quad(res.pointer, G::valuePointer(box, st.innerRect.getWidth(), 0.25), true);
  res.drawer->setColor(kWhite);
}

// Sets no colour and relies on the earlier parts leaving the drawer white. The layout limits the
// texture index to 0 to 6, which matches the seven entries of the array. Both images are clipped
// to the panel because the pointer may lie beyond the gauge.
void Map3DOverlay::angleOfAttack(const Records& r) {
  const G::AoA g =
      G::angleOfAttack(m, r.aoaWarning, r.aoa, r.aoaMaximum, res.aoaAspect, res.aoaPointerAspect);
  if (!g.drawn) return;
  if (video::ITexture* t = res.aoa[size_t(g.texture)]) res.drawer->draw(t, g.gauge, &panelRect);
  if (res.aoaPointer) res.drawer->draw(res.aoaPointer, g.pointer, &panelRect);
}

// Only the background scale turns with the roll; the arrow stays upright at the bottom centre, and
// the second arrow moves sideways with the slip. The pivot is given as fractions of the image:
// half its width and its full height.
void Map3DOverlay::bankDisplay(const Settings& s, const Records& r) {
  const G::Bank b = G::bank(m, G::symbolSize(m, s.screenHeight), r.track.lateralRatio);
  const video::E_MATERIAL_TYPE before = res.drawer->getMaterialType();
  res.drawer->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
  res.drawer->setColor(video::SColor(0xFFE6E6E6));
  const core::vector2di bottom(b.c, b.box.LowerRightCorner.Y);
  const core::vector2df pivot(0.5f, 1.f);
  // A roll that is not a finite number draws the scale level instead of passing a bad angle to the
  // drawer.
  const float roll = std::isfinite(r.roll) ? r.roll : 0.f;
  if (res.bankBg) res.drawer->draw(res.bankBg, bottom, core::vector2di(b.w, b.hb), roll, pivot);
  if (res.bankArrow)
    res.drawer->draw(res.bankArrow, bottom, core::vector2di(b.w16, b.hb), 0.f, pivot);
  if (res.bankArrow2 && b.slipArrowX)
    res.drawer->draw(res.bankArrow2, core::vector2di(*b.slipArrowX, b.box.LowerRightCorner.Y),
                     core::vector2di(b.w16, b.hb), 0.f, pivot);
  // The material goes back to the one found before the flag is written, so the text is not drawn
  // with the one chosen for the bank images.
  res.drawer->setMaterialType(before);
  res.drawer->setColor(kWhite);
  if (!r.hasAttitude) flag(b.flag, NOT_AVAILABLE_TEXT);  // the level scale is no reading
}

void Map3DOverlay::trackBar(const Settings& s, const Records& r, const recti& panel) {
  G::TrackInput in = r.track;
  // Overrides whatever the record holds, so the bar's height here comes from this factor and the
  // text height.
  in.bigOverDefault = 1.4;
  const G::TrackBar tb = G::trackBar(m, in);
  if (!tb.drawn) return;
  frame(res.pfdRect, tb.bar, panelRect, pfdColor);
  for (const auto& mark : tb.slipMarks) line(mark.line, mark.colour);
  res.drawer->setColor(kWhite);

  // The running lower edge for the procedure box: the bar's inner bottom, or the bottom of the
  // turn-rate box when there is a rate. This keeps the two text rows from overlapping.
  int yi = tb.innerRect.LowerRightCorner.Y;
  if (const auto rate = G::finite(r.track.turnRate)) {
    const std::wstring text = G::turnRateText(*rate);
    // Measures the same text that turnRate() builds from the rate, so the box it returns fits what
    // is written into it.
    const core::dimension2di size = guiSize(text);
    const G::TurnRate tr = G::turnRate(tb, *rate, size.Width, size.Height);
    // The arrow takes the white set above; black is set only afterwards, for the small pointer at
    // the box.
    if (tr.arrow) quad(res.pointer, tr.arrowQuad, true);
    res.drawer->setColor(kBlack);
    quad(res.pointer, tr.pointer, true);
    frame(res.pfdLabel2, tr.box, panelRect, kBlack);
    guiText(tr.text, tr.box, kWhite, &panelRect);
    res.drawer->setColor(kWhite);
    yi = tr.box.LowerRightCorner.Y;
  }

  int bottom = tb.bar.LowerRightCorner.Y;
  if (r.procedure) {
    const std::wstring label = G::bearingText(r.procedure->bearing);
    const G::Bearing br =
        G::bearing(tb, m.h, r.track.heading, r.procedure->bearing, guiSize(label).Width);
    if (br.drawn) {
      res.drawer->setColor(kBearing);
      res.drawer->setTextureWrap(video::ETC_CLAMP_TO_EDGE, video::ETC_CLAMP_TO_EDGE);
      if (br.mirrored) res.drawer->setMirroring(true, false);
      // Passes false because the clamp is already set by hand around this block; with true, quad()
      // would go back to repeat on its own.
      quad(res.pointer, br.pointer, false);
      if (br.mirrored) res.drawer->setMirroring(true, false);
      res.drawer->setTextureWrap(video::ETC_REPEAT, video::ETC_REPEAT);
      frame(res.pfdLabel2, br.label, panelRect, kBearing);
      guiText(br.text, br.label, kWhite, &br.label);
      res.drawer->setColor(kWhite);
    }
    const std::wstring info = G::procedureText(*r.procedure, r.nmToDistanceUnit, r.distanceUnit);
    const recti box = G::procedureBox(panel, yi, guiSize(info).Width, m.h);
    frame(res.pfdLabel2, box, panelRect, kSecondTint);
    guiText(info, box, kBlack, &box);
    bottom = box.LowerRightCorner.Y;
  }

  // The ticks follow the bearing pointer and the heading box follows the ticks, so the heading
  // figure stays readable on top.
  for (const auto& l : tb.majorTicks) line(l, kWhite);
  for (const auto& l : tb.minorTicks) line(l, kWhite);
  res.drawer->setColor(kWhite);
  {
    const int textWidth = guiSize(G::headingText(r.track.heading)).Width;
    const G::HeadingBox hb = G::headingBox(tb, m.h, r.track.heading, textWidth);
    frame(res.pfdLabel2, hb.box, panelRect, kBlack);
    if (hb.hasValue) {
      res.drawer->setColor(kBlack);
      quad(res.pointer, hb.pointer, true);
    }
    guiText(hb.text, hb.box, hb.hasValue ? kWhite : kFlag, &panelRect);
    res.drawer->setColor(kWhite);
  }
  // An area is asked for only in landscape and when the middle of the screen lies strictly inside
  // the bar's width. With a procedure the top moves up one text row, for the bearing label above
  // the bar: a bar top of 500, a text height of 20 and a procedure box ending at 590 give 480 and
  // 590.
  if (!s.portrait && tb.bar.UpperLeftCorner.X < s.screenWidth / 2 &&
      s.screenWidth / 2 < tb.bar.LowerRightCorner.X)
    messageArea = std::make_pair(tb.bar.UpperLeftCorner.Y - (r.procedure ? m.h : 0), bottom);
}

void Map3DOverlay::altitudeTape(const Records& r) {
  const G::AltitudeTape at = G::altitudeTape(m, r.altitude);
  if (!at.drawn) return;
  frame(res.pfdRect, at.tape, panelRect, pfdColor);
  for (const auto& l : at.majorTicks) line(l, kWhite);
  for (const auto& l : at.minorTicks) line(l, kWhite);
  res.drawer->setColor(kWhite);
  // The labels are in hundreds of the altitude unit, as the title says, so 1200 appears as 12.
  for (const auto& l : at.labels) guiText(std::to_wstring(l.value), l.box, kWhite, &at.innerRect);

  // The text is built here only to measure it; the marker needs the width before it can place its
  // box. Without a safety height the text is empty and the marker is not drawn.
  const std::optional<double> safety = G::finite(r.altitude.safetyHeight);
  const std::wstring safetyText =
      safety ? std::to_wstring(G::roundLimited(*safety * r.altitude.metresToUnit)) : L"";
  const G::SafetyMarker sm = G::safetyMarker(m, at, r.altitude, guiSize(safetyText).Width);
  if (sm.drawn) {
    if (sm.pointer) {
      res.drawer->setColor(sm.colour);
      quad(res.pointer, sm.pointerQuad, true);
      res.drawer->setColor(kWhite);
    }
    // A marker level with the scale has a pointer and uses the same frame as the main readout. One
    // held beyond an end of the tape has no pointer and gets the other frame.
    frame(sm.pointer ? res.pfdLabel : res.pfdLabel2, sm.box, panelRect, sm.colour);
    guiText(sm.text, sm.box, kBlack, &sm.box);
  }

  setScale(0.4);
  flexibleText(L"MSL (100" + r.altitudeUnit + L")", at.titleBox, kBlack, true, &at.tape);
  setScale(1.4);
  const core::dimension2di big = flexibleSize(at.large);
  const recti box = G::growBox(at.valueBox, big.Width, big.Height);
  frame(res.pfdLabel, box, panelRect, kBlack);
  if (!at.hasValue) {
    flexibleText(at.large, box, kFlag, true, &box);  // the flag, with no pointer
  } else {
    // A split altitude is written from the left so that the small digits can follow; an unsplit
    // one is centred. For 12340 the text is 123 at scale 1.4, then 40 at 0.9, starting at the
    // width measured for 123.
    flexibleText(at.large, box, kWhite, at.small.empty(), &box);
    setScale(0.9);
    res.drawer->setColor(kBlack);
    quad(res.pointer, G::valuePointer(box, at.innerRect.getWidth(), 0.25), true);
    if (!at.small.empty()) {
      const recti smallBox(
          box.UpperLeftCorner.X + big.Width, box.UpperLeftCorner.Y,
          G::pixel(box.UpperLeftCorner.X + big.Width + 0.25 * at.innerRect.getWidth()),
          box.LowerRightCorner.Y);
      // Clipped to the panel instead of the box, because the small digits may run past the box's
      // right edge.
      flexibleText(at.small, smallBox, kWhite, false, &panelRect);
    }
    res.drawer->setColor(kWhite);
  }
  setScale(1.0);

  const recti qnh = G::altimeterBox(at, sm, m.h);
  frame(res.pfdRect, qnh, panelRect, pfdColor);
  // Shrunk to fit the box, never larger than the default scale.
  const float fit = optimalScale(r.altimeterSetting, qnh);
  if (res.flexibleFont)
    res.flexibleFont->setDefaultScale(core::vector2df(std::min(defaultScale.X, fit)));
  flexibleText(r.altimeterSetting, qnh, kWhite, true, &qnh);
  setScale(1.0);
  if (G::aglShown(r.altitude)) {
    const recti agl = G::aglBox(m, qnh, m.h);
    frame(res.pfdRect, agl, panelRect, pfdColor);
    flexibleText(G::aglText(r.altitude, r.altitudeUnit), agl, kWhite, true, &agl);
  }
}

// Draws the scale first and the value box over it. Unlike the other tapes, the value text is
// fitted to its box, as the box has a fixed share of the tape's width.
void Map3DOverlay::vSpeedTape(const Records& r) {
  const G::VSpeedTape vt =
      G::vSpeedTape(m, r.verticalSpeed, r.fpmToUnit, r.vSpeedUnitIsFeetPerMinute);
  if (!vt.drawn) return;
  frame(res.pfdRect, vt.tape, panelRect, pfdColor);
  setScale(0.4);
  flexibleText(r.vSpeedUnit, vt.titleBox, kBlack, true, &vt.tape);
  setScale(1.0);
  for (const auto& tick : vt.ticks) {
    line(tick.line, kVSpeed);
    if (tick.label.empty()) continue;
    const core::dimension2di size = guiSize(tick.label);
    // Right-aligned: the label ends where its tick begins, and it is centred on the tick's height.
    guiText(tick.label,
            recti(vt.xl - size.Width, tick.y - size.Height / 2, vt.xl, tick.y + size.Height / 2),
            kVSpeed, &vt.tape);
  }
  res.drawer->setColor(kWhite);
  setScale(1.4);
  // Only the height is measured at scale 1.4; the text itself is drawn further down at whatever
  // scale fits the finished box.
  const recti box = G::vSpeedBox(vt, flexibleSize(vt.valueText).Height);
  setScale(1.0);
  frame(res.pfdLabel, box, panelRect, kBlack);
  if (vt.hasValue) {  // the flag points at nothing on the scale
    res.drawer->setColor(kBlack);
    // The box takes 0.8 of the tape's width and the pointer the remaining 0.2, so together they
    // reach the tape's right edge.
    quad(res.pointer,
         G::Quad{{box.LowerRightCorner.X, box.UpperLeftCorner.Y},
                 {G::pixel(0.2 * vt.w), box.getHeight()},
                 0.f},
         false);
    res.drawer->setColor(kWhite);
  }
  if (res.flexibleFont)
    res.flexibleFont->setDefaultScale(core::vector2df(optimalScale(vt.valueText, box)));
  flexibleText(vt.valueText, box, vt.hasValue ? kWhite : kFlag, true, nullptr);
  setScale(1.0);
}

void Map3DOverlay::headingReadout(const Records& r) {
  const G::HeadingReadout hr =
      G::headingReadout(r.headingWarning, r.hasHeadingRecord, r.trueHeading, r.magneticHeading);
  setScale(0.4);
  const int lh = flexibleSize(hr.label).Height;
  flexibleText(hr.label, recti(m.px, m.py, m.px + m.W, m.py + lh), kBlack, true, &panelRect);
  setScale(1.0);
  const int lh2 = flexibleSize(hr.label).Height;
  flexibleText(hr.value, recti(m.px, m.py + lh, m.px + m.W, m.py + lh + lh2), kBlack, true,
               &panelRect);
}

// Stores its own rectangle and metrics because it runs before draw() in the frame. With the
// viewport on the panel, 0,0 is the panel's corner, so positions here come from the width and
// height without the panel's offset.
void Map3DOverlay::drawPilotView(const recti& panel, const Settings& s, const View& view,
                                 const Records& r) {
  if (!res.drawer) return;
  panelRect = panel;
  m = G::metrics(panel, guiSize(L"O").Height, s.tapeWidthRatio, s.pfdVertRatio);
  if (!r.hasAttitude)
    unmeasuredScene(view.driver);
  else if (view.camera && view.collision && view.driver)
    horizonAndLadder(s, view);
  // Follows the geometric mean of the screen's sides: 1920 by 1080 gives 1440 times 0.00948684,
  // cut to 13 pixels. Small screens keep at least 4.
  const int thickness =
      std::max(4, G::pixel(0.00948684 * std::sqrt(double(s.screenWidth) * s.screenHeight)));
  // The layout returns no line when the two signal values cannot be used, and then no bar appears:
  // a centred bar would read as being on course.
  const auto bar = [&](const std::optional<G::Line>& l) {
    if (!l || !res.whiteAA) return;
    res.drawer->setColor(kLocGs);
    res.drawer->drawLine(res.whiteAA, l->from, l->to, l->thickness, 0.5f);
  };
  if (r.localizer)
    bar(G::localizerBar(m.W, m.H, r.localizer->first, r.localizer->second, thickness));
  if (r.glideslope)
    bar(G::glideslopeBar(m.W, m.H, r.glideslope->first, r.glideslope->second, thickness));
  const int z = G::pixel(G::symbolSize(m, s.screenHeight));
  res.drawer->setColor(kSymbol);
  if (res.horizon && r.hasAttitude)
    res.drawer->draw(res.horizon, core::vector2di(m.W / 2, m.H / 2), core::vector2di(z, z), 0.f,
                     core::vector2df(0.5f, 0.5f));
  res.drawer->setColor(kWhite);
}

void Map3DOverlay::attitudeFlag() {
  const recti box = G::attitudeFlag(m);
  frame(res.pfdLabel, box, panelRect, kBlack);
  // The text is fitted into the inset rectangle, so the black frame stays visible around it.
  flag(G::inner(box), std::wstring(L"ATTITUDE ") + NOT_AVAILABLE_TEXT);
}

void Map3DOverlay::unmeasuredScene(irr::video::IVideoDriver* driver) {
  // The driver's own translucent rectangle: the 2D drawer's vertex-alpha material left a state
  // behind in which later 2D drawing (the banner among it) did not show. The driver draws in
  // window coordinates across the whole window.
  if (driver) {
    // The panel rectangle is in window coordinates, so the viewport is widened to the whole target
    // for the dimming. It must be put back before the cross, whose corners are relative to the
    // panel.
    const recti viewPort = driver->getViewPort();
    const core::dimension2du size = driver->getCurrentRenderTargetSize();
    driver->setViewPort(recti(0, 0, s32(size.Width), s32(size.Height)));
    driver->draw2DRectangle(kDimmed, panelRect);
    driver->setViewPort(viewPort);
  }
  if (res.whiteAA) {
    const int thickness = std::max(3, G::pixel(0.006 * std::min(m.W, m.H)));
    res.drawer->setColor(kFlag);
    res.drawer->drawLine(res.whiteAA, {0, 0}, {m.W, m.H}, thickness, 0.5f);
    res.drawer->drawLine(res.whiteAA, {0, m.H}, {m.W, 0}, thickness, 0.5f);
  }
  res.drawer->setColor(kWhite);
}

// Projects two points of the horizon, a quarter of the field of view to the left and right of the
// heading, and lengthens the line through them. Each rung repeats this with the same two
// directions tilted by its pitch, so the lines follow the camera's roll and field of view without
// separate roll arithmetic.
void Map3DOverlay::horizonAndLadder(const Settings& s, const View& view) {
  if (!res.whiteAA) return;
  const double f = view.camera->getFOV();
  const core::vector3d<double> dL(-std::tan(f / 4), 0, 1), dR(std::tan(f / 4), 0, 1);
  // A turn about the vertical only: the heading of the attitude without its pitch and roll.
  core::vector3d<double> forward =
      LevelHeading(view.attitude.getForwardVector(), view.attitude.getUpVector());
  if (forward.getLength() > 0) forward.normalize();
  // Built from the vertical and the level heading, it turns directions given relative to the
  // nose's heading into world directions.
  const Matrix3x3 M(core::vector3d<double>(0, 1, 0), forward);
  const core::vector3df eye = view.camera->getAbsolutePosition();
  core::vector3df look = view.camera->getTarget() - eye;
  look.normalize();
  // Only directions within 89 degrees of the line of sight: no field of view shows more, and
  // the engine's projection of one at right angles to it (nose 60 degrees up, the rung 30
  // degrees down) or behind it gives a point anywhere on the screen, where a rung was drawn
  // with a wrong value. The horizon is then off the screen as well.
  const auto project = [&](const core::vector3d<double>& d) -> std::optional<core::vector2df> {
    const core::vector3d<double> p = M * d;
    const core::vector3df w(float(p.X), float(p.Y), float(p.Z));
    const float length = w.getLength();
    // Written as a negated comparison so that a length that is not a number is rejected along with
    // 0.
    if (!(length > 0.f) || w.dotProduct(look) < 0.0174524f * length) return std::nullopt;
    // The last argument makes Irrlicht use the current viewport's size instead of the whole
    // target's, so the result is in panel coordinates.
    const core::vector2di q =
        view.collision->getScreenCoordinatesFrom3DPosition(eye + w, view.camera, true);
    return core::vector2df(float(q.X), float(q.Y));
  };
  const int thickness = std::max(2, G::pixel(0.004 * m.H));
  const auto draw = [&](const std::pair<core::vector2df, core::vector2df>& seg) {
    res.drawer->setColor(kSymbol);
    res.drawer->drawLine(res.whiteAA, core::vector2di(G::pixel(seg.first.X), G::pixel(seg.first.Y)),
                         core::vector2di(G::pixel(seg.second.X), G::pixel(seg.second.Y)), thickness,
                         0.5f);
  };
  const auto left = project(dL), right = project(dR);
  // The length is twice the panel's diagonal, 2000 pixels for 800 by 600. While the midpoint is in
  // view, each half is long enough to leave the panel at any tilt.
  if (left && right)
    if (const auto horizon =
            G::stretch(*left, *right, 2.0 * std::sqrt(double(m.W) * m.W + double(m.H) * m.H)))
      draw(*horizon);

  const double S = G::symbolSize(m, s.screenHeight);
  const auto inside = [&](const core::vector2df& p) {
    return p.X >= 0 && p.X < m.W && p.Y >= 0 && p.Y < m.H;
  };
  // Steps of 5 degrees from -85 to 85. The value 0 is left out because the horizon line is already
  // drawn.
  for (int i = -17; i <= 17; ++i) {
    if (i == 0) continue;
    const double pitch = 5.0 * i;
    // The transpose of a rotation matrix is its inverse, so this turns the directions the opposite
    // way without a general inversion.
    const Matrix3x3 T = createPitchMatrix(pitch / 57.29577950560105).getTranspose();
    const auto a = project(T * dL), b = project(T * dR);
    if (!a || !b || (!inside(*a) && !inside(*b))) continue;
    // Even steps are the multiples of 10 degrees and get half the symbol size, the others a
    // quarter: 150 and 75 pixels for a size of 300. Only the long rungs carry a figure, and it has
    // no sign.
    const auto rung = G::stretch(*a, *b, i % 2 == 0 ? S * 0.5 : S * 0.25);
    if (!rung) continue;
    if (i % 2 == 0 && res.font) {
      const std::wstring text =
          std::to_wstring(int(std::trunc(std::fabs(pitch) + 0.5))) + L"\u00B0";
      const core::dimension2di size = guiSize(text);
      // The rung's end is relative to the panel; adding the panel's corner gives the window
      // position that the label needs under the full-screen viewport set below.
      const core::vector2di e(G::pixel(rung->second.X) + m.px, G::pixel(rung->second.Y) + m.py);
      // The label in screen pixels, clipped to the panel; then the panel's viewport again.
      view.driver->setViewPort(recti(0, 0, s.screenWidth, s.screenHeight));
      guiText(text, recti(e.X, e.Y - size.Height / 2, e.X + size.Width, e.Y + size.Height / 2),
              kWhite, &panelRect);
      // Needed before the rung is drawn below, because its points are relative to the panel.
      view.driver->setViewPort(panelRect);
    }
    draw(*rung);
  }
  res.drawer->setColor(kWhite);
}
