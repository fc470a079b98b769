/*
 * Holds the renderer environment built from the given app context.
 */
#include "AirportSketchDrawer.h"

AirportSketchDrawer::AirportSketchDrawer(ICommonAppContext* context) : environment(context) {}

void AirportSketchDrawer::render(AirportElement*, irr::core::recti) {}
