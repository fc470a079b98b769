/*
 * Decides whether an airport shows on the 2D map and draws it there, either as the current style's
 * symbol or as its runways to scale. Cheap checks on static bytes come first, then
 * shallDrawAirport repeats the decision on the element for drawing, text and mouse hits. render2D
 * draws the graphics and queues labels and weather on the map, and render2DText adds the
 * identifier of an unselected airport shown as a diagram. Sketch, 3D view and list texts go to
 * helpers once the element proves to be an airport.
 */
#include "AirportRenderer.h"

#include "AirportDarkStyle.h"
#include "AirportElement.h"
#include "AirportLightICAOStyle.h"
#include "AirportListTexts.h"
#include "AirportRunways3D.h"
#include "AirportSketch.h"
#include "AirportSketchDrawer.h"
#include "Drawer2D.h"
#include "Map2D.h"
#include "Map3D.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "RunwayGeometry.h"
#include "StringUtils.h"
#include "UnitConverter.h"

#include <cmath>

using irr::core::vector2d;
using irr::core::vector2df;
using irr::video::SColor;

const SColor AirportRenderer::kCenterLineColor(0xff00ff00);

namespace {

// The order must follow the Texture enum. The static_assert in the constructor checks the number
// of files, not their order.
const char* const kSymbolFiles[] = {"media/hardSurface.png", "media/softSurface.png",
                              "media/hardSurfaceTowered.png", "media/softSurfaceTowered.png",
                              "media/line.png", "media/selected.png", "media/finalLine.png"};

const SColor kAirportWhite(0xffffffff);
const SColor kLitRunway(0xffffff00);

// Static byte 1 of an airport.
enum StaticFlag : unsigned char {
  // These bits allow a decision from the index and static bytes alone, without an AirportElement.
  S_CLOSED = 0x01, S_HELIPORT = 0x02, S_PRIVATE = 0x04, S_GLIDER = 0x08, S_TOWERED = 0x10,
  S_NO_RUNWAYS = 0x40
};

// Rejects NaN, infinities and coordinates so far off that drawing is pointless. The limit of 1e8
// also fits a 32-bit int, so a value that passes can be converted to one.
bool usable(const vector2df& p) {
  return std::isfinite(p.X) && std::isfinite(p.Y) && std::fabs(p.X) < 1e8f &&
         std::fabs(p.Y) < 1e8f;
}

bool isHardRunway(const Runway& r) {
  return r.surface == Runway::SOLID || r.surface == Runway::CRACKED;
}

SColor surfaceColour(int surface) {
  switch (surface) {
    case Runway::WATER: return SColor(0xff0000ff);
    case Runway::GRASS: return SColor(0xff008000);
    case Runway::SOLID:
    case Runway::CRACKED: return SColor(0xff000000);
    default: return SColor(0xff784600);
  }
}

bool isRaster(const Map2D* map) {
  return map->bgType() != IArea::NONE;
}

}  // namespace

AirportRenderer::AirportRenderer(ICommonAppContext* context) : env(context) {
  static_assert(sizeof(kSymbolFiles) / sizeof(kSymbolFiles[0]) == TEXTURE_COUNT, "one file per texture");
  for (int i = 0; i < TEXTURE_COUNT; ++i) textures[i] = env.loadTexture(kSymbolFiles[i]);
  const irr::core::dimension2du screen = env.getScreenSize();
  // The geometric mean of the screen's sides, so that line widths follow the screen size: 1600 by
  // 900 gives 1200. It is read once and kept for the renderer's lifetime.
  sizeScale = std::sqrt(double(screen.Width) * double(screen.Height));
  // Two points are enough for a centre line; drawCentreLines overwrites both before each draw
  // instead of building a new array.
  centreLine.set_used(2);
  // The slots are indexed by the value of getStyle2D, so each style needs an entry here before the
  // first render2D.
  styles[DARK] = std::make_unique<AirportDarkStyle>(context);
  styles[LIGHT_ICAO] = std::make_unique<AirportLightICAOStyle>(context);
  styles[LIGHT_ICAO_TILES] = std::make_unique<AirportLightICAOStyle>(context);
  sketchDrawer = std::make_unique<AirportSketchDrawer>(context);
  runways3D = std::make_unique<AirportRunways3D>(context);
}

// Defined here, where the sketch drawer and the 3D runways are complete types; the header only
// declares them, and unique_ptr needs the full type to delete its object.
AirportRenderer::~AirportRenderer() = default;

