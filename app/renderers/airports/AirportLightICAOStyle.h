#ifndef AIRPORTLIGHTICAOSTYLE_H_INCLUDED
#define AIRPORTLIGHTICAOSTYLE_H_INCLUDED

#include "AirportIcaoSymbol.h"
#include "AirportRenderer.h"

// The light chart's airport: the ICAO-like symbol of classifyIcaoSymbol with its runway bar
// turned to the main runway, and an unboxed label.
class AirportLightICAOStyle : public AirportRenderer::IStyle {
 public:
  explicit AirportLightICAOStyle(ICommonAppContext* context);

  void render2DIcon(Map2D* map, AirportElement* airport, bool selected, bool water, bool hard,
                    bool towered, irr::core::dimension2d<int> size, bool addLabel,
                    irr::core::vector2d<int> position) override;
  irr::video::SColor getRunwayLabelColor(bool raster) const override;
  const irr::video::SColor* getRunwayLabelBgColor(bool raster) const override;

 private:
  RendererEnvironment env;
  irr::video::ITexture* images[AirportIcaoSymbol::IMAGE_COUNT] = {};
  irr::video::ITexture* selectedRing = nullptr;
};

#endif
