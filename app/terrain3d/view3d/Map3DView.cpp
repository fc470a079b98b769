/*
 * Computes the 3D view's cameras, warning levels, own-ship colours, altitude labels and traffic
 * choices from the arguments alone, keeping no state between calls. The cameras share one local
 * frame: the aircraft stands at X = Z = 0, Y is the altitude, and heading 0 looks along +Z.
 * Warning levels run from 0 to 2 and select the own-ship colour.
 */
#include "Map3DView.h"

#include "Geodesy.h"
#include "UnitConverter.h"
#include "records/traffic/TrafficElement.h"

#include <algorithm>
#include <cmath>

namespace map3d {

namespace {
constexpr float kDegToRad = 0.017453292f;
}  // namespace

// Lifts a camera that is slightly too low to 2 above the terrain. With terrain at 100 the floor is
// 102: an altitude of 95 becomes 102, but 80 is 22 below the floor and is kept as it is.
float cameraAltitude(double altitude, float terrainElevation) {
  const float e = terrainElevation + 2.0f;
  if (altitude < e && std::fabs(altitude - e) < 20.0) return e;
  return float(altitude);
}

// Turns about the vertical axis, leaving Y alone: at heading 90 the vector (0, 0, 1) becomes (1,
// 0, 0).
irr::core::vector3df headingRotation(const irr::core::vector3df& v, double headingDegrees) {
  const float h = float(headingDegrees) * kDegToRad;
  const float c = std::cos(h), s = std::sin(h);
  return irr::core::vector3df(v.X * c + v.Z * s, v.Y, -v.X * s + v.Z * c);
}

CameraPose chaseCamera(double headingDegrees, double chaseDistance, float modelSize,
                       float yawDegrees, float pitchDegrees, float cameraAltitude) {
  // Negative, so that the offset points backwards: a chase distance of 100 and a model size of 20
  // give -140, which at zero yaw and pitch is 140 behind the aircraft. A pitch of 30 degrees
  // raises the camera by 70, as -sin(30) times -140 is positive.
  const float d = float(-chaseDistance - 2.0 * modelSize);
  const float yaw = yawDegrees * kDegToRad, pitch = pitchDegrees * kDegToRad;
  const irr::core::vector3df offset(std::sin(yaw) * std::cos(pitch) * d, -std::sin(pitch) * d,
                                    std::cos(yaw) * std::cos(pitch) * d);
  CameraPose pose;
  pose.target = irr::core::vector3df(0.f, cameraAltitude, 0.f);
  pose.position = headingRotation(offset, headingDegrees) + pose.target;
  return pose;
}

// Column 2 of the attitude is the forward axis and column 1 the up axis. The target is the
// position plus the forward vector, and the up vector carries the bank into the picture.
CameraPose pilotCamera(const Matrix3x3& attitude, float cameraAltitude) {
  CameraPose pose;
  pose.position = irr::core::vector3df(0.f, cameraAltitude, 0.f);
  const irr::core::vector3d<double> forward = attitude.getColumn(2);
  const irr::core::vector3d<double> up = attitude.getColumn(1);
  pose.target =
      pose.position + irr::core::vector3df(float(forward.X), float(forward.Y), float(forward.Z));
  pose.up = irr::core::vector3df(float(up.X), float(up.Y), float(up.Z));
  return pose;
}

bool isFinite(const Matrix3x3& m) {
  const double entries[] = {m.e00, m.e01, m.e02, m.e10, m.e11, m.e12, m.e20, m.e21, m.e22};
  return std::all_of(std::begin(entries), std::end(entries),
                     [](double e) { return std::isfinite(e); });
}

// The highest of the four levels wins, then is held within 0 to 2: inputs -1, 0, 3 and 1 give 2.
int worstWarningLevel(int position, int heading, int altitude, int attitude) {
  const int worst = std::max(std::max(position, heading), std::max(altitude, attitude));
  return std::min(std::max(worst, 0), 2);
}

irr::video::SColor ownShipColour(int warningLevel, bool plainSolid) {
  static const irr::u32 plain[3] = {0xFF808080, 0xFF808000, 0xFF800000};
  static const irr::u32 shader[3] = {0xFFFFFFFF, 0xFFFFFF00, 0xFFFE0000};
  // Clamped here as well, so a level from another source can't index outside the three-entry
  // tables.
  const int level = std::min(std::max(warningLevel, 0), 2);
  return irr::video::SColor(plainSolid ? plain[level] : shader[level]);
}

// Each colour ownShipColour can return for a mode is in that mode's list, so a material already
// recoloured is recognised again when the level changes. Alpha is masked off and plays no part in
// the match.
bool isOwnShipBodyColour(irr::video::SColor diffuse, bool plainSolid) {
  static const irr::u32 plain[] = {0x808080, 0x808000, 0xFFFFFF, 0x800000};
  static const irr::u32 shader[] = {0xFFFFFF, 0xFFFF00, 0xFE0000};
  const irr::u32 rgb = diffuse.color & 0x00FFFFFFu;
  if (plainSolid) return std::find(std::begin(plain), std::end(plain), rgb) != std::end(plain);
  return std::find(std::begin(shader), std::end(shader), rgb) != std::end(shader);
}

// Without a ground speed the colours stay on; with one, exactly 15 knots still counts as off.
bool terrainWarningColoursEnabled(bool hasGroundSpeed, double groundSpeedKnots) {
  return !hasGroundSpeed || groundSpeedKnots > 15.0;
}

std::wstring relativeAltitudeLabel(double deltaMetres, const units::UnitConverter& units) {
  const uint32_t unit = units.getDefaultUnit(units::ALTITUDE);
  // A unit number outside the length table gives a factor of 1, which leaves the difference in
  // metres.
  const double factor = unit < units::LENGTH_UNIT_COUNT
                            ? units::UnitConverter::lengthFactors[unit][units::METER]
                            : 1.0;
  // Rounded half away from zero; a value that rounds to 0 counts as not below.
  const long tens = std::lround(deltaMetres * factor * 0.1);
  const long n = tens * 10;
  // to_wstring writes only the minus sign, so the plus is added here. In metres, -47 gives "-50"
  // and -4 gives "+0".
  return n >= 0 ? L"+" + std::to_wstring(n) : std::to_wstring(n);
}

TrafficDrawing trafficDrawing(const TrafficElement& target, const ChartPosition& aircraft,
                              const std::optional<OwnAircraft>& own) {
  if (target.altitude == TrafficElement::invalidInt || !target.hasPosition() ||
      !std::isfinite(target.longitude) || !std::isfinite(target.latitude))
    return TrafficDrawing::NONE;
  if (own && isOwnAircraft(target, *own)) return TrafficDrawing::NONE;
  const ChartPosition where(target.longitude, target.latitude);
  // Written as a negated comparison so that a NaN distance is also out of range.
  if (!(calcDistance2(aircraft, where) <= kTrafficRange)) return TrafficDrawing::NONE;
  // -360 marks an unknown track; such a target gets the marker without the model.
  const bool hasTrack = target.track != -360.0f && std::isfinite(target.track);
  return hasTrack ? TrafficDrawing::MODEL_AND_MARKER : TrafficDrawing::MARKER;
}

}  // namespace map3d
