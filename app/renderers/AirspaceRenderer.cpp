/*
 * Draws airspaces on the 2D map, answers taps on them, and paints them in the vertical profile and
 * the sketch. The constructor loads the textures and fills three style tables scaled to the
 * screen. render2D filters, projects the outline into `points`, fills it, thins it, strokes it and
 * queues a label, in that order; isMouseOver2D applies the same filter before it tests the
 * outline. OnPreRender2D has to run before each frame, as drawnIndices remembers what was drawn.
 * The point arrays are reused from call to call, so two threads must not draw or test with one
 * object at once.
 */
#include "AirspaceRenderer.h"

#include "AirspaceElement.h"
#include "AirspaceListTexts.h"
#include "Drawer2D.h"
#include "FlexibleFont.h"
#include "Geodesy.h"
#include "Geometry2D.h"
#include "ICommonAppContext.h"
#include "InsidePolygon.h"
#include "Map2D.h"
#include "MathUtils.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "RemarksEncoding.h"
#include "StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using irr::core::recti;
using irr::core::vector2df;
using irr::video::SColor;

namespace {

// The classes in drawing order, the first drawn on top of all others.
const char* const classPriorities[] = {
    "A",  "B",  "C",   "CTR",     "D",   "RA",   "PA",  "UTA", "TMA", "TSA",    "OCA",
    "WA", "AA", "DA",  "CTA",     "MOA", "ADIZ", "NSA", "RAS", "AWY", "AMA",    "E",
    "F",  "G",  "TRA", "PROTECT", "TP",  "FIR",  "UIR", "DO",  "O",   "Border", "OTHER"};
// classPriorityMap ranks by 32 - i, so the table's length and that constant belong together: a
// 34th class would wrap below zero. The assertion stops the build when only one of them changes.
constexpr int kClassPriorityCount = int(sizeof classPriorities / sizeof classPriorities[0]);
static_assert(kClassPriorityCount == 33, "33 classes rank from 32 down to 0");

// The label colour of each 2D style.
const SColor labelColor[3] = {SColor(0xff000000), SColor(0xff000000), SColor(0xff000000)};

constexpr int kSurface = 0;
// A box larger than this is never filled: the fill would cover whole regions.
constexpr double kMaxFillBoxArea = 5000000000.0;
// An outline longer than this is filled from its points thinned to half a pixel apart.
constexpr irr::u32 kMaxUnthinnedFill = 4096;
// The static bottom is the 12-bit code's metres: one code step, 9500 / 4095 m, is 7.61 ft.
constexpr int kStaticBottomToleranceFeet = 8;

bool atSurface(const AirspaceElement& el) {
  // A bottom of kUnlimited counts as the ground, not as a height.
  return el.bottom == kSurface || el.bottom == AirspaceElement::kUnlimited;
}

// The first character of a class as a signed byte, 0 for an empty class.
int firstCharacter(const std::string& cls) {
  // The sign matters for names outside ASCII: a first byte of 0xC3 becomes -61, which is 126 away
  // from 'A'. Both priority formulas cap that distance.
  return cls.empty() ? 0 : int(static_cast<signed char>(cls[0]));
}

bool finite(const vector2df& p) {
  return std::isfinite(p.X) && std::isfinite(p.Y);
}

// Whether the range lo..hi meets 0..size.
bool meets(float lo, float hi, float size) {
  // The third case is a range that covers the whole panel with both ends outside, such as -50..900
  // over a size of 800.
  return (lo >= 0.f && lo <= size) || (hi >= 0.f && hi <= size) || (lo <= 0.f && hi >= size);
}

// The midpoint of two positions in a local metric frame about the first.
ChartPosition midpoint(const ChartPosition& a, const ChartPosition& b) {
  // Halving in a local frame also works across the 180th meridian, where the mean of the
  // longitudes 179 and -179 would be 0.
  const irr::core::vector3d<double> v = ChartPosition2Vector3df64(a, b, 0.0, 10000.0) * 0.5;
  return Vector3df642ChartPosition(a, v);
}

}  // namespace

// --- Construction and the style tables

