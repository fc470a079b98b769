/*
 * Builds two GPU materials from one pair of shader sources and routes the engine's material
 * callbacks to the object that uploads the constants for the material in use. The constructor
 * creates the forwarder before the materials, since each material is handed it on creation, and
 * registers the constant setters afterwards, since they are keyed by the resulting material type.
 * During drawing OnSetMaterial picks a setter and OnSetConstants relies on that pick, so the order
 * of the two matters. Fonts are found by path text and loaded on a miss.
 */
#include "FlexibleFontManager.h"

#include "FlexibleFont.h"
#include "IFontLoader.h"
#include "IrrCompat.h"
#include "SDFFCallback.h"
#include "SDFFWithShadowsCallback.h"

#include <IGPUProgrammingServices.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <iostream>

namespace {

// One source for OpenGL and OpenGL ES 2. The ES driver binds the vertex data to these
// attribute names and hands colours in the engine's blue-green-red-alpha byte order.
const char* const vertexShader = R"(
#ifdef GL_ES
attribute vec3 inVertexPosition;
attribute vec3 inVertexNormal;
attribute vec4 inVertexColor;
attribute vec2 inTexCoord0;
uniform mat4 uWVPMatrix;
varying vec2 vTexCoord;
varying vec4 vColor;
void main()
{
  vTexCoord = inTexCoord0;
  vColor = inVertexColor.bgra;
  gl_Position = uWVPMatrix * vec4(inVertexPosition, 1.0);
}
#else
uniform mat4 uWVPMatrix;
void main()
{
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_FrontColor = gl_Color;
  gl_Position = uWVPMatrix * gl_Vertex;
}
#endif
)";

// The distance lies in the texture's alpha: fatness is the value at the outline, the
// smoothing half the width of the soft edge. A smoothing of 0 would make smoothstep
// undefined, so it is kept just above 0.
const char* const fragmentShader = R"(
#ifdef GL_ES
precision mediump float;
varying vec2 vTexCoord;
varying vec4 vColor;
#define TEXCOORD vTexCoord
#define VERTEXCOLOR vColor
#else
#define TEXCOORD gl_TexCoord[0].st
#define VERTEXCOLOR gl_Color
#endif
uniform sampler2D uTextureUnit0;
uniform float uSmoothing;
uniform float uFatness;
uniform vec3 uBorderColor;
uniform float uBorderSize;
#ifdef SHADOWS
uniform vec2 uShadowOffset;
uniform float uShadowSmoothing;
uniform vec4 uShadowColor;
#endif
void main()
{
  float s = max(uSmoothing, 0.0001);
  float d = texture2D(uTextureUnit0, TEXCOORD).a;
  float alpha = smoothstep(uFatness - s, uFatness + s, d);
  float borderPos = uFatness + uBorderSize;
  float borderFactor = smoothstep(borderPos - s, borderPos + s, d);
  vec4 textColor = vec4(mix(uBorderColor, VERTEXCOLOR.rgb, borderFactor), alpha * VERTEXCOLOR.a);
#ifdef SHADOWS
  float s2 = max(uShadowSmoothing, 0.0001);
  float d2 = texture2D(uTextureUnit0, TEXCOORD - uShadowOffset).a;
  float shadowAlpha = smoothstep(uFatness - s2, uFatness + s2, d2);
  vec4 shadow = vec4(uShadowColor.rgb, uShadowColor.a * shadowAlpha);
  gl_FragColor = mix(shadow, textColor, textColor.a);
#else
  gl_FragColor = textColor;
#endif
}
)";

}  // namespace

// The engine's materials grab their constant callback and keep it until the driver is
// destroyed. This forwarder is what they keep; the manager detaches it when it goes.
class FlexibleFontManager::EngineCallback : public irr::video::IShaderConstantSetCallBack {
public:
  explicit EngineCallback(FlexibleFontManager* manager) : manager(manager) {}
  // From here on both forwards do nothing, so a material that still holds this object cannot reach
  // a destroyed manager.
  void detach() { manager = nullptr; }
  void OnSetMaterial(const irr::video::SMaterial& material) override {
    if (manager) manager->OnSetMaterial(material);
  }
  void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override {
    if (manager) manager->OnSetConstants(services, userData);
  }

private:
  FlexibleFontManager* manager;
};

// Both types start as the engine's alpha-blended material, so they are usable even when
// buildMaterials returns without building anything.
FlexibleFontManager::FlexibleFontManager(irr::IrrlichtDevice* device)
    : device(device),
      sdffType(irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL),
      sdffWithShadowsType(irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL) {
  // The unit is texture coordinates, not pixels: on a page 1000 texels wide, 0.0005 is half a
  // texel.
  shadow.offset = irr::core::vector2df(0.0005f, 0.0005f);
  shadow.smoothing = 0.1f;
  shadow.color = irr::video::SColor(255, 0, 0, 0);
  engineCallback = new EngineCallback(this);
  buildMaterials();
  registerCallback(sdffType, new SDFFCallback(device, this));
  // When both types are the same engine material, this second registration replaces the first, and
  // one setter serves both.
  registerCallback(sdffWithShadowsType, new SDFFWithShadowsCallback(device, this));
}

