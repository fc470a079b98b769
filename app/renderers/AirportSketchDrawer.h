#ifndef AIRPORTSKETCHDRAWER_H_INCLUDED
#define AIRPORTSKETCHDRAWER_H_INCLUDED

#include "RendererEnvironment.h"

#include <irrlicht.h>

class AirportElement;
class ICommonAppContext;

// The runway diagram of an airport in a screen rectangle (details panel, previews): runways
// coloured by surface, lit ones underlaid, designator boxes coloured by how well the threshold
// is known and pushed apart, circuit arrows and the reference point. An airport without a
// usable diagram gets its enlarged symbol.
class AirportSketchDrawer {
 public:
  explicit AirportSketchDrawer(ICommonAppContext* context);
  void render(AirportElement* airport, irr::core::recti rect);

 private:
  RendererEnvironment environment;
};

#endif