AirspaceRenderer::AirspaceRenderer(ICommonAppContext* context) : env(context) {
  textures.dashed = env.loadTexture("media/dashed.png");
  textures.dashedStrong = env.loadTexture("media/dashedStrong.png");
  textures.white = env.loadTexture("media/white.png");
  textures.line = env.loadTexture("media/airspaceLine.png");
  textures.icaoCD = env.loadTexture("media/icao_CD.png");
  textures.lineDashed = env.loadTexture("media/airspaceLineDashed.png");
  textures.noShadeDashed = env.loadTexture("media/noShadeDashed.png");
  textures.icaoRA = env.loadTexture("media/icaoRA.png");
  textures.icaoTMZ = env.loadTexture("media/icaoTMZ.png");
  textures.glow = env.loadTexture("media/airspace_glow.png");
  // Reserved once; clearing keeps the storage, so outlines up to this size are projected without
  // allocating.
  points.reallocate(32768);
  hitPoints.reserve(32768);
  sidePoints.reallocate(4);
  const irr::core::dimension2du screen = env.getScreenSize();
  screenWidth = screen.Width;
  screenHeight = screen.Height;
  // The geometric mean of the screen's sides: 1920 x 1080 gives 1440, and from it a base line
  // width of about 5.46 pixels. The textures must be loaded before buildStyles, which copies their
  // pointers.
  sizeScale = std::sqrt(double(screenWidth * screenHeight));
  // Called for its effect alone: the rank table is built now and not at the first lookup.
  classPriorityMap();
  buildStyles(styles, textures, float(sizeScale * 0.0037947));
}

void AirspaceRenderer::buildStyles(Style (&styles)[3], const Textures& t, float n) {
  using CS = Style::ClassStyle;
  // Both colours have an alpha of 0x80, so the map shows through a fill.
  const SColor orange(0x80ff6b3d), blue(0x80b1cfff);
  auto entry = [](irr::video::ITexture* tex, irr::u32 line, float scale, float width, bool weld,
                  bool fill, SColor fillColor) {
    CS s;
    s.texture = tex;
    s.lineColor = SColor(line);
    s.textureScale = scale;
    s.lineWidth = width;
    s.weldedVertices = weld;
    s.fillAtSurface = fill;
    s.fillColor = fillColor;
    return s;
  };
  std::unordered_map<std::string, CS>& dark = styles[0].classStyles;
  dark.clear();
  const struct {
    const char* key;
    irr::video::ITexture* tex;
    irr::u32 line;
    float scale, width;
    bool weld, fill;
  } darkTable[] = {
      {"Default", t.line, 0xffffffff, 1, n, true, false},
      {"A", t.line, 0xff339bff, 1, 1.25f * n, true, true},
      {"B", t.line, 0xff339bff, 1, 1.25f * n, true, true},
      {"C", t.line, 0xfff700f7, 1, 1.25f * n, true, true},
      {"CTR", t.line, 0xfff700f7, 1, 1.25f * n, true, true},
      {"D", t.dashed, 0xff8ac6ff, 1, 1.5f * n, false, true},
      {"E", t.line, 0xc4404040, 1, 0.9f * n, true, false},
      {"DO", t.line, 0xc4404040, 1, 0.9f * n, true, false},
      {"O", t.line, 0xc4404040, 1, 0.9f * n, true, false},
      {"OTHER", t.line, 0xc4404040, 1, 0.9f * n, true, false},
      {"F", t.line, 0xff004080, 1, 0.9f * n, true, false},
      {"G", t.line, 0xff004080, 1, 0.9f * n, true, false},
      {"WA", t.dashed, 0xffffff00, 1.5f, 1.5f * n, false, false},
      {"AA", t.dashed, 0xffffff00, 1.5f, 1.5f * n, false, false},
      {"DA", t.dashed, 0xffffff00, 1.5f, 1.5f * n, false, false},
      {"RA", t.dashedStrong, 0xffff3c3c, 1.5f, 1.5f * n, false, false},
      {"PA", t.dashedStrong, 0xffff3c3c, 1.5f, 1.5f * n, false, false},
      {"TSA", t.dashedStrong, 0xffff3c3c, 1.5f, 1.5f * n, false, false},
      {"TRA", t.dashedStrong, 0xffff3c3c, 1.5f, 1.5f * n, false, false},
      {"MOA", t.dashed, 0xffff00ff, 1.5f, 1.5f * n, false, false},
      {"ADIZ", t.dashed, 0xffff00ff, 1.5f, 1.5f * n, false, false},
      {"NSA", t.dashed, 0xffef00b6, 0.5f, 2.14f * n, false, false},
      {"RAS", t.line, 0xc400a5a5, 1, n, true, false},
      {"CTA", t.dashed, 0xff00c602, 1, 1.25f * n, false, false},
      {"FIR", t.dashed, 0xff00ffff, 1, n, false, false},
      {"UIR", t.dashed, 0xff00ffff, 1, n, false, false},
      {"FIS", t.dashed, 0xff00c602, 1, 1.25f * n, false, false},
      {"RMZ", t.noShadeDashed, 0xff0010b2, 1.5f, 0.9f * n, false, true},
      {"ATZ", t.noShadeDashed, 0xff0010b2, 1.5f, 0.9f * n, false, true},
      {"TMZ", t.icaoTMZ, 0xe6101112, 0.6f, 2 * n, false, false},
      {"PROTECT", t.dashed, 0xffc0c0c0, 0.5f, n, false, false},
      {"UTA", t.line, 0xffe0b400, 1, n, true, false},
      {"TMA", t.line, 0xffe0b400, 1, n, true, false},
      {"OCA", t.line, 0xffe0b400, 1, n, true, false},
      {"CBA", t.line, 0xffe0b400, 1, n, true, false},
      {"AMA", t.line, 0xff906b00, 1, 0.9f * n, true, false},
      {"AWY", t.dashed, 0xffe1e100, 2.5f, n, false, false},
      {"TP", t.line, 0xffaaaaaa, 1, 1.25f * n, true, false},
      {"Border", t.dashed, 0xff000000, 0.5f, n, false, false},
  };
  for (const auto& e : darkTable) {
    // Only RMZ and ATZ fill in blue. The other entries all carry orange, which has no effect where
    // the fill flag is off.
    const bool zone = std::string(e.key) == "RMZ" || std::string(e.key) == "ATZ";
    dark[e.key] = entry(e.tex, e.line, e.scale, e.width, e.weld, e.fill, zone ? blue : orange);
  }

  // The second table starts as a copy, so a class that the ICAO list leaves out keeps its first
  // style: CTA stays as it is, while A is replaced.
  styles[1] = styles[0];
  const struct {
    const char* key;
    irr::video::ITexture* tex;
    irr::u32 line;
    float scale, width;
    bool weld, fill;
  } icaoTable[] = {
      {"A", t.icaoCD, 0xffd11a3f, 1, 2 * n, true, true},
      {"B", t.icaoCD, 0xff122484, 1, 2 * n, true, true},
      {"C", t.icaoCD, 0xff122484, 1, 2 * n, true, true},
      {"D", t.icaoCD, 0xff122484, 1, 2 * n, true, true},
      {"E", t.line, 0xff001185, 1, n, true, false},
      {"CTR", t.lineDashed, 0xff122484, 1, n, false, true},
      {"RA", t.icaoRA, 0xffff003a, 2, 2 * n, false, false},
      {"PA", t.icaoRA, 0xffff003a, 2, 2 * n, false, false},
      {"TRA", t.icaoRA, 0xffff003a, 2, 2 * n, false, false},
      {"TSA", t.icaoRA, 0xffff003a, 2, 2 * n, false, false},
      {"DA", t.icaoRA, 0xffff003a, 2, 2 * n, false, false},
      {"FIS", t.noShadeDashed, 0xff00c01d, 0.75f, 1.25f * n, false, false},
      {"AA", t.lineDashed, 0xffb80028, 1.5f, 0.9f * n, false, false},
      {"MRT", t.line, 0xdcb3001b, 1, 0.5f * n, true, false},
  };
  for (const auto& e : icaoTable)
    styles[1].classStyles[e.key] = entry(e.tex, e.line, e.scale, e.width, e.weld, e.fill, orange);
  // Copied last, so that the third table includes the ICAO entries. The index of a table is the 2D
  // style number that getStyle uses.
  styles[2] = styles[1];
}

