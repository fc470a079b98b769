/*
 * Draws a vertical section along the route frame by frame and runs the airspace fill of the
 * profile it shows. render stores the panel's rectangle, notices a changed profile, advances the
 * fill and settles the altitude range; the drawing methods then map samples to x and altitudes to
 * y with those shared values, so they must come afterwards. Drawing under the panel's viewport
 * counts pixels from the panel's corner, while text and full-height lines use the screen's
 * viewport and add panelX and panelY. A method that switches to the screen for its own drawing has
 * to switch back for the next one.
 */
#include "SideViewPanel.h"

#include "AircraftState.h"
#include "AirspaceElement.h"
#include "ButtonTexture.h"
#include "ChartServices.h"
#include "Drawer2D.h"
#include "FlexibleFont.h"
#include "Geodesy.h"
#include "IAirspaceSideRenderer.h"
#include "IChart.h"
#include "IChartElementRenderer.h"
#include "ICommonAppContext.h"
#include "ISensor.h"
#include "IrrCompat.h"
#include "MaterialServices.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "ProcedureManager.h"
#include "SensorManager.h"
#include "SensorReading.h"
#include "SideViewGeometry.h"
#include "Skin.h"
#include "StringUtils.h"
#include "Timing.h"
#include "UnitConverter.h"
#include "UnitFactors.h"
#include "records/Attitude_Data.h"

#include <algorithm>
#include <cmath>

using irr::core::dimension2du;
using irr::core::recti;
using irr::core::vector2df;
using irr::core::vector2di;
using irr::video::SColor;
using sideview::rnd;
using sideview::truncated;

namespace {

// Milliseconds since the last interaction after which finishFrame hides the buttons.
constexpr uint32_t kButtonsShownMs = 3000;
// Handed to continueAirspaceFill once per frame; the fill goes on over further frames until that
// call reports the end.
constexpr double kFillSliceSeconds = 0.03;
const SColor kWhite(0xffffffff);
const SColor kBlack(0xff000000);

}  // namespace

// Context, device, services and skin may each be missing: the members that depend on them then
// stay null and the drawing code tests for that. The buttons start hidden.
SideViewPanel::SideViewPanel(ICommonAppContext* context)
    : context(context),
      drawer(context ? context->getDrawer() : nullptr),
      procedureManager(nullptr) {
  PanelServices* services = panelServices(context);
  procedureManager = services ? services->getProcedureManager() : nullptr;
  irr::IrrlichtDevice* device = context ? context->getIrrlichtDevice() : nullptr;
  if (device) {
    driver = device->getVideoDriver();
    guiEnvironment = device->getGUIEnvironment();
  }
  if (driver) {
    // Irrlicht's driver keeps ownership of textures from getTexture, so the destructor has none to
    // drop.
    const auto load = [&](const char* name) { return driver->getTexture(context->getPath(name).c_str()); };
    aircraftTexture = load("media/plane_side.png");
    tickTexture = load("media/roundline.png");
    entryTexture = load("media/entry.png");
    courseTexture = load("media/course.png");
    dragTexture = load("media/drag.png");
    pointerTexture = load("media/aoaPointer.png");
    screenWidth = driver->getScreenSize().Width;
    screenHeight = driver->getScreenSize().Height;
  }
  PanelManager* panels = panelManager();
  Skin* skin = panels ? panels->getSkin() : nullptr;
  drawingButtonTexture = skin ? skin->getButtonTexture("drawing") : nullptr;
  if (guiEnvironment) {
    const auto add = [&](const wchar_t* text, const char* style) {
      // A null parent puts the button under the GUI root, which makes its position screen pixels.
      // The id carries the skin's style number, with Irrlicht's default of -1 when there is no
      // skin. placeButtons replaces the 10 by 10 box.
      return guiEnvironment->addButton(recti(0, 0, 10, 10), nullptr,
                                       skin ? skin->getButtonStyle(style) : -1, text);
    };
    fullScreenButton = add(L"<-->", "stdVis");
    expandButton = add(L"->", "stdVis");
    zoomInButton = add(L"+", "blueVis");
    centerButton = add(L"Center", "yellowVis");
    zoomOutButton = add(L"-", "blueVis");
  }
  setGUIVisible(false);
  // A recommended button height of 40 gives handles of 60 pixels.
  handleSize = context ? int(context->getRecommendedButtonHeight() * 1.5) : 0;
}

