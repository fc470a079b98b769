#ifndef SENSORGUI_H_INCLUDED
#define SENSORGUI_H_INCLUDED

#include "SensorGUIHooks.h"

#include <functional>

class Context;
class GDL90Sensor;

// The program's settings editor and message boxes for the sensor kinds.
SensorGUIHooks makeSensorGUIHooks(Context& context);

// The settings editor over a field code, modal, on the section of ini: every queued event goes
// to the editor, one frame is drawn per pass (grey, the GUI, the editor's own drawing, the
// input system). True when the user accepted.
bool runSensorSettingsEditor(Context& context, const std::wstring& fieldCode, IniFile* ini,
                             const std::string& section);

// Opens the GDL90 calibration dialog on the sensor: its trims and altitude reading change live
// while the sensors keep updating; the attitude shows over the dialog's attitude area.
std::function<void(GDL90Sensor&)> makeGDL90Calibration(Context& context);

#endif
