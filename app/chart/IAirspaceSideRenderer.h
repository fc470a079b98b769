#ifndef IAIRSPACESIDERENDERER_H_INCLUDED
#define IAIRSPACESIDERENDERER_H_INCLUDED

#include <irrlicht.h>

class AirspaceElement;

// How the vertical profile draws an airspace as a box: the profile sits below the renderers'
// library, so it reaches the airspace renderer only through this. box: the screen rectangle of
// the airspace's horizontal extent and altitude band, possibly reaching outside the profile.
class IAirspaceSideRenderer {
 public:
  virtual void renderSide(AirspaceElement* airspace, irr::core::recti box) = 0;
  virtual ~IAirspaceSideRenderer() = default;
};

#endif
