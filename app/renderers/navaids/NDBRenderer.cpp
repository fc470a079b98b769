/*
 * Draws NDBs in the 2D map, the 3D view and the sketch panel, and supplies their texts for lists
 * and titles. Visibility is decided twice by the same rule: first on an element's static bytes,
 * one by one or in batches, and again on the element itself when it is drawn or tapped. Both ways
 * reduce their data to a NavaidRules::Usage and end in the same isShown2D or isShown3D overload,
 * so the pre-filter and the drawing cannot drift apart. The procedure's target passes even when
 * zoom or layers would hide it.
 */
#include "NDBRenderer.h"

#include "ByteOneRun.h"
#include "Map2D.h"
#include "Map3D.h"
#include "NDBElement.h"
#include "NavaidDrawing.h"

namespace {

const irr::video::SColor kLabel3DColour(0xffc900d0);

// The gate for the element entry points: null or another element type gives null, and the callers
// then draw nothing or fall back. The static_cast is valid only because the type was tested first.
const NDBElement* asNDB(const IChartElement* element) {
  return element && element->getType() == IChartElement::NDB
             ? static_cast<const NDBElement*>(element)
             : nullptr;
}

// The element's counterpart to NavaidRules::usageOfStaticBytes. A flag the rules start to read has
// to be filled in both, or the pre-filter and the drawing would disagree.
NavaidRules::Usage usageOf(const NDBElement& ndb) {
  NavaidRules::Usage usage;
  usage.highAlt = ndb.highAltUsage;
  usage.lowAlt = ndb.lowAltUsage;
  usage.airways = ndb.usedByAirways;
  return usage;
}

std::string kiloHertz(const NDBElement& ndb) { return std::to_string(ndb.frequency) + " kHz"; }

}  // namespace

NDBRenderer::NDBRenderer(ICommonAppContext* context)
    : env(context),
      ring(env.loadTexture("media/selected.png")),
      styles{{env.loadTexture("media/ndb.png"), 1.0f, 0xfffba7ff, 1.0f, 0xffc8c8c8, true},
             {env.loadTexture("media/icaoNDB.png"), 1.1f, 0xff0012b4, 0.8f, 0xffc8c8c8, false},
             {}} {
  // Style 2 looks the same as style 1; copying the entry shares its texture pointer and avoids a
  // second load.
  styles[2] = styles[1];
}

// The common end of the 2D checks. It takes a usage instead of an element so that the pre-filter
// can ask before there is an element to look at.
bool NDBRenderer::isShown2D(Map2D* map, const NavaidRules::Usage& usage, int index) const {
  if (!map) return false;
  // The target test last: it can only add to what the zoom and the switches show.
  return NavaidRules::isNavaidShown2D(map->currentDegAreaOverScreenArea(), NavaidRules::kNDBZoom,
                                      false, usage, map->displaySettings.lowIFR,
                                      map->displaySettings.highIFR) ||
         env.isProcedureTarget(index);
}

bool NDBRenderer::isShown2D(Map2D* map, const NDBElement& ndb, int index) const {
  return isShown2D(map, usageOf(ndb), index);
}

// Unlike the 2D rule, this one has no zoom test; only the layers and the target count.
bool NDBRenderer::isShown3D(Map3D* map3D, const NavaidRules::Usage& usage, int index) const {
  if (!map3D) return false;
  return NavaidRules::isNavaidShown3D(false, usage, map3D->getLayers()) ||
         env.isProcedureTarget(index);
}

bool NDBRenderer::isShown3D(Map3D* map3D, const NDBElement& element, int index) const {
  return isShown3D(map3D, usageOf(element), index);
}

bool NDBRenderer::isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) {
  return isShown2D(map, NavaidRules::usageOfStaticBytes(staticBytes), index);
}

bool NDBRenderer::isPotentiallyRenderable3D(int index, Map3D* map3D, char* staticBytes) {
  return isShown3D(map3D, NavaidRules::usageOfStaticBytes(staticBytes), index);
}

// Byte 1 holds the whole usage the rules read.
void NDBRenderer::filterPotentiallyRenderable(Map2D* map, const StaticRun& run, uint8_t* answers) {
  // The target is read once for the whole run, and the per-element rule is asked only for
  // combinations not met before. Ten thousand ordinary entries sharing one value of byte 1 cost a
  // single call. If the rule ever reads another byte, this shortcut gives wrong answers.
  answerByByteOne(run, env.procedureTarget(), answers, [&](int index, char* bytes) {
    return isPotentiallyRenderable(index, map, bytes);
  });
}

