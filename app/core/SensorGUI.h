#ifndef SENSORGUI_H_INCLUDED
#define SENSORGUI_H_INCLUDED

#include <irrlicht.h>

#include <functional>

class Context;
class ISensorData;
class GDL90Sensor;

// Opens the GDL90 calibration dialog on the sensor: its trims and altitude reading change live
// while the sensors keep updating; the attitude shows over the dialog's attitude area.
std::function<void(GDL90Sensor&)> makeGDL90Calibration(Context& context);

// The attitude of the record (an attitude record or null for level) over the area, as the
// calibration dialogs show it.
void drawAttitudeOverlay(Context& context, ISensorData* attitudeRecord, const irr::core::recti& area);

#endif
