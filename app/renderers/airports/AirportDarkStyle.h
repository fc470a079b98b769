#ifndef AIRPORTDARKSTYLE_H_INCLUDED
#define AIRPORTDARKSTYLE_H_INCLUDED

#include "AirportRenderer.h"

#include <vector>

// The dark chart's airport: a surface-and-tower symbol with marks for private, heliport,
// glider, water and closed, a small picture of the runways and a boxed label.
class AirportDarkStyle : public AirportRenderer::IStyle {
 public:
  enum Image { HARD, SOFT, HARD_TOWERED, SOFT_TOWERED, SELECTED, LINE, HELIPORT, GLIDER, SEA,
               CLOSED, PRIVATE, IMAGE_COUNT };
  // One image of the symbol, centred on centre.
  struct Layer {
    Image image;
    irr::core::vector2d<int> centre;
    irr::core::dimension2d<int> size;
    bool operator==(const Layer& o) const {
      return image == o.image && centre == o.centre && size == o.size;
    }
  };

  explicit AirportDarkStyle(ICommonAppContext* context);

  void render2DIcon(Map2D* map, AirportElement* airport, bool selected, bool water, bool hard,
                    bool towered, irr::core::dimension2d<int> size, bool addLabel,
                    irr::core::vector2d<int> position) override;
  irr::video::SColor getRunwayLabelColor(bool raster) const override;
  const irr::video::SColor* getRunwayLabelBgColor(bool raster) const override;

  // The images under the runway picture: ring, symbol and marks, bottom first.
  static std::vector<Layer> symbolLayers(const AirportElement& airport, bool selected,
                                         bool hard, bool towered,
                                         irr::core::dimension2d<int> size,
                                         irr::core::vector2d<int> position);
  // The images over it: water and closed.
  static std::vector<Layer> topLayers(const AirportElement& airport, bool water,
                                      irr::core::dimension2d<int> size,
                                      irr::core::vector2d<int> position);
  // Pixels per metre of the runway picture; 0 (no picture) for a sketch whose circle is
  // under 1 m, which would divide by almost nothing.
  static double runwayPictureScale(double circleRadius, int width);

 private:
  void draw(const std::vector<Layer>& layers, Drawer2D* drawer);
  void drawRunwayPicture(const AirportElement& airport, Drawer2D* drawer,
                         irr::core::dimension2d<int> size, irr::core::vector2d<int> position);

  RendererEnvironment env;
  irr::video::ITexture* textures[IMAGE_COUNT] = {};
};

#endif