// The type check makes the static cast valid. Callers treat the null result as "not an airport"
// and do nothing, answer no or fall back to the base class.
AirportElement* AirportRenderer::airportOf(IChartElement* element) const {
  return element && element->getType() == IChartElement::AIRPORT
             ? static_cast<AirportElement*>(element)
             : nullptr;
}

// ---- Texts, sketch and 3D: drawn by their own classes

void AirportRenderer::renderSketch(IChartElement* element, irr::core::rect<irr::s32> rect) {
  if (AirportElement* airport = airportOf(element)) sketchDrawer->render(airport, rect);
}

void AirportRenderer::render3D(IChartElement* element, Map3D* map3D, int index) {
  if (AirportElement* airport = airportOf(element)) runways3D->render(airport, map3D, index);
}

std::string AirportRenderer::getSelectionListLabel(IChartElement* element,
                                                   units::UnitConverter* units) {
  AirportElement* airport = airportOf(element);
  return airport ? airportSelectionListLabel(airport)
                 : IChartElementRenderer::getSelectionListLabel(element, units);
}

std::vector<std::string> AirportRenderer::getSelectionListDetails(IChartElement* element,
                                                                  units::UnitConverter*,
                                                                  bool detailed) {
  AirportElement* airport = airportOf(element);
  return airport ? airportSelectionListDetails(airport, detailed) : std::vector<std::string>();
}

void AirportRenderer::getTitles(std::wstring& title, std::wstring& subtitle,
                                IChartElement* element, units::UnitConverter* units) {
  if (AirportElement* airport = airportOf(element))
    airportTitles(title, subtitle, airport);
  else
    IChartElementRenderer::getTitles(title, subtitle, element, units);
}

// ---- Priorities and visibility

int AirportRenderer::getPriority(IChartElement*) {
  return kPriority;
}

int AirportRenderer::getSelectPriority(IChartElement* element) {
  const AirportElement* airport = airportOf(element);
  return airport && airport->towered ? kSelectPriorityTowered : kSelectPriority;
}

// The zoom limit comes first and binds even a target: above the ratio of 55 an airport without a
// tower is hidden in any case. Below it, a target passes every option.
bool AirportRenderer::shallDrawAirport(bool target, Map2D* map, AirportElement* airport, int) {
  if (!map || !airport) return false;
  const DisplaySettings& o = map->displaySettings;
  if (map->currentDegAreaOverScreenArea() > kTowerOnlyRatio && !airport->towered) return false;
  const bool padOnly = airport->heliport && airport->runways.empty();
  if (padOnly && !o.heliports) return target;
  // A target shows whatever the options say.
  if (!target) {
    if (airport->isPrivate && !o.privateAirports) return false;
    if (airport->glider && !airport->towered && !o.glider) return false;
    if (airport->closed && !o.closed) return false;
  }
  // With heliports switched off, a single runway of 150 feet still counts as a pad and hides the
  // heliport, while one of 151 feet shows it. Two or more runways always pass this test.
  if (airport->heliport && airport->runways.size() == 1)
    return target || o.heliports || airport->runways[0].length > kPadLengthFeet;
  return true;
}

// Follows shallDrawAirport from the static byte, so a change to one rule needs the same change in
// the other. Runway lengths are not in these bits, so a heliport with a short single runway passes
// here and is turned away later by shallDrawAirport.
bool AirportRenderer::isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) {
  if (!map || !staticBytes) return false;
  const unsigned char b = static_cast<unsigned char>(staticBytes[1]);
  const DisplaySettings& o = map->displaySettings;
  if (map->currentDegAreaOverScreenArea() > kTowerOnlyRatio && !(b & S_TOWERED)) return false;
  const bool target = env.isProcedureTarget(index);
  if ((b & S_HELIPORT) && (b & S_NO_RUNWAYS) && !o.heliports) return target;
  if (target) return true;
  if ((b & S_PRIVATE) && !o.privateAirports) return false;
  if ((b & S_GLIDER) && !(b & S_TOWERED) && !o.glider) return false;
  if ((b & S_CLOSED) && !o.closed) return false;
  return true;
}

bool AirportRenderer::isPotentiallyRenderable3D(int index, Map3D* map3D, char* staticBytes) {
  if (!map3D || !staticBytes) return false;
  // The same rule as the runways' own, from the static bytes.
  const AirportFlags flags = airportFlagsFromStaticByte(static_cast<unsigned char>(staticBytes[1]));
  return isAirportShownIn3D(flags, map3D->getLayers(), env.isProcedureTarget(index));
}

// ---- The 2D map

