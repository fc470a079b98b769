/*
 * Draws airway segments as textured lines on the 2D map, tests taps against them and draws a small
 * oriented sketch of one. Drawing and tapping share one visibility rule, so a segment hidden by
 * zoom or display settings can't be tapped either; a cheaper pre-check applies the same rule to
 * packed bytes, without the element. Elements arrive as the general chart type and are narrowed
 * first, and those that are not airways are skipped or left to the base class. Colour comes from
 * the airway's name, line width from the screen width.
 */
#include "AirwayRenderer.h"

#include "AirwayElement.h"
#include "Drawer2D.h"
#include "Geodesy.h"
#include "Map2D.h"
#include "MathUtils.h"
#include "StringUtils.h"

#include <algorithm>
#include <cmath>

namespace {
const irr::video::SColor kWhite(0xffffffff);
const irr::video::SColor kBlue(0xff3c96e1);
const irr::video::SColor kSand(0xffcdaa78);
const irr::video::SColor kGrey(0xff606060);
constexpr double kRatioLimit = 30.0;
constexpr double kLineWidthPerScreenWidth = 0.00442715;
constexpr double kDegreesPerRadian = 57.29577951308232;

irr::core::line2df lineOnMap(Map2D* map, const AirwayElement& airway, bool rtt) {
  return irr::core::line2df(map->calcScreenCoordinatesf32(airway.start, rtt),
                            map->calcScreenCoordinatesf32(airway.end, rtt));
}
}  // namespace

// Members are initialised in declaration order, so env must be declared before the textures and
// the screen size that are obtained through it.
AirwayRenderer::AirwayRenderer(ICommonAppContext* context)
    : env(context),
      glowTexture(env.loadTexture("media/glow.png")),
      airwayTexture(env.loadTexture("media/airway.png")),
      oneDirectionTexture(env.loadTexture("media/onedir.png")),
      screenSize(env.getScreenSize()) {}

// Gives null for a null element, another element type or a failed cast, so callers need just one
// check before using the result.
const AirwayElement* AirwayRenderer::airwayOf(IChartElement* element) {
  return element && element->getType() == IChartElement::AIRWAY_SEGMENT
             ? dynamic_cast<const AirwayElement*>(element)
             : nullptr;
}

bool AirwayRenderer::isRenderable(double degAreaOverScreenArea, const DisplaySettings& display,
                                  bool low, bool high) {
  // Written so that a ratio that is no number hides the segments.
  if (!(degAreaOverScreenArea <= kRatioLimit)) return false;
  // A segment used at both levels stays visible while either of the two IFR settings is on.
  return display.airways && ((display.lowIFR && low) || (display.highIFR && high));
}

// A null map counts as not renderable, which lets callers use the map freely once this has
// returned true.
bool AirwayRenderer::hlp_isRenderable(Map2D* map, bool low, bool high) const {
  return map && isRenderable(map->currentDegAreaOverScreenArea(), map->displaySettings, low, high);
}

// Case matters: "Q7" is blue, while "q7" falls through to grey like an empty name.
irr::video::SColor AirwayRenderer::lineColour(const std::string& name) {
  if (name.empty()) return kGrey;
  if (name[0] == 'T' || name[0] == 'Q') return kBlue;
  if (name[0] == 'I') return kSand;
  return kGrey;
}

// A screen 1920 pixels wide gives 8.5001, which rounds to 9.
int AirwayRenderer::lineWidth(irr::u32 screenWidth) {
  return roundHalfAwayFromZero<int>(screenWidth * kLineWidthPerScreenWidth);
}

// On a 1920 x 1080 screen with an area of 300 x 200 the candidates are 216, 150 and 100, so the
// result is 100. An empty or inverted area gives zero or less, which renderSketch rejects.
int AirwayRenderer::sketchHalfLength(const irr::core::dimension2du& screen,
                                     const irr::core::rect<irr::s32>& area) {
  const int bySize = int(std::min(0.2 * screen.Height, 0.2 * screen.Width));
  return std::min({bySize, (area.LowerRightCorner.X - area.UpperLeftCorner.X) / 2,
                   (area.LowerRightCorner.Y - area.UpperLeftCorner.Y) / 2});
}