// The GUI root holds the buttons, so they would stay on the screen after the panel is gone unless
// they are removed here.
SideViewPanel::~SideViewPanel() {
  for (irr::gui::IGUIButton* b :
       {zoomInButton, centerButton, zoomOutButton, expandButton, fullScreenButton})
    if (b) b->remove();
}

// Looked up on each call instead of being kept, so callers must test the result for null every
// time.
PanelManager* SideViewPanel::panelManager() const {
  PanelServices* services = panelServices(context);
  return services ? services->getPanelManager() : nullptr;
}

int SideViewPanel::buttonHeight() const {
  return context ? context->getRecommendedButtonHeight() : 0;
}

uint32_t SideViewPanel::altitudeUnit() const {
  return panelUnits(panelServices(context)).getDefaultUnit(units::ALTITUDE);
}

// Changes the widgets but not guiVisible; a caller that hides the buttons for good sets that flag
// as well, as finishFrame does.
void SideViewPanel::setGUIVisible(bool visible) {
  for (irr::gui::IGUIButton* b :
       {fullScreenButton, expandButton, zoomInButton, centerButton, zoomOutButton})
    if (b) b->setVisible(visible);
}

// A drag does not survive a page change, and the automatic range takes over again from any manual
// zoom. The full-screen button's text follows whether this panel is the full-screen one now.
void SideViewPanel::OnPageChange() {
  setGUIVisible(false);
  autoRange = true;
  grabbedHandle = nullptr;
  PanelManager* panels = panelManager();
  if (fullScreenButton)
    fullScreenButton->setText(panels && panels->getFullScreenPanel() == this ? L"-> <-" : L"<-->");
}

// Sets just the flag; the next updateRange raises the upper edge if the terrain or the aircraft
// needs it.
void SideViewPanel::OnProcedureChanged() { autoRange = true; }

// Gives pixels relative to the panel, y growing downwards. With 512 samples on 1000 pixels, index
// 256 lies at x = 500; with the lowest ground at 0 m, a range of 2000 m and a height of 200, an
// altitude of 500 m lies at y = 150. It relies on the size and range of the last render, and gives
// (0, 0) while there is no positive range to divide by.
irr::core::vector2df SideViewPanel::transfromToScreenCoords(PointCall* profile, unsigned index,
                                                            double altitude) const {
  if (!profile || profile->getSampleCount() == 0 || altitudeRange <= 0.0) return vector2df(0, 0);
  const float x = float(index) / float(profile->getSampleCount()) * float(panelWidth);
  const double y =
      panelHeight - (altitude - profile->minimumHeight) * panelHeight / altitudeRange;
  return vector2df(x, float(y));
}

// --- Frame

