/*
 * Draws ground features on the 2D map and tests taps on them. An element passes ever dearer
 * filters: its static bytes, the layer and zoom rules, its projected bounding box, and only then
 * its points. Both visibility paths end in layerAndZoomShow, apart from one kind settled directly
 * from the static bytes, so a changed rule has to keep the two in step. OnPreRender2D must run
 * before each pass, because drawnIndices otherwise suppresses elements drawn in the previous one.
 * The projected points live in member buffers that the next element overwrites.
 */
#include "GroundGeometryRenderer.h"

#include "Drawer2D.h"
#include "Geometry2D.h"
#include "GroundGeometryElement.h"
#include "InsidePolygon.h"
#include "Map2D.h"

#include <algorithm>
#include <climits>
#include <cmath>

using irr::core::vector2df;
using irr::video::SColor;

namespace {

// The numbers are fixed by the data: they come from the element or from the low bits of its static
// bytes, and they index featurePriority and kindColor. Values without a name here, such as 1 or 15
// to 17, are still valid kinds and are caught by the range tests below.
enum Kind {
  TAXIWAY_LIGHTED = 0,
  TAXIWAY_CLOSED = 2,
  CLOSED_APRON = 5,
  HELIPAD = 7,
  HANGAR = 8,
  HIGHWAY = 9,
  RAILWAY = 10,
  RIVER = 11,
  COASTLINE = 12,
  LAKE = 13,
  BORDER = 14,
  BORDER_COASTLINE = 18,
  RUNWAY = 19,
  NO_KIND = 20,
};

constexpr double kEarthRadius = 6371000.785;
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;
constexpr double kAreaUnit = 15258.0;  // m² of one unit of an area's additional data
constexpr double kAreaStep = 0.0434915877998397;
constexpr double kSmallBox = 200000.0;  // m²
constexpr double kMaxTapZoom = 0.0085;
constexpr size_t kMaxTapPoints = 2000;
constexpr irr::u32 kSelectedWater = 0xd2ff8000;
constexpr irr::u32 kSelected = 0xa0ff8000;
constexpr irr::u32 kSelectedOutline = 0x60ff8000;
constexpr irr::u32 kOutline = 0xff000000;
// An outline longer than this is thinned on the screen before it is drawn.
constexpr irr::u32 kMaxUnthinnedPoints = 4096;

// The tests in this group rely on the numeric order of the kinds, so a renumbered or inserted kind
// changes the groups without a compile error.
bool isAirportGround(int kind) { return (kind >= 0 && kind <= HANGAR) || kind == RUNWAY; }
bool isWaterGroup(int kind) { return kind >= RIVER && kind <= LAKE; }
bool isBorder(int kind) { return kind >= BORDER && kind <= BORDER_COASTLINE; }
bool isKnownKind(int kind) { return kind >= 0 && kind < GroundGeometryRenderer::kKindCount; }

// Rules 1 to 3 of the visibility: layer switch, zoom, and the water group's size.
// lineWithoutData: a line whose width is not given; small: the box is below 200000 m²;
// areaOk: the water group's size test on the additional data.
bool layerAndZoomShow(int kind, bool lineWithoutData, bool small, bool areaOk,
                      const GroundGeometryRenderer::View& view) {
  const DisplaySettings& o = view.options;
  bool layer = false;
  if (isAirportGround(kind)) {
    layer = o.taxiways;
  } else {
    switch (kind) {
      case HIGHWAY: layer = o.highways; break;
      case RAILWAY: layer = o.railways; break;
      case RIVER:
      case LAKE: layer = o.water; break;
      case COASTLINE: layer = o.coastlines; break;
      case 14: layer = o.countryborders; break;
      // Kinds 15 to 18 are borders that coincide with another feature, so either of the two layer
      // switches is enough to show them.
      case 15: layer = o.highways || o.countryborders; break;
      case 16: layer = o.railways || o.countryborders; break;
      case 17: layer = o.water || o.countryborders; break;
      case 18: layer = o.coastlines || o.countryborders; break;
      case NO_KIND: layer = true; break;
      default: return false;  // no such kind
    }
  }
  if (!layer) return false;

  const double v = view.degAreaOverScreenArea;
  // Every limit below has the form v > limit, which is false for NaN, so without this line a NaN
  // zoom would pass them all.
  if (!(v == v)) return false;  // a NaN zoom shows nothing
  // The water group skips this general limit: coastlines end at 12 and rivers and lakes at 27
  // instead. At a zoom of 11.5, for example, a country border is hidden while a coastline can
  // still show.
  if (!isWaterGroup(kind) && v > 11.0) return false;
  if ((isAirportGround(kind) || kind == NO_KIND) && v > 0.085) return false;
  if (kind == HIGHWAY && v > 4.21) return false;
  if (kind == RAILWAY && v > 0.44) return false;
  if (kind == COASTLINE && v > 12.0) return false;
  if (kind == RIVER && lineWithoutData && v > 0.085) return false;

  if (isWaterGroup(kind)) {
    if (v > 27.0) return false;
    // A small box only matters once the map is zoomed out beyond this value; closer in, small
    // lakes and rivers stay.
    if (small && v > 0.0875) return false;
    if (!areaOk) return false;
  }
  return true;
}

// Rounded half away from zero into an int, clamped to its range.
int roundToInt(double value) {
  const double r = std::round(value);
  // The range is tested before the cast because converting a double outside the range of int is
  // undefined in C++.
  if (r >= double(INT_MAX)) return INT_MAX;
  if (r <= double(INT_MIN)) return INT_MIN;
  return int(r);
}

// Whether [a, b] meets [0, limit] as the airspaces test it.
bool spanMeets(float a, float b, float limit) {
  // Expects a <= b. The third test catches a span that covers the whole frame: for -50 to 2000 and
  // a limit of 1000 neither end lies inside, yet the span meets the frame. A span of -50 to -10
  // fails all three.
  return (a >= 0 && a <= limit) || (b >= 0 && b <= limit) || (a <= 0 && b >= limit);
}

bool isFinite(const vector2df& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// A long outline loses its sub-pixel points, which add nothing on the screen; whatever it
// still holds is drawn.
void thinForDrawing(irr::core::array<vector2df>& points) {
  if (points.size() > kMaxUnthinnedPoints) thinOutline(points, 0.5f);
}

// Null stands for both a missing element and one of another type, so callers need one test. The
// type is checked before the cast because static_cast does no checking itself.
GroundGeometryElement* asGround(IChartElement* element) {
  return element && element->getType() == IChartElement::GROUNDGEOMETRY
             ? static_cast<GroundGeometryElement*>(element)
             : nullptr;
}

}  // namespace

// Indexed by kind. Both priority methods subtract the rank from a base, so a lower rank gives a
// higher priority.
const int GroundGeometryRenderer::featurePriority[kKindCount] = {
    9, 9, 11, 10, 10, 11, 8, 6, 8, 17, 18, 20, 19, 20, 12, 13, 14, 16, 15, 7, 30};

// Indexed by kind. calcColor reads the highway entry only for areas, and takes rivers, lakes and
// coastlines from elsewhere, so changing those entries does not alter how they are drawn.
const irr::u32 GroundGeometryRenderer::kindColor[kKindCount] = {
    0xff323232, 0xff323232, 0xff9b4b4b, 0xff191919, 0xff191919, 0xff9b4b4b, 0xffc8c8c8,
    0xffffffff, 0xffc8c8c8, 0xff593721, 0xffffffff, 0xff00326c, 0xdc808080, 0xff00326c,
    0xffff00ff, 0xffff00ff, 0xffff00ff, 0xffff00ff, 0xffff00ff, 0xff000000, 0xff000000};

// Each row is water, then highway. calcColor indexes the rows with the environment's 2D style, so
// a new style needs a row here.
const GroundGeometryRenderer::GgeStyle GroundGeometryRenderer::ggeStyle[3] = {
    {0xff00326c, 0xff593721},
    {0xffa1cfe6, 0xffff0000},
    {0x40a1cfe6, 0xffff0000},
};

GroundGeometryRenderer::View GroundGeometryRenderer::viewOf(const Map2D& map) {
  View view;
  view.degAreaOverScreenArea = map.currentDegAreaOverScreenArea();
  view.groundArea = map.viewAreaSquareMetres();
  // The pixel count is that of the whole screen, not of the map panel, so the screen-size limits
  // do not depend on how large the panel is.
  view.windowPixels = double(map.screenWidth()) * double(map.screenHeight());
  view.options = map.displaySettings;
  return view;
}

GroundGeometryRenderer::GroundGeometryRenderer(ICommonAppContext* context) : env(context) {
  irr::video::IVideoDriver* driver = env.getDriver();
  // The desktop GL driver draws the polygons untextured faster than with a white texture.
  if (driver && driver->getDriverType() != irr::video::EDT_OPENGL) {
    white = env.loadTexture("media/white.png");
  }
  helipad = env.loadTexture("media/helipad.png");
  rail = env.loadTexture("media/rail.png");
  // Room is set aside once; projectPoints empties the array with set_used(0), which keeps the
  // memory, so outlines up to this length cause no allocation while drawing.
  points.reallocate(32768);
  hitPoints.reserve(kMaxTapPoints + 1);
}

void GroundGeometryRenderer::render3D(IChartElement*, Map3D*, int) {}

bool GroundGeometryRenderer::isPotentiallyRenderable3D(int, Map3D*, char*) { return false; }

void GroundGeometryRenderer::OnPreRender2D() { drawnIndices.clear(); }

int GroundGeometryRenderer::getPriority(IChartElement* element) {
  GroundGeometryElement* ground = asGround(element);
  if (!ground) return 0;
  const int kind = ground->kind;
  // A helipad with rank 6 gets 294, a runway with rank 7 gets 293 and a feature of kind 20 gets
  // 270.
  if (isKnownKind(kind)) return 300 - featurePriority[kind];
  // The subtraction is done in double since an extreme kind could overflow an int; roundToInt
  // clamps the result.
  return roundToInt(300.0 - double(kind));
}

int GroundGeometryRenderer::getSelectPriority(IChartElement* element) {
  GroundGeometryElement* ground = asGround(element);
  if (!ground) return 0;
  const int kind = ground->kind;
  if (!isKnownKind(kind)) return roundToInt(398.0 - double(kind));
  // Borders share the high base with the airport ground: a helipad gets 102054 and a border of
  // kind 14 gets 102046, while a river ends at 378 from the low base.
  if (kind <= HANGAR || isBorder(kind) || kind == RUNWAY) return 102060 - featurePriority[kind];
  return 398 - featurePriority[kind];
}

SColor GroundGeometryRenderer::calcColor(bool terrainOn, GroundGeometryElement* element,
                                         bool selected) const {
  if (!element) return SColor(kOutline);
  const int kind = element->kind;
  // Selection is decided before the kind and the style, so it overrides both; only the water group
  // has its own, more opaque tint.
  if (selected) return SColor(isWaterGroup(kind) ? kSelectedWater : kSelected);
  const GgeStyle& style = ggeStyle[env.getStyle2D()];
  switch (kind) {
    case HIGHWAY:
      return SColor(element->geometryType == GroundGeometryElement::AREA ? kindColor[HIGHWAY]
                                                                         : style.highway);
    case RIVER:
    case LAKE: return SColor(style.water);
    case COASTLINE: return SColor(terrainOn ? 0xdc000000 : 0xdc808080);
    default: return SColor(isKnownKind(kind) ? kindColor[kind] : kindColor[NO_KIND]);
  }
}

irr::video::ITexture* GroundGeometryRenderer::calcTex(GroundGeometryElement* element, bool plain,
                                                      bool selected) const {
  // The result may be null, since white is not loaded on the desktop GL driver; callers then draw
  // untextured.
  if (plain || selected || !element) return white;
  if (element->kind == HELIPAD) return helipad;
  if (element->kind == RAILWAY || isBorder(element->kind)) return rail;
  return white;
}

double GroundGeometryRenderer::getFallbackWidth(const GroundGeometryElement* element) {
  if (element && element->kind == RAILWAY) return 1.0;
  if (element && element->kind == HIGHWAY) return 12.0;
  return 20.0;
}

bool GroundGeometryRenderer::isVisible(const GroundGeometryElement& element, const View& view,
                                       bool checkScreen, double screenArea) {
  const int kind = element.kind;
  const bool area = element.geometryType == GroundGeometryElement::AREA;
  const uint16_t data = element.widthOrArea();
  const bool small = element.boundingBoxArea < kSmallBox;
  // Zero means no data and passes. With 1e10 m² of visible ground the limit is 1e6 m²: a lake with
  // data 65 (991770 m²) is hidden, one with 66 (1007028 m²) is shown.
  const bool areaOk = data == 0 || double(data) * kAreaUnit >= 0.0001 * view.groundArea;
  if (!layerAndZoomShow(kind, !area && data == 0, small, areaOk, view)) return false;
  if (!checkScreen) return true;
  // NaN box sizes fail every test below.
  if (isWaterGroup(kind) && !(screenArea >= 0.0001 * view.windowPixels)) return false;
  // On a 1920 by 1080 screen the water group needs about 207 square pixels, and other areas about
  // 8.3. Lines outside the water group have no such limit.
  if (area && !(screenArea >= 0.000004 * view.windowPixels)) return false;
  return true;
}

bool GroundGeometryRenderer::isVisibleFromStaticBytes(const unsigned char* staticBytes,
                                                      const View& view) {
  if (!staticBytes) return false;
  // The low five bits hold the kind and the upper three are flags. For example 0x6B is kind 11, a
  // river, as a line without width data whose box is not small.
  const int kind = staticBytes[2] & 0x1F;
  const bool noData = (staticBytes[2] & 0x20) != 0;
  const bool line = (staticBytes[2] & 0x40) != 0;
  const bool small = (staticBytes[2] & 0x80) != 0;
  if (kind == BORDER_COASTLINE) {
    const bool layer = view.options.coastlines || view.options.countryborders;
    return layer && view.degAreaOverScreenArea <= 11.0;
  }
  // The area code is rounded to half a step: widen by it so that nothing the loaded element
  // would show is rejected here.
  const unsigned char code = staticBytes[1];
  // The widening is about 2.2 percent. Code 0 passes, just as missing data does in isVisible.
  const bool areaOk =
      code == 0 || ggeByteToArea(code) * std::exp(0.5 * kAreaStep) >= 0.0001 * view.groundArea;
  return layerAndZoomShow(kind, line && noData, small, areaOk, view);
}

bool GroundGeometryRenderer::isVisible2D(GroundGeometryElement* element, Map2D* map,
                                         double screenArea) const {
  if (!element || !map) return false;
  return isVisible(*element, viewOf(*map), true, screenArea);
}

bool GroundGeometryRenderer::isPotentiallyRenderable(int, Map2D* map, char* staticBytes) {
  if (!map || !staticBytes) return false;
  return isVisibleFromStaticBytes(reinterpret_cast<const unsigned char*>(staticBytes),
                                  viewOf(*map));
}

int GroundGeometryRenderer::lineThickness(const GroundGeometryElement& element,
                                          double pixelsPerMetre, int panelHeight) {
  if (!std::isfinite(pixelsPerMetre) || pixelsPerMetre <= 0.0) return 0;
  const int kind = element.kind;
  const uint16_t data = element.widthOrArea();
  const double borderFactor = isBorder(kind) ? 0.006 : 0.003;
  double metres;
  double factor;
  if (data != 0) {
    // Integer division drops the rest: 125 gives 12 metres, and values below 10 give 0, leaving
    // the width to the minimum below.
    metres = double(data / 10);  // decimetres, whole metres
    factor = borderFactor;
  } else {
    metres = getFallbackWidth(&element);
    factor = (kind == RAILWAY || kind == HIGHWAY) ? 0.003 : borderFactor;
  }
  const double width = pixelsPerMetre * metres;
  const double minimum = double(panelHeight) * factor;
  // On a panel 1000 pixels high the minimum is 3, so a highway of 12 metres at 0.1 pixels per
  // metre is drawn 3 pixels wide instead of 1.2. On one 600 pixels high the minimum of 1.8 is
  // ignored and the floor of 2 pixels applies.
  if (minimum > 2.0) return roundToInt(std::max(width, minimum));
  return width > 2.0 ? roundToInt(width) : 2;
}

bool GroundGeometryRenderer::projectPoints(const GroundGeometryElement& element, Map2D* map,
                                           bool rtt) {
  points.set_used(0);
  for (const ChartPosition& p : element.points) {
    const vector2df s = map->calcScreenCoordinatesf32(p, rtt);
    // On failure the array holds only the points converted so far, so the caller must not draw it.
    if (!isFinite(s)) return false;
    points.push_back(s);
  }
  return true;
}

void GroundGeometryRenderer::render2D(IChartElement* element, Map2D* map, int index, bool rtt,
                                      bool selected) {
  GroundGeometryElement* ground = asGround(element);
  Drawer2D* drawer = env.getDrawer();
  if (!ground || !map || !drawer) return;
  const int kind = ground->kind;
  // Cheap rules first, before any point is converted.
  const View view = viewOf(*map);
  if (!isVisible(*ground, view, false, 0.0)) return;

  const vector2df nw = map->calcScreenCoordinatesf32(ground->northWest, rtt);
  const vector2df se = map->calcScreenCoordinatesf32(ground->southEast, rtt);
  if (!isFinite(nw) || !isFinite(se)) return;
  const double screenArea = double(se.X - nw.X) * double(se.Y - nw.Y);
  if (!isVisible(*ground, view, true, screenArea)) return;
  const float frameW = float(rtt ? map->rttSize() : map->panelWidth());
  const float frameH = float(rtt ? map->rttSize() : map->panelHeight());
  if (!spanMeets(nw.X, se.X, frameW) || !spanMeets(nw.Y, se.Y, frameH)) return;

  // Recorded only after the visibility and frame tests. A selected element neither consults nor
  // enters the set, so its highlight is drawn even when the plain element was drawn earlier in the
  // pass.
  if (!selected && !drawnIndices.insert(index).second) return;
  if (!projectPoints(*ground, map, rtt) || points.empty()) return;
  thinForDrawing(points);

  // The default is shared drawer state, saved here and put back at the end. A return added in
  // between would leave this element's value on whatever is drawn next.
  const irr::f32 antiAlias = drawer->getDefaultPolygonAAValue();
  drawer->setDefaultPolygonAAValue((kind >= 0 && kind <= CLOSED_APRON) || kind == RUNWAY ? 0.25f
                                                                                          : 0.33f);
  const bool area = ground->geometryType == GroundGeometryElement::AREA;
  irr::video::ITexture* texture = calcTex(ground, false, selected);
  const SColor colour = calcColor(view.options.terrainEnable, ground, selected);
  // Coastlines and borders are stroked as lines even when their geometry is an area.
  if (area && kind != COASTLINE && !isBorder(kind)) {
    drawer->drawFilledPolygon(points, colour, nw, se, texture, 1.0f);
    if (!(kind >= TAXIWAY_LIGHTED && kind <= TAXIWAY_CLOSED) && !isWaterGroup(kind)) {
      drawer->drawPolygon(points, SColor(selected ? kSelectedOutline : kOutline), 3.0f, 0.01f,
                          white, true, 0.5f, true);
    }
  } else {
    const double latSpan = (map->viewNWLatitude() - map->viewSELatitude()) * kDegreesToRadians;
    // One degree of latitude is about 111195 m, so a panel 1000 pixels high spanning one degree
    // gives about 0.009 pixels per metre. A zero or reversed span gives an infinite or negative
    // scale, for which lineThickness returns 0.
    const double pixelsPerMetre = double(map->panelHeight()) / (latSpan * kEarthRadius);
    const int thickness = lineThickness(*ground, pixelsPerMetre, map->panelHeight());
    if (thickness > 0) {
      drawer->drawPolygon(points, colour, irr::f32(thickness), 0.05f, texture, area, 0.5f, true);
    }
  }
  drawer->setDefaultPolygonAAValue(antiAlias);
}

bool GroundGeometryRenderer::isMouseOver2D(Map2D* map, IChartElement* element, int,
                                           const irr::core::vector2d<irr::s32>& mouse) {
  GroundGeometryElement* ground = asGround(element);
  if (!ground || !map) return false;
  // Written as a negated <= so that a NaN zoom rejects the tap as well.
  if (!(map->currentDegAreaOverScreenArea() <= kMaxTapZoom)) return false;
  if (ground->points.empty() || ground->points.size() > kMaxTapPoints) return false;
  irr::core::vector2d<irr::s32> at;
  if (!map->tapInPanel(mouse, at)) return false;
  const vector2df nw = map->calcScreenCoordinatesf32(ground->northWest, false);
  const vector2df se = map->calcScreenCoordinatesf32(ground->southEast, false);
  if (!isFinite(nw) || !isFinite(se)) return false;
  const double screenArea = double(se.X - nw.X) * double(se.Y - nw.Y);
  // The same rules as for drawing, so a feature hidden by its layer, zoom or size cannot be
  // tapped.
  if (!isVisible2D(ground, map, screenArea)) return false;

  hitPoints.clear();
  for (const ChartPosition& p : ground->points) {
    const vector2df s = map->calcScreenCoordinatesf32(p, false);
    if (!isFinite(s)) return false;
    hitPoints.push_back(s);
  }
  if (ground->geometryType != GroundGeometryElement::AREA) {
    // Starts at the second point, as each step tests the segment back to the previous one; a line
    // with a single point is never hit.
    for (size_t i = 1; i < hitPoints.size(); ++i) {
      const irr::core::line2df segment(std::round(hitPoints[i - 1].X),
                                       std::round(hitPoints[i - 1].Y),
                                       std::round(hitPoints[i].X), std::round(hitPoints[i].Y));
      if (map->isMouseOverLine(segment, at)) return true;
    }
    return false;
  }
  const vector2df tap(irr::f32(at.X), irr::f32(at.Y));
  // The box test is cheap and spares the polygon test for taps that are clearly outside.
  if (tap.X < nw.X || tap.X > se.X || tap.Y < nw.Y || tap.Y > se.Y) return false;
  return isInsidePolygon(hitPoints, tap, nw, se, 3);
}
