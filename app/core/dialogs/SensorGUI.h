#ifndef SENSORGUI_H_INCLUDED
#define SENSORGUI_H_INCLUDED

#include <functional>

class Context;
class GDL90Sensor;

// Opens the GDL90 calibration dialog on the sensor: its trims and altitude reading change live
// while the sensors keep updating; the attitude shows over the dialog's attitude area.
std::function<void(GDL90Sensor&)> makeGDL90Calibration(Context& context);

#endif
