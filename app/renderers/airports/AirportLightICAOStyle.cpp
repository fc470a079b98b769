/*
 * Draws an airport as a stack of images centred on one point and supplies the colours for runway
 * designators. The constructor loads one texture per symbol image in enum order, so each layer
 * that classifyIcaoSymbol returns can index its texture directly. Drawing happens at once through
 * the map's drawer, while the label is only queued on the map.
 */
#include "AirportLightICAOStyle.h"

#include "AirportElement.h"
#include "AirportLabel.h"
#include "Drawer2D.h"
#include "Map2D.h"
#include "StringUtils.h"

using irr::core::dimension2d;
using irr::core::vector2d;
using irr::core::vector2df;
using irr::video::SColor;

namespace {

// Indexed by AirportIcaoSymbol::Image.
const char* const kIcaoFiles[AirportIcaoSymbol::IMAGE_COUNT] = {
    "media/icaoClosed.png", "media/icaoGlider.png", "media/icaoHeli.png",
    "media/icaoIfr.png",    "media/icaoLight.png",  "media/icaoSoft.png",
    "media/icaoSoft2.png",  "media/icaoSolid.png",  "media/icaoVfr.png",
    "media/icaoWater.png",  "media/icaoMilitary.png"};

const SColor kIcaoLabel(0xff0012b4);

}  // namespace

AirportLightICAOStyle::AirportLightICAOStyle(ICommonAppContext* context) : env(context) {
  for (int i = 0; i < AirportIcaoSymbol::IMAGE_COUNT; ++i) images[i] = env.loadTexture(kIcaoFiles[i]);
  selectedRing = env.loadTexture("media/selected.png");
}

void AirportLightICAOStyle::render2DIcon(Map2D* map, AirportElement* airport, bool selected,
                                         bool, bool, bool, dimension2d<int> size, bool addLabel,
                                         vector2d<int> position) {
  Drawer2D* drawer = map ? map->getDrawer() : nullptr;
  if (!airport || !drawer) return;
  const vector2df centre(0.5f, 0.5f);
  const AirportIcaoSymbol symbol = classifyIcaoSymbol(*airport);
  // The ring goes down first so that the symbol lies over it. A symbol 20 pixels wide gets a ring
  // of 50.
  if (selected)
    drawer->draw(selectedRing, position,
                 vector2d<int>(int(2.5 * size.Width), int(2.5 * size.Height)), 0.f, centre);
  const vector2d<int> drawn(size.Width, size.Height);
  // The layers arrive bottom first, so their order must be kept. A turned layer takes the negated
  // direction: a runway at 90 degrees true is drawn at -90.
  for (const AirportIcaoSymbol::Layer& l : symbol.layers)
    drawer->draw(images[l.image], position, drawn, l.turned ? float(-symbol.direction) : 0.f,
                 centre);
  // A private airport gets its symbol but no label.
  if (addLabel && !airport->isPrivate) {
    map->addRGDText(convertUtf8ToWString(createAirportLabel(airport, map)), airport->position,
                    80.0, kIcaoLabel, size.Width, size.Height, nullptr, false, 0.8f, false, false,
                    1.f);
  }
}

SColor AirportLightICAOStyle::getRunwayLabelColor(bool raster) const {
  return raster ? SColor(0xffffffff) : SColor(0xff5d87ff);
}

// The colours are static because the caller receives a pointer, which must stay valid after the
// call returns.
const SColor* AirportLightICAOStyle::getRunwayLabelBgColor(bool raster) const {
  static const SColor overRaster(0xff404040);
  static const SColor plain(0xffc8c8c8);
  return raster ? &overRaster : &plain;
}