int AirportRenderer::iconSize(const Map2D* map) {
  // A symbol size of 40 gives 44 pixels, or 22 once the ratio exceeds 15. The fraction is cut off,
  // not rounded.
  return int(map->symbolSize() * (map->currentDegAreaOverScreenArea() > 15.0 ? 0.55 : 1.1));
}

double AirportRenderer::designatorLabelDirection(int runwayIndex, double courseFromEnd) {
  // For a course of 90, runways 0, 1 and 2 get 265, 275 and 285 degrees, around the reversed
  // course of 270. Runway 3 starts again at 265.
  return 180.0 + courseFromEnd - 5.0 + 10.0 * (runwayIndex % 3);
}

double AirportRenderer::centreLineMetres(const units::UnitConverter* units) {
  return units && units->getDefaultUnit(units::DISTANCE) == units::NAUTICAL_MILE ? 18520.0
                                                                                  : 10000.0;
}

// Uses the same visibility rule as the drawing, so a hidden airport cannot be hit.
bool AirportRenderer::isMouseOver2D(Map2D* map, IChartElement* element, int index,
                                    const vector2d<irr::s32>& mouse) {
  AirportElement* airport = airportOf(element);
  if (!map || !airport) return false;
  if (!shallDrawAirport(env.isProcedureTarget(index), map, airport, index)) return false;
  vector2d<irr::s32> at;
  if (!map->tapInPanel(mouse, at)) return false;
  const vector2d<irr::s32> c = map->calcScreenCoordinates(airport->position, false);
  // Half the side of the hit square, which is somewhat larger than the icon: a symbol size of 40
  // gives 26 pixels each way around the centre, against 22 for the icon drawn. The factor changes
  // at the same ratio of 15 as in iconSize.
  const double h =
      (map->currentDegAreaOverScreenArea() > 15.0 ? 0.65 : 1.3) * map->symbolSize() * 0.5;
  return c.X - h <= at.X && at.X <= c.X + h && c.Y - h <= at.Y && at.Y <= c.Y + h;
}

// An airport without a sketch stays a symbol at any zoom. Otherwise the sketch's east point must
// lie more than one and a half icons from the airport, over 66 pixels for an icon of 44, so that
// the runways are not hidden under it.
bool AirportRenderer::isDiagramMode(const AirportElement* airport, Map2D* map, bool rtt,
                                    int size) const {
  const AirportSketch* sketch = airport->getSketch();
  // Written as a negated "less than" so that a NaN ratio also counts as not zoomed in.
  if (!sketch || !(map->currentDegAreaOverScreenArea() < 0.1)) return false;
  const vector2df p = map->calcScreenCoordinatesf32(airport->position, rtt);
  const vector2df east = map->calcScreenCoordinatesf32(sketch->getEastPoint(), rtt);
  if (!usable(p) || !usable(east)) return false;
  return double(p.getDistanceFrom(east)) > 1.5 * size;
}

void AirportRenderer::queueWeather(AirportElement* airport, Map2D* map, int index, int size) {
  // Each link of this chain may be null, in which case the airport is drawn without weather.
  PanelServices* services = env.getPanelServices();
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  IWeatherSymbols* weather = panels ? panels->getWeatherRenderer() : nullptr;
  if (!weather || !weather->hasRenderableWeather(index)) return;
  // The weather renderer draws the symbol itself as the map's label callback.
  if (auto* callback = dynamic_cast<Map2D::IRGDCallback*>(weather))
    map->addRGDCallback(callback, index, airport->position, 270.0, size, size,
                        irr::core::dimension2du(irr::u32(size), irr::u32(size)));
}

void AirportRenderer::queueDesignators(Map2D* map, const Runway& runway, int runwayIndex,
                                       const ChartPosition& end0, const ChartPosition& end1,
                                       bool force, const IStyle* style, bool raster) {
  // Each end's label turns away from the runway: the course flown from that end, reversed.
  double courseFrom0 = 0.0, courseFrom1 = 0.0;
  selectRunwayDirection(runway, true, courseFrom0);
  selectRunwayDirection(runway, false, courseFrom1);
  const SColor colour = style->getRunwayLabelColor(raster);
  const SColor* box = style->getRunwayLabelBgColor(raster);
  // An end without a name is labelled from the runway's direction, the second end from the
  // opposite one: 90 for the first means 270 for the second.
  const std::string name0 =
      runway.name[0].empty() ? dir2Label(float(runway.direction)) : runway.name[0];
  const std::string name1 =
      runway.name[1].empty() ? dir2Label(float(runway.direction + 180)) : runway.name[1];
  map->addRGDText(convertUtf8ToWString(name0), end0,
                  designatorLabelDirection(runwayIndex, courseFrom0), colour, 0.0, 0.0, box, force,
                  1.f, true, false, 1.f);
  map->addRGDText(convertUtf8ToWString(name1), end1,
                  designatorLabelDirection(runwayIndex, courseFrom1), colour, 0.0, 0.0, box, force,
                  1.f, true, false, 1.f);
}

