/*
 * Paints the moving parts of the map screen over the chart and advances the pan offset while a
 * glide runs. Nearly all state lives in the Map2D it refers to: updateSelection fills the
 * candidate list and selected index there, and the cross, list and info button read them
 * afterwards. The drawing methods write the rectangles they used back into Map2D for hit testing,
 * so these describe the last drawn frame. Two coordinate systems alternate: with the viewport on
 * the panel, positions count from the panel's corner; with it on the full screen, they are screen
 * pixels clipped to the panel. Methods that switch viewport, font scale or texture wrap set them
 * back for the drawing that follows.
 */
#include "Map2DOverlays.h"

#include "Aircraft.h"
#include "AircraftManager.h"
#include "Drawer2D.h"
#include "FlexibleFont.h"
#include "GUIUtils.h"
#include "Geodesy.h"
#include "IChart.h"
#include "IChartElement.h"
#include "IChartElementRenderer.h"
#include "ICommonAppContext.h"
#include "Map2DRenderQueue.h"
#include "Map2DSelection.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "ProcedureManager.h"
#include "ScreenGeometry.h"
#include "SensorManager.h"
#include "SensorReading.h"
#include "StringUtils.h"
#include "Timing.h"
#include "UnitConverter.h"
#include "records/traffic/Traffic_Data.h"

#include <algorithm>
#include <cmath>

using irr::core::recti;
using irr::core::vector2df;
using irr::core::vector2di;
using irr::video::SColor;

