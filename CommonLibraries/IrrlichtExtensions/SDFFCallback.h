#ifndef SDFFCALLBACK_H_INCLUDED
#define SDFFCALLBACK_H_INCLUDED

#include <IShaderConstantSetCallBack.h>

namespace irr {
class IrrlichtDevice;
namespace video {
class IVideoDriver;
}
}  // namespace irr

class FlexibleFontManager;

// Uploads the constants of the plain SDF text material from the font manager's current
// values.
//
// The engine sets shader constants by name; the callback keeps the integer ids of the
// interface that sets them by location, as indices into its own table of uniform names.
class SDFFCallback : public irr::video::IShaderConstantSetCallBack {
public:
  SDFFCallback(irr::IrrlichtDevice* device, FlexibleFontManager* fmgr);

  void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;

  // The border size sent for a size of exactly 0: below any distance value, so that no
  // border colour shows at all.
  static constexpr irr::f32 NO_BORDER = -1.f;

protected:
  // Uniform ids: indices into the name table, -1 for a name the table lacks.
  static irr::s32 getConstantID(const char* name);
  static void setVertexConstant(irr::video::IMaterialRendererServices* services, irr::s32 id,
                                const irr::f32* values, int count);
  static void setPixelConstant(irr::video::IMaterialRendererServices* services, irr::s32 id,
                               const irr::f32* values, int count);
  static void setPixelConstant(irr::video::IMaterialRendererServices* services, irr::s32 id,
                               const irr::s32* values, int count);

  irr::IrrlichtDevice* device;
  irr::video::IVideoDriver* driver;
  bool firstSetConstants = true;
  irr::s32 wvpMatrixID = -1;
  irr::s32 textureUnit0ID = -1;
  irr::s32 fatnessID = -1;
  irr::s32 smoothingID = -1;
  irr::s32 borderColorID = -1;
  irr::s32 borderSizeID = -1;
  FlexibleFontManager* fmgr;
};

#endif
