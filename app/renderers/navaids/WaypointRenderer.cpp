/*
 * Draws waypoints and decides which of them show, with separate looks for plain and reporting
 * points. As with the other navaids, the same rules run on the static bytes before loading and on
 * the loaded element when drawing, so both have to see the same flags. A negative index marks a
 * custom waypoint, which the 2D rule shows at any zoom. Non-public waypoints may pass the
 * visibility test, yet render2D gives them neither symbol nor label, only the ring when selected.
 */
#include "WaypointRenderer.h"

#include "ByteOneRun.h"
#include "Map2D.h"
#include "Map3D.h"
#include "NavaidDrawing.h"
#include "WaypointElement.h"

namespace {

const irr::video::SColor kWaypointLabel3DColour(0xff646464);

// Null for a null element or another type; the check has to come before the static_cast, which
// does not test anything itself.
const WaypointElement* asWaypoint(const IChartElement* element) {
  return element && element->getType() == IChartElement::WAYPOINT
             ? static_cast<const WaypointElement*>(element)
             : nullptr;
}

// Copies all five flags, since the waypoint rules, unlike those of the navaids, also read isPublic
// and reportingPoint.
NavaidRules::Usage usageOf(const WaypointElement& waypoint) {
  NavaidRules::Usage usage;
  usage.highAlt = waypoint.highAltUsage;
  usage.lowAlt = waypoint.lowAltUsage;
  usage.airways = waypoint.usedByAirways;
  usage.isPublic = waypoint.isPublic;
  usage.reportingPoint = waypoint.reportingPoint;
  return usage;
}

}  // namespace

WaypointRenderer::WaypointRenderer(ICommonAppContext* context)
    : env(context),
      ring(env.loadTexture("media/selected.png")),
      styles{{env.loadTexture("media/waypoint.png"), env.loadTexture("media/reppoint.png"), 1.0f,
              0xffffffff, 0xff33f8ff, 1.0f, 0xffc8c8c8, true},
             {env.loadTexture("media/waypoint.png"), env.loadTexture("media/icaoRP.png"), 0.85f,
              0xff000102, 0xff0012b4, 0.8f, 0xffc8c8c8, false},
             {}} {
  // The third style looks like the second. Copying the row shares its texture pointers instead of
  // loading the images again; a change to row 1 therefore reaches row 2 too.
  styles[2] = styles[1];
}

bool WaypointRenderer::isShown2D(const RendererEnvironment& env, Map2D* map, int index,
                                 const NavaidRules::Usage& usage) {
  if (!map) return false;
  const double ratio = map->currentDegAreaOverScreenArea();
  const bool lowIFR = map->displaySettings.lowIFR, highIFR = map->displaySettings.highIFR;
  // The target test last: it can only add to what the zoom and the switches show.
  return NavaidRules::isWaypointShown2D(ratio, index < 0, false, usage, lowIFR, highIFR) ||
         (ratio <= NavaidRules::kWaypointFarZoom && env.isProcedureTarget(index) &&
          NavaidRules::isWaypointShown2D(ratio, false, true, usage, lowIFR, highIFR));
}

bool WaypointRenderer::shallDrawWaypoint(int customIndex, const RendererEnvironment& env,
                                         Map2D* map, int targetIndex, bool reportingPoint,
                                         bool usedByAirways, bool lowAltUsage, bool highAltUsage,
                                         bool isPublic) {
  // Returns before the map is looked at, so a custom waypoint gets true here even with a null map,
  // while isShown2D would answer false.
  if (customIndex < 0) return true;
  NavaidRules::Usage usage;
  usage.highAlt = highAltUsage;
  usage.lowAlt = lowAltUsage;
  usage.airways = usedByAirways;
  usage.isPublic = isPublic;
  usage.reportingPoint = reportingPoint;
  return isShown2D(env, map, targetIndex, usage);
}

// Takes the target state from the caller instead of looking it up, so it needs no environment.
bool WaypointRenderer::hlp_isRenderable3D(Map3D* map3D, bool isTarget, bool isPublic,
                                          bool usedByAirways, bool lowAltUsage, bool highAltUsage,
                                          bool reportingPoint) {
  if (!map3D) return false;
  NavaidRules::Usage usage;
  usage.highAlt = highAltUsage;
  usage.lowAlt = lowAltUsage;
  usage.airways = usedByAirways;
  usage.isPublic = isPublic;
  usage.reportingPoint = reportingPoint;
  return NavaidRules::isWaypointShown3D(isTarget, usage, map3D->getLayers());
}

bool WaypointRenderer::isShown2D(Map2D* map, const WaypointElement& waypoint, int index) const {
  return isShown2D(env, map, index, usageOf(waypoint));
}

int WaypointRenderer::getSelectPriority(IChartElement* element) {
  const WaypointElement* waypoint = asWaypoint(element);
  // Non-public waypoints get the lower number. A null element or one of another type gets the
  // value of a public waypoint.
  return waypoint && !waypoint->isPublic ? 101910 : 102310;
}

bool WaypointRenderer::isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) {
  // With null static bytes the default usage applies, whose isPublic is true, so such a waypoint
  // still shows up to a ratio of 0.3.
  return isShown2D(env, map, index, NavaidRules::usageOfStaticBytes(staticBytes));
}

bool WaypointRenderer::isPotentiallyRenderable3D(int index, Map3D* map3D, char* staticBytes) {
  if (!map3D) return false;
  const NavaidRules::Usage usage = NavaidRules::usageOfStaticBytes(staticBytes);
  // The target lookup is left to waypoints that fail the plain rule. The rule then runs again with
  // isTarget true, which also lets a non-public target through.
  return NavaidRules::isWaypointShown3D(false, usage, map3D->getLayers()) ||
         (env.isProcedureTarget(index) &&
          NavaidRules::isWaypointShown3D(true, usage, map3D->getLayers()));
}