const std::map<std::string, unsigned>& AirspaceRenderer::classPriorityMap() {
  // Built once, on first use: "A" gets 32, "B" 31, and "OTHER" 0.
  static const std::map<std::string, unsigned> map = [] {
    std::map<std::string, unsigned> m;
    for (int i = 0; i < kClassPriorityCount; ++i) m[classPriorities[i]] = unsigned(32 - i);
    return m;
  }();
  return map;
}

// --- Lookups and priorities

const AirspaceRenderer::Style::ClassStyle& AirspaceRenderer::lookupStyle(
    const Style& style, int style2D, const AirspaceElement& el) {
  // Static because the function returns references: the fallback has to live on after the call.
  static const Style::ClassStyle none;
  const std::unordered_map<std::string, Style::ClassStyle>& table = style.classStyles;
  auto find = [&table](const std::string& key) -> const Style::ClassStyle* {
    const auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
  };
  // The chain of fallbacks is the wanted entry, then "Default", then the empty style, so callers
  // always get a style to read.
  auto orDefault = [&](const Style::ClassStyle* s) -> const Style::ClassStyle& {
    if (s) return *s;
    const Style::ClassStyle* d = find("Default");
    return d ? *d : none;
  };
  const std::string& cls = el.airspaceClass;
  // Control zones of the classes B, C and D are drawn as CTR in the ICAO styles.
  if ((style2D == 1 || style2D == 2) && atSurface(el) && (cls == "B" || cls == "C" || cls == "D"))
    return orDefault(find("CTR"));
  // The local type in the name picks the style, so a RAS airspace of type TMZ gets the TMZ entry;
  // a type without an entry falls back to RAS.
  if (cls == "RAS") {
    const Style::ClassStyle* local = find(extractRASLocalType(el.name));
    return orDefault(local ? local : find("RAS"));
  }
  if (cls == "F") {
    // "CYR ..." is a restricted, "CYA"/"CYD" a warning area of Canada.
    const std::string& name = el.name;
    // Searched from the end, so the last "CY" with a known letter decides; one with another letter
    // is passed over. The signed counter starts below zero for names under three characters, which
    // skips the loop.
    for (long i = long(name.size()) - 3; i >= 0; --i) {
      if (name[size_t(i)] != 'C' || name[size_t(i) + 1] != 'Y') continue;
      const char kind = name[size_t(i) + 2];
      if (kind == 'R') return orDefault(find("RA"));
      if (kind == 'A' || kind == 'D') return orDefault(find("WA"));
    }
    return orDefault(find("F"));
  }
  return orDefault(find(cls));
}

