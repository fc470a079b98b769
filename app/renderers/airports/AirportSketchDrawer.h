#ifndef AIRPORTSKETCHDRAWER_H_INCLUDED
#define AIRPORTSKETCHDRAWER_H_INCLUDED

#include "RendererEnvironment.h"

#include <irrlicht.h>

#include <functional>
#include <string>
#include <vector>

class AirportElement;
class ICommonAppContext;

// The runway diagram of an airport in a screen rectangle (details panel, previews): runways
// coloured by surface, lit ones underlaid, designator boxes coloured by how well the threshold
// is known and pushed apart, circuit arrows and the reference point. An airport without a
// usable diagram gets its enlarged symbol.
class AirportSketchDrawer {
 public:
  // What a sketch draws, in drawing order within each list; computed apart from the drawing so
  // that the geometry can be checked without a display.
  struct Layout {
    enum Image {
      SOFT_SURFACE,
      SOFT_SURFACE_TOWERED,
      PRIVATE_LABEL,
      HELIPORT_LABEL,
      GLIDER_LABEL,
      CLOSED_LABEL
    };
    struct Symbol {
      Image image;
      irr::core::vector2di centre;
      int size;
    };
    struct Line {
      irr::core::vector2di start, end;
      int width;
      irr::video::SColor colour;
    };
    struct Arrow {
      irr::core::vector2di position;
      float rotation;  // degrees, as Drawer2D turns
      int size;
      bool leftHand;  // drawn mirrored
    };
    struct Box {
      irr::core::recti rect;  // after the overlap solver
      std::string text;
      irr::video::SColor colour;
    };

    bool diagram = false;
    std::vector<Symbol> symbols;  // the symbol form
    std::vector<Line> lines;      // lit underlays, then every runway
    std::vector<Arrow> arrows;
    std::vector<Box> boxes;  // two per drawn runway: end 0, end 1
    irr::core::vector2di georefCentre;
    int georefSize = 0;
  };
  using MeasureText = std::function<irr::core::dimension2du(const std::wstring&)>;

  explicit AirportSketchDrawer(ICommonAppContext* context);
  void render(AirportElement* airport, irr::core::recti rect);

  // A runway whose ends are not finite or coincide gets no line, box or arrow.
  static Layout computeLayout(const AirportElement& airport, const irr::core::recti& rect,
                              const irr::core::dimension2du& screenSize,
                              const MeasureText& measure);

 private:
  RendererEnvironment environment;
  irr::video::ITexture* images[6];
  irr::video::ITexture* line;
  irr::video::ITexture* patternArrow;
  irr::video::ITexture* georef;
};

#endif
