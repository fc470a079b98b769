#ifndef AIRPORTICAOSYMBOL_H_INCLUDED
#define AIRPORTICAOSYMBOL_H_INCLUDED

#include <vector>

class AirportElement;

// The chart-like airport symbol of the light styles, chosen from the airport's flags and its
// runways: the images to draw, bottom first, and the main runway's direction that the runway
// bar is turned to.
struct AirportIcaoSymbol {
  enum Image { CLOSED, GLIDER, HELI, IFR, LIGHT, SOFT, SOFT2, SOLID, VFR, WATER, MILITARY,
               IMAGE_COUNT };
  struct Layer {
    Image image;
    // Turned to the main direction (the runway bars).
    bool turned;
    bool operator==(const Layer& o) const { return image == o.image && turned == o.turned; }
  };

  std::vector<Layer> layers;
  // Degrees true of the longest lit or hard-surfaced runway, else of the longest runway; the
  // first of equal lengths; 0 without runways.
  double direction = 0.0;
};

AirportIcaoSymbol classifyIcaoSymbol(const AirportElement& airport);

#endif
