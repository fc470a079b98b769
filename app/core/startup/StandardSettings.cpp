#include "startup/StandardSettings.h"

// The default configuration is compiled in from its file (see StandardSettings.h); these texts
// are written verbatim, so each is exactly the file that a fresh installation gets.
const char* const standardCalibrationINI = "AccLenBias = 0.0\n"
                                           "GyroBias.X = 0.0\n"
                                           "GyroBias.Y = 0.0\n"
                                           "GyroBias.Z = 0.0\n"
                                           "rateCalibEpochTime = 0\n"
                                           "restCalibEpochTime = 0\n";

// The Bluetooth lines end with the blank after the "=".
const char* const standardExtSensorConfigINI = "RS232BaudRate = 4800\n"
                                               "RS232Device = /dev/ttyUSB0\n"
                                               "btAddress = \n"
                                               "btDevice = \n"
                                               "mode = 0\n";

const char* const standardHotspotINI = "Key = blue lamp door\n"
                                       "SSID = ssid of your hotspot\n";

// One profile named Default; its speeds are in knots.
const char* const standardAircraftsINI = "aircraftCount = 1\n"
                                         "currentAircraft = 0\n"
                                         "\n"
                                         "[A0]\n"
                                         "ListCount = 0\n"
                                         "Name = Default\n"
                                         "Vbe = 55\n"
                                         "Vbg = 60\n"
                                         "Vfe = 100\n"
                                         "Vne = 200\n"
                                         "Vno = 120\n"
                                         "Vs = 55\n"
                                         "Vso = 45\n"
                                         "Vsse = -1\n"
                                         "inverseGlideRatio = 9.35\n"
                                         "icaoAddress = -1\n";
