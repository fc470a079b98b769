#ifndef MAP3DSETTINGS_H_INCLUDED
#define MAP3DSETTINGS_H_INCLUDED

#include <irrlicht.h>

#include <string>

class IniFile;

// The nine chart layers a 3D view shows, in the order the options window and the layout file
// list them. The renderers read the view's current set while they draw.
struct Map3DLayers {
  bool terrain = true;
  bool lowObstacles = false;
  bool privateAirports = false;
  bool heliports = false;
  bool glider = false;
  bool closed = false;
  bool lowIFR = true;
  bool highIFR = false;
  bool standAlone = false;

  bool operator==(const Map3DLayers& o) const;
  bool operator!=(const Map3DLayers& o) const { return !(*this == o); }
};

// Everything a new 3D view is made with: the settings of its layout section and the fixed
// values every view shares. The defaults are those of a factory that has read no section.
struct Map3DSettings {
  double viewRange = 25000.0;  // metres: labels fade out there, the far plane lies at twice it
  float modelSize = 20.0f;     // metres: length of the own-ship model
  irr::video::SColor background{0xFF000000};
  irr::video::SColor labelColour{0xFFFFFFFF};
  bool useSkyBox = false;
  bool renderSpeedBar = true;
  bool renderAltBar = true;
  bool renderVSpeedBar = true;
  bool renderTrackBar = true;
  bool renderBank = true;
  double pfdVertRatio = 0.3;
  irr::video::SColor pfdColor{0xFF808080};
  int speedRange = 40;    // speed display unit
  int altRange = 400;     // altitude display unit
  int vSpeedRange = 400;  // kept and edited; the tapes do not use it
  int trackRange = 40;    // degrees
  double tapeWidthRatio = 0.142857143;
  Map3DLayers layers;
  bool renderTrueMagHeading = false;
  bool renderTrueAirspeed = true;

  // Reads the 22 keys of a layout section over these values. A switch is on when its value
  // begins with a non-zero number. A tape range below 1, a track range outside 1 .. 359 or a
  // ratio that is not a number above 0 reads as the default: a zero range divided the tapes
  // and some tick loops never ended.
  void read(const IniFile& ini, const std::string& section);
};

// The run-time layer switches of a view: its own set from the layout and the set in effect,
// which a preference profile may replace.
class Map3DLayerSwitches {
 public:
  explicit Map3DLayerSwitches(const Map3DLayers& layers) : own(layers), current(layers) {}

  // Writes the current layers and the two heading and airspeed switches, as 0 or 1, into the
  // section (the eleven keys the options window changes), then makes the current set the own
  // one.
  void applyCurrentConfiguration(IniFile& ini, const std::string& section,
                                 bool renderTrueMagHeading, bool renderTrueAirspeed);

  Map3DLayers own;
  Map3DLayers current;
};

#endif