const AirspaceRenderer::Style::ClassStyle& AirspaceRenderer::getStyle(
    const AirspaceElement* el) const {
  // Used as an index without a check, so the style number has to be 0, 1 or 2.
  const int style2D = env.getStyle2D();
  return lookupStyle(styles[style2D], style2D, *el);
}

int AirspaceRenderer::drawingPriority(const std::string& airspaceClass) {
  const std::map<std::string, unsigned>& ranks = classPriorityMap();
  const auto it = ranks.find(airspaceClass);
  // Listed classes get 401 (OTHER) to 433 (A). The others get 434 to 460 by the distance of their
  // first letter from 'A', so they rank above all listed ones: RMZ is 17 letters away and gets
  // 443.
  if (it != ranks.end()) return 401 + int(it->second);
  return 460 - std::min(std::abs(firstCharacter(airspaceClass) - 65), 26);
}

int AirspaceRenderer::selectionPriority(const AirspaceElement& el) {
  // Falls by 100 per letter, from 1000 for A to 0 from K on. The bottom takes off up to 100 more,
  // so a class D airspace with its bottom at 2000 ft has a base of 700 + 500 - 5 = 1195.
  const int letter = 1000 - 100 * std::min(std::abs(firstCharacter(el.airspaceClass) - 65), 10);
  const int height = std::min(std::max(el.bottom, 0), 40000) / 400;
  const int base = letter + 500 - height;
  // The side in km of a square of the box's area: smaller airspaces win the pick.
  const double size = std::sqrt(el.bbArea / 1000000.0);
  if (!(size <= 100.0)) return base;  // also a box area that is no number
  // Each kilometre saved in size adds 1000, in whole steps: 10 km adds 90000, 50.5 km adds 49000.
  // The base only spans 400 to 1500, so size decides first, and letter and height mostly settle
  // airspaces of similar size.
  return base + ((100000 - int(std::trunc(size * 1000.0))) / 1000) * 1000;
}

int AirspaceRenderer::getPriority(IChartElement* element) {
  // An element of another kind, or null, casts to null and gets priority 0.
  const AirspaceElement* el = dynamic_cast<AirspaceElement*>(element);
  return el ? drawingPriority(el->airspaceClass) : 0;
}

int AirspaceRenderer::getSelectPriority(IChartElement* element) {
  const AirspaceElement* el = dynamic_cast<AirspaceElement*>(element);
  return el ? selectionPriority(*el) : 0;
}

// --- Visibility

bool AirspaceRenderer::isShown(const AirspaceElement& el, const Filter& f) {
  // A filter without a callback treats no name as irrelevant.
  auto irrelevant = [&f](const std::string& name) {
    return f.isIrrelevant && f.isIrrelevant(name);
  };
  const std::string& cls = el.airspaceClass;
  // Comes before the other tests and holds even when the filter's `irrelevant` switch is on, which
  // otherwise lets irrelevant classes through.
  if (cls == "RAS" && irrelevant(extractRASLocalType(el.name))) return false;
  if (!f.airspaces) return false;
  // Traffic patterns depend on the map scale alone; the altitude limit is not applied to them.
  if (cls == "TP") return f.ratio <= 0.3;
  // Bottoms at kUnlimited are exempt, as they stand for the ground.
  if (el.bottom != AirspaceElement::kUnlimited && el.bottom > f.airspacesBelow) return false;
  if (f.irrelevant) return true;
  return cls.empty() || !irrelevant(cls);
}

