#ifndef STANDARDSETTINGS_H_INCLUDED
#define STANDARDSETTINGS_H_INCLUDED

// The complete default texts of the settings files a fresh installation starts with, in the ini
// dialect. The system manager writes them at the first start of a settings format version.

// "data/config.ini": layout of nine pages in landscape and portrait, units, sensors and panel
// settings. Written through IniFile (SystemManager::writeStandardConfig), not verbatim. Compiled
// in at build time from tests/fixtures/startup/config.ini, the one copy of the text.
extern const char* const standardConfigINI;

// "data/calibration.ini", written verbatim.
extern const char* const standardCalibrationINI;

// "data/extSensorConfig.ini", written verbatim.
extern const char* const standardExtSensorConfigINI;

// "data/hotspot.ini", written verbatim (and readable by the owner only).
extern const char* const standardHotspotINI;

// "data/aircrafts.ini", written verbatim when the file is missing.
extern const char* const standardAircraftsINI;

#endif