void SideViewPanel::render(irr::core::rect<int> rect) {
  if (!driver || !drawer) return;
  // finishFrame switches this on again, so every return below this line has to go through it.
  drawer->setAutoResetTransformEnabled(false);
  // The slot before widening is kept because the button width is taken from it: the buttons do not
  // grow with an expanded panel.
  const recti given = rect;
  if (expanded) {
    PanelManager* panels = panelManager();
    rect = sideview::widenedRect(rect, screenWidth, screenHeight,
                                 panels ? panels->getTopBarBottom() : 0,
                                 panels ? panels->getBottomBarTop() : int(screenHeight));
  }
  // These four must be set before placeButtons, which reads them, and before panelRect is used for
  // drawing.
  panelX = rect.UpperLeftCorner.X;
  panelY = rect.UpperLeftCorner.Y;
  panelWidth = rect.getWidth();
  panelHeight = rect.getHeight();
  placeButtons(given);
  // A panel without area shows nothing and maps nothing.
  if (panelWidth <= 0 || panelHeight <= 0) {
    finishFrame(rect);
    return;
  }
  drawBackground();

  PointCall* profile = procedureManager ? procedureManager->getLastPointCall() : nullptr;
  // Called before the test for null, so that a change to no profile also ends a drag.
  noticeProfile(profile);
  // A profile that is not null implies a procedureManager, which is why the second test may
  // dereference it.
  if (!profile || procedureManager->getProcedureCount() == 0 || profile->getSampleCount() == 0) {
    drawNothingToShow();
    finishFrame(rect);
    return;
  }
  driveAirspaceFill(profile);
  // Everything from drawAirspaces on divides by the range set here. The viewport is set after the
  // fill step because the wait message leaves the screen's viewport behind.
  updateRange(*profile);
  setViewport(rect);
  drawAirspaces(*profile);
  drawLocationMarks(*profile);
  drawTerrain(*profile);
  drawAltitudeScale(*profile);
  drawPlannedAltitudes(*profile);
  drawAircraft(*profile);
  drawHighlightedPosition(*profile);
  drawHandles(*profile);
  // drawTerrain stored this value on its way, even when it had no texture to draw; the steps after
  // it ran under the material it chose.
  drawer->setMaterialType(savedMaterial);
  drawer->setColor(kWhite);
  drawer->setTextureWrap(irr::video::ETC_REPEAT, irr::video::ETC_REPEAT);
  setScreenViewport();
  drawBusyIndicator();
  finishFrame(rect);
}

// Stacks four quarters of the panel's height at the right edge, with the full-screen button to the
// left of the lowest. A slot 1000 wide and 200 high gives buttons of 100 by 50.
void SideViewPanel::placeButtons(const recti& given) {
  const int b = given.getWidth() / 10;
  const int q = panelHeight / 4;
  const int x1 = panelX + panelWidth, y0 = panelY;
  const auto place = [&](irr::gui::IGUIButton* button, int left, int right, int quarter) {
    if (button) button->setRelativePosition(recti(left, y0 + quarter * q, right, y0 + (quarter + 1) * q));
  };
  place(zoomInButton, x1 - b, x1, 0);
  place(centerButton, x1 - b, x1, 1);
  place(zoomOutButton, x1 - b, x1, 2);
  place(expandButton, x1 - b, x1, 3);
  place(fullScreenButton, x1 - 2 * b, x1 - b, 3);
}

void SideViewPanel::drawBackground() {
  ChartServices* chart = chartServices(context);
  const bool light = chart && chart->getStyle2D() != 0;
  const SColor upper(light ? 0xff3264ff : 0xff193280);
  const SColor lower(light ? 0xffa0a0dc : 0xff50506e);
  // Irrlicht takes the colours as upper left, upper right, lower left, lower right, so equal pairs
  // make a purely vertical gradient.
  driver->draw2DRectangle(panelRect(), upper, upper, lower, lower);
}

// Acts once per profile generation, and on the first call. The generation is compared rather than
// the pointer, since a new profile may lie at the address of an old one.
void SideViewPanel::noticeProfile(PointCall* profile) {
  const unsigned generation = procedureManager ? procedureManager->getProfileGeneration() : 0;
  if (shownProfile && generation == shownGeneration) return;
  shownProfile = true;
  shownGeneration = generation;
  grabbedHandle = nullptr;
  if (!profile || profile->isFillingFinished()) return;
  // A fill already under way is picked up: driveAirspaceFill goes on with its slices in this same
  // frame.
  if (profile->isFilling()) {
    pleaseWaitShown = false;
    airspaceFillRunning = true;
  } else {
    // If a fill was running until now, the wait message counts as shown and the new fill is
    // prepared at once; otherwise the message gets its frame first.
    pleaseWaitShown = airspaceFillRunning;
    airspaceFillRunning = false;
  }
}

void SideViewPanel::drawNothingToShow() {
  // Hides the buttons at once instead of waiting for the timeout in finishFrame.
  guiVisible = false;
  setGUIVisible(false);
  drawText(L"SideView", panelRect(), kWhite, panelRect());
}

