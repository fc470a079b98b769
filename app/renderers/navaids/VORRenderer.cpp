/*
 * Draws VOR-type stations and answers which of them are visible, can be tapped and how they read
 * in lists and titles. Visibility is decided twice through the same private overloads: first from
 * the static bytes, before an element is loaded, then from the loaded element when it is drawn or
 * tapped. The two have to agree, or a station would be loaded and not drawn, or never be loaded at
 * all. Entry points that take an element pass it through asVOR first and draw nothing, or fall
 * back to the base class texts, when it is no VOR. The textures are loaded once in the constructor
 * and picked by kind.
 */
#include "VORRenderer.h"

#include "ByteOneRun.h"
#include "Drawer2D.h"
#include "Map2D.h"
#include "Map3D.h"
#include "NavaidDrawing.h"
#include "VORElement.h"

#include <cstdio>

namespace {

// One row of the look of a 2D chart style. Colours are ARGB with the alpha in the top byte;
// boxColour is passed on only when labelBox is set.
struct VORStyle {
  irr::u32 symbolTint;
  float symbolScale;
  irr::u32 textColour;
  float textScale;
  irr::u32 boxColour;
  bool labelBox;
};

// Indexed by Style2D: dark, light ICAO, light ICAO over map tiles.
const VORStyle vstyle[3] = {
    {0xffffffff, 1.0f, 0xff0000ff, 1.0f, 0xffc8c8c8, true},
    {0xff0019b4, 0.7f, 0xff0012b4, 0.85f, 0xffffffff, false},
    {0xff0019b4, 0.7f, 0xff0012b4, 0.85f, 0xffffffff, false},
};

// The symbols' proportions (74 x 64); only the ratio matters.
const irr::core::dimension2d<irr::s32> kSymbolHint(74, 64);
const irr::video::SColor kVorLabel3DColour(0xff0076ec);

// The type check is what makes the static_cast valid. It gives null for a null element and for
// other types, so callers test the result instead of the element.
const VORElement* asVOR(const IChartElement* element) {
  return element && element->getType() == IChartElement::VOR
             ? static_cast<const VORElement*>(element)
             : nullptr;
}

// isPublic and reportingPoint keep their defaults, as the navaid rules do not read them.
NavaidRules::Usage usageOf(const VORElement& vor) {
  NavaidRules::Usage usage;
  usage.highAlt = vor.highAltUsage;
  usage.lowAlt = vor.lowAltUsage;
  usage.airways = vor.usedByAirways;
  return usage;
}

}  // namespace

// The textures are loaded through env, which therefore has to stay declared before them in the
// class: members are initialised in the order of declaration.
VORRenderer::VORRenderer(ICommonAppContext* context)
    : env(context),
      vor(env.loadTexture("media/vor.png")),
      vordme(env.loadTexture("media/vordme.png")),
      vortac(env.loadTexture("media/vortac.png")),
      tacan(env.loadTexture("media/tacan.png")),
      ring(env.loadTexture("media/selected.png")) {}

irr::video::ITexture* VORRenderer::symbolOf(int32_t kind) const {
  switch (kind) {
    case VORElement::KIND_VORTAC: return vortac;
    case VORElement::KIND_VORDME: return vordme;
    case VORElement::KIND_TACAN: return tacan;
    default: return vor;
  }
}

bool VORRenderer::isShown2D(Map2D* map, const NavaidRules::Usage& usage, int index) const {
  // Without a map nothing shows, not even a target.
  if (!map) return false;
  // The target test last: it can only add to what the zoom and the switches show.
  return NavaidRules::isNavaidShown2D(map->currentDegAreaOverScreenArea(), NavaidRules::kVORZoom,
                                      false, usage, map->displaySettings.lowIFR,
                                      map->displaySettings.highIFR) ||
         env.isProcedureTarget(index);
}

bool VORRenderer::isShown2D(Map2D* map, const VORElement& element, int index) const {
  return isShown2D(map, usageOf(element), index);
}

bool VORRenderer::isShown3D(Map3D* map3D, const NavaidRules::Usage& usage, int index) const {
  if (!map3D) return false;
  return NavaidRules::isNavaidShown3D(false, usage, map3D->getLayers()) ||
         env.isProcedureTarget(index);
}

bool VORRenderer::isShown3D(Map3D* map3D, const VORElement& element, int index) const {
  return isShown3D(map3D, usageOf(element), index);
}

bool VORRenderer::isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) {
  return isShown2D(map, NavaidRules::usageOfStaticBytes(staticBytes), index);
}

bool VORRenderer::isPotentiallyRenderable3D(int index, Map3D* map3D, char* staticBytes) {
  return isShown3D(map3D, NavaidRules::usageOfStaticBytes(staticBytes), index);
}

// Byte 1 holds the whole usage the rules read.
void VORRenderer::filterPotentiallyRenderable(Map2D* map, const StaticRun& run, uint8_t* answers) {
  // The target is handed over as well, because the answer for that one index can differ from that
  // of other stations with the same byte 1.
  answerByByteOne(run, env.procedureTarget(), answers, [&](int index, char* bytes) {
    return isPotentiallyRenderable(index, map, bytes);
  });
}

void VORRenderer::filterPotentiallyRenderable3D(Map3D* map3D, const StaticRun& run,
                                                uint8_t* answers) {
  answerByByteOne(run, env.procedureTarget(), answers, [&](int index, char* bytes) {
    return isPotentiallyRenderable3D(index, map3D, bytes);
  });
}