bool AirspaceRenderer::mayBeShown(const unsigned char* staticBytes, const Filter& f) {
  // A first sieve on the packed bytes, before the element is at hand. It may let through too much,
  // since render2D applies isShown again, but what it refuses is not drawn, so its doubtful cases
  // must pass.
  if (!f.airspaces) return false;
  const int cls = readStaticAirspaceClass(staticBytes);
  if (cls == 11) return f.ratio <= 0.3;  // "TP"
  // The code is the low 12 bits of bytes 1 and 2, low byte first: 0x34 and 0x12 give 0x234.
  const uint16_t code = uint16_t((staticBytes[1] | (staticBytes[2] << 8)) & 0xfff);
  // Code 0 stands for every bottom at or below -500 m, the surface's -999999 among them.
  if (code != 0) {
    const long bottom = roundHalfAwayFromZero<long>(decode12BitAltitude(code) / 0.3048);
    // The decoded bottom can be off by up to one code step, so a limit of 10000 ft still accepts a
    // decoded 10008. isShown later compares the exact value.
    if (bottom > long(f.airspacesBelow) + kStaticBottomToleranceFeet) return false;
  }
  if (f.irrelevant) return true;
  const char* name = AirspaceElement::staticAirspaceClassNames[cls];
  // A class without a name passes, as an empty class does in isShown.
  return name[0] == '\0' || !(f.isIrrelevant && f.isIrrelevant(name));
}

bool AirspaceRenderer::isIrrelevant(const std::string& name) const {
  PanelServices* services = env.getPanelServices();
  // Without panel services or a panel manager nothing counts as irrelevant, so the airspaces stay
  // visible.
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  return panels && panels->isIrrelevantAirspace(name);
}

AirspaceRenderer::Filter AirspaceRenderer::filterOf(Map2D* map) const {
  Filter f;
  f.airspaces = map->displaySettings.airspaces;
  f.irrelevant = map->displaySettings.irrelevant;
  f.airspacesBelow = map->airspacesBelow();
  f.ratio = map->currentDegAreaOverScreenArea();
  // The callback captures this renderer, so a Filter must not outlive it.
  f.isIrrelevant = [this](const std::string& name) { return isIrrelevant(name); };
  return f;
}

bool AirspaceRenderer::isEnabled2D(const AirspaceElement* el, Map2D* map) const {
  return el && map && isShown(*el, filterOf(map));
}

bool AirspaceRenderer::isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) {
  (void)index;
  return map && staticBytes &&
         mayBeShown(reinterpret_cast<const unsigned char*>(staticBytes), filterOf(map));
}

bool AirspaceRenderer::isPotentiallyRenderable3D(int index, Map3D* map3D, char* staticBytes) {
  (void)index, (void)map3D, (void)staticBytes;
  // Nothing is drawn in the 3D view: every index is refused here, and render3D has an empty body.
  return false;
}

void AirspaceRenderer::render3D(IChartElement* element, Map3D* map3D, int index) {
  (void)element, (void)map3D, (void)index;
}

void AirspaceRenderer::OnPreRender2D() {
  // Without this, each index drawn in the last frame would count as done and be left out of the
  // next.
  drawnIndices.clear();
}

// --- Texts

std::string AirspaceRenderer::getSelectionListLabel(IChartElement* element,
                                                    units::UnitConverter* units) {
  // An element of another kind casts to null, for which the text functions return empty texts; the
  // two methods below rely on the same.
  return airspaceSelectionListLabel(dynamic_cast<AirspaceElement*>(element), units);
}

std::vector<std::string> AirspaceRenderer::getSelectionListDetails(IChartElement* element,
                                                                   units::UnitConverter* units,
                                                                   bool detailed) {
  return airspaceSelectionListDetails(dynamic_cast<AirspaceElement*>(element), units, detailed);
}

void AirspaceRenderer::getTitles(std::wstring& title, std::wstring& subtitle,
                                 IChartElement* element, units::UnitConverter* units) {
  airspaceTitles(title, subtitle, dynamic_cast<AirspaceElement*>(element), units);
}

// --- The 2D map

