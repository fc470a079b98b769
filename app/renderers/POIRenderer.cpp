/*
 * Draws points such as cities, lakes and peaks on the map, and names them in lists, from one table
 * of rules per kind. The constructor turns that table into ready looks for each chart style, which
 * entry() hands to the drawing code. Map drawing, mouse hits and the early filter on static bytes
 * all go through isShown(), so a point hidden by a switch or by zoom cannot be hit either.
 * render2D also relies on isShown() having refused unknown kinds before it indexes the table.
 * Colours set on the drawer are put back to white after use.
 */
#include "POIRenderer.h"

#include "ChartDisplay.h"
#include "Drawer2D.h"
#include "Map2D.h"
#include "POIElement.h"
#include "StringUtils.h"

#include <algorithm>
#include <limits>

namespace {

// The largest double, so that limit >= ratio holds for every finite ratio; a NaN ratio still fails
// the comparison.
constexpr double kAlways = std::numeric_limits<double>::max();

// Which switches a kind needs beyond "pois".
enum Needs { POIS, CITIES, PEAKS };

// One kind's rules and its looks in the dark and the light ICAO style.
struct PoiKind {
  Needs needs;
  double shownUpTo;     // largest view-area ratio at which the point is shown
  double labelledUpTo;  // ... and labelled
  float scale;          // symbol scale
  char darkSymbol;      // 'p' poi, 'i' icaoPOI, 'k' peak, 0 none
  irr::u32 darkTint, darkText;
  char lightSymbol;
  irr::u32 lightTint, lightText;
};

constexpr irr::u32 kPlace = 0xffd6d6d6;
constexpr irr::u32 kWaterDark = 0xff5ca8ff;
constexpr irr::u32 kWaterLight = 0xff1ba7cd;

const PoiKind kKinds[POIRenderer::kKindCount] = {
    {POIS, kAlways, kAlways, 0.4f, 0, 0xff000000, 0xff000000, 0, 0xff000000, 0xff000000},
    {CITIES, 63.0, kAlways, 0.4f, 0, 0xff202020, 0xff202020, 0, 0xff202020, 0xff202020},
    {CITIES, 0.0, kAlways, 0.4f, 0, 0xff404040, 0xff404040, 0, 0xff404040, 0xff404040},
    {CITIES, 0.0, kAlways, 0.4f, 'p', 0xffff0000, 0xffff0000, 'i', 0xffffffff, 0xff000000},
    {CITIES, 0.0, kAlways, 0.4f, 'p', 0xff00ff00, 0xff00ff00, 'i', 0xffffffff, 0xff000000},
    {CITIES, 0.0, kAlways, 0.4f, 'p', 0xff0000ff, 0xff0000ff, 'i', 0xffffffff, 0xff000000},
    {CITIES, 0.87, kAlways, 0.4f, 'p', kPlace, kPlace, 'i', 0xffffffff, 0xff000000},
    {CITIES, 0.87, kAlways, 0.4f, 'p', kPlace, kPlace, 'i', 0xffffffff, 0xff000000},
    {CITIES, 0.5, kAlways, 0.4f, 'p', kPlace, kPlace, 'i', 0xffffffff, 0xff000000},
    {CITIES, 0.044, kAlways, 0.4f, 'p', kPlace, kPlace, 'i', 0xffffffff, 0xff000000},
    {CITIES, 0.225, kAlways, 0.4f, 'p', kPlace, kPlace, 'i', 0xffffffff, 0xff000000},
    {CITIES, 0.044, kAlways, 0.4f, 'p', kPlace, kPlace, 'i', 0xffffffff, 0xff000000},
    {CITIES, 0.0038, kAlways, 0.4f, 'p', kPlace, kPlace, 'i', 0xffffffff, 0xff000000},
    {POIS, kAlways, kAlways, 0.4f, 0, 0xff000000, 0xff000000, 0, 0xff000000, 0xff000000},
    {POIS, 2.5, kAlways, 0.4f, 0, 0xff000000, 0xff000000, 0, 0xff000000, 0xff000000},
    {POIS, 0.5, kAlways, 0.4f, 0, 0xff000000, 0xff000000, 0, 0xff000000, 0xff000000},
    {POIS, 0.5, kAlways, 0.4f, 0, 0xff000000, 0xff000000, 0, 0xff000000, 0xff000000},
    {POIS, kAlways, kAlways, 0.4f, 0, kWaterDark, kWaterDark, 0, kWaterLight, kWaterLight},
    {POIS, kAlways, kAlways, 0.4f, 0, kWaterDark, kWaterDark, 0, kWaterLight, kWaterLight},
    {PEAKS, 0.5, 0.095, 0.28f, 'k', 0xff4c3f20, 0xff4c3f20, 'k', 0xff4c3f20, 0xff4c3f20},
    {PEAKS, 0.5, 0.095, 0.28f, 'k', 0xffae1613, 0xffae1613, 'k', 0xffae1613, 0xffae1613},
    {POIS, 0.008, kAlways, 0.4f, 0, kWaterDark, kWaterDark, 0, kWaterLight, kWaterLight},
    {POIS, 0.045, kAlways, 0.4f, 0, kWaterDark, kWaterDark, 0, kWaterLight, kWaterLight},
    {POIS, 1.1, kAlways, 0.4f, 0, kWaterDark, kWaterDark, 0, kWaterLight, kWaterLight},
    {POIS, 2.5, kAlways, 0.4f, 0, kWaterDark, kWaterDark, 0, kWaterLight, kWaterLight},
};

bool knownKind(int kind) {
  return kind >= 0 && kind < POIRenderer::kKindCount;
}

// Unlike isShown(), which refuses an unknown kind, looks fall back to kind 7, so 30 or -1 still
// yields a valid index.
int lookKind(int kind) {
  return knownKind(kind) ? kind : POIRenderer::kFallbackKind;
}

bool isPeak(int kind) {
  return kind == POIElement::PEAK || kind == POIElement::VOLCANO;
}

// Over tiles the places' symbols let the map show through.
constexpr irr::u32 kTileAlpha = 0xc4;

// Characters a name is broken at, and where the search for one starts.
bool isBreak(wchar_t c) {
  return c == L'\t' || c == L'\n' || c == L' ' || c == L'-' || c == L'_';
}
constexpr int kBreakAt = 13;
// A name over 30 characters is cut before the search for a break; one in which no break is found
// is cut to 20.
constexpr std::size_t kLongest = 30;
constexpr std::size_t kLongestUnbroken = 20;

// The text cut to its first n characters, the last two of them made dots.
std::wstring shortened(const std::wstring& text, std::size_t n) {
  // Needs n of at least 2 and a text of at least n characters, else the two writes below fall
  // outside the string. The dots count towards n: with n = 20, 18 characters of the name remain.
  std::wstring cut = text.substr(0, n);
  cut[n - 2] = L'.';
  cut[n - 1] = L'.';
  return cut;
}

const irr::video::SColor kPoiWhite(0xffffffff);

}  // namespace