// Starting a fill takes two frames: the first draws the wait message, the next prepares the fill.
// That way the message is on the screen before the preparation begins. The slices then follow, the
// first of them in the same frame as the preparation.
void SideViewPanel::driveAirspaceFill(PointCall* profile) {
  PanelManager* panels = panelManager();
  IChart* chart = panels ? panels->getChart() : nullptr;
  if (!profile->isFilled() && !pleaseWaitShown) {
    pleaseWaitShown = true;
    const dimension2du screen = driver->getScreenSize();
    const recti box(int(screen.Width / 4), int(screen.Height / 4), int(3 * screen.Width / 4),
                    int(3 * screen.Height / 4));
    setScreenViewport();
    driver->draw2DRectangle(SColor(0xa0000000), box);
    drawText(L"Please wait...", box, kWhite, box);
  } else if (!profile->isFilled()) {
    pleaseWaitShown = false;
    airspaceFillRunning = true;
    // The filter must be in place before the fill is prepared. It keeps the bare panels pointer,
    // so the PanelManager has to live as long as the filter is used.
    if (panels)
      profile->setClassFilter(
          [panels](const std::string& name) { return panels->isIrrelevantAirspace(name); });
    profile->prepareAirspaceFill(chart);
  }
  if (airspaceFillRunning) {
    const bool finished = profile->continueAirspaceFill(chart, kFillSliceSeconds);
    airspaceFillRunning = !finished;
    // Runs in the frame that completes the fill; the flag cleared above keeps later frames from
    // repeating it.
    if (finished) profile->finishAirspaceFill();
  }
}

// The automatic range starts from the previous upper edge, so it grows but does not shrink as the
// aircraft descends. With ground from 200 m to 600 m, an old edge of 700 m and the aircraft at 900
// m, the edge rises to 800 m and then to 1200 m, a range of 1000 m. In manual mode an edge out of
// bounds is first moved by one zoom step.
void SideViewPanel::updateRange(const PointCall& profile) {
  const float lowest = profile.minimumHeight, highest = profile.maximumHeight;
  if (autoRange) {
    const AircraftState state = readAircraftState(
        panelServices(context) ? panelServices(context)->getSensorManager() : nullptr);
    topAltitude =
        sideview::automaticTop(topAltitude, lowest, highest, state.haveAltitude, state.altitude);
  } else {
    topAltitude = sideview::manualTop(topAltitude, lowest);
  }
  // Has to come last: it keeps the range at kLeastRange or more, so the divisions by altitudeRange
  // stay defined.
  topAltitude = sideview::boundedTop(topAltitude, lowest);
  altitudeRange = topAltitude - lowest;
}

void SideViewPanel::setViewport(const recti& viewport) { driver->setViewPort(viewport); }

// Asks the driver for the size each time instead of using the stored screenWidth and screenHeight.
void SideViewPanel::setScreenViewport() {
  const dimension2du screen = driver->getScreenSize();
  driver->setViewPort(recti(0, 0, int(screen.Width), int(screen.Height)));
}

void SideViewPanel::drawAirspaces(const PointCall& profile) {
  PanelManager* panels = panelManager();
  IChart* chart = panels ? panels->getChart() : nullptr;
  ChartServices* services = chartServices(context);
  IChartElementRenderer** renderers = services ? services->getChartElementRenderer() : nullptr;
  // A cast from null gives null, so a missing renderer and one that cannot draw from the side end
  // the same way.
  auto* side = dynamic_cast<IAirspaceSideRenderer*>(
      renderers ? rendererOfType(renderers, IChartElement::AIRSPACE) : nullptr);
  if (!chart || !side) return;
  const double n = profile.getSampleCount(), W = panelWidth, H = panelHeight;
  const double m = profile.minimumHeight, R = altitudeRange;
  // Turns a limit in feet into a pixel row. With the lowest ground at 0 m, a range of 2000 m and a
  // height of 200, 3000 ft is 914.4 m and gives row 108. An unlimited edge takes the panel's own
  // edge, passed as none; other limits may fall outside the panel.
  const auto edge = [&](int32_t feet, int none) {
    return feet == AirspaceElement::kUnlimited ? none : truncated(H - (feet * METRES_PER_FOOT - m) * H / R);
  };
  for (const PointCall::Crossing& c : profile.getCrossings()) {
    // An element that is gone or is not an airspace gives null and is skipped.
    auto* airspace = dynamic_cast<AirspaceElement*>(chart->getChartElement(c.element));
    if (!airspace) continue;
    // Entry and exit count samples; n is a double, which keeps the division from being cut to an
    // integer.
    const recti box(rnd(c.entry / n * W), edge(airspace->top, 0), rnd(c.exit / n * W),
                    edge(airspace->bottom, panelHeight));
    side->renderSide(airspace, box);
  }
}