std::string AirspaceRenderer::labelText(const AirspaceElement& el) {
  RemarksExtensions ext;
  parseRemarksExtension(el.remarks, nullptr, &ext);
  auto value = [&ext](const char* key) {
    const auto it = ext.find(key);
    return it == ext.end() ? std::string() : it->second;
  };
  std::string text;
  // A TMZ shows its code and the frequency to monitor, for example "Code: 7000", a line break and
  // "Monitor: 123.5". Either may be absent, and with neither the text is empty, so no label is
  // queued.
  if (el.airspaceClass == "RAS" && extractRASLocalType(el.name) == "TMZ") {
    const std::string code = value("t"), monitor = value("m");
    if (!code.empty()) text = "Code: " + code;
    if (!monitor.empty()) {
      if (!code.empty()) text += "\n";
      text += "Monitor: " + monitor + "\n";
    }
    return text;
  }
  const std::string frequency = value("fr"), station = value("fn");
  // A station without a frequency gives no label.
  if (frequency.empty()) return text;
  return station.empty() ? frequency : station + ":\n" + frequency;
}

bool AirspaceRenderer::screenPoints(const AirspaceElement& el, Map2D* map, bool rtt) {
  points.set_used(0);
  for (const ChartPosition& p : el.vertices) {
    const vector2df s = map->calcScreenCoordinatesf32(p, rtt);
    // Stops at the first bad point and leaves `points` half filled, so after false the caller must
    // not use it.
    if (!finite(s)) return false;
    points.push_back(s);
  }
  return true;
}

void AirspaceRenderer::fillSurface(const Style::ClassStyle& style, const vector2df& nw,
                                   const vector2df& se) {
  Drawer2D* drawer = env.getDrawer();
  if (!drawer) return;
  const irr::core::array<vector2df>* outline = &points;
  if (points.size() > kMaxUnthinnedFill) {
    // Thinned in a copy, because `points` is still needed in full for the line drawn afterwards.
    fillPoints = points;
    thinOutline(fillPoints, 0.5f);
    outline = &fillPoints;
  }
  // The drawer is shared with other drawing code, so its material is saved and put back after the
  // fill.
  const irr::video::E_MATERIAL_TYPE material = drawer->getMaterialType();
  drawer->setMaterialType(irr::video::EMT_TRANSPARENT_VERTEX_ALPHA);
  drawer->drawFilledPolygon(*outline, style.fillColor, nw, se, textures.white, 1.f);
  drawer->setMaterialType(material);
}

void AirspaceRenderer::queueLabel(const AirspaceElement& el, Map2D* map) {
  const std::string text = labelText(el);
  if (text.empty() || el.vertices.empty()) return;
  const ChartPosition centre = midpoint(el.bbNorthWest, el.bbSouthEast);
  // Half-way between the centre of the box and the first vertex. Airspaces around the same centre
  // get separate labels when their first vertices differ.
  const ChartPosition anchor = midpoint(centre, el.vertices.front());
  map->addRGDText(convertUtf8ToWString(text), anchor, 0.0, labelColor[env.getStyle2D()], 0.0, 0.0,
                  nullptr, false, 0.5f, false, false, 1.0f);
}

void AirspaceRenderer::render2D(IChartElement* element, Map2D* map, int index, bool rtt,
                                bool selected) {
  const AirspaceElement* el = dynamic_cast<AirspaceElement*>(element);
  Drawer2D* drawer = env.getDrawer();
  // The bounding box is needed for the tests below, so an element without one is not drawn.
  if (!el || !map || !drawer || !el->bbAvail || !isEnabled2D(el, map)) return;
  const vector2df nw = map->calcScreenCoordinatesf32(el->bbNorthWest, rtt);
  const vector2df se = map->calcScreenCoordinatesf32(el->bbSouthEast, rtt);
  // When drawing to a texture, the square target's size takes the place of the panel's.
  const float w = float(rtt ? map->rttSize() : map->panelWidth());
  const float h = float(rtt ? map->rttSize() : map->panelHeight());
  if (!finite(nw) || !finite(se) || !meets(nw.X, se.X, w) || !meets(nw.Y, se.Y, h)) return;
  // An index reaches drawnIndices only after the tests above, and a second call in the same frame
  // stops here. The selected pass goes around this, so the highlight can be drawn in addition to
  // the normal outline.
  if (!selected && !drawnIndices.insert(index).second) return;

  const Style::ClassStyle& style = getStyle(el);
  const double ratio = map->currentDegAreaOverScreenArea();
  // Lines are halved on a map zoomed far out, above a ratio of 30.
  const float width = ratio > 30.0 ? 0.5f * style.lineWidth : style.lineWidth;
  // An outline with a point that is no number is not drawn at all.
  if (!screenPoints(*el, map, rtt)) return;

  const bool surface = atSurface(*el);
  float handle = 0.f;
  bool fill = false;
  // Neither branch fills in the selected pass, so the translucent colour is not laid twice over an
  // airspace that is also drawn normally.
  if (el->excluded) {
    handle = 1.f;
    fill = !selected && style.fillAtSurface && surface;
  } else if (style.fillAtSurface && surface) {
    handle = 0.5f;
    fill = !selected;
  }
  // Also skipped when zoomed in to a ratio of 0.02 or less. The fill has to run before
  // optimizePolygon thins `points` for the line.
  if (fill && (!el->bbAvail || el->bbArea < kMaxFillBoxArea) && ratio > 0.02)
    fillSurface(style, nw, se);

  optimizePolygon(points, double(0.25f * width) * double(0.25f * width), true);
  // Falls as the screen grows, so a dash takes up about the same share of any screen: at a
  // sizeScale of 1440 and a texture scale of 1 it is about 0.033.
  const float texturePerPixel = float(60.0 * style.textureScale / (1.2649 * sizeScale));
  drawer->drawPolygon(points, style.lineColor, width, texturePerPixel, style.texture, true, handle,
                      style.weldedVertices);
  if (selected)
    drawer->drawPolygon(points, SColor(0xffffffff), width, 0.1f, textures.glow, true, handle, true);

  // The ratio is tested first, so the render lock is only asked when the map is close enough for a
  // label.
  if (ratio < 2.0 && !map->handleOneTimeRenderLock(index, selected)) queueLabel(*el, map);
}