// env is declared before the textures in the class and so is built first, which matters because
// they are loaded through it. A texture that failed to load is null and counts as no symbol in the
// looks.
POIRenderer::POIRenderer(ICommonAppContext* context)
    : env(context),
      poiTexture(env.loadTexture("media/poi.png")),
      icaoTexture(env.loadTexture("media/icaoPOI.png")),
      peakTexture(env.loadTexture("media/peak.png")) {
  const auto texture = [this](char symbol) -> irr::video::ITexture* {
    switch (symbol) {
      case 'p':
        return poiTexture;
      case 'i':
        return icaoTexture;
      case 'k':
        return peakTexture;
      default:
        return nullptr;
    }
  };
  for (int k = 0; k < kKindCount; ++k) {
    const PoiKind& kind = kKinds[k];
    const float outline = isPeak(k) ? 0.5f : 0.f;
    styles[DARK][size_t(k)] = {texture(kind.darkSymbol), kind.darkTint, outline, kind.darkText};
    styles[LIGHT_ICAO][size_t(k)] = {texture(kind.lightSymbol), kind.lightTint, outline,
                                     kind.lightText};
    // The tile style starts as a copy of the light one, and only kinds from PROVINCE to HAMLET get
    // the lower alpha: tint 0xffffffff becomes 0xc4ffffff. Label colours stay opaque.
    Entry tiles = styles[LIGHT_ICAO][size_t(k)];
    if (k >= POIElement::PROVINCE && k <= POIElement::HAMLET)
      tiles.tint = (kTileAlpha << 24) | (tiles.tint & 0x00ffffff);
    styles[LIGHT_ICAO_TILES][size_t(k)] = tiles;
  }
}

const POIRenderer::Entry& POIRenderer::entry(int style, int kind) const {
  const int s = style >= 0 && style <= 2 ? style : 0;
  return styles[size_t(s)][size_t(lookKind(kind))];
}