// Places marks by their distance along the route, not by sample. A mark at 20 km of a 50 km route
// on a 1000 pixel panel gets x = 399. The length counts as at least 1 m so that the division
// holds.
void SideViewPanel::drawLocationMarks(const PointCall& profile) {
  PanelManager* panels = panelManager();
  IChart* chart = panels ? panels->getChart() : nullptr;
  if (!chart || profile.labels.empty()) return;
  setScreenViewport();
  const units::UnitConverter& units = panelUnits(panelServices(context));
  const double length = std::max(profile.getLength(), 1.0);
  for (const PointCall::Label& mark : profile.labels) {
    IChartElement* element = chart->getChartElement(mark.element);
    if (!element) continue;
    const std::wstring label = convertUtf8ToWString(element->getIndicatedLabel(false, &units));
    const dimension2du size = textSize(label);
    const int x = rnd(mark.distance / length * panelWidth) - 1;
    driver->draw2DLine(vector2di(panelX + x, panelY + int(size.Height)),
                       vector2di(panelX + x, panelY + panelHeight), kWhite);
    // Centres the label on its line, then pushes it inside the panel. The right edge is handled
    // last, so a label wider than the panel sticks out on the left, where the clip cuts it.
    int left = std::max(panelX + x - int(size.Width / 2), panelX);
    if (left + int(size.Width) > panelX + panelWidth) left = panelX + panelWidth - int(size.Width);
    const recti box(left, panelY, left + int(size.Width), panelY + int(size.Height));
    drawText(label, box, kWhite, panelRect());
  }
  setViewport(panelRect());
}

void SideViewPanel::drawTerrain(const PointCall& profile) {
  setViewport(panelRect());
  // Saved before the early return, because render restores it in any case.
  savedMaterial = drawer->getMaterialType();
  irr::video::ITexture* texture = procedureManager->getSideTexture();
  if (!texture) return;
  drawer->setTextureWrap(irr::video::ETC_CLAMP, irr::video::ETC_CLAMP);
  // The sky in the texture is transparent, so alpha blending lets the background and the airspaces
  // show through.
  drawer->setMaterialType(irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL);
  drawer->setColor(kWhite);
  const double span = double(profile.maximumHeight) - profile.minimumHeight;
  // The texture spans the lowest to the highest ground, not the whole axis, so its height is
  // scaled: 400 m of ground in a range of 1000 m fills 80 of 200 pixels, standing on the bottom
  // edge.
  const int height = truncated(panelHeight * span / altitudeRange);
  drawer->draw(texture, vector2di(0, panelHeight), vector2di(panelWidth, height), 0.f,
               vector2df(0.f, 1.f));
}

// From 0 m to 3048 m the step is 2000 ft, which gives lines at 1000, 3000, 5000, 7000 and 9000 ft.
// Ticks are drawn in panel pixels and labels in screen pixels, hence the viewport switch inside
// the loop.
void SideViewPanel::drawAltitudeScale(const PointCall& profile) {
  drawer->setColor(kBlack);
  const double m = profile.minimumHeight, R = altitudeRange, H = panelHeight;
  const long step = sideview::gridStepFeet(R);
  const uint32_t unit = altitudeUnit();
  const int tickLength = int(screenWidth * 0.01), tickThickness = int(screenWidth * 0.008);
  for (long feet = sideview::firstGridFeet(m); feet < topAltitude / METRES_PER_FOOT; feet += step) {
    const int y = truncated(H - (feet * METRES_PER_FOOT - m) * H / R);
    if (tickTexture)
      drawer->drawLine(tickTexture, vector2di(0, y), vector2di(tickLength, y), tickThickness, 0.5f);
    const std::wstring label = sideview::gridLabel(feet, unit);
    const dimension2du size = textSize(label);
    setScreenViewport();
    // A little more than the tick's length, so the label starts to the right of it.
    const int left = int(panelX + screenWidth * 0.0125);
    int top = panelY + y - int(size.Height / 2);
    // Keeps labels near the upper and lower edge fully inside the panel instead of cutting them in
    // half.
    top = std::max(top, panelY);
    top = std::min(top, panelY + panelHeight - int(size.Height));
    drawText(label, recti(left, top, left + int(size.Width), top + int(size.Height)), kWhite,
             panelRect());
    setViewport(panelRect());
  }
}