// Byte 1 holds the whole usage the rules read.
void WaypointRenderer::filterPotentiallyRenderable(Map2D* map, const StaticRun& run,
                                                   uint8_t* answers) {
  // The target goes along because its index can get another answer than waypoints with the same
  // byte 1.
  answerByByteOne(run, env.procedureTarget(), answers, [&](int index, char* bytes) {
    return isPotentiallyRenderable(index, map, bytes);
  });
}

void WaypointRenderer::filterPotentiallyRenderable3D(Map3D* map3D, const StaticRun& run,
                                                     uint8_t* answers) {
  answerByByteOne(run, env.procedureTarget(), answers, [&](int index, char* bytes) {
    return isPotentiallyRenderable3D(index, map3D, bytes);
  });
}

void WaypointRenderer::render2D(IChartElement* element, Map2D* map, int index, bool rtt,
                                bool selected) {
  const WaypointElement* waypoint = asWaypoint(element);
  if (!waypoint || !map || !isShown2D(map, *waypoint, index)) return;
  const ChartPosition position = waypoint->getPosition();
  // Tested after the visibility rules and before any drawing, so a waypoint outside the view
  // leaves the render lock untouched.
  if (!map->view.isInside(position, 0, 0, rtt)) return;
  if (selected) NavaidDrawing::drawSelectionRing(*map, ring, position, rtt);

  const Style& style = styles[env.getStyle2D()];
  // Used for the symbol and again for the label box below, so both change together: 0.75 in the
  // first style, 0.6375 in the other two.
  const float scale = 0.75f * style.symbolScale;
  if (waypoint->isPublic) {
    map->drawSingleMapElement(index,
                              waypoint->reportingPoint ? style.reportingPoint : style.waypoint,
                              position, rtt, nullptr, scale, false);
  }
  // The lock call comes first so that it runs for selected and non-public waypoints too, although
  // neither gets a label here.
  if (map->handleOneTimeRenderLock(index, selected) || selected || !waypoint->isPublic) return;
  // Labels need a closer zoom than symbols. At a ratio of 0.2 a plain public waypoint has its
  // symbol but no text, which appears from 0.075 down; reporting points, targets and airway
  // waypoints are labelled whenever they are drawn.
  if (!NavaidRules::isWaypointLabelled(map->currentDegAreaOverScreenArea(),
                                       env.isProcedureTarget(index), usageOf(*waypoint)))
    return;
  const double box = double(scale) * map->symbolSize();
  const irr::video::SColor boxColour(style.boxColour);
  map->addRGDText(NavaidDrawing::wide(waypoint->identifier), position, 0.0,
                  irr::video::SColor(waypoint->reportingPoint ? style.reportingTextColour
                                                              : style.textColour),
                  box, box, style.labelBox ? &boxColour : nullptr, false, style.textScale,
                  style.labelBox, false, 1.0f);
}

bool WaypointRenderer::isMouseOver2D(Map2D* map, IChartElement* element, int index,
                                     const irr::core::vector2d<irr::s32>& mouse) {
  const WaypointElement* waypoint = asWaypoint(element);
  // Uses the visibility of render2D, so hidden waypoints take no taps. A visible non-public one
  // can be hit although it has no symbol.
  return waypoint && map && isShown2D(map, *waypoint, index) &&
         NavaidRules::isTapOnSymbol(*map, waypoint->getPosition(), mouse);
}

bool WaypointRenderer::isShown3D(Map3D* map3D, const WaypointElement& waypoint,
                                 int index) const {
  // There is no exception for custom waypoints in 3D: a negative index has to meet the same rule
  // as the others.
  return map3D && NavaidRules::isWaypointShown3D(env.isProcedureTarget(index), usageOf(waypoint),
                                                 map3D->getLayers());
}

void WaypointRenderer::render3D(IChartElement* element, Map3D* map3D, int index) {
  const WaypointElement* waypoint = asWaypoint(element);
  // isShown3D also rejects a null map, which makes the dereference below valid.
  if (!waypoint || !isShown3D(map3D, *waypoint, index)) return;
  NavaidDrawing::queueLabel3D(*map3D, *element, env.getUnitConverter(), kWaypointLabel3DColour);
}

void WaypointRenderer::renderSketch(IChartElement* element, irr::core::rect<irr::s32> rect) {
  const WaypointElement* waypoint = asWaypoint(element);
  if (!waypoint) return;
  const Style& style = styles[env.getStyle2D()];
  const int side = NavaidDrawing::sketchSide(rect, env.getScreenSize());
  // Width and height are equal, as waypoint symbols are drawn square, unlike the VOR sketch with
  // its flatter shape.
  NavaidDrawing::drawCentred(env.getDrawer(),
                             waypoint->reportingPoint ? style.reportingPoint : style.waypoint,
                             rect, side, side);
}

std::string WaypointRenderer::getSelectionListLabel(IChartElement* element,
                                                    units::UnitConverter* units) {
  const WaypointElement* waypoint = asWaypoint(element);
  if (!waypoint) return IChartElementRenderer::getSelectionListLabel(element, units);
  return "WPT: " + waypoint->identifier;
}

void WaypointRenderer::getTitles(std::wstring& title, std::wstring& subtitle,
                                 IChartElement* element, units::UnitConverter* units) {
  const WaypointElement* waypoint = asWaypoint(element);
  if (!waypoint) {
    IChartElementRenderer::getTitles(title, subtitle, element, units);
    return;
  }
  title = NavaidDrawing::wide(waypoint->identifier);
  subtitle = L"Waypoint";
}
