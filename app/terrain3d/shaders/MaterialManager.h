#ifndef MATERIALMANAGER_H_INCLUDED
#define MATERIALMANAGER_H_INCLUDED

#include <EMaterialTypes.h>
#include <irrTypes.h>

#include <functional>
#include <map>
#include <string>

namespace irr {
class IrrlichtDevice;
namespace video {
class IShaderConstantSetCallBack;
}
}  // namespace irr

class OGLES2PlaneCB;
class OGLES2SimpleCB;
class OGLES2TerrainCB;
class OGLTerrain2DCB;
class VertexAndTextureColorCB;

// The registry of named materials: each name stands for an engine material type, the engine's
// own or one of the shader materials compiled here for the driver in use (OpenGL: "Terrain",
// "Terrain2D", "Terrain2DForRasterChart", "VertexAndTextureColor"; OpenGL ES 2 also replaces
// the fixed-function materials). Panels and renderers ask for types by name; the 2D map and
// the 3D view set per-frame values on the terrain callbacks. One instance, made by the
// application at start; main thread only.
//
// A material drawn with one of the blended shader types sets BlendOperation = EBO_ADD: the
// engine switches blending off after a shader material's base otherwise.
class MaterialManager {
 public:
  using Log = std::function<void(const std::string& line)>;

  // Compiles the shader materials for the device's driver. A material that does not compile
  // or link is logged with the driver's messages and its name keeps the engine's material.
  MaterialManager(irr::IrrlichtDevice* device, Log log);
  ~MaterialManager();

  MaterialManager(const MaterialManager&) = delete;
  MaterialManager& operator=(const MaterialManager&) = delete;

  // The type registered under exactly this name (case-sensitive); the solid material for any
  // other name.
  irr::video::E_MATERIAL_TYPE getMaterialType(std::string name) const;

  // One shader material from the texts with the callback and base material: its engine type,
  // or -1 when the driver rejected it. driverMessages: the errors the driver reported meanwhile
  // (its compiler's and linker's texts).
  static irr::s32 compileShaderMaterial(irr::IrrlichtDevice* device, const char* vertexProgram,
                                        const char* pixelProgram,
                                        irr::video::IShaderConstantSetCallBack* callback,
                                        irr::video::E_MATERIAL_TYPE base,
                                        std::string& driverMessages);

  // The shader callbacks: null under drivers that do not use them. The terrain ones take the
  // per-frame values of the 2D map and the 3D view. Each lives as long as the manager.
  OGLES2SimpleCB* simpleCallback = nullptr;
  OGLES2PlaneCB* aircraftCallback = nullptr;
  VertexAndTextureColorCB* vertexAndTextureColorCallback = nullptr;
  OGLES2TerrainCB* terrainCallback = nullptr;
  OGLTerrain2DCB* terrain2DCallback = nullptr;
  OGLTerrain2DCB* terrain2DForRasterChartCallback = nullptr;

 private:
  // Compiles and, when the driver accepted it, registers the material under the name.
  void add(const std::string& name, const char* vertexProgram, const char* pixelProgram,
           irr::video::IShaderConstantSetCallBack* callback, irr::video::E_MATERIAL_TYPE base);

  irr::IrrlichtDevice* device;
  Log log;
  std::map<std::string, irr::s32> materials;
};

#endif
