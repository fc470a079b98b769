/*
 * Compiles the GLSL shaders into engine materials and keeps the table from names to material
 * types. The constructor first enters the engine's own materials, then chooses shaders by driver
 * type; add replaces an entry only when its shader was accepted, so every listed name stays
 * drawable. During a compile a temporary event receiver sits on the device to collect the driver's
 * error texts. The callbacks made here carry the shaders' values, and the manager holds one
 * reference to each until its destructor.
 */
#include "MaterialManager.h"

#include "IrrCompat.h"
#include "MaterialShaders.h"
#include "OGLES2PlaneCB.h"
#include "OGLES2SimpleCB.h"
#include "OGLES2TerrainCB.h"
#include "OGLTerrain2DCB.h"
#include "VertexAndTextureColorCB.h"

#include <IEventReceiver.h>
#include <IGPUProgrammingServices.h>
#include <ILogger.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <utility>

using irr::video::E_MATERIAL_TYPE;

namespace {

// The engine reports shader compiler and linker messages only to its logger, which hands
// them to the device's event receiver. While installed this receiver keeps the error texts
// and passes every other event on to the receiver it replaced; the logger level is lowered to
// errors for as long if it was above.
class DriverMessages : public irr::IEventReceiver {
 public:
  // The replaced receiver is read in the initialiser list, before this object takes its place; the
  // other way round, it would forward events to itself.
  explicit DriverMessages(irr::IrrlichtDevice* device)
      : device(device), previous(device->getEventReceiver()) {
    irr::ILogger* logger = device->getLogger();
    level = logger ? logger->getLogLevel() : irr::ELL_NONE;
    // Only ELL_NONE lies above ELL_ERROR, and at that level the logger would report no errors at
    // all. Levels that let more through are left as they are.
    if (logger && level > irr::ELL_ERROR) logger->setLogLevel(irr::ELL_ERROR);
    device->setEventReceiver(this);
  }
  // Restores receiver and level however the scope is left. Whatever receiver is installed by then
  // is replaced, so nothing else should install one while this object lives.
  ~DriverMessages() override {
    device->setEventReceiver(previous);
    if (irr::ILogger* logger = device->getLogger()) logger->setLogLevel(level);
  }
  DriverMessages(const DriverMessages&) = delete;
  DriverMessages& operator=(const DriverMessages&) = delete;

  bool OnEvent(const irr::SEvent& event) override {
    if (event.EventType == irr::EET_LOG_TEXT_EVENT && event.LogEvent.Level >= irr::ELL_ERROR) {
      if (event.LogEvent.Text) {
        // Several messages are joined with line breaks, with none at the start or the end.
        if (!text.empty()) text += '\n';
        text += event.LogEvent.Text;
      }
      // Errors are reported as handled and do not reach the previous receiver; they surface only
      // through the collected text.
      return true;
    }
    return previous ? previous->OnEvent(event) : false;
  }

  std::string text;

 private:
  irr::IrrlichtDevice* device;
  irr::IEventReceiver* previous;
  irr::ELOG_LEVEL level;
};

// The names the manager always answers, and the engine materials they stand for until a
// shader material replaces them.
const std::pair<const char*, E_MATERIAL_TYPE> engineDefaults[] = {
    {"Solid", irr::video::EMT_SOLID},
    {"VertexAlpha", irr::video::EMT_TRANSPARENT_VERTEX_ALPHA},
    {"TextureAlpha", irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL},
    {"Alpha", irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL},
    {"AlphaRef", irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF},
    {"Aircraft", irr::video::EMT_SOLID},
    {"Terrain", irr::video::EMT_SOLID},
    {"Terrain2D", irr::video::EMT_SOLID},
    {"Terrain2DForRasterChart", irr::video::EMT_SOLID},
    {"VertexAndTextureColor", irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL},
};

}  // namespace