void AirportRenderer::drawCentreLines(AirportElement* airport, Map2D* map, bool rtt,
                                      bool firstDraw, const IStyle* style, bool raster) {
  Drawer2D* drawer = map->getDrawer();
  if (!drawer || !(sizeScale > 0.0)) return;
  // Metres turned into pixels: 18520 m at 20 m per pixel makes 926 pixels. The caller has already
  // ensured that metresPerPixel is above 1e-8, which this division relies on.
  const double length = centreLineMetres(env.getUnitConverter()) / map->view.metresPerPixel;
  drawer->setColor(kCenterLineColor);
  // On a screen with a scale of 1200 this is 6 pixels.
  const float thickness = float(0.005 * sizeScale);
  const float texPerPixel = float(40.0 / sizeScale);
  for (size_t i = 0; i < airport->runways.size(); ++i) {
    const Runway& runway = airport->runways[i];
    ChartPosition end0, end1;
    selectAndCorrectThresholdPositions(*airport, runway, end0, end1);
    const vector2df t0 = map->calcScreenCoordinatesf32(end0, rtt);
    const vector2df t1 = map->calcScreenCoordinatesf32(end1, rtt);
    if (!usable(t0) || !usable(t1)) continue;
    // Coinciding thresholds leave the direction at zero, so both lines shrink to a point on the
    // threshold.
    vector2df u = t1 - t0;
    if (u.getLengthSQ() > 0.f) u.normalize();
    // One line runs back from the first threshold and the other onward from the second, leaving
    // the runway between them free.
    const vector2df e0 = t0 - u * float(length);
    const vector2df e1 = t1 + u * float(length);
    if (!usable(e0) || !usable(e1)) continue;
    centreLine[0] = t0;
    centreLine[1] = e0;
    drawer->drawPolygon(centreLine, kCenterLineColor, thickness, texPerPixel,
                        textures[FINAL_LINE], false, 0.5f, true);
    centreLine[0] = t1;
    centreLine[1] = e1;
    drawer->drawPolygon(centreLine, kCenterLineColor, thickness, texPerPixel,
                        textures[FINAL_LINE], false, 0.5f, true);
    // The designators sit at the far ends of the lines. The map anchors labels by chart position,
    // so the screen points are converted back; they are queued with force set, unlike those of the
    // diagram.
    if (firstDraw)
      queueDesignators(map, runway, int(i), map->view.calcChartPositionFromScreenCoordinates(e0, rtt),
                       map->view.calcChartPositionFromScreenCoordinates(e1, rtt), true, style,
                       raster);
  }
  drawer->setColor(kAirportWhite);
}

void AirportRenderer::drawIdentifier(AirportElement* airport, Map2D* map,
                                     const vector2d<int>& p, bool rtt, bool towered) {
  if (airport->ident.empty()) return;
  // The box tells towered from other airports by colour, except over a raster chart, where both
  // get the same grey.
  const SColor box = !isRaster(map) ? SColor(towered ? 0xff0f4888 : 0xff882858)
                                    : SColor(0xff404040);
  map->drawText(airport->ident, p.X, p.Y, kAirportWhite, rtt, vector2df(0.5f, 0.5f), &box);
}

