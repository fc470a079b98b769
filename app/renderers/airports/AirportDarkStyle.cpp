/*
 * Draws an airport on the dark chart as stacked images with a small runway picture between them.
 * render2DIcon fixes the paint order: symbolLayers() first, then the runway lines, then
 * topLayers(), so that the water and closed marks lie over the runways, and the label last. The
 * layer lists are computed without a drawer, and draw() paints each from its first element on,
 * later images over earlier ones. The runway lines tint the drawer and must leave it white for
 * what follows.
 */
#include "AirportDarkStyle.h"

#include "AirportElement.h"
#include "AirportLabel.h"
#include "AirportSketch.h"
#include "Drawer2D.h"
#include "Map2D.h"
#include "MathUtils.h"
#include "StringUtils.h"

#include <cmath>

using irr::core::dimension2d;
using irr::core::vector2d;
using irr::video::SColor;

namespace {

// Indexed by Image, so the two orders must change together; the constructor loads one texture per
// entry.
const char* const kFiles[AirportDarkStyle::IMAGE_COUNT] = {
    "media/hardSurface.png",  "media/softSurface.png",    "media/hardSurfaceTowered.png",
    "media/softSurfaceTowered.png", "media/selected.png", "media/line.png",
    "media/heliportLabel.png", "media/gliderLabel.png",   "media/seaLabel.png",
    "media/closedLabel.png",  "media/privateLabel.png"};

const SColor kDarkWhite(0xffffffff);
const SColor kRunwayPicture(0xffdcdcdc);
const SColor kLabelTowered(0xffbddfff);
const SColor kLabel(0xffffd1ea);
const SColor kLabelBox(0xffc8c8c8);

// Beyond this a pixel is far off any panel and rounding it would leave the int range.
bool usablePixel(double v) {
  return std::isfinite(v) && std::fabs(v) < 1e8;
}

}  // namespace

AirportDarkStyle::AirportDarkStyle(ICommonAppContext* context) : env(context) {
  for (int i = 0; i < IMAGE_COUNT; ++i) textures[i] = env.loadTexture(kFiles[i]);
}

// The vector order is the paint order. With a size of 48 the selection image is 120 wide, and a
// private heliport gets two 24-pixel marks shifted 12 pixels left and right, so that they sit side
// by side instead of covering each other.
std::vector<AirportDarkStyle::Layer> AirportDarkStyle::symbolLayers(
    const AirportElement& airport, bool selected, bool hard, bool towered,
    dimension2d<int> size, vector2d<int> position) {
  const int w = size.Width, h = size.Height;
  const dimension2d<int> half(int(0.5 * w), int(0.5 * h));
  std::vector<Layer> layers;
  if (selected) layers.push_back({SELECTED, position, {int(2.5 * w), int(2.5 * h)}});
  const Image symbol = towered ? (hard ? HARD_TOWERED : SOFT_TOWERED) : (hard ? HARD : SOFT);
  layers.push_back({symbol, position, size});
  if (airport.isPrivate && airport.heliport) {
    const int shift = int(0.25 * w);
    layers.push_back({PRIVATE, {position.X - shift, position.Y}, half});
    layers.push_back({HELIPORT, {position.X + shift, position.Y}, half});
  } else if (airport.isPrivate) {
    layers.push_back({PRIVATE, position, half});
  } else if (airport.heliport) {
    layers.push_back({HELIPORT, position, half});
  }
  if (airport.glider) layers.push_back({GLIDER, position, size});
  return layers;
}

std::vector<AirportDarkStyle::Layer> AirportDarkStyle::topLayers(const AirportElement& airport,
                                                                 bool water,
                                                                 dimension2d<int> size,
                                                                 vector2d<int> position) {
  std::vector<Layer> layers;
  if (water) layers.push_back({SEA, position, size});
  if (airport.closed) layers.push_back({CLOSED, position, size});
  return layers;
}

// The sketch's circle is mapped to 70 % of half the symbol width: radius 1200 and width 48 give
// 0.014, so a point on the circle lands 16.8 pixels from the centre. The negated test also turns a
// NaN radius into 0.
double AirportDarkStyle::runwayPictureScale(double circleRadius, int width) {
  if (!(circleRadius >= 1.0)) return 0.0;
  return 0.5 * width / circleRadius * 0.7;
}

void AirportDarkStyle::draw(const std::vector<Layer>& layers, Drawer2D* drawer) {
  for (const Layer& l : layers)
    drawer->draw(textures[l.image], l.centre, vector2d<int>(l.size.Width, l.size.Height), 0.f,
                 irr::core::vector2df(0.5f, 0.5f));
}

void AirportDarkStyle::drawRunwayPicture(const AirportElement& airport, Drawer2D* drawer,
                                         dimension2d<int> size, vector2d<int> position) {
  const AirportSketch* sketch = airport.getSketch();
  if (!sketch) return;
  const double f = runwayPictureScale(sketch->getBCRadius(), size.Width);
  if (f <= 0.0) return;
  const int lineWidth = size.Width / 12;
  drawer->setColor(kRunwayPicture);
  for (int i = 0; i < sketch->getRunwaySketchCount(); ++i) {
    const RunwaySketch& r = sketch->getRunwaySketch(i);
    const double x0 = r.getEnd0().X * f, z0 = r.getEnd0().Z * f;
    const double x1 = r.getEnd1().X * f, z1 = r.getEnd1().Z * f;
    // One unusable end skips only this runway; the others are still drawn.
    if (!usablePixel(x0) || !usablePixel(z0) || !usablePixel(x1) || !usablePixel(z1)) continue;
    // Z is subtracted because screen Y grows downwards: an end with a scaled Z of 10 is drawn 10
    // pixels above the centre.
    drawer->drawLine(textures[LINE],
                     {position.X + roundHalfAwayFromZero<int>(x0),
                      position.Y - roundHalfAwayFromZero<int>(z0)},
                     {position.X + roundHalfAwayFromZero<int>(x1),
                      position.Y - roundHalfAwayFromZero<int>(z1)},
                     lineWidth, 0.5f);
  }
  drawer->setColor(kDarkWhite);
}

void AirportDarkStyle::render2DIcon(Map2D* map, AirportElement* airport, bool selected,
                                    bool water, bool hard, bool towered, dimension2d<int> size,
                                    bool addLabel, vector2d<int> position) {
  Drawer2D* drawer = map ? map->getDrawer() : nullptr;
  if (!airport || !drawer) return;
  draw(symbolLayers(*airport, selected, hard, towered, size, position), drawer);
  drawRunwayPicture(*airport, drawer, size, position);
  draw(topLayers(*airport, water, size, position), drawer);
  // A private airport keeps its symbol but gets no label. The tower decides only the text colour;
  // the box colour is the same for both.
  if (addLabel && !airport->isPrivate) {
    map->addRGDText(convertUtf8ToWString(createAirportLabel(airport, map)), airport->position,
                    80.0, towered ? kLabelTowered : kLabel, size.Width, size.Height, &kLabelBox,
                    false, 1.f, true, false, 1.f);
  }
}

SColor AirportDarkStyle::getRunwayLabelColor(bool) const {
  return kDarkWhite;
}

const SColor* AirportDarkStyle::getRunwayLabelBgColor(bool raster) const {
  // Static because the caller receives a pointer, which has to stay valid after the return.
  static const SColor overRaster(0xff404040);
  static const SColor plain(0xffffffff);
  return raster ? &overRaster : &plain;
}
