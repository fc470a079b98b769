/*
 * Moves the 3D view's settings between an INI section and the structures that hold them. Reading
 * checks the numbers and puts defaults in place of unusable ones; writing stores the run-time
 * layers as text that the reading side turns back into the same switches.
 */
#include "Map3DSettings.h"

#include "IniFile.h"
#include "IniNumbers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Any non-zero value counts as on, so 2 and -1 do too. Where long has 64 bits, 4294967296 is off,
// because its low 32 bits are zero.
bool readSwitch(const IniFile& ini, const std::string& section, const std::string& key) {
  // The low 32 bits of the number, as the program always stored them.
  return uint32_t(uint64_t(getIniLong(ini, section, key))) != 0;
}

// The limits are inclusive and are tested on the long, before narrowing, so a huge number can't
// wrap into the range. For the track range, 359 is kept while 360 gives the fallback of 40.
int readRange(const IniFile& ini, const std::string& section, const std::string& key, int fallback,
              int minimum, int maximum) {
  const long read = getIniLong(ini, section, key);
  return read >= minimum && read <= maximum ? int(read) : fallback;
}

const char* onOff(bool on) {
  return on ? "1" : "0";
}

}  // namespace

// The fields are listed by hand: a new layer must be added here too, or a change in it would go
// unnoticed by both comparison operators.
bool Map3DLayers::operator==(const Map3DLayers& o) const {
  return terrain == o.terrain && lowObstacles == o.lowObstacles &&
         privateAirports == o.privateAirports && heliports == o.heliports && glider == o.glider &&
         closed == o.closed && lowIFR == o.lowIFR && highIFR == o.highIFR &&
         standAlone == o.standAlone;
}

void Map3DSettings::read(const IniFile& ini, const std::string& section) {
  useSkyBox = readSwitch(ini, section, "useSkyBox");
  renderSpeedBar = readSwitch(ini, section, "renderSpeedBar");
  renderAltBar = readSwitch(ini, section, "renderAltBar");
  renderVSpeedBar = readSwitch(ini, section, "renderVSpeedBar");
  renderTrackBar = readSwitch(ini, section, "renderTrackBar");
  renderBank = readSwitch(ini, section, "renderBank");
  renderTrueMagHeading = readSwitch(ini, section, "renderTrueMagHeading");
  renderTrueAirspeed = readSwitch(ini, section, "renderTrueAirspeed");
  // Text without a number converts to 0 and fails the test for above 0; strtod also accepts "inf"
  // and "nan", which the finite check rejects.
  const double ratio = std::strtod(ini.get(section, "pfdVertRatio").c_str(), nullptr);
  // A fresh object supplies the fallbacks, so a bad value gives the default and not what this
  // object held before the call.
  const Map3DSettings made;
  pfdVertRatio = std::isfinite(ratio) && ratio > 0.0 ? ratio : made.pfdVertRatio;
  speedRange = readRange(ini, section, "speedRange", made.speedRange, 1, INT32_MAX);
  altRange = readRange(ini, section, "altRange", made.altRange, 1, INT32_MAX);
  vSpeedRange = readRange(ini, section, "vSpeedRange", made.vSpeedRange, 1, INT32_MAX);
  trackRange = readRange(ini, section, "trackRange", made.trackRange, 1, 359);
  layers.terrain = readSwitch(ini, section, "terrain");
  layers.lowObstacles = readSwitch(ini, section, "lowObstacles");
  layers.privateAirports = readSwitch(ini, section, "privateAirports");
  layers.heliports = readSwitch(ini, section, "heliports");
  layers.glider = readSwitch(ini, section, "glider");
  layers.closed = readSwitch(ini, section, "closed");
  layers.lowIFR = readSwitch(ini, section, "lowIFR");
  layers.highIFR = readSwitch(ini, section, "highIFR");
  layers.standAlone = readSwitch(ini, section, "standAlone");
}

// The keys written are among those Map3DSettings::read takes, so settings read from this section
// afterwards carry these layers. The two display switches come as arguments because this class
// does not hold them.
void Map3DLayerSwitches::applyCurrentConfiguration(IniFile& ini, const std::string& section,
                                                   bool renderTrueMagHeading,
                                                   bool renderTrueAirspeed) {
  ini.set(section, "terrain", onOff(current.terrain));
  ini.set(section, "lowObstacles", onOff(current.lowObstacles));
  ini.set(section, "privateAirports", onOff(current.privateAirports));
  ini.set(section, "heliports", onOff(current.heliports));
  ini.set(section, "glider", onOff(current.glider));
  ini.set(section, "closed", onOff(current.closed));
  ini.set(section, "lowIFR", onOff(current.lowIFR));
  ini.set(section, "highIFR", onOff(current.highIFR));
  ini.set(section, "standAlone", onOff(current.standAlone));
  ini.set(section, "renderTrueMagHeading", onOff(renderTrueMagHeading));
  ini.set(section, "renderTrueAirspeed", onOff(renderTrueAirspeed));
  // From here the two sets compare equal until one of them is changed again.
  own = current;
}
