#ifndef ATTITUDEINDICATOROVERLAYSTANDIN_H_INCLUDED
#define ATTITUDEINDICATOROVERLAYSTANDIN_H_INCLUDED

#include <irrlicht.h>

// Stands in for the panel manager's attitude indicator overlay until the instruments exist: a
// plain sky and ground split by the horizon, with a fixed aircraft mark, inside the area.
// rightWingUp and noseDown in radians, as the attitude record has them (a right bank shows the
// horizon rising to the right).
void drawAttitudeIndicatorOverlayStandIn(irr::video::IVideoDriver* driver,
                                         const irr::core::recti& area, double rightWingUp,
                                         double noseDown);

#endif
