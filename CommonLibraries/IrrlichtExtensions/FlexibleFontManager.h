#ifndef FLEXIBLEFONTMANAGER_H_INCLUDED
#define FLEXIBLEFONTMANAGER_H_INCLUDED

#include <IShaderConstantSetCallBack.h>
#include <EMaterialTypes.h>
#include <SColor.h>
#include <path.h>
#include <vector2d.h>

#include <map>
#include <string>
#include <vector>

namespace irr {
class IrrlichtDevice;
}

class FlexibleFont;
class IFontLoader;
class SDFFCallback;

// The one owner of what the signed-distance-field fonts share: the cache of loaded fonts
// by file name, the font loaders, the two text materials (plain, and with a drop
// shadow) and the shader constants that each text draw sets just before it draws.
//
// The engine's materials keep their constant callback until the video driver goes, so
// they are given a small forwarder instead of the manager itself; the manager detaches
// it when it is destroyed. The manager may therefore be deleted by its owner (or
// dropped) while the device lives on.
class FlexibleFontManager : public irr::video::IShaderConstantSetCallBack {
public:
  struct Shadow {
    // Displacement in texture coordinates; the shadow is sampled at coordinate - offset.
    irr::core::vector2df offset{0.f, 0.f};
    irr::f32 smoothing = 0.f;  // half width of the soft edge in distance units
    irr::video::SColor color{0, 0, 0, 0};
  };

  explicit FlexibleFontManager(irr::IrrlichtDevice* device);
  ~FlexibleFontManager() override;

  irr::IrrlichtDevice* getDevice() const { return device; }
  irr::video::E_MATERIAL_TYPE getSDFFMaterialType() const { return sdffType; }
  irr::video::E_MATERIAL_TYPE getSDFFWithShadowsMaterialType() const { return sdffWithShadowsType; }

  // Grabs the loader; loaders are asked in registration order.
  void addFontLoader(IFontLoader* loader);

  // The cached font of this path, else the font loaded by the first loader that accepts
  // the extension (then cached). Null when no loader accepts it or loading fails; nothing
  // is cached then. The cache keeps the reference; the caller does not drop it.
  FlexibleFont* getFont(const irr::io::path& path);

  // Unlinks the first cache entry holding this font without dropping it: the caller takes
  // over the cache's reference. Nothing for a font that is not cached.
  void removeFont(FlexibleFont* font);

  // The current shader constants; text drawing sets them right before each draw.
  void setFatness(irr::f32 value) { fatness = value; }
  irr::f32 getFatness() const { return fatness; }
  void setSmoothing(irr::f32 value) { smoothing = value; }
  irr::f32 getSmoothing() const { return smoothing; }
  void setBorderColor(irr::video::SColor value) { borderColor = value; }
  irr::video::SColor getBorderColor() const { return borderColor; }
  void setBorderSize(irr::f32 value) { borderSize = value; }
  irr::f32 getBorderSize() const { return borderSize; }
  void setShadow(const Shadow& value) { shadow = value; }
  const Shadow& getShadow() const { return shadow; }

  // Engine callbacks: choose the constant setter of the material about to be used, then
  // let it upload the constants.
  void OnSetMaterial(const irr::video::SMaterial& material) override;
  void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;

  // Red, green, blue, alpha of an ARGB colour, each divided by 255.
  static void convertColor2RGBAFloats(irr::f32* out, irr::video::SColor color);

  // The shader sources, for tools that check them.
  static const char* getVertexShaderSource();
  static const char* getFragmentShaderSource();

private:
  class EngineCallback;

  void buildMaterials();
  irr::video::E_MATERIAL_TYPE buildMaterial(const std::string& fragmentSource, const char* what);
  void registerCallback(irr::video::E_MATERIAL_TYPE type, SDFFCallback* callback);

  irr::IrrlichtDevice* device;
  std::map<std::string, FlexibleFont*> loadedFonts;
  std::vector<IFontLoader*> loaders;
  irr::video::E_MATERIAL_TYPE sdffType;
  irr::video::E_MATERIAL_TYPE sdffWithShadowsType;
  std::map<irr::s32, SDFFCallback*> callbacks;
  SDFFCallback* usedCbk = nullptr;
  EngineCallback* engineCallback = nullptr;

  irr::f32 smoothing = 0.0625f;
  irr::f32 fatness = 0.5f;
  irr::f32 borderSize = 0.f;
  irr::video::SColor borderColor{255, 0, 0, 0};
  Shadow shadow;
};

#endif