// Draws the planned altitudes as runs of equal course flag, each run with its own texture. Samples
// in the middle of a straight slope are left out: of 1000, 1010, 1020, 1020 the second is dropped,
// since the climb before and after it is the same, and the third is kept as a bend.
void SideViewPanel::drawPlannedAltitudes(const PointCall& profile) {
  const unsigned n = profile.getSampleCount();
  // The loop indexes both lists up to n, so shorter lists draw nothing.
  if (n == 0 || profile.plannedAltitudes.size() < n || profile.courseFlags.size() < n) return;
  profilePoints.set_used(0);
  drawer->setTextureWrap(irr::video::ETC_REPEAT, irr::video::ETC_REPEAT);
  drawer->setColor(kWhite);
  const float thickness = screenWidth * 0.01f;
  // Ends a run: two points make a line, more make a polyline, and fewer draw nothing. The list is
  // emptied in every case, ready for the next run.
  const auto flush = [&](bool flag) {
    irr::video::ITexture* texture = flag ? entryTexture : courseTexture;
    if (profilePoints.size() == 2) {
      drawer->drawLine(texture, vector2di(truncated(profilePoints[0].X), truncated(profilePoints[0].Y)),
                       vector2di(truncated(profilePoints[1].X), truncated(profilePoints[1].Y)),
                       int(thickness), 0.5f);
    } else if (profilePoints.size() > 2) {
      drawer->drawPolygon(profilePoints, kWhite, thickness, 0.1f, texture, false, 0.5f, true);
    }
    profilePoints.set_used(0);
  };
  const double m = profile.minimumHeight, R = altitudeRange, H = panelHeight;
  bool prev = profile.courseFlags[0] != 0;
  for (unsigned i = 0; i < n; ++i) {
    const bool f = profile.courseFlags[i] != 0;
    // Flushing before the current sample is added keeps it out of the old run.
    if (f != prev) flush(prev);
    const double a = profile.plannedAltitudes[i];
    // The two outer differences are set far from any real slope, so the first and last samples
    // count as bends and are kept.
    const double dPrev = i == 0 ? -9999.0 : a - profile.plannedAltitudes[i - 1];
    const double dNext = i + 1 < n ? profile.plannedAltitudes[i + 1] - a : 9999.0;
    const bool fNext = i + 1 < n ? profile.courseFlags[i + 1] != 0 : !f;
    // An altitude of practically zero, or one that is not finite, adds no point. The flag tests
    // keep both samples at a change of flag, even on a straight slope.
    if (std::fabs(a) >= 0.0001 && std::isfinite(a) &&
        (std::fabs(dPrev - dNext) > 0.1 || f != prev || fNext != f))
      profilePoints.push_back(vector2df(float(i) / float(n) * float(panelWidth),
                                        float(H - (a - m) * H / R)));
    prev = f;
  }
  flush(prev);
}