bool AirspaceRenderer::isHit(const std::vector<vector2df>& pts, const vector2df& mouse,
                             const vector2df& nw, const vector2df& se, int w, int h) {
  // The tests run from cheap to costly: point count and finite values, then the box, then the
  // polygon, then whether the outline can be seen.
  if (pts.size() < 3 || !finite(mouse)) return false;
  for (const vector2df& p : pts)
    if (!finite(p)) return false;
  if (!(nw.X <= mouse.X && mouse.X <= se.X && nw.Y <= mouse.Y && mouse.Y <= se.Y)) return false;
  if (!isInsidePolygon(pts, mouse, nw, se, 3)) return false;
  const float fw = float(w), fh = float(h);
  // A single vertex inside the panel is enough and spares the edge tests below.
  for (const vector2df& p : pts)
    if (p.X >= 0.f && p.X <= fw && p.Y >= 0.f && p.Y <= fh) return true;
  // An outline with no vertex in the panel counts where one of its edges crosses the border;
  // one that lies wholly outside is not picked by a tap inside it.
  const irr::core::line2df borders[4] = {
      {0.f, 0.f, 0.f, fh}, {0.f, fh, fw, fh}, {fw, fh, fw, 0.f}, {fw, 0.f, 0.f, 0.f}};
  const size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    // The remainder closes the outline: with 4 points, the last edge runs from point 3 back to
    // point 0.
    const irr::core::line2df edge(pts[i], pts[(i + 1) % n]);
    vector2df at;
    for (const irr::core::line2df& border : borders)
      if (edge.intersectWith(border, at, true)) return true;
  }
  return false;
}

bool AirspaceRenderer::isMouseOver2D(Map2D* map, IChartElement* element, int index,
                                     const irr::core::vector2d<irr::s32>& mouse) {
  (void)index;
  const AirspaceElement* el = dynamic_cast<AirspaceElement*>(element);
  if (!el || !map || !el->bbAvail || !isEnabled2D(el, map)) return false;
  // The tap comes in screen pixels; the map's coordinates are the panel's.
  const irr::core::vector2d<int> origin = map->panelOrigin();
  // With the panel's origin at (100, 50), a tap at (500, 300) becomes (400, 250).
  const vector2df m(float(mouse.X - origin.X), float(mouse.Y - origin.Y));
  const vector2df nw = map->calcScreenCoordinatesf32(el->bbNorthWest, false);
  const vector2df se = map->calcScreenCoordinatesf32(el->bbSouthEast, false);
  if (!finite(nw) || !finite(se)) return false;
  // isHit tests the box again, but testing here saves projecting every vertex for a tap elsewhere
  // on the map.
  if (!(nw.X <= m.X && m.X <= se.X && nw.Y <= m.Y && m.Y <= se.Y)) return false;
  hitPoints.clear();
  for (const ChartPosition& p : el->vertices)
    hitPoints.push_back(map->calcScreenCoordinatesf32(p, false));
  return isHit(hitPoints, m, nw, se, map->panelWidth(), map->panelHeight());
}

// --- The vertical profile and the sketch

std::wstring AirspaceRenderer::sketchLabel(const AirspaceElement& el) {
  if (el.airspaceClass == "TP") return L"Traffic Pattern";
  if (el.airspaceClass == "RAS")
    return convertUtf8ToWString("Class: RAS (" + extractRASLocalType(el.name) + ")");
  return convertUtf8ToWString("Class: " + el.airspaceClass);
}

