#ifndef SDFFWITHSHADOWSCALLBACK_H_INCLUDED
#define SDFFWITHSHADOWSCALLBACK_H_INCLUDED

#include "SDFFCallback.h"

// The constants of the SDF text material with a drop shadow: those of the plain
// material, then the manager's shadow offset, smoothing and colour.
class SDFFWithShadowsCallback : public SDFFCallback {
public:
  SDFFWithShadowsCallback(irr::IrrlichtDevice* device, FlexibleFontManager* fmgr);

  void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;

protected:
  irr::s32 shadowOffsetID = -1;
  irr::s32 shadowSmoothingID = -1;
  irr::s32 shadowColorID = -1;
};

#endif
