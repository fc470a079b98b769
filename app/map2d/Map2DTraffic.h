#ifndef MAP2DTRAFFIC_H_INCLUDED
#define MAP2DTRAFFIC_H_INCLUDED

#include "MapView.h"
#include "records/traffic/TrafficElement.h"
#include "records/traffic/TrafficWarning.h"

#include <irrlicht.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What the 2D map draws of the traffic targets, and the rules of its read-outs that go with
// them (scale bar, return to the follow mode), as values without the engine: the panel's
// frame draws the symbols this plans.
class Map2DTraffic {
 public:
  // The traffic texture, turned by the target's track, or "media/trafficNoTrack.png" unturned
  // for a target without track.
  static constexpr const char* kNoTrackTexture = "media/trafficNoTrack.png";
  static constexpr irr::u32 kSymbolColour = 0xff87a3ff;

  // One target as the frame draws it.
  struct Symbol {
    uint32_t icaoAddress = 0;
    irr::core::vector2d<irr::s32> position;  // panel pixels, the symbol's centre
    double angle = 0.0;                      // degrees the texture is turned
    bool hasTrack = true;
    int side = 0;                             // pixels
    std::optional<std::string> altitudeText;  // none without a known altitude
    irr::video::SColor altitudeColour;
    std::string name;
  };

  struct Input {
    double seaLevelPressure = 1013.25;  // hPa
    double ownAltitude = 0.0;           // metres, indicated
    // The current aircraft profile, none without one.
    std::optional<OwnAircraft> aircraft;
    int filterFeet = 0;               // 0 or less: every target
    double altitudeUnitFactor = 1.0;  // metres times this: the altitude display unit
    double symbolSize = 0.0;          // pixels, 0.0395285 x S
    double redScale = 255.0, greenScale = 255.0;
  };

  // Side in pixels: half size when the view shows more than 15 square degrees per screen.
  static int symbolSide(double symbolSize, double degAreaRatio);
  // "+" for a target above, the difference in the display unit to tens, halves away from zero.
  static std::string altitudeText(double difference, double unitFactor);
  // Red up to 76.5 m, to yellow up to 137.5 m, to green up to 229 m, green beyond.
  static irr::video::SColor altitudeColour(double difference, double redScale, double greenScale);
  // Whether the filter hides a target of that difference (metres).
  static bool isFilteredOut(double difference, int filterFeet);
  // Latitude within the visible bounds, longitude within the west-east span, wrap-aware.
  static bool isVisible(const MapView& view, double longitude, double latitude);

  // The targets to draw, in the map's order. A target with a field that is not a number or
  // out of its range is left out; one without altitude is never filtered and has no altitude
  // text.
  static std::vector<Symbol> plan(const MapView& view,
                                  const std::map<uint32_t, TrafficElement>& targets,
                                  const Input& input);

  // The scale bar's value for an available length of x units: the closer of the two
  // neighbouring steps 0.1, 0.2, 0.5, 1, ... 1000, the smaller when both are as close.
  static double scaleBarValue(double x);
  // "0.5", "1.0", "2", "1000".
  static std::string scaleBarText(double value);
  // The free mode ends more than 5000 ms after the last interaction (milliseconds ticks).
  static bool shallReturnToFollowMode(uint32_t nowMs, uint32_t lastInteractionMs);
};

#endif