void NDBRenderer::filterPotentiallyRenderable3D(Map3D* map3D, const StaticRun& run,
                                                uint8_t* answers) {
  answerByByteOne(run, env.procedureTarget(), answers, [&](int index, char* bytes) {
    return isPotentiallyRenderable3D(index, map3D, bytes);
  });
}

void NDBRenderer::render2D(IChartElement* element, Map2D* map, int index, bool rtt,
                           bool selected) {
  const NDBElement* ndb = asNDB(element);
  // Repeats the pre-filter's rule on the element's own data, so a caller that skipped the filter
  // gets the same result.
  if (!ndb || !map || !isShown2D(map, *ndb, index)) return;
  const ChartPosition position = ndb->getPosition();
  if (!map->view.isInside(position, 0, 0, rtt)) return;
  // The ring is drawn before the symbol, which therefore lies on top of it.
  if (selected) NavaidDrawing::drawSelectionRing(*map, ring, position, rtt);

  const Style& style = styles[env.getStyle2D()];
  map->drawSingleMapElement(index, style.symbol, position, rtt, nullptr, 0.9f * style.symbolScale,
                            false);

  // The lock call stands first so that it also runs for a selected element; swapping the operands
  // would skip it. A selected NDB gets its ring and symbol here but no label.
  if (map->handleOneTimeRenderLock(index, selected) || selected) return;
  // Uses the same factor as the symbol, so the label's box follows the symbol's size: with a
  // symbol size of 40, style 1 gives 0.9 * 1.1 * 40 = 39.6.
  const double box = 0.9 * style.symbolScale * map->symbolSize();
  const irr::video::SColor boxColour(style.boxColour);
  // Only style 0 has a label box. The other styles pass a null box colour and draw the ident at
  // 0.8 scale.
  map->addRGDText(NavaidDrawing::wide(ndb->ident), position, 0.0,
                  irr::video::SColor(style.textColour), box, box,
                  style.labelBox ? &boxColour : nullptr, false, style.textScale, style.labelBox,
                  false, 1.0f);
}

bool NDBRenderer::isMouseOver2D(Map2D* map, IChartElement* element, int index,
                                const irr::core::vector2d<irr::s32>& mouse) {
  const NDBElement* ndb = asNDB(element);
  // The same visibility rule as in drawing, so an NDB hidden by zoom or switches cannot be hit by
  // a tap on its empty place.
  return ndb && map && isShown2D(map, *ndb, index) &&
         NavaidRules::isTapOnSymbol(*map, ndb->getPosition(), mouse);
}

void NDBRenderer::render3D(IChartElement* element, Map3D* map3D, int index) {
  const NDBElement* ndb = asNDB(element);
  if (!ndb || !map3D || !isShown3D(map3D, *ndb, index)) return;
  // In 3D an NDB consists of its label alone; no model is placed.
  NavaidDrawing::queueLabel3D(*map3D, *element, env.getUnitConverter(), kLabel3DColour);
}

// No visibility test here: the sketch shows the symbol of the current 2D style whatever the map's
// zoom and switches, with equal sides so that it is not distorted.
void NDBRenderer::renderSketch(IChartElement* element, irr::core::rect<irr::s32> rect) {
  if (!asNDB(element)) return;
  const int side = NavaidDrawing::sketchSide(rect, env.getScreenSize());
  NavaidDrawing::drawCentred(env.getDrawer(), styles[env.getStyle2D()].symbol, rect, side, side);
}

std::string NDBRenderer::getSelectionListLabel(IChartElement* element,
                                               units::UnitConverter* units) {
  const NDBElement* ndb = asNDB(element);
  if (!ndb) return IChartElementRenderer::getSelectionListLabel(element, units);
  return "NDB: " + ndb->ident;
}

std::vector<std::string> NDBRenderer::getSelectionListDetails(IChartElement* element,
                                                              units::UnitConverter*, bool) {
  const NDBElement* ndb = asNDB(element);
  // Another element type gives an empty list here, while the label and the titles defer to the
  // base class.
  if (!ndb) return {};
  return {kiloHertz(*ndb)};
}

void NDBRenderer::getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                            units::UnitConverter* units) {
  const NDBElement* ndb = asNDB(element);
  if (!ndb) {
    IChartElementRenderer::getTitles(title, subtitle, element, units);
    return;
  }
  std::string text = ndb->ident;
  // The separator depends on the ident, so an NDB without one gets a title that starts with its
  // name and not with a space.
  if (!ndb->ident.empty()) text += " ";
  text += ndb->name;
  title = NavaidDrawing::wide(text);
  subtitle = NavaidDrawing::wide("NDB: " + kiloHertz(*ndb) + " ");
}