FlexibleFontManager::~FlexibleFontManager() {
  // Detaching must come before the drop: drop only gives up the manager's own reference, and the
  // object lives on while a material holds another.
  engineCallback->detach();
  engineCallback->drop();
  for (auto& entry : loadedFonts) entry.second->drop();
  for (IFontLoader* loader : loaders) loader->drop();
  for (auto& entry : callbacks) entry.second->drop();
}

const char* FlexibleFontManager::getVertexShaderSource() {
  return vertexShader;
}

const char* FlexibleFontManager::getFragmentShaderSource() {
  return fragmentShader;
}

irr::video::E_MATERIAL_TYPE FlexibleFontManager::buildMaterial(const std::string& fragmentSource,
                                                               const char* what) {
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  irr::video::IGPUProgrammingServices* gpu = driver->getGPUProgrammingServices();
  // The engine also reports a failed build with a negative number, so a driver without programming
  // services and a shader that does not compile take the same fallback below.
  irr::s32 type = -1;
  if (gpu) {
    type = gpu->addHighLevelShaderMaterial(
        vertexShader, "main", irr::video::EVST_VS_2_0, fragmentSource.c_str(), "main",
        irr::video::EPST_PS_2_0, engineCallback, irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL, 0);
  }
  if (type < 0) {
    // Text must never vanish: without the shader it is drawn as a plain alpha-blended
    // texture, softer and without outline or shadow.
    std::cerr << "The " << what
              << " text shader could not be built; text is drawn without it." << std::endl;
    return irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL;
  }
  return irr::video::E_MATERIAL_TYPE(type);
}

void FlexibleFontManager::buildMaterials() {
  const irr::video::E_DRIVER_TYPE type = device->getVideoDriver()->getDriverType();
  // Other drivers cannot take these GLSL sources, so both types keep the value set by the
  // constructor.
  if (type != irr::video::EDT_OPENGL && !compat::isOGLES2(type)) return;
  sdffType = buildMaterial(fragmentShader, "SDF");
  // The define has to precede the source text, because the preprocessor tests SHADOWS while
  // reading it. Otherwise the two materials share the same code.
  sdffWithShadowsType = buildMaterial(std::string("#define SHADOWS\n") + fragmentShader,
                                      "SDF shadow");
}

// Takes over the caller's reference to the callback; the destructor or a later registration for
// the same type drops it.
void FlexibleFontManager::registerCallback(irr::video::E_MATERIAL_TYPE type, SDFFCallback* callback) {
  // Without shaders both materials are the same engine material: one entry.
  auto it = callbacks.find(type);
  if (it != callbacks.end()) {
    // The pick from the last OnSetMaterial may be the object dropped on the next line, so it is
    // cleared first to leave no dangling pointer.
    if (usedCbk == it->second) usedCbk = nullptr;
    it->second->drop();
    it->second = callback;
  } else {
    callbacks[type] = callback;
  }
}

void FlexibleFontManager::addFontLoader(IFontLoader* loader) {
  if (!loader) return;
  loader->grab();
  loaders.push_back(loader);
}

FlexibleFont* FlexibleFontManager::getFont(const irr::io::path& path) {
  // Paths are compared as plain text: two spellings of the same file give two entries and two
  // loaded fonts.
  const std::string key(path.c_str());
  auto it = loadedFonts.find(key);
  if (it != loadedFonts.end()) return it->second;
  for (IFontLoader* loader : loaders) {
    if (!loader->isALoadableFileExtension(path)) continue;
    FlexibleFont* font = loader->loadFont(path);
    if (font) loadedFonts[key] = font;
    // The first loader that accepts the extension decides the result. If it fails, later loaders
    // are not asked, and the next call for this path tries the load again.
    return font;
  }
  return nullptr;
}

void FlexibleFontManager::removeFont(FlexibleFont* font) {
  // The map is keyed by path, so finding a font by pointer takes a linear search. Erasing
  // invalidates the iterator, hence the immediate return.
  for (auto it = loadedFonts.begin(); it != loadedFonts.end(); ++it) {
    if (it->second == font) {
      loadedFonts.erase(it);
      return;
    }
  }
}

void FlexibleFontManager::OnSetMaterial(const irr::video::SMaterial& material) {
  auto it = callbacks.find(material.MaterialType);
  // A material type without an entry clears the pick, so OnSetConstants does not upload through
  // the setter of an earlier material.
  usedCbk = it != callbacks.end() ? it->second : nullptr;
  if (usedCbk) usedCbk->OnSetMaterial(material);
}

void FlexibleFontManager::OnSetConstants(irr::video::IMaterialRendererServices* services,
                                         irr::s32 userData) {
  if (usedCbk) usedCbk->OnSetConstants(services, userData);
}

// The out array needs room for four floats. Alpha comes last here although SColor takes it first:
// SColor(128, 255, 0, 0) becomes 1, 0, 0, 0.502.
void FlexibleFontManager::convertColor2RGBAFloats(irr::f32* out, irr::video::SColor color) {
  out[0] = color.getRed() / 255.0f;
  out[1] = color.getGreen() / 255.0f;
  out[2] = color.getBlue() / 255.0f;
  out[3] = color.getAlpha() / 255.0f;
}
