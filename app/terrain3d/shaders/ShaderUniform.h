#ifndef SHADERUNIFORM_H_INCLUDED
#define SHADERUNIFORM_H_INCLUDED

#include <irrTypes.h>
#include <matrix4.h>

namespace irr {
namespace video {
class IMaterialRendererServices;
class IVideoDriver;
}  // namespace video
}  // namespace irr

// One uniform of a shader material, set by name (the engine has no uniform ids). The first
// upload probes it: a name the compiled program lacks (not declared, or optimised away) is
// skipped from then on, so each name is looked up once.
class ShaderUniform {
 public:
  explicit ShaderUniform(const char* name) : name(name) {}

  // Matrices and float vectors (count floats).
  void set(irr::video::IMaterialRendererServices* services, const irr::f32* values, int count);
  void set(irr::video::IMaterialRendererServices* services, irr::f32 value) { set(services, &value, 1); }
  // Samplers and integers.
  void set(irr::video::IMaterialRendererServices* services, irr::s32 value);

  // Whether the program has it; false before the first upload.
  bool present() const { return state == PRESENT; }
  const char* getName() const { return name; }

 private:
  enum State { UNKNOWN, PRESENT, ABSENT };
  const char* name;
  State state = UNKNOWN;
};

// Projection x view x world of the driver's current transforms, as the vertex programs take it.
irr::core::matrix4 worldViewProjection(irr::video::IVideoDriver* driver);

#endif
