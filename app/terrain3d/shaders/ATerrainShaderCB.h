#ifndef ATERRAINSHADERCB_H_INCLUDED
#define ATERRAINSHADERCB_H_INCLUDED

#include <IShaderConstantSetCallBack.h>
#include <vector3d.h>

// What the 3D and the 2D terrain callbacks keep alike: the height span of the colour ramp, the
// aircraft's altitude for the proximity warning, the warning switch and the light, set by the
// views between frames in metres and kept in the unit the programs take heights in.
class ATerrainShaderCB : public irr::video::IShaderConstantSetCallBack {
 public:
  // The elevation statistics of the terrain on show and the aircraft's altitude, metres; the
  // limits are corrected as correctHeightLimitsForTerrainGradient does. Limits that are not
  // finite leave the old ones; an altitude that is not finite shows no warning.
  void setHeightLimits(float minimum, float average, float maximum, float altitude);
  // Stored at unit length (a zero vector as it is); it points from the light to the scene.
  void setLightDirection(irr::core::vector3df direction);
  void setWarningColorsEnabled(bool enabled);

  // As stored, in the programs' unit.
  float getMinHeight() const { return minHeight; }
  float getMaxHeight() const { return maxHeight; }
  float getAltitude() const { return altitude; }
  const irr::core::vector3df& getLightDirection() const { return lightDirection; }
  bool areWarningColorsEnabled() const { return warningColors; }

 protected:
  // metresPerUnit: 1 for programs in metres, 255 for the 2D ones. The span starts at 0 to
  // 1000 m, the light along (1, -1, -1).
  explicit ATerrainShaderCB(float metresPerUnit);

  // What "uAltitude" gets: the altitude with the warning colours on, else NO_WARNING_ALTITUDE
  // (in metres whatever the unit: no terrain comes close below it).
  float altitudeUniformValue() const;

  float minHeight;
  float maxHeight;
  float altitude = 0.f;
  irr::core::vector3df lightDirection;
  bool warningColors = true;

 private:
  const float metresPerUnit;
};

#endif
