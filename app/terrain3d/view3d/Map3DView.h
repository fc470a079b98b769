#ifndef MAP3DVIEW_H_INCLUDED
#define MAP3DVIEW_H_INCLUDED

#include "ChartPosition.h"
#include "Matrix3x3.h"
#include "records/traffic/TrafficWarning.h"

#include <irrlicht.h>

#include <optional>
#include <string>

class TrafficElement;

namespace units {
class UnitConverter;
}

// The geometry and colour rules of the 3D view's frame, apart from the engine so that they can
// be checked on their own. The scene frame: metres, x east, y up (above sea level), z north,
// centred on the aircraft's ground point.
namespace map3d {

// Where the camera stands in height: an aircraft up to 18 m below the terrain (a sensor's
// altitude error) is shown 2 m above it; one further below is shown where it is.
float cameraAltitude(double altitude, float terrainElevation);

// Turns v about the vertical so that north (0, 0, 1) points to the heading (degrees).
irr::core::vector3df headingRotation(const irr::core::vector3df& v, double headingDegrees);

struct CameraPose {
  irr::core::vector3df position;
  irr::core::vector3df target;
  irr::core::vector3df up{0.f, 1.f, 0.f};
};

// The chase view: behind the aircraft at (0, cameraAltitude, 0) by the chase distance and two
// model lengths, turned by the user's yaw and pitch (degrees) and the heading, looking at it.
CameraPose chaseCamera(double headingDegrees, double chaseDistance, float modelSize,
                       float yawDegrees, float pitchDegrees, float cameraAltitude);
// The pilot view: from the aircraft along the attitude's forward vector, its up vector up.
CameraPose pilotCamera(const Matrix3x3& attitude, float cameraAltitude);

// Every entry is a finite number (a sensor's matrix can carry NaN).
bool isFinite(const Matrix3x3& m);

// The worst of the warning levels (0 good, 1 maybe wrong, 2 wrong) of the four sources.
int worstWarningLevel(int position, int heading, int altitude, int attitude);

// The own-ship model shows the warning level in its body colours. The plain solid material
// (the engine's) and the shader material use two palettes. A material is recoloured when its
// diffuse red, green and blue are one of the palette's body colours.
irr::video::SColor ownShipColour(int warningLevel, bool plainSolid);
bool isOwnShipBodyColour(irr::video::SColor diffuse, bool plainSolid);

// The terrain's proximity colours are on unless the aircraft stands or taxis: no ground speed
// record, or more than 15.0 kt.
bool terrainWarningColoursEnabled(bool hasGroundSpeed, double groundSpeedKnots);

// A traffic target's altitude relative to the aircraft (metres) in the altitude display unit,
// to tens, with its sign: "+210", "+0", "-10".
std::wstring relativeAltitudeLabel(double deltaMetres, const units::UnitConverter& units);

// Targets farther than this (25 NM, metres) are not drawn.
constexpr double kTrafficRange = 46300.0;

// What the view draws of a traffic target (on screen): nothing for one without altitude or
// position, beyond 25 NM or that is the own aircraft (its echo would stand before the camera);
// its marker and label; or the model too, which needs the target's track.
enum class TrafficDrawing { NONE, MARKER, MODEL_AND_MARKER };
TrafficDrawing trafficDrawing(const TrafficElement& target, const ChartPosition& aircraft,
                              const std::optional<OwnAircraft>& own);

}  // namespace map3d

#endif