namespace {

// Fraction of the compass side used both as the needle's position offset and as its rotation
// origin; the two must stay equal, or the needle texture shifts off the compass square.
constexpr double kNeedlePivot = 0.4765625;
constexpr double kCentringSeconds = 0.3;
constexpr double kSelectionMoveMetres = 2.0;

// A plain int cast would cut towards zero. Here 2.5 gives 3 and -2.5 gives -3, so both signs round
// alike.
int roundHalfAway(double v) {
  return int(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

// One bound serves degrees and distances alike: NaN, infinities and magnitudes from 1e7 upwards
// are refused before they reach the selection or a text.
bool sane(double v) {
  return std::isfinite(v) && std::fabs(v) < 1e7;
}

}  // namespace

Map2DOverlays::Map2DOverlays(Map2D& map) : map(map) {}

// Null without a panel manager, so callers test the result and leave out their texts.
FlexibleFont* Map2DOverlays::font() const {
  PanelManager* panels = map.panelManager();
  return panels ? panels->getFlexibleFont() : nullptr;
}

Map2D::MapTexture Map2DOverlays::compassNeedle(int viewMode) {
  return viewMode == 3 ? Map2D::TEX_COMPASS_NEEDLE : Map2D::TEX_COMPASS_NEEDLE2;
}

// View mode 2 pins the needle at 0. In the other modes the track passes through unchanged, even
// when it is NaN, which drawCompassAndLock tests before drawing.
double Map2DOverlays::compassNeedleAngle(int viewMode, double track) {
  return viewMode == 2 ? 0.0 : track;
}

Map2D::MapTexture Map2DOverlays::lockTexture(bool locked) {
  return locked ? Map2D::TEX_LOCK_CLOSED : Map2D::TEX_LOCK_OPEN;
}

// Takes the elapsed time already divided by the glide's duration, so 1 is the end. The curve
// starts and ends with zero slope: 0.25 gives 0.15625 and 0.5 gives 0.5. The negated test also
// sends NaN to 0.
double Map2DOverlays::centringShare(double t) {
  if (!(t >= 0.0)) return 0.0;
  if (t > 1.0) return 1.0;
  return t * t * (3.0 - 2.0 * t);
}

// --- Traffic

void Map2DOverlays::drawTraffic(const recti& panelRect, const Map2DStyle& style) {
  SensorManager* sensors = map.services ? map.services->getSensorManager() : nullptr;
  ISensor* sensor = sensors ? sensors->getDefaultSensor(ISensorData::TRAFFIC_DATA) : nullptr;
  auto* record = dynamic_cast<Traffic_Data*>(readingOf(sensor, ISensorData::TRAFFIC_DATA));
  if (!record) {
    // Dropped so that lastTraffic does not go on reporting the symbols of an earlier reading.
    traffic.clear();
    return;
  }
  drawTraffic(record->targets, panelRect, style);
}

void Map2DOverlays::drawTraffic(const std::map<uint32_t, TrafficElement>& targets,
                                const recti& panelRect, const Map2DStyle& style) {
  // Cleared before the first return, so an empty target map also leaves an empty plan.
  traffic.clear();
  if (targets.empty()) return;
  Map2DTraffic::Input input;
  SensorManager* sensors = map.services ? map.services->getSensorManager() : nullptr;
  if (sensors) {
    input.seaLevelPressure = sensors->getSeaLevelPressure();
    // Without an altitude reading the differences would be to a placeholder: no texts, no
    // filter.
    input.ownAltitude = sensors->hasIndicatedAltitude() ? sensors->getIndicatedAltitude() : NAN;
  } else {
    input.ownAltitude = NAN;
  }
  AircraftManager* aircraft = map.services ? map.services->getAircraftManager() : nullptr;
  if (const Aircraft* profile =
          aircraft ? aircraft->getAircraft(aircraft->getCurrentAircraftIndex()) : nullptr)
    input.aircraft = OwnAircraft{profile->icaoAddress, profile->callsign};
  input.filterFeet = map.options.trafficFilterAlt;
  const units::UnitConverter& units = panelUnits(map.services);
  const uint32_t altitudeUnit = units.getDefaultUnit(units::ALTITUDE);
  // The first index is the unit converted to, the second the unit converted from, so this factor
  // turns metres into the altitude unit. A unit outside the length table falls back to entry 0
  // instead of reading past the end.
  input.altitudeUnitFactor =
      units::UnitConverter::lengthFactors[altitudeUnit < units::LENGTH_UNIT_COUNT ? altitudeUnit
                                                                                  : 0][units::METER];
  input.symbolSize = map.trafficSymbolSize;
  input.redScale = style.trafficRed;
  input.greenScale = style.trafficGreen;
  traffic = Map2DTraffic::plan(map.view, targets, input);
  if (traffic.empty()) return;

  Drawer2D* drawer = map.drawer;
  FlexibleFont* f = font();
  irr::video::IVideoDriver* driver = map.driver;
  const int px = panelRect.UpperLeftCorner.X, py = panelRect.UpperLeftCorner.Y;
  const recti screen(0, 0, map.view.screenWidth, map.view.screenHeight);
  // Kept as the base for both text sizes and put back after each symbol; otherwise the reductions
  // to 0.75 and 0.5 would multiply from one target to the next.
  const vector2df scale = f ? f->getDefaultScale() : vector2df(1.f, 1.f);
  drawer->setTextureWrap(irr::video::ETC_CLAMP, irr::video::ETC_CLAMP);
  for (const Map2DTraffic::Symbol& s : traffic) {
    irr::video::ITexture* texture =
        map.texture(s.hasTrack ? Map2D::TEX_TRAFFIC : Map2D::TEX_TRAFFIC_NO_TRACK);
    drawer->setColor(SColor(Map2DTraffic::kSymbolColour));
    if (texture && s.side > 0)
      drawer->draw(texture, vector2df(float(s.position.X), float(s.position.Y)),
                   vector2df(float(s.side), float(s.side)), float(s.angle), vector2df(0.5f, 0.5f));
    if (!f) continue;
    // The symbol was placed relative to the panel, but its texts use screen pixels. The viewport
    // therefore opens to the whole screen here, with panelRect as the clip, and returns to the
    // panel before the next symbol.
    driver->setViewPort(screen);
    f->setDefaultBorderSize(style.trafficTextBorder);
    const int cx = px + s.position.X;
    // Texts start at the symbol's lower edge: a panel top of 50, a position of 100 and a side of
    // 40 give 170.
    int top = py + s.position.Y + s.side / 2;
    if (s.altitudeText) {
      f->setDefaultScale(scale * 0.75f);
      const std::wstring text = convertStringToWString(*s.altitudeText);
      const irr::core::dimension2du d = f->getDimension(text.c_str());
      const recti box(cx - int(d.Width) / 2, top, cx + int(d.Width) / 2, top + int(d.Height));
      f->draw(text.c_str(), box, s.altitudeColour, true, true, &panelRect);
      // The name goes under the altitude text. Without an altitude text, top is unchanged and the
      // name moves up to the symbol.
      top = box.LowerRightCorner.Y;
    }
    if (!s.name.empty()) {
      f->setDefaultScale(scale * 0.5f);
      const std::wstring text = convertUtf8ToWString(s.name);
      const irr::core::dimension2du d = f->getDimension(text.c_str());
      const recti box(cx - int(d.Width) / 2, top, cx + int(d.Width) / 2, top + int(d.Height));
      f->draw(text.c_str(), box, style.trafficTextColor, true, true, &panelRect);
    }
    f->setDefaultBorderSize(0.f);
    f->setDefaultScale(scale);
    driver->setViewPort(panelRect);
  }
  drawer->setTextureWrap(irr::video::ETC_REPEAT, irr::video::ETC_REPEAT);
  drawer->setColor(SColor(0xffffffff));
}

// --- Selection at the cross

void Map2DOverlays::updateSelection(const recti& panelRect, bool restartPending) {
  MapView& view = map.view;
  // Cut to whole pixels exactly as drawCross and drawDistance do, so the search, the cross and the
  // shown distance refer to the same point. A panel 801 wide gives 400.
  const vector2di centrePoint(int(0.5 * view.panelWidth), int(0.5 * view.panelHeight));
  ChartPosition centre = view.calcChartPositionFromScreenCoordinates(
      vector2df(float(centrePoint.X), float(centrePoint.Y)), false);
  // An unusable centre leaves everything as it was, including the earlier selection and the button
  // states.
  if (!sane(centre.longitude) || !sane(centre.latitude)) return;
  PanelManager* panels = map.panelManager();
  if (panels) panels->setInterestingPoint(&centre);
  IChart* chart = map.chart();
  // The reference point moves only when the threshold is passed, so slow panning adds up: with
  // steps of 0.5 m the fifth one, at 2.5 m, starts a new search. Between searches the cached
  // candidates are used again.
  if (calcDistance2(centre, map.controls.lastSelectionCentre) > kSelectionMoveMetres) {
    map.selectedIndex = -1;
    map.controls.lastSelectionCentre = centre;
    map.selectionCandidates.clear();
    if (chart) {
      Map2DSelection selection(map.renderQueue(), map.renderers, &map);
      // The renderers' hit tests take screen pixels.
      const vector2di screenPoint(centrePoint.X + panelRect.UpperLeftCorner.X,
                                  centrePoint.Y + panelRect.UpperLeftCorner.Y);
      const std::vector<Map2DSelection::Candidate> found =
          selection.collect(chart, screenPoint, centre);
      // Only the chart indices are kept for later frames; of the priorities, just the first one is
      // used, below.
      for (const Map2DSelection::Candidate& c : found) map.selectionCandidates.push_back(c.second);
      // The first candidate's priority marks the selection: -1 is nothing selected, and a
      // chart index cannot serve, since user elements count -1, -2, ...
      if (!found.empty()) map.selectedIndex = found.front().first == -1 ? 0 : found.front().first;
    }
    // With candidates present the cycle count carries over to the new list, and indexInList maps
    // it to that list's size.
    if (map.selectionCandidates.empty()) map.selectionCycle = 0;
  }
  // The clamp yields 0 for an empty list too, where no entry 0 exists. The emptiness test below
  // must therefore come before the list is indexed.
  map.controls.indexInList =
      std::max(0, Map2DSelection::indexInList(map.selectionCycle, map.selectionCandidates.size()));
  bool procedures = false;
  if (map.selectedIndex != -1 && !restartPending && chart && !map.selectionCandidates.empty()) {
    const int index = map.selectionCandidates[std::size_t(map.controls.indexInList)];
    if (IChartElement* element = chart->getChartElement(index)) {
      if (IChartElementRenderer* renderer = rendererOfType(map.renderers, element->getType()))
        renderer->render2D(element, &map, index, false, true);
      ProcedureManager* manager = map.services ? map.services->getProcedureManager() : nullptr;
      procedures = manager && manager->areProceduresPossible(element);
    }
  }
  // Runs on every pass that gets this far, so the button drops the procedure style as soon as no
  // suitable element is selected.
  setDirectButtonStyle(procedures);
  if (irr::gui::IGUIButton* info = map.buttons[Map2D::BTN_INFO]) {
    irr::gui::IGUIButton* centreButton = map.buttons[Map2D::BTN_CENTER];
    // The centre button's visibility stands for the whole button group here; a missing centre
    // button hides the info button.
    info->setVisible(map.selectedIndex != -1 && centreButton && centreButton->isVisible());
  }
}

void Map2DOverlays::setDirectButtonStyle(bool procedures) {
  // The style is switched through the element's id, so that id changes at run time. Find this
  // button through map.buttons, not by a fixed id.
  if (irr::gui::IGUIButton* button = map.buttons[Map2D::BTN_PROCEDURE])
    button->setID(procedures ? map.proc2NormalStyle : map.direct2NormalStyle);
}

// --- Glides

void Map2DOverlays::glide(double now) {
  MapView& view = map.view;
  Map2DControlState& c = map.controls;
  // Centring takes precedence: while it runs, the inertial branch is not reached and its flag
  // keeps its value.
  if (c.centringGlide) {
    const double s = centringShare((now - c.centringStart) / kCentringSeconds);
    // Blends between fixed end points rather than adding steps, so the frame rate does not alter
    // the path. From 10 to 20, half of the duration gives a share of 0.5 and an offset of 15.
    for (int i = 0; i < 2; ++i) view.panOffset[i] = (1.0 - s) * c.centringFrom[i] + s * c.centringTo[i];
    if (s >= 0.9999) c.centringGlide = false;
    return;
  }
  const double t = now - c.releaseTime;
  const double S = view.screenScale;
  // Each axis is limited to one screenScale per second for the movement, while the stop test below
  // uses the unlimited speed.
  const double vx = std::max(-S, std::min(S, view.mouseSpeed[0]));
  const double vy = std::max(-S, std::min(S, view.mouseSpeed[1]));
  const double speed = std::hypot(view.mouseSpeed[0], view.mouseSpeed[1]);
  // The speed fades linearly over one second, and the glide ends once it is down to a tenth of
  // screenScale. A release at 0.5 S glides until t = 0.8; one at 0.1 S or less does not glide at
  // all.
  if (t >= 0.0 && t < 1.0 && speed * (1.0 - t) > 0.1 * S && std::isfinite(vx) &&
      std::isfinite(vy) && view.panelWidth > 0 && view.panelHeight > 0) {
    c.inertialGlide = true;
    // The integral of the fading speed 1 - t, as a share of the release speed: at t = 0.8 it is
    // 0.8 - 0.32 = 0.48.
    const double travel = t - t * t / 2.0;
    const double dx = travel * vx / view.panelWidth * view.lonSpan;
    const double dy = travel * vy / view.panelHeight * view.latSpan;
    // Always counted from the pan at release, so nothing accumulates. With 0.48 travel, 200 pixels
    // per second, a panel 800 wide and a span of 2, dx is 0.24. Latitude has the opposite sign
    // because screen y grows downwards.
    view.panOffset[0] = c.glideStartPan[0] - dx;
    view.panOffset[1] = c.glideStartPan[1] + dy;
  } else {
    c.inertialGlide = false;
  }
}

// --- Controls

void Map2DOverlays::drawControls(const recti& panelRect, const Map2DStyle& style, double track,
                                 bool restartPending) {
  const int mode = map.view.viewMode;
  drawCompassAndLock(panelRect, track);
  if (showsZoomWidget(mode, map.isProcedureDragged())) drawZoomWidget(panelRect, style);
  if (!showsFreeOverlays(mode, restartPending)) {
    // Rows not drawn cannot be hit.
    map.selectionRects.clear();
    return;
  }
  // The cross uses panel coordinates, so it must be drawn before the viewport opens to the full
  // screen for the three overlays after it.
  drawCross();
  map.driver->setViewPort(recti(0, 0, map.view.screenWidth, map.view.screenHeight));
  // The distance text is drawn first, as the argument, because its size determines the bar's
  // length and height above the panel's bottom.
  drawScaleBar(panelRect, style, drawDistance(panelRect));
  drawSelectionList(panelRect);
  map.driver->setViewPort(panelRect);
  // Comes last because it changes the view mode; this frame is still drawn entirely in the mode
  // read at the top.
  if (Map2DTraffic::shallReturnToFollowMode(uint32_t(getMilliSecs()), map.lastInteractionTime))
    returnToFollowMode();
}

void Map2DOverlays::drawCompassAndLock(const recti& panelRect, double track) {
  const int mode = map.view.viewMode;
  const int h = map.view.panelHeight;
  const double bw = map.context->getRecommendedButtonWidth();
  int reserve = 0;
  FlexibleFont* f = font();
  // Keeps the compass above the distance and scale bar lines of the free modes. A letter height of
  // 20 reserves 45 pixels.
  if ((mode == 0 || mode == 1) && f) reserve = 2 * int(f->getDimension(L"O").Height) + 5;
  const recti compass = makeQuadratic(recti(0, int(h - 0.6 * bw - reserve), int(0.6 * bw), h - reserve));
  // Relative to the panel, as is lockRect, whereas zoomWidgetRect and selectionRects hold screen
  // pixels. Hit tests must not mix the two.
  map.controls.compassRect = compass;
  const int centreX = panelRect.UpperLeftCorner.X +
                      (compass.UpperLeftCorner.X + compass.LowerRightCorner.X) / 2;
  PanelManager* panels = map.panelManager();
  // The compass reports its vertical band, in screen pixels, only when it lies near the middle of
  // the screen. With a screen 1920 wide and a button width of 100, its centre must be between 861
  // and 1059.
  if (panels && std::abs(centreX - map.view.screenWidth / 2) < bw)
    panels->updateNonMessageYArea(panelRect.UpperLeftCorner.Y + compass.UpperLeftCorner.Y,
                                  panelRect.UpperLeftCorner.Y + compass.LowerRightCorner.Y);
  Drawer2D* drawer = map.drawer;
  const vector2df size(float(compass.getWidth()), float(compass.getHeight()));
  if (irr::video::ITexture* bg = map.texture(Map2D::TEX_COMPASS_BG))
    drawer->draw(bg, vector2df(float(compass.UpperLeftCorner.X), float(compass.UpperLeftCorner.Y)),
                 size, 0.f, vector2df(0.f, 0.f));
  const double angle = compassNeedleAngle(mode, track);
  if (irr::video::ITexture* needle = map.texture(compassNeedle(mode)))
    if (std::isfinite(angle))
      drawer->draw(needle,
                   vector2df(float(roundHalfAway(compass.UpperLeftCorner.X + size.X * kNeedlePivot)),
                             float(roundHalfAway(compass.UpperLeftCorner.Y + size.Y * kNeedlePivot))),
                   size, float(angle), vector2df(float(kNeedlePivot), float(kNeedlePivot)));

  if (!showsLock(mode)) {
    // Emptied so that the rectangle from an earlier mode does not remain as a hit area.
    map.controls.lockRect = recti();
    return;
  }
  recti lock = makeQuadratic(recti(0, int(h - 1.2 * bw - reserve), int(0.6 * bw),
                                   int(h - 0.6 * bw - reserve)));
  // Only the height of the computed rectangle is used. The edges come from the compass, so the two
  // meet exactly whatever the rounding did.
  const int lockHeight = lock.getHeight();
  lock.LowerRightCorner.Y = compass.UpperLeftCorner.Y;
  lock.UpperLeftCorner.Y = compass.UpperLeftCorner.Y - lockHeight;
  lock.UpperLeftCorner.X = compass.UpperLeftCorner.X;
  lock.LowerRightCorner.X = compass.LowerRightCorner.X;
  map.controls.lockRect = lock;
  const bool locked = panels && panels->isAccidentalChangeLocked();
  if (irr::video::ITexture* t = map.texture(lockTexture(locked)))
    drawer->draw(t, vector2df(float(lock.UpperLeftCorner.X), float(lock.UpperLeftCorner.Y)),
                 vector2df(float(lock.getWidth()), float(lock.getHeight())), 0.f,
                 vector2df(0.f, 0.f));
}

void Map2DOverlays::drawZoomWidget(const recti& panelRect, const Map2DStyle& style) {
  const int bw = map.context->getRecommendedButtonWidth();
  recti rect(panelRect.LowerRightCorner.X - (3 * bw) / 4, panelRect.UpperLeftCorner.Y,
             panelRect.LowerRightCorner.X, panelRect.LowerRightCorner.Y);
  if (PanelManager* panels = map.panelManager()) {
    int topL = rect.UpperLeftCorner.Y, bottomL = rect.LowerRightCorner.Y;
    int topR = topL, bottomR = bottomL;
    // The free range is asked for separately at the strip's left and right edges and then
    // intersected: 0 to 500 on the left and 40 to 600 on the right leave 40 to 500.
    panels->getYOverlapFreeBoundaries(topL, bottomL, &map, rect.UpperLeftCorner.X);
    panels->getYOverlapFreeBoundaries(topR, bottomR, &map, rect.LowerRightCorner.X);
    rect.UpperLeftCorner.Y = std::max(topL, topR);
    rect.LowerRightCorner.Y = std::min(bottomL, bottomR);
  }
  // Stored before the size test, so a strip squeezed to nothing replaces the last usable
  // rectangle.
  map.controls.zoomWidgetRect = rect;
  if (rect.getWidth() <= 0 || rect.getHeight() <= 0) return;
  irr::video::IVideoDriver* driver = map.driver;
  Drawer2D* drawer = map.drawer;
  driver->setViewPort(recti(0, 0, map.view.screenWidth, map.view.screenHeight));
  drawer->setTextureWrap(irr::video::ETC_CLAMP, irr::video::ETC_CLAMP);
  const bool pressed = map.controls.zoomWidgetPressed;
  drawer->setColor(pressed ? style.zoomWidgetPressedTint : style.zoomWidgetTint);
  if (irr::video::ITexture* t =
          map.texture(pressed ? Map2D::TEX_ZOOMWIDGET_PRESSED : Map2D::TEX_ZOOMWIDGET))
    drawer->draw(t, rect);
  drawer->setColor(SColor(0xffffffff));
  drawer->setTextureWrap(irr::video::ETC_REPEAT, irr::video::ETC_REPEAT);
  if (FlexibleFont* f = font()) {
    const int w = rect.getWidth();
    // The signs get a square at each end of the strip, cut off at the far end when the strip is
    // shorter than it is wide.
    const recti top(rect.UpperLeftCorner.X, rect.UpperLeftCorner.Y, rect.LowerRightCorner.X,
                    std::min(rect.UpperLeftCorner.Y + w, rect.LowerRightCorner.Y));
    const recti bottom(rect.UpperLeftCorner.X,
                       std::max(rect.LowerRightCorner.Y - w, rect.UpperLeftCorner.Y),
                       rect.LowerRightCorner.X, rect.LowerRightCorner.Y);
    const irr::core::dimension2du space(irr::u32((7 * w) / 8), irr::u32((7 * top.getHeight()) / 8));
    if (space.Width > 0 && space.Height > 0) {
      // Scale, border colour and border size are shared font state and are put back after the two
      // signs.
      const vector2df scale = f->getDefaultScale();
      const SColor borderColour = f->getDefaultBorderColor();
      const float borderSize = f->getDefaultBorderSize();
      // Measured once on the plus sign and used for both, so the two signs share one scale.
      const float s = f->calculateOptimalScale(L"+", space);
      f->setDefaultScale(vector2df(s, s));
      f->setDefaultBorderSize(0.05f);
      f->setDefaultBorderColor(SColor(0x60000000));
      f->draw(L"+", top, SColor(0x60ffffff), true, true, &panelRect);
      f->draw(L"-", bottom, SColor(0x60ffffff), true, true, &panelRect);
      f->setDefaultBorderColor(borderColour);
      f->setDefaultBorderSize(borderSize);
      f->setDefaultScale(scale);
    }
  }
  driver->setViewPort(panelRect);
}

void Map2DOverlays::drawCross() {
  const MapView& view = map.view;
  const int side = int(0.05929275 * view.screenScale);
  // Green follows selectedIndex as updateSelection last left it.
  irr::video::ITexture* t =
      map.texture(map.selectedIndex != -1 ? Map2D::TEX_CROSS_GREEN : Map2D::TEX_CROSS);
  if (!t || side <= 0) return;
  map.drawer->draw(t, vector2df(float(int(0.5 * view.panelWidth)), float(int(0.5 * view.panelHeight))),
                   vector2df(float(side), float(side)), 0.f, vector2df(0.5f, 0.5f));
}

irr::core::dimension2du Map2DOverlays::drawDistance(const recti& panelRect) {
  FlexibleFont* f = font();
  // A zero size also tells drawScaleBar to draw nothing.
  if (!f) return irr::core::dimension2du(0, 0);
  const MapView& view = map.view;
  const ChartPosition centre = view.calcChartPositionFromScreenCoordinates(
      vector2df(float(int(0.5 * view.panelWidth)), float(int(0.5 * view.panelHeight))), false);
  const units::UnitConverter& units = panelUnits(map.services);
  uint32_t unit = units.getDefaultUnit(units::DISTANCE);
  // Guards the table lookup below against a unit outside the length units.
  if (unit >= units::LENGTH_UNIT_COUNT) unit = units::NAUTICAL_MILE;
  // Metres become nautical miles, then the display unit: 9260 m is 5 NM, and in kilometres 5 times
  // 1.852, shown as 9.3.
  const double nm = calcDistance2(centre, view.aircraftPosition) / 1852.0;
  const double value = nm * units::UnitConverter::lengthFactors[unit][units::NAUTICAL_MILE];
  // A distance that cannot be computed is not shown as one.
  const std::wstring number = sane(value) ? roundToString<wchar_t>(value, 1) : std::wstring(L"-");
  const std::wstring text =
      L"Distance: " + number + L" " + std::wstring(units.getDefaultUnitLabel(units::DISTANCE));
  const irr::core::dimension2du d = f->getDimension(text.c_str());
  const int x = panelRect.UpperLeftCorner.X, bottom = panelRect.LowerRightCorner.Y;
  const recti box(x, bottom - int(d.Height), x + int(d.Width), bottom);
  map.driver->draw2DRectangle(SColor(0xffffffff), box, &panelRect);
  f->draw(text.c_str(), box, SColor(0xff000000), false, false, &panelRect);
  return d;
}

void Map2DOverlays::drawScaleBar(const recti& panelRect, const Map2DStyle& style,
                                 const irr::core::dimension2du& distanceText) {
  FlexibleFont* f = font();
  const int th = int(distanceText.Height);
  const MapView& view = map.view;
  // Written as a negated comparison so that NaN is refused along with zero and negative scales,
  // before the division by metresPerPixel.
  if (!f || !(view.metresPerPixel > 0.0) || !std::isfinite(view.metresPerPixel) || th <= 0) return;
  const units::UnitConverter& units = panelUnits(map.services);
  const uint32_t distanceUnit = units.getDefaultUnit(units::DISTANCE);
  const bool metric = distanceUnit == units::METER || distanceUnit == units::KM;
  const double unit = metric ? 1000.0 : 1852.0;
  // As long as the distance text, less the room of the bar's own text.
  const int w = view.panelWidth;
  // Pixels available for the bar, expressed in km or NM. A text 260 wide less a label of 60 leaves
  // 200 pixels; at 18.52 m per pixel that is 2 NM.
  const double x = (double(distanceText.Width) - f->getDimension(L"100 NM").Width) *
                   view.metresPerPixel / unit;
  const double value = Map2DTraffic::scaleBarValue(x);
  const double length = unit * value / view.metresPerPixel;
  // Refuses NaN and negative lengths and keeps the value within what the int conversion can hold.
  if (!(length >= 0.0) || length > 1e6) return;
  const int L = int(length);
  const int m = map.context->getRecommendedButtonWidth() / 10;
  const std::wstring text =
      convertStringToWString(Map2DTraffic::scaleBarText(value)) + (metric ? L" km" : L" NM");
  const int px = panelRect.UpperLeftCorner.X, bottom = panelRect.LowerRightCorner.Y;
  // One and a half text heights above the bottom, which is the middle of the line above the
  // distance text; with a height of 20 this is 30 pixels.
  const int y = panelRect.UpperLeftCorner.Y + view.panelHeight - (3 * th) / 2;
  const int x0 = px + m, x1 = x0 + L;
  const int thickness = std::max(th / 10, 1), k = std::max(th / 7, 1);
  Drawer2D* drawer = map.drawer;
  drawer->setColor(style.scaleColor);
  if (irr::video::ITexture* white = map.texture(Map2D::TEX_WHITE)) {
    drawer->drawLine(white, vector2di(x0, y), vector2di(x1, y), thickness, 0.5f);
    drawer->drawLine(white, vector2di(x0, y - k), vector2di(x0, y + k), thickness, 0.5f);
    drawer->drawLine(white, vector2di(x1, y - k), vector2di(x1, y + k), thickness, 0.5f);
  }
  f->draw(text.c_str(), recti(px + 2 * m + L, bottom - 2 * th, px + w, bottom - th), style.scaleColor,
          false, false, &panelRect);
  drawer->setColor(SColor(0xffffffff));
}

void Map2DOverlays::drawSelectionList(const recti& panelRect) {
  std::vector<recti>& rows = map.selectionRects;
  const std::vector<int>& list = map.selectionCandidates;
  // Rows run parallel to the candidates by index. Each frame starts with empty ones, and an entry
  // that is not drawn keeps its empty rectangle instead of shifting those after it.
  rows.assign(list.size(), recti());
  irr::gui::IGUIButton* next = map.buttons[Map2D::BTN_NEXT];
  irr::gui::IGUIButton* centreButton = map.buttons[Map2D::BTN_CENTER];
  if (next) next->setVisible(list.size() >= 2 && centreButton && centreButton->isVisible());
  FlexibleFont* f = font();
  IChart* chart = map.chart();
  // The next button is needed even when it is hidden, since its position and width anchor the
  // list.
  if (list.empty() || !f || !chart || !next) return;
  const recti anchor = next->getAbsolutePosition();
  const int m = roundHalfAway(0.005 * map.view.screenScale);
  const int left = anchor.UpperLeftCorner.X + m, right = anchor.LowerRightCorner.X - m;
  const int rowWidth = right - left;
  if (rowWidth <= 0) return;
  const vector2df scale = f->getDefaultScale();
  const int lh = int(f->getDimension(L"O[|I").Height);
  if (lh <= 0) return;
  const float minimum = 0.65f * scale.X;
  units::UnitConverter* units = map.services ? map.services->getUnitConverter() : nullptr;
  const int index = Map2DSelection::indexInList(map.selectionCycle, list.size());
  int y = anchor.LowerRightCorner.Y + m;
  // One box of the list: scaled to the row, wrapped at the smallest scale, at most three lines.
  const auto box = [&](const std::wstring& label, SColor fill) {
    float s = f->calculateOptimalScale(label.c_str(),
                                       irr::core::dimension2du(irr::u32(rowWidth), irr::u32(lh)));
    // The negated test also catches NaN. The upper limit after it keeps short labels from growing
    // beyond the normal text size.
    if (!(s >= minimum)) s = minimum;
    if (s > scale.X) s = scale.X;
    f->setDefaultScale(vector2df(s, s));
    irr::core::stringw text(label.c_str());
    // A scale at the minimum means the label may not fit on one line, so only then is it wrapped.
    // The font must already have the new scale, because wrapping and the height below are measured
    // with it.
    if (std::fabs(s - minimum) < 0.0001f) text = makeWordWrappedText(text, irr::u32(rowWidth), f, true, true);
    const int height = std::min(3 * lh, int(f->getDimension(text.c_str()).Height));
    const recti r(left, y, right, y + height);
    map.driver->draw2DRectangle(fill, r, &panelRect);
    f->draw(text, r, SColor(0xff000000), true, true, &panelRect);
    // Moves the shared y down, so each further box, whether detail or next entry, starts under
    // this one.
    y = r.LowerRightCorner.Y;
    return r;
  };
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Rows below the panel are neither drawn nor hit.
    if (y >= panelRect.LowerRightCorner.Y) break;
    IChartElement* element = chart->getChartElement(list[i]);
    IChartElementRenderer* renderer =
        element ? rendererOfType(map.renderers, element->getType()) : nullptr;
    // An entry the chart cannot deliver has no row.
    if (!renderer) continue;
    const bool selected = int(i) == index;
    const SColor fill(selected ? kSelectedColor : kTextBgColor);
    recti row = box(convertUtf8ToWString(renderer->getSelectionListLabel(element, units)), fill);
    // Each detail box extends the entry's rectangle, so a hit on a detail line counts for the same
    // candidate.
    for (const std::string& detail : renderer->getSelectionListDetails(element, units, selected))
      row.LowerRightCorner.Y = box(convertUtf8ToWString(detail), fill).LowerRightCorner.Y;
    rows[i] = row;
    y += m;
  }
  // The box lambda leaves the font at its last scale; both ways out of the loop pass through here
  // to undo that.
  f->setDefaultScale(scale);
}

void Map2DOverlays::returnToFollowMode() {
  if (PanelManager* panels = map.panelManager()) panels->setInterestingPoint(nullptr);
  // Cleared so that the old release speed cannot start another inertial glide when the free mode
  // is entered again.
  map.view.mouseSpeed[0] = map.view.mouseSpeed[1] = 0.0;
  map.view.viewMode = map.homeViewMode;
  map.setButtonsVisibility(false);
  map.selectionCycle = 0;
  map.controls.reTap = false;
  map.controls.longPressPending = false;
}
