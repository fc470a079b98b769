#ifndef POLYSHADERCALLBACK_H_INCLUDED
#define POLYSHADERCALLBACK_H_INCLUDED

#include <IShaderConstantSetCallBack.h>
#include <SMaterial.h>

namespace irr {
class IrrlichtDevice;
namespace video {
class IVideoDriver;
}
}  // namespace irr

// Constants of the 2D drawer's untextured polyline material: the world-view-projection
// matrix and the anti-aliasing fraction, which travels in the material's Shininess
// (lighting is off in 2D, so the field is otherwise unused).
class PolyShaderCallback : public irr::video::IShaderConstantSetCallBack {
 public:
  PolyShaderCallback();

  void OnSetMaterial(const irr::video::SMaterial& material) override;
  void OnSetConstants(irr::video::IMaterialRendererServices* services,
                      irr::s32 userData) override;
  ~PolyShaderCallback() override;

  virtual void init(irr::IrrlichtDevice* device);

  float getAADelta() const { return aaDelta; }

 protected:
  // The engine sets uniforms by name. A uniform the compiled program does not have (the
  // untextured material has no sampler) is found missing on the first call and skipped
  // from then on: its id stays -1.
  static irr::s32 probeVertexConstant(irr::video::IMaterialRendererServices* services,
                                      const char* name, const irr::f32* values, int count);
  static irr::s32 probePixelConstant(irr::video::IMaterialRendererServices* services,
                                     const char* name, const irr::s32* values, int count);
  static irr::s32 probePixelConstant(irr::video::IMaterialRendererServices* services,
                                     const char* name, const irr::f32* values, int count);

  irr::IrrlichtDevice* device;
  irr::video::IVideoDriver* driver;
  bool firstSetConstants;
  irr::s32 wvpMatrixID;
  irr::s32 textureUnit0ID;
  irr::s32 aaDeltaID;
  const irr::video::SMaterial* usedMaterial;
  irr::f32 aaDelta;
};

#endif