void AirspaceRenderer::renderSide(AirspaceElement* el, recti box) {
  irr::video::IVideoDriver* driver = env.getDriver();
  Drawer2D* drawer = env.getDrawer();
  if (!el || !driver || !drawer) return;
  std::string label = el->airspaceClass;
  if (label == "RAS") {
    label = extractRASLocalType(el->name);
    // In the profile, FIS and irrelevant local types are left out. Other classes are not filtered
    // here, so that is up to the caller.
    if (label == "FIS" || isIrrelevant(label)) return;
  }
  const Style::ClassStyle& style = getStyle(el);
  const float x1 = float(box.UpperLeftCorner.X), y1 = float(box.UpperLeftCorner.Y);
  const float x2 = float(box.LowerRightCorner.X), y2 = float(box.LowerRightCorner.Y);
  sidePoints.set_used(0);
  // The four corners run around the box, from the upper left down and across, in the panel's
  // coordinates.
  sidePoints.push_back(vector2df(x1, y1));
  sidePoints.push_back(vector2df(x1, y2));
  sidePoints.push_back(vector2df(x2, y2));
  sidePoints.push_back(vector2df(x2, y1));

  const recti panel = driver->getViewPort();
  // The rectangle and the text are drawn with the viewport set to the whole screen, so the box is
  // shifted by the panel's corner and clipped to the panel.
  driver->setViewPort(recti(0, 0, int(screenWidth), int(screenHeight)));
  recti windowBox = box;
  windowBox += panel.UpperLeftCorner;
  SColor fill = style.lineColor;
  // 0x60 is 96 of 255, so the fill covers about 38 percent and the background shows through.
  fill.setAlpha(0x60);
  driver->draw2DRectangle(fill, windowBox, &panel);
  recti textBox = windowBox;
  // Clipping first centres the label in the visible part of the box. A box wholly outside the
  // panel fails the test below and gets no text.
  textBox.clipAgainst(panel);
  irr::gui::IGUIEnvironment* gui = env.getContext()->getIrrlichtDevice()->getGUIEnvironment();
  irr::gui::IGUIFont* font = gui && gui->getSkin() ? gui->getSkin()->getFont() : nullptr;
  if (font && textBox.isValid() && textBox.getArea() > 0)
    font->draw(convertUtf8ToWString(label).c_str(), textBox, style.lineColor, true, true, &textBox);
  // Restored before the outline is drawn, because sidePoints are relative to the panel.
  driver->setViewPort(panel);

  const float texturePerPixel = float(60.0 * style.textureScale / (1.2649 * sizeScale));
  drawer->drawPolygon(sidePoints, style.lineColor, style.lineWidth, texturePerPixel, style.texture,
                      true, 0.5f, style.weldedVertices);
}

void AirspaceRenderer::renderSketch(IChartElement* element, recti area) {
  const AirspaceElement* el = dynamic_cast<AirspaceElement*>(element);
  irr::video::IVideoDriver* driver = env.getDriver();
  ICommonAppContext* context = env.getContext();
  if (!el || !driver || !context) return;
  const Style::ClassStyle& style = getStyle(el);
  const std::wstring label = sketchLabel(*el);
  const irr::core::vector2di centre((area.UpperLeftCorner.X + area.LowerRightCorner.X) / 2,
                                    (area.UpperLeftCorner.Y + area.LowerRightCorner.Y) / 2);
  irr::gui::IGUIEnvironment* gui = context->getIrrlichtDevice()->getGUIEnvironment();
  irr::gui::IGUIFont* skinFont = gui && gui->getSkin() ? gui->getSkin()->getFont() : nullptr;
  if (!skinFont) return;
  const irr::core::dimension2du size = skinFont->getDimension(label.c_str());
  const int w = int(size.Width), h = int(size.Height);
  // The badge extends by the full text size to each side of the centre, so a label of 60 x 12
  // pixels gets a box of 120 x 24.
  const recti badge(centre.X - w, centre.Y - h, centre.X + w, centre.Y + h);
  driver->draw2DRectangle(SColor(0xff000000), badge, &area);
  FlexibleFont* font = context->getFlexibleFont();
  if (!font) return;
  // The font belongs to the context and others draw with it too, so the three settings are set to
  // fixed defaults again after the label. A new setting made here needs its own reset below.
  font->setDefaultBorderColor(SColor(0xffffffff));
  font->setDefaultBorderSize(0.025f);
  font->setDefaultFatness(0.4f);
  font->draw(label.c_str(), badge, style.lineColor, true, true, &area);
  font->setDefaultFatness(0.5f);
  font->setDefaultBorderSize(0.f);
  font->setDefaultBorderColor(SColor(0xff000000));
}