// Looks through all samples, since the position may lie anywhere off the route. On a tie the
// earlier sample wins. With fewer than two samples it gives index 0 and an infinite distance,
// which aircraftShade turns into black.
unsigned SideViewPanel::nearestSample(const PointCall& profile, const ChartPosition& position,
                                      double* distance) const {
  unsigned best = 0;
  double bestDistance = INFINITY;
  const unsigned n = std::min<size_t>(profile.getSampleCount(), profile.positions.size());
  if (n >= 2) {
    for (unsigned i = 0; i < n; ++i) {
      const double d = calcDistance2(profile.positions[i], position);
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
  }
  if (distance) *distance = bestDistance;
  return best;
}

void SideViewPanel::drawAircraft(const PointCall& profile) {
  PanelServices* services = panelServices(context);
  SensorManager* sensors = services ? services->getSensorManager() : nullptr;
  const AircraftState state = readAircraftState(sensors);
  double pitch = 0.0;
  if (sensors) {
    // The static_cast is unchecked: it relies on readingOf being asked for the matching type, so
    // change the two together.
    if (auto* attitude = static_cast<Attitude_Data*>(
            readingOf(sensors->getDefaultSensor(ISensorData::ATTITUDE_DATA),
                      ISensorData::ATTITUDE_DATA))) {
      const double up = attitude->m.getForwardVector().Y;
      // The upward part of a unit forward vector is the sine of the pitch: 0.5 gives 30 degrees.
      // Rounding can push it slightly past 1, where asin gives no number, hence the clamp.
      if (std::isfinite(up)) pitch = std::asin(std::max(-1.0, std::min(1.0, up))) * 57.29577950560105;
    }
  }
  const unsigned n = profile.getSampleCount();
  if (n == 0 || !state.havePosition || !state.haveAltitude || !state.haveGroundSpeed) return;
  drawer->setTextureWrap(irr::video::ETC_CLAMP, irr::video::ETC_CLAMP);
  double distance = 0.0;
  const unsigned k = nearestSample(profile, state.position, &distance);
  // The shade tells how far off the route the aircraft is, as the section can show it only at the
  // nearest sample.
  drawer->setColor(sideview::aircraftShade(distance));
  const double m = profile.minimumHeight, R = altitudeRange, H = panelHeight;
  const vector2di at(rnd(float(k) / float(n) * float(panelWidth)),
                     rnd(float(H - (state.altitude - m) * H / R)));
  if (aircraftTexture)
    drawer->draw(aircraftTexture, at, vector2di(int(screenWidth * 0.07), int(screenWidth * 0.035)),
                 float(pitch), vector2df(0.5f, 0.5f));
}

void SideViewPanel::drawHighlightedPosition(const PointCall& profile) {
  PanelManager* panels = panelManager();
  ChartPosition* point = panels ? panels->getInterestingPoint() : nullptr;
  if (!point) return;
  const unsigned k = nearestSample(profile, *point, nullptr);
  const int x = rnd(double(k) / profile.getSampleCount() * panelWidth);
  setScreenViewport();
  // The remainder keeps the pulsing red within one colour channel.
  const SColor red(255, irr::u32(int(blink() * 255) % 256), 0, 0);
  driver->draw2DLine(vector2di(panelX + x, panelY), vector2di(panelX + x, panelY + panelHeight), red);
  // Multiplying before dividing matters in whole numbers: at a height of 200 the size is 33 by 12,
  // while 48 / 128 taken first would be 0.
  if (pointerTexture)
    drawer->draw(pointerTexture, vector2di(panelX + x, panelY),
                 vector2di(panelHeight / 6, (panelHeight / 6) * 48 / 128), -90.f,
                 vector2df(0.f, 0.5f));
  setViewport(panelRect());
}

// An automatic handle has no altitude of its own and sits on the planned line at its sample. A
// negative sample counts as 0, and one past the list gives 0 m.
double SideViewPanel::handleAltitude(const PointCall& profile,
                                     const PointCall::AltitudeMark& handle) const {
  if (handle.altitude != IProcedure::AUTO_ALTITUDE) return handle.altitude;
  const size_t k = size_t(std::max(handle.sample, 0));
  return k < profile.plannedAltitudes.size() ? profile.plannedAltitudes[k] : 0.0;
}

void SideViewPanel::drawHandles(const PointCall& profile) {
  drawer->setColor(kWhite);
  drawer->setTextureWrap(irr::video::ETC_CLAMP, irr::video::ETC_CLAMP);
  const double n = profile.getSampleCount(), m = profile.minimumHeight, R = altitudeRange;
  const double H = panelHeight;
  const uint32_t unit = altitudeUnit();
  for (const PointCall::AltitudeMark& handle : profile.altitudeMarks) {
    const double a = handleAltitude(profile, handle);
    const int x = rnd(float(handle.sample / n * panelWidth));
    const int y = rnd(float(H - (a - m) * H / R));
    drawer->setColor(SColor(0x80ffffff));
    // The half-transparent handle needs another material; the one in use is put back before the
    // label and the next handle.
    const irr::video::E_MATERIAL_TYPE material = drawer->getMaterialType();
    drawer->setMaterialType(namedMaterialType(context, "VertexAndTextureColor"));
    if (dragTexture)
      drawer->draw(dragTexture, vector2di(x, y), vector2di(handleSize, handleSize), 0.f,
                   vector2df(0.5f, 0.5f));
    drawer->setMaterialType(material);
    drawer->setColor(kWhite);
    // Uses the stored altitude, not the resolved one, so that an automatic handle reads "Auto"
    // while standing at the planned altitude.
    const std::wstring label = sideview::handleLabel(handle.altitude, unit);
    const recti box = sideview::handleLabelBox(panelRect(), x, y, handleSize, textSize(label));
    setScreenViewport();
    drawText(label, box, kWhite, panelRect());
    setViewport(panelRect());
  }
}

// Expects the screen's viewport, as its box is in screen pixels. The context needs no test: a fill
// starts only in render, which returns early without a drawer, and the drawer comes from the
// context.
void SideViewPanel::drawBusyIndicator() {
  if (!airspaceFillRunning) return;
  const recti box = sideview::busyBox(panelRect(), context->getRecommendedButtonWidth());
  if (drawingButtonTexture) drawingButtonTexture->drawButton(box, nullptr, nullptr, false);
  PanelManager* panels = panelManager();
  FlexibleFont* font = panels ? panels->getFlexibleFont() : nullptr;
  if (!font) return;
  // Fits the text into 80 percent of the box: 125 by 41 leaves 100 by 32.
  const float scale = font->calculateOptimalScale(
      L"Drawing...",
      dimension2du(irr::u32(0.8 * box.getWidth()), irr::u32(0.8 * box.getHeight())), -1);
  // The font belongs to the PanelManager and is shared, so its default scale must be put back
  // after drawing.
  const vector2df saved = font->getDefaultScale();
  font->setDefaultScale(vector2df(scale, scale));
  const recti clip = panelRect();
  font->draw(L"Drawing...", box, kBlack, true, true, &clip);
  font->setDefaultScale(saved);
}

// Common end of the frame for all paths in render after the transform reset was switched off. With
// the last interaction at 10,000 ms, the buttons go in the first frame later than 13,000 ms. The
// separator follows the widened rectangle, not the slot.
void SideViewPanel::finishFrame(const recti& rect) {
  if (guiVisible && uint32_t(getMilliSecs()) - lastGuiInteraction > kButtonsShownMs) {
    guiVisible = false;
    setGUIVisible(false);
  }
  setScreenViewport();
  drawer->setAutoResetTransformEnabled(true);
  drawer->reset2DTransforms();
  if (PanelManager* panels = panelManager()) panels->drawPanelSeperator(rect, SColor(0x80000000));
}

// --- Text

irr::core::dimension2du SideViewPanel::textSize(const std::wstring& text) const {
  // Without a skin or font the size is zero, and callers go on with an empty box.
  irr::gui::IGUISkin* skin = guiEnvironment ? guiEnvironment->getSkin() : nullptr;
  irr::gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
  return font ? font->getDimension(text.c_str()) : dimension2du(0, 0);
}

void SideViewPanel::drawText(const std::wstring& text, const recti& box, SColor colour,
                             const recti& clip) {
  irr::gui::IGUISkin* skin = guiEnvironment ? guiEnvironment->getSkin() : nullptr;
  irr::gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
  // The two true arguments centre the text across and down in the box. Box and clip are screen
  // pixels, so callers inside the panel's viewport switch to the screen's first.
  if (font) font->draw(text.c_str(), box, colour, true, true, &clip);
}