void AirportRenderer::drawDiagram(AirportElement* airport, Map2D* map, const vector2d<int>& p,
                                  int size, bool rtt, bool selected, bool firstDraw, bool hard,
                                  bool towered, const IStyle* style, bool raster) {
  Drawer2D* drawer = map->getDrawer();
  if (!drawer) return;
  irr::video::ITexture* icon =
      textures[towered ? (hard ? HARD_TOWERED : SOFT_TOWERED) : (hard ? HARD : SOFT)];
  const vector2df centre(0.5f, 0.5f);
  if (selected) {
    const int ring = int(2.5 * size);
    drawer->draw(textures[SELECTED], p, vector2d<int>(ring, ring), 0.f, centre);
  }
  // Clamping keeps the icon's edges from picking up texels of the opposite side. Repeat is put
  // back for the draws that follow.
  drawer->setTextureWrap(irr::video::ETC_CLAMP_TO_EDGE, irr::video::ETC_CLAMP_TO_EDGE);
  drawer->draw(icon, p, vector2d<int>(size, size), 0.f, centre);
  drawer->setTextureWrap(irr::video::ETC_REPEAT, irr::video::ETC_REPEAT);
  // A selected airport gets its identifier at once and no runways, because render2DText skips
  // selected elements.
  if (selected) {
    drawIdentifier(airport, map, p, rtt, towered);
    return;
  }
  // The screen line of each runway between its thresholds; unusable ends draw nothing.
  std::vector<irr::core::line2df> lines(airport->runways.size());
  // The thresholds are kept because they later anchor the designators.
  std::vector<std::pair<ChartPosition, ChartPosition>> ends(airport->runways.size());
  for (size_t i = 0; i < airport->runways.size(); ++i) {
    selectAndCorrectThresholdPositions(*airport, airport->runways[i], ends[i].first,
                                       ends[i].second);
    lines[i] = irr::core::line2df(map->calcScreenCoordinatesf32(ends[i].first, rtt),
                                  map->calcScreenCoordinatesf32(ends[i].second, rtt));
  }
  const int symbol = map->symbolSize();
  // The yellow lines of all lit runways come before any surface, so that where runways cross no
  // border runs over another surface. At a symbol size of 30 the values are 10 for yellow and 6
  // for the surface, which leaves a yellow rim on both sides.
  for (size_t i = 0; i < lines.size(); ++i)
    if (airport->runways[i].lights)
      map->drawLine(lines[i], textures[LINE], kLitRunway, 0.5f, rtt, symbol / 3, false);
  for (size_t i = 0; i < lines.size(); ++i) {
    const Runway& runway = airport->runways[i];
    if (!usable(lines[i].start) || !usable(lines[i].end)) continue;
    map->drawLine(lines[i], textures[LINE], surfaceColour(runway.surface), 0.5f, rtt, symbol / 5,
                  false);
    if (firstDraw)
      queueDesignators(map, runway, int(i), ends[i].first, ends[i].second, false, style, raster);
  }
  drawer->setColor(kAirportWhite);
}

void AirportRenderer::render2D(IChartElement* element, Map2D* map, int index, bool rtt,
                               bool selected) {
  AirportElement* airport = airportOf(element);
  if (!map || !airport) return;
  const bool target = env.isProcedureTarget(index);
  if (!shallDrawAirport(target, map, airport, index)) return;
  // An airport may be drawn repeatedly; labels and weather are queued only when the lock reports
  // no earlier draw, so they do not pile up. Hidden airports return before they reach the lock.
  const bool firstDraw = !map->handleOneTimeRenderLock(index, selected);
  const int s = iconSize(map);
  if (firstDraw) queueWeather(airport, map, index, s);

  // The float position is checked before the integer one is used, since converting NaN or a value
  // beyond the int range has no defined result.
  const vector2df pf = map->calcScreenCoordinatesf32(airport->position, rtt);
  if (!usable(pf)) return;
  const vector2d<int> p = map->calcScreenCoordinates(airport->position, rtt);
  bool hard = false, water = false;
  // One matching runway is enough, so an airport with a hard and a water runway sets both flags.
  for (const Runway& r : airport->runways) {
    hard = hard || isHardRunway(r);
    water = water || r.surface == Runway::WATER;
  }
  const bool towered = airport->towered;
  IStyle* style = styles[env.getStyle2D()].get();
  const bool raster = isRaster(map);

  // Drawn before the symbol or diagram, which therefore lies on top. The test of metresPerPixel
  // protects the division in drawCentreLines.
  if (!selected && target && map->view.metresPerPixel > 1e-8 &&
      map->currentDegAreaOverScreenArea() < 2.5)
    drawCentreLines(airport, map, rtt, firstDraw, style, raster);

  if (isDiagramMode(airport, map, rtt, s)) {
    drawDiagram(airport, map, p, s, rtt, selected, firstDraw, hard, towered, style, raster);
    return;
  }
  style->render2DIcon(map, airport, selected, water, hard, towered,
                      irr::core::dimension2d<int>(s, s), firstDraw, p);
}

// Repeats the tests of render2D with the same icon size, so that the identifier appears just where
// a diagram was chosen. In symbol mode the style is told to add the label itself.
void AirportRenderer::render2DText(IChartElement* element, Map2D* map, int index, bool rtt,
                                   bool selected) {
  AirportElement* airport = airportOf(element);
  if (selected || !map || !airport) return;
  if (!shallDrawAirport(env.isProcedureTarget(index), map, airport, index)) return;
  if (!isDiagramMode(airport, map, rtt, iconSize(map))) return;
  drawIdentifier(airport, map, map->calcScreenCoordinates(airport->position, rtt), rtt,
                 airport->towered);
}