void VORRenderer::render2D(IChartElement* element, Map2D* map, int index, bool rtt,
                           bool selected) {
  const VORElement* station = asVOR(element);
  if (!station || !map || !isShown2D(map, *station, index)) return;
  const ChartPosition position = station->getPosition();
  if (!map->view.isInside(position, 0, 0, rtt)) return;
  // Drawn before the symbol, so that the symbol lies on top of the ring.
  if (selected) NavaidDrawing::drawSelectionRing(*map, ring, position, rtt);

  // The style number indexes the table unchecked and has to stay within 0 to 2; a new style needs
  // its own row.
  const VORStyle& style = vstyle[env.getStyle2D()];
  Drawer2D* drawer = map->getDrawer();
  if (drawer) drawer->setColor(irr::video::SColor(style.symbolTint));
  map->drawSingleMapElement(index, symbolOf(station->vorType), position, rtt, &kSymbolHint,
                            0.9f * style.symbolScale, false);
  // The drawer is shared, so the tint is set back to opaque white; otherwise it would carry over
  // to whatever is drawn next.
  if (drawer) drawer->setColor(irr::video::SColor(0xffffffff));

  // The lock call stands first so that it also runs for a selected station, which then ends here
  // without a label.
  if (map->handleOneTimeRenderLock(index, selected) || selected) return;
  // The same factor as the symbol's, so the label's distance follows the drawn size: a symbol size
  // of 20 gives 18 in the dark style and 12.6 in the light ones.
  const double box = 0.9 * style.symbolScale * map->symbolSize();
  const irr::video::SColor boxColour(style.boxColour);
  map->addRGDText(NavaidDrawing::wide(station->ident), position, 0.0,
                  irr::video::SColor(style.textColour), box, box,
                  style.labelBox ? &boxColour : nullptr, false, style.textScale, style.labelBox,
                  false, 1.0f);
}

bool VORRenderer::isMouseOver2D(Map2D* map, IChartElement* element, int index,
                                const irr::core::vector2d<irr::s32>& mouse) {
  const VORElement* station = asVOR(element);
  // The visibility test keeps a station that is not drawn at this zoom from catching taps.
  return station && map && isShown2D(map, *station, index) &&
         NavaidRules::isTapOnSymbol(*map, station->getPosition(), mouse);
}

void VORRenderer::render3D(IChartElement* element, Map3D* map3D, int index) {
  const VORElement* station = asVOR(element);
  if (!station || !map3D || !isShown3D(map3D, *station, index)) return;
  NavaidDrawing::queueLabel3D(*map3D, *element, env.getUnitConverter(), kVorLabel3DColour);
}

void VORRenderer::renderSketch(IChartElement* element, irr::core::rect<irr::s32> rect) {
  const VORElement* station = asVOR(element);
  if (!station) return;
  const int side = NavaidDrawing::sketchSide(rect, env.getScreenSize());
  // 32/37 of the width: the symbols' proportions.
  NavaidDrawing::drawCentred(env.getDrawer(), symbolOf(station->vorType), rect, side,
                             int(side * 0.8648649 + 0.5));
}

std::string VORRenderer::kindText(int32_t kind) {
  switch (kind) {
    case VORElement::KIND_VORTAC: return "VORTAC";
    case VORElement::KIND_VORDME: return "VOR/DME";
    case VORElement::KIND_TACAN: return "TACAN";
    default: return "VOR";
  }
}

std::string VORRenderer::frequencyText(const VORElement& station) {
  // A TACAN returns its channel as it is, even when that is empty, and its frequency is not shown.
  if (station.vorType == VORElement::KIND_TACAN) return station.tacanChannel;
  char text[32];
  // The kHz part is padded to three digits, since 114 and 5 would otherwise read 114.5 instead of
  // 114.005.
  std::snprintf(text, sizeof text, "%d.%03d", int(station.frequency.mhz),
                int(station.frequency.khz));
  std::string result(text);
  if (!station.tacanChannel.empty()) result += " / " + station.tacanChannel;
  return result;
}

std::string VORRenderer::getSelectionListLabel(IChartElement* element,
                                               units::UnitConverter* units) {
  const VORElement* station = asVOR(element);
  if (!station) return IChartElementRenderer::getSelectionListLabel(element, units);
  return kindText(station->vorType) + ": " + station->ident;
}

std::vector<std::string> VORRenderer::getSelectionListDetails(IChartElement* element,
                                                              units::UnitConverter*, bool) {
  const VORElement* station = asVOR(element);
  if (!station) return {};
  return {frequencyText(*station)};
}

void VORRenderer::getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                            units::UnitConverter* units) {
  const VORElement* station = asVOR(element);
  if (!station) {
    IChartElementRenderer::getTitles(title, subtitle, element, units);
    return;
  }
  std::string text = station->ident;
  // The space is added only after an identifier, so a station without one gets its bare name with
  // no leading blank.
  if (!station->ident.empty()) text += " ";
  text += station->name;
  title = NavaidDrawing::wide(text);
  // The element's own name table; an unknown kind reads "VOR" there too.
  subtitle = VORElement::vorTypeName(station->vorType) + L": " +
             NavaidDrawing::wide(frequencyText(*station));
}