// The pois switch governs every kind, and cities or peaks come on top of it. With both switches
// on, a hamlet (limit 0.0038) is shown at a ratio of 0.003 and hidden at 0.004.
bool POIRenderer::isShown(int kind, const DisplaySettings& settings, double ratio) {
  if (!knownKind(kind) || !settings.pois) return false;
  const PoiKind& k = kKinds[kind];
  if (k.needs == CITIES && !settings.cities) return false;
  if (k.needs == PEAKS && !settings.peaks) return false;
  return k.shownUpTo >= ratio;
}

// Looks at neither the switches nor the symbol's own limit, so callers ask isShown() first.
bool POIRenderer::isLabelShown(int kind, double ratio) {
  return knownKind(kind) && kKinds[kind].labelledUpTo >= ratio;
}

float POIRenderer::symbolScale(int kind) {
  return kKinds[lookKind(kind)].scale;
}

const std::string& POIRenderer::kindName(int kind) {
  static const std::string names[kKindCount + 1] = {"Country",      "State",
                                                    "Region",       "Province",
                                                    "District",     "County",
                                                    "Municipality", "City",
                                                    "Borough",      "Suburb",
                                                    "Town",         "Village",
                                                    "Hamlet",       "Continent",
                                                    "Archipelago",  "Island",
                                                    "Islet",        "Sea",
                                                    "Ocean",        "Peak",
                                                    "Volcano",      "Lake",
                                                    "Lake",         "Lake",
                                                    "Lake",         "Point of interest"};
  return names[knownKind(kind) ? kind : kKindCount];
}

// Tries index 13 first, then steps outwards one place at a time, the earlier position before the
// later one. "Frankfurt am Main" has no break at 13 but a blank at 12, which gives "Frankfurt am"
// and "Main". The break character is replaced, so a hyphen disappears from the label, and only one
// break is made.
std::wstring POIRenderer::wrapName(std::wstring name) {
  if (name.size() <= std::size_t(kBreakAt)) return name;
  if (name.size() > kLongest) name = shortened(name, kLongest);
  const int n = int(name.size());
  // Enough steps to reach both ends: 14 take the search down to index 0, and n - 13 take it up to
  // the last character. The range test inside skips positions past either end.
  const int tries = std::max(n - kBreakAt, kBreakAt + 1);
  for (int i = 0; i < tries; ++i) {
    for (int at : {kBreakAt - i, kBreakAt + i}) {
      if (at >= 0 && at < n && isBreak(name[size_t(at)])) {
        name[size_t(at)] = L'\n';
        return name;
      }
    }
  }
  if (name.size() > kLongestUnbroken) name = shortened(name, kLongestUnbroken);
  return name;
}

bool POIRenderer::labelHasHeight(const POIElement& poi) {
  return isPeak(poi.kind) && poi.altitude != POIElement::kNoAltitude;
}

// The height is added after wrapping, so it takes no part in the length limits and gets a line of
// its own.
std::wstring POIRenderer::mapLabel(const POIElement& poi, const units::UnitConverter* units) {
  std::wstring text = wrapName(convertUtf8ToWString(poi.name));
  if (labelHasHeight(poi))
    text += L"\n" + std::to_wstring(altitudeDisplayValue(poi.altitude, units));
  return text;
}

void POIRenderer::renderSketch(IChartElement* element, irr::core::rect<irr::s32> rect) {
  auto* poi = dynamic_cast<POIElement*>(element);
  Drawer2D* drawer = env.getDrawer();
  if (!poi || !drawer) return;
  const Entry& look = entry(env.getStyle2D(), poi->kind);
  // Kinds without a map symbol, such as a sea, still need a picture here and borrow the plain one
  // in their own tint.
  irr::video::ITexture* texture = look.texture ? look.texture : poiTexture;
  const irr::core::dimension2du screen = env.getScreenSize();
  // The sketch fits the rectangle but takes at most a tenth of the shorter screen side: in 200 by
  // 150 on a 1920 by 1080 screen the side is 108. A screen size of zero, as without a driver,
  // draws nothing.
  const irr::s32 limit = irr::s32(std::min(0.1 * screen.Height, 0.1 * screen.Width));
  const irr::s32 side = std::min({rect.getWidth(), rect.getHeight(), limit});
  if (!texture || side <= 0) return;
  const irr::core::vector2di centre = rect.getCenter();
  drawer->setColor(irr::video::SColor(look.tint));
  drawer->draw(texture,
               irr::core::recti(irr::core::vector2di(centre.X - side / 2, centre.Y - side / 2),
                                irr::core::dimension2di(side, side)));
  drawer->setColor(kPoiWhite);
}

