#ifndef OGLES2PLANECB_H_INCLUDED
#define OGLES2PLANECB_H_INCLUDED

#include "OGLES2SimpleCB.h"

// Constants of the OpenGL ES 2 aircraft material: those of the untextured simple materials
// and the matrix that turns the model's normals ("uNMatrix", the world matrix transposed).
class OGLES2PlaneCB : public OGLES2SimpleCB {
 public:
  explicit OGLES2PlaneCB(irr::scene::ISceneManager* scene);

  void OnSetConstants(irr::video::IMaterialRendererServices* services,
                      irr::s32 userData) override;

 private:
  ShaderUniform normalMatrix{"uNMatrix"};
};

#endif