bool AirwayRenderer::isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) {
  (void)index;
  if (!staticBytes) return false;
  // Bit 1 marks low and bit 0 high altitude usage, so a value of 3 means both.
  const unsigned usage = static_cast<unsigned char>(staticBytes[1]);
  return hlp_isRenderable(map, (usage & 2u) != 0, (usage & 1u) != 0);
}

void AirwayRenderer::render2D(IChartElement* element, Map2D* map, int index, bool rtt,
                              bool selected) {
  const AirwayElement* airway = airwayOf(element);
  if (!airway || !hlp_isRenderable(map, airway->lowAltitudeUsage, airway->highAltitudeUsage))
    return;
  // An unselected segment is drawn once per recorded index. The selected pass skips the set and
  // leaves it unchanged, so it draws even if the segment was already drawn.
  if (!selected && !drawnIndices.insert(index).second) return;
  const int width = lineWidth(screenSize.Width);
  const irr::core::line2df line = lineOnMap(map, *airway, rtt);
  // The glow goes first and four times as wide, so that it shows on both sides of the airway line.
  if (selected && glowTexture) map->drawLine(line, glowTexture, kWhite, 0.5f, rtt, 4 * width, false);
  if (airwayTexture) {
    map->drawLine(line, airwayTexture, lineColour(airway->name), 0.5f, rtt, width,
                  airway->oneDirection);
  }
}

bool AirwayRenderer::isMouseOver2D(Map2D* map, IChartElement* element, int index,
                                   const irr::core::vector2d<irr::s32>& mouse) {
  (void)index;
  const AirwayElement* airway = airwayOf(element);
  if (!airway || !hlp_isRenderable(map, airway->lowAltitudeUsage, airway->highAltitudeUsage))
    return false;
  const irr::core::vector2d<irr::s32> a = map->calcScreenCoordinates(airway->start, false);
  const irr::core::vector2d<irr::s32> b = map->calcScreenCoordinates(airway->end, false);
  const irr::core::line2df line(irr::core::vector2df(irr::f32(a.X), irr::f32(a.Y)),
                                irr::core::vector2df(irr::f32(b.X), irr::f32(b.Y)));
  // The tap comes in screen pixels, the line in the panel's.
  return map->isMouseOverLine(line, mouse - map->panelOrigin());
}

void AirwayRenderer::renderSketch(IChartElement* element, irr::core::rect<irr::s32> area) {
  const AirwayElement* airway = airwayOf(element);
  Drawer2D* drawer = env.getDrawer();
  if (!airway || !drawer || !airwayTexture) return;
  const double bearing = calcBearing2(airway->start, airway->end);
  const int g = sketchHalfLength(screenSize, area);
  // A bearing that is not finite must stop here, since converting the resulting offsets to int
  // would be undefined.
  if (g <= 0 || !std::isfinite(bearing)) return;
  const double s = std::sin(-bearing / kDegreesPerRadian), c = std::cos(-bearing / kDegreesPerRadian);
  const irr::core::vector2di centre((area.UpperLeftCorner.X + area.LowerRightCorner.X) / 2,
                                    (area.UpperLeftCorner.Y + area.LowerRightCorner.Y) / 2);
  // Subtracting this offset moves from the centre towards the bearing: at 90 degrees it is (-g,
  // 0), so centre - along lies to the right.
  const irr::core::vector2di along(int(g * s), int(g * c));
  drawer->setColor(lineColour(airway->name));
  drawer->drawLine(airwayTexture, centre - along, centre + along, g / 10, 0.5f);
  if (airway->oneDirection && oneDirectionTexture) {
    // The image is unrotated at a bearing of 90 degrees; a bearing of 0 gives an angle of 90.
    drawer->draw(oneDirectionTexture, centre, irr::core::vector2di(g, g),
                 irr::f32(-(bearing - 90.0)), irr::core::vector2df(0.5f, 0.5f));
  }
  // The colour is state of the drawer, so it is put back to white rather than left at the airway's
  // colour.
  drawer->setColor(kWhite);
}

void AirwayRenderer::getTitles(std::wstring& title, std::wstring& subtitle,
                               IChartElement* element, units::UnitConverter* units) {
  const AirwayElement* airway = airwayOf(element);
  if (!airway) {
    IChartElementRenderer::getTitles(title, subtitle, element, units);
    return;
  }
  title = convertUtf8ToWString(airway->name);
  subtitle = L"Airway";
}