MaterialManager::MaterialManager(irr::IrrlichtDevice* device, Log log)
    : device(device), log(std::move(log)) {
  // Done before the early returns below, so the names resolve even without a device or shader
  // support.
  for (const auto& entry : engineDefaults) materials[entry.first] = entry.second;

  irr::video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr;
  if (!driver || !driver->getGPUProgrammingServices()) return;
  const irr::video::E_DRIVER_TYPE type = driver->getDriverType();
  const bool es2 = compat::isOGLES2(type);
  // Drivers other than OpenGL and OpenGL ES 2 keep the engine materials, and the callback pointers
  // stay null.
  if (!es2 && type != irr::video::EDT_OPENGL) return;

  const E_MATERIAL_TYPE solid = irr::video::EMT_SOLID;
  const E_MATERIAL_TYPE blended = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL;
  if (es2) {
    // One callback serves the five simple materials. A callback is kept even if its shader is
    // rejected, so under this driver the pointer is set either way.
    simpleCallback = new OGLES2SimpleCB(device->getSceneManager(), true);
    add("Solid", OGLES2SimpleVS, OGLES2Solid, simpleCallback, solid);
    add("VertexAlpha", OGLES2SimpleVS, OGLES2VertexAlpha, simpleCallback, blended);
    add("TextureAlpha", OGLES2SimpleVS, OGLES2TransparentAlphaChannel, simpleCallback, blended);
    add("Alpha", OGLES2SimpleVS, OGLES2Alpha, simpleCallback, blended);
    add("AlphaRef", OGLES2SimpleVS, OGLES2AlphaRef, simpleCallback, solid);
    aircraftCallback = new OGLES2PlaneCB(device->getSceneManager());
    add("Aircraft", OGLES2PlaneVS, OGLES2Plane, aircraftCallback, solid);
  }
  terrainCallback = new OGLES2TerrainCB();
  add("Terrain", OGLES2TerrainVS, OGLES2Terrain, terrainCallback, blended);
  // Both 2D materials share the vertex program, which depends on the driver, while their pixel
  // programs are the same for either driver.
  const char* const terrain2DVS = es2 ? OGLES2Terrain2DVS : OGLSimpleVS;
  terrain2DCallback = new OGLTerrain2DCB();
  add("Terrain2D", terrain2DVS, GLSLTerrain2D, terrain2DCallback, blended);
  // A second instance, so colours, alphas and limits set for the raster chart do not affect the
  // plain 2D terrain.
  terrain2DForRasterChartCallback = new OGLTerrain2DCB();
  add("Terrain2DForRasterChart", terrain2DVS, GLSLTerrain2DForRaster,
      terrain2DForRasterChartCallback, blended);
  vertexAndTextureColorCallback = new VertexAndTextureColorCB();
  add("VertexAndTextureColor", VertexAndTextureColorVS, VertexAndTextureColorFS,
      vertexAndTextureColorCallback, blended);
}

MaterialManager::~MaterialManager() {
  materials.clear();
  // The materials the driver compiled hold their own references until it closes.
  irr::IReferenceCounted* const callbacks[] = {simpleCallback,
                                               aircraftCallback,
                                               vertexAndTextureColorCallback,
                                               terrainCallback,
                                               terrain2DCallback,
                                               terrain2DForRasterChartCallback};
  for (irr::IReferenceCounted* callback : callbacks) {
    // Gives up the reference that came with new. A callback still held by a driver material lives
    // on; one without other holders is deleted here.
    if (callback) callback->drop();
  }
}

// Uses find so that an unknown name is not added to the table: "terrain" gives the solid material,
// as only "Terrain" is listed.
E_MATERIAL_TYPE MaterialManager::getMaterialType(std::string name) const {
  const auto it = materials.find(name);
  return it == materials.end() ? irr::video::EMT_SOLID : E_MATERIAL_TYPE(it->second);
}

void MaterialManager::add(const std::string& name, const char* vertexProgram,
                          const char* pixelProgram,
                          irr::video::IShaderConstantSetCallBack* callback,
                          E_MATERIAL_TYPE base) {
  std::string driverMessages;
  const irr::s32 type =
      compileShaderMaterial(device, vertexProgram, pixelProgram, callback, base, driverMessages);
  // Negative means rejected. The table is then untouched, so the type number in the log line below
  // is that of the engine material still in use.
  if (type >= 0) {
    materials[name] = type;
    return;
  }
  if (log) {
    log("The shader material " + name + " did not compile or link; " + name +
        " draws as engine material " + std::to_string(getMaterialType(name)) +
        ". The driver says: " + driverMessages);
  }
}

// Needs a device with a video driver. Without GPU services it returns -1 and leaves driverMessages
// as it was.
irr::s32 MaterialManager::compileShaderMaterial(irr::IrrlichtDevice* device,
                                                const char* vertexProgram,
                                                const char* pixelProgram,
                                                irr::video::IShaderConstantSetCallBack* callback,
                                                E_MATERIAL_TYPE base,
                                                std::string& driverMessages) {
  irr::video::IGPUProgrammingServices* gpu = device->getVideoDriver()->getGPUProgrammingServices();
  if (!gpu) return -1;
  // Has to be in place before the compile call, since the errors arrive as events during it.
  DriverMessages messages(device);
  const irr::s32 type = gpu->addHighLevelShaderMaterial(
      vertexProgram, "main", irr::video::EVST_VS_2_0, pixelProgram, "main",
      irr::video::EPST_PS_2_0, callback, base, 0);
  // Copied out before the collector is destroyed on return. The text may be non-empty even when
  // the material was accepted.
  driverMessages = messages.text;
  return type;
}