void POIRenderer::render3D(IChartElement* element, Map3D* map3D, int index) {
  (void)element, (void)map3D, (void)index;
}

void POIRenderer::render2D(IChartElement* element, Map2D* map, int index, bool rtt, bool selected) {
  auto* poi = dynamic_cast<POIElement*>(element);
  if (!poi || !map) return;
  const double ratio = map->currentDegAreaOverScreenArea();
  if (!isShown(poi->kind, map->displaySettings, ratio)) return;
  const Entry& look = entry(env.getStyle2D(), poi->kind);
  const ChartPosition position = poi->getPosition();
  if (!map->view.isInside(position, 0, 0, rtt)) return;
  const float scale = kKinds[poi->kind].scale;
  Drawer2D* drawer = map->getDrawer();
  if (drawer) drawer->setColor(irr::video::SColor(look.tint));
  if (look.texture)
    map->drawSingleMapElement(index, look.texture, position, rtt, nullptr, scale, false);
  // The label limit is tested first, so the lock is only asked about a label that is due at this
  // zoom.
  if (isLabelShown(poi->kind, ratio) && !map->handleOneTimeRenderLock(index, selected)) {
    const double box = double(map->symbolSize()) * scale;
    map->addRGDText(mapLabel(*poi, env.getUnitConverter()), position, 180.0,
                    irr::video::SColor(look.textColor), box, box, nullptr, true, 0.4f, false, true,
                    labelHasHeight(*poi) ? look.outlineFactor : 0.f);
  }
  if (drawer) drawer->setColor(kPoiWhite);
}

// Uses the same isShown() test as render2D. The hit box is a square reaching 0.4 symbol sizes from
// the centre, edges included, whatever the kind's own scale: a symbol size of 50 accepts taps up
// to 20 pixels away on each axis.
bool POIRenderer::isMouseOver2D(Map2D* map, IChartElement* element, int index,
                                const irr::core::vector2d<irr::s32>& mouse) {
  (void)index;
  auto* poi = dynamic_cast<POIElement*>(element);
  if (!poi || !map ||
      !isShown(poi->kind, map->displaySettings, map->currentDegAreaOverScreenArea()))
    return false;
  irr::core::vector2di tap;
  if (!map->tapInPanel(mouse, tap)) return false;
  const irr::core::vector2di centre = map->calcScreenCoordinates(poi->getPosition(), false);
  const double h = 0.4 * double(map->symbolSize());
  return centre.X - h <= tap.X && tap.X <= centre.X + h && centre.Y - h <= tap.Y &&
         tap.Y <= centre.Y + h;
}

int POIRenderer::getPriority(IChartElement* element) {
  (void)element;
  return kPriority;
}

int POIRenderer::getSelectPriority(IChartElement* element) {
  (void)element;
  return 0;
}

bool POIRenderer::isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) {
  (void)index;
  if (!map || !staticBytes) return false;
  // The second byte holds the kind, so the buffer needs at least two. The cast keeps the value in
  // 0..255 even where char is signed; isShown() then refuses anything above 24.
  const int kind = static_cast<unsigned char>(staticBytes[1]);
  return isShown(kind, map->displaySettings, map->currentDegAreaOverScreenArea());
}

bool POIRenderer::isPotentiallyRenderable3D(int index, Map3D* map3D, char* staticBytes) {
  (void)index, (void)map3D, (void)staticBytes;
  return false;
}

std::string POIRenderer::getSelectionListLabel(IChartElement* element,
                                               units::UnitConverter* units) {
  // A height is listed for any kind that has one, not just for peaks as on the map, and an unnamed
  // point shows its kind without a colon. Units come from the caller here, not from env.
  auto* poi = dynamic_cast<POIElement*>(element);
  if (!poi) return IChartElementRenderer::getSelectionListLabel(element, units);
  std::string label = kindName(poi->kind);
  if (!poi->name.empty()) label += ": " + poi->name;
  if (poi->altitude != POIElement::kNoAltitude)
    label += "\n(" + std::to_string(altitudeDisplayValue(poi->altitude, units)) +
             altitudeUnitLabel(units) + ")";
  return label;
}
