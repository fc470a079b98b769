/*
 * Draws the user's marks on the 2D map as a flag with a text label, with a ring behind the flag
 * when selected, and tests taps on them. The marks switch in the map's display settings gates
 * drawing, tapping and the early filter alike. The label shortens and then disappears as the map
 * zooms out. Nothing is drawn in 3D.
 */
#include "MarkRenderer.h"

#include "Drawer2D.h"
#include "Map2D.h"
#include "MarkElement.h"
#include "StringUtils.h"

#include <algorithm>

namespace {

bool marksShown(const Map2D* map) {
  return map && map->displaySettings.marks;
}

// The flag as drawn: 71 by 64 at three quarters of the symbol size.
const irr::core::dimension2d<irr::s32> kFlagSize(71, 64);
constexpr float kFlagScale = 0.75f;

// A name of up to this many bytes stays whole in the middle zoom range.
constexpr std::size_t kShortName = 15;
// The lowest byte position at which the middle range still cuts at a space.
constexpr std::size_t kLowestCut = 4;
constexpr std::size_t kFallbackBytes = 5;

// Bytes of the form 10xxxxxx continue a UTF-8 character; all others start one.
bool isContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

}  // namespace

MarkRenderer::MarkRenderer(ICommonAppContext* context)
    : env(context),
      flag(env.loadTexture("media/flag.png")),
      selectedRing(env.loadTexture("media/selected.png")) {}

std::string MarkRenderer::utf8Prefix(const std::string& text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // A continuation byte just past the cut means its character began before it: that
  // character goes whole. A UTF-8 character has at most three continuation bytes.
  std::size_t end = maxBytes;
  // Reading text[end] is valid because the text is longer than maxBytes here. For "Zürich" and 2
  // bytes the cut falls inside the two-byte ü, so end steps back to 1 and "Z" remains.
  for (int step = 0; step < 3 && end > 0 && isContinuation(text[end]); ++step) --end;
  return text.substr(0, end);
}

std::string MarkRenderer::labelText(const std::string& name, double ratio) {
  if (ratio < 0.21) return name;
  // The negated test also sends a NaN ratio here, giving no label.
  if (!(ratio < 0.3)) return std::string();
  if (name.size() <= kShortName) return name;
  // Searches backwards for the last usable space: at a ratio of 0.25 "Camping am grossen See" is
  // cut at byte 10 to "Camping am". With no space between bytes 15 and 4, the first five bytes are
  // kept, less any split character.
  for (std::size_t at = kShortName; at >= kLowestCut; --at) {
    if (name[at] == ' ') return name.substr(0, at);
  }
  return utf8Prefix(name, kFallbackBytes);
}

void MarkRenderer::renderSketch(IChartElement* element, irr::core::rect<irr::s32> rect) {
  Drawer2D* drawer = env.getDrawer();
  if (!element || !drawer || !flag) return;
  const irr::core::dimension2du screen = env.getScreenSize();
  const irr::s32 limit = irr::s32(std::min(0.1 * screen.Height, 0.1 * screen.Width));
  // The symbol is a square limited by the sketch area and a tenth of the shorter screen side: on a
  // 1280 by 800 screen an area of 200 by 60 gives 60. An empty area draws nothing.
  const irr::s32 side = std::min({rect.getWidth(), rect.getHeight(), limit});
  if (side <= 0) return;
  const irr::core::vector2di centre = rect.getCenter();
  const irr::core::vector2di corner(centre.X - side / 2, centre.Y - side / 2);
  drawer->draw(flag, irr::core::recti(corner, irr::core::dimension2di(side, side)));
}

void MarkRenderer::render3D(IChartElement* element, Map3D* map3D, int index) {
  (void)element, (void)map3D, (void)index;
}

void MarkRenderer::render2D(IChartElement* element, Map2D* map, int index, bool rtt,
                            bool selected) {
  auto* mark = dynamic_cast<MarkElement*>(element);
  if (!mark || !marksShown(map)) return;
  const ChartPosition position = mark->getPosition();
  if (!map->view.isInside(position, 0, 0, rtt)) return;
  // Drawn before the flag so that the flag lies on top. For a symbol size of 64 the ring is 96
  // pixels wide.
  if (selected && selectedRing) {
    if (Drawer2D* drawer = map->getDrawer()) {
      const irr::s32 side = irr::s32(1.5 * map->symbolSize());
      drawer->draw(selectedRing, map->calcScreenCoordinates(position, rtt),
                   irr::core::vector2di(side, side), 0.f, irr::core::vector2df(0.5f, 0.5f));
    }
  }
  map->drawSingleMapElement(index, flag, position, rtt, &kFlagSize, kFlagScale, false);
  // The lock is called first so that it is also called for selected marks; swapping the operands
  // would skip it for them. A selected mark gets no label from this call.
  if (map->handleOneTimeRenderLock(index, selected) || selected) return;
  const std::string text = labelText(mark->name, map->currentDegAreaOverScreenArea());
  const double box = kFlagScale * map->symbolSize();
  const irr::video::SColor boxColor(kBoxColor);
  map->addRGDText(convertUtf8ToWString(text), position, 0.0, irr::video::SColor(kTextColor), box,
                  box, &boxColor, false, 1.0f, true, false, 1.0f);
}

bool MarkRenderer::isMouseOver2D(Map2D* map, IChartElement* element, int index,
                                 const irr::core::vector2d<irr::s32>& mouse) {
  (void)index;
  if (!element || !marksShown(map)) return false;
  irr::core::vector2di tap;
  if (!map->tapInPanel(mouse, tap)) return false;
  const irr::core::vector2di centre = map->calcScreenCoordinates(element->getPosition(), false);
  // The target is a square of the full symbol size around the position, edges included, and so
  // larger than the flag's scale: a size of 64 accepts taps up to 32 pixels away on each axis.
  const int h = map->symbolSize() / 2;
  // In 64 bits: a centre far off the panel must not overflow the difference.
  return std::abs(long(tap.X) - centre.X) <= h && std::abs(long(tap.Y) - centre.Y) <= h;
}

int MarkRenderer::getPriority(IChartElement* element) {
  (void)element;
  return kPriority;
}

int MarkRenderer::getSelectPriority(IChartElement* element) {
  (void)element;
  return kSelectPriority;
}

bool MarkRenderer::isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) {
  (void)index, (void)staticBytes;
  // Only the switch is tested here; whether the mark lies in the view is left to render2D.
  return marksShown(map);
}

bool MarkRenderer::isPotentiallyRenderable3D(int index, Map3D* map3D, char* staticBytes) {
  (void)index, (void)map3D, (void)staticBytes;
  return false;
}
