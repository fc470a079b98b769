#ifndef FLEXIBLEFONT_H_INCLUDED
#define FLEXIBLEFONT_H_INCLUDED

#include "Camera2DParameterCalculator.h"
#include "FlexibleFontManager.h"
#include "IFontLoader.h"

#include <IGUIFont.h>
#include <SMeshBuffer.h>

class ICharacterCallback;

// The font of the whole display: an engine GUI font on a signed-distance-field glyph
// page. Text becomes a triangle mesh once (four vertices and six indices per visible
// character, in unscaled font pixels) that is drawn as often as needed at any scale,
// angle and position, with the font's fatness, smoothing, outline and shadow.
class FlexibleFont : public irr::gui::IGUIFont {
public:
  explicit FlexibleFont(FlexibleFontManager* fmgr);
  ~FlexibleFont() override;

  // ---- The engine's font interface
  // Builds a mesh in the font's own buffer and draws it into `position`.
  void draw(const irr::core::stringw& text, const irr::core::rect<irr::s32>& position,
            irr::video::SColor color, bool hcenter = false, bool vcenter = false,
            const irr::core::rect<irr::s32>* clip = nullptr) override;
  // Size at the default scale and tab size.
  irr::core::dimension2d<irr::u32> getDimension(const wchar_t* text) const override;
  // Index of the character under pixel_x (at the default scale): 0 left of the first
  // character, -1 beyond the start of the last one (an edit box then puts its cursor at
  // the end). Lines are not told apart.
  irr::s32 getCharacterFromPos(const wchar_t* text, irr::s32 pixel_x) const override;
  irr::gui::EGUI_FONT_TYPE getType() const override { return irr::gui::EGFT_CUSTOM; }
  void setKerningWidth(irr::s32) override {}
  void setKerningHeight(irr::s32) override {}
  // Kerning of the pair (previousLetter, thisLetter) at the default scale.
  irr::s32 getKerningWidth(const wchar_t* thisLetter = nullptr,
                           const wchar_t* previousLetter = nullptr) const override;
  irr::s32 getKerningHeight() const override { return 0; }
  void setInvisibleCharacters(const wchar_t*) override {}

  // ---- Defaults used by draw, measuring and the rectangle form of drawFontMeshBuffer
  void setDefaultTabSize(irr::s32 v) { defaultTabSize = v; }
  irr::s32 getDefaultTabSize() const { return defaultTabSize; }
  void setDefaultItalicGradient(irr::f32 v) { defaultItalicGradient = v; }
  irr::f32 getDefaultItalicGradient() const { return defaultItalicGradient; }
  void setDefaultScale(const irr::core::vector2df& v) { defaultScale = v; }
  const irr::core::vector2df& getDefaultScale() const { return defaultScale; }
  void setDefaultSmoothingFactor(irr::f32 v) { defaultSmoothingFactor = v; }
  irr::f32 getDefaultSmoothingFactor() const { return defaultSmoothingFactor; }
  void setDefaultFatness(irr::f32 v) { defaultFatness = v; }
  irr::f32 getDefaultFatness() const { return defaultFatness; }
  void setDefaultBorderColor(irr::video::SColor v) { defaultBorderColor = v; }
  irr::video::SColor getDefaultBorderColor() const { return defaultBorderColor; }
  void setDefaultBorderSize(irr::f32 v) { defaultBorderSize = v; }
  irr::f32 getDefaultBorderSize() const { return defaultBorderSize; }
  void setDefaultShadow(const FlexibleFontManager::Shadow& v) { defaultShadow = v; }
  const FlexibleFontManager::Shadow& getDefaultShadow() const { return defaultShadow; }
  void setDefaultMaterialType(irr::video::E_MATERIAL_TYPE v) { defaultMaterialType = v; }
  irr::video::E_MATERIAL_TYPE getDefaultMaterialType() const { return defaultMaterialType; }
  // When on (the default) each draw gives the engine back its 3D transforms.
  void setAutoResetTransformEnabled(bool on) { autoResetEnabled = on; }

  FlexibleFontManager* getFontManager() const { return fmgr; }
  IFontLoader::Font& getFontDefintion() { return fontDefinition; }
  const IFontLoader::Font& getFontDefintion() const { return fontDefinition; }

  void reset2DTransforms();

  // ---- Meshes
  // Appends the quads of `text` (zero-terminated) to mb and sets its material. Lines are
  // centred within the widest line when newLinesCentered; the upper vertices of each
  // glyph move right by height * italicGradient; `transformation` (may be null) is
  // applied to every vertex. A text that would take mb past 65536 vertices is replaced by
  // an error text; when not even that fits mb stays unchanged.
  void fillMeshBuffer(irr::scene::SMeshBuffer* mb, const wchar_t* text, irr::s32 tabSize,
                      bool newLinesCentered, irr::video::SColor color, irr::f32 italicGradient,
                      const irr::core::matrix4* transformation,
                      irr::video::E_MATERIAL_TYPE materialType, bool filteringEnabled = true,
                      bool recalcBB = true);

  // Width and height of the laid-out text, rounded to whole pixels at `scale`: n lines
  // measure (n - 1) * base + lineHeight.
  irr::core::dimension2d<irr::u32> getDimensionWithTabs(const wchar_t* text, irr::s32 tabSize,
                                                        const irr::core::vector2df& scale) const;

  // The largest uniform scale at which the text fits into `space`; a negative tab size
  // means the default.
  irr::f32 calculateOptimalScale(const wchar_t* text, const irr::core::dimension2du& space,
                                 irr::s32 tabSize = -1) const;

  // Draws a prepared mesh into the viewport `position`: a vertex (x, y) lands at
  // translation + R(angle) * (scale * ((x, y) - origin)) pixels from its upper-left
  // corner; `angle` in degrees; `shadow` may be null.
  void drawFontMeshBuffer(irr::scene::IMeshBuffer* mb, const irr::core::rect<irr::s32>& position,
                          irr::f32 smoothingFactor, irr::f32 fatness, irr::f32 borderSize,
                          irr::video::SColor borderColor,
                          const FlexibleFontManager::Shadow* shadow,
                          const irr::core::vector2df& translation,
                          const irr::core::vector2df& scale, irr::f32 angle,
                          const irr::core::vector2df& origin);

  // Draws a prepared mesh of unscaled size textSize at the default scale with its upper
  // left corner at position's (or centred on it across and down), clipped to the
  // viewport and `clip` (may be null), with the font's defaults.
  void drawFontMeshBuffer(irr::scene::IMeshBuffer* mb, const irr::core::dimension2du& textSize,
                          const irr::core::rect<irr::s32>& position, bool hcenter, bool vcenter,
                          const irr::core::rect<irr::s32>* clip);

  // Draws the text centred in labelRect at the scale that fits it (or at the default
  // scale when that is larger and useCurrentScaleIfLarger).
  void drawWithOptimalScale(const wchar_t* text, irr::video::SColor color,
                            const irr::core::rect<irr::s32>& labelRect,
                            const irr::core::rect<irr::s32>* clip, bool useCurrentScaleIfLarger);

  // Width and height of the mesh's bounding box, truncated.
  static irr::core::dimension2du get2DDimensionFromMeshBuffer(const irr::scene::IMeshBuffer* mb);

  // The layout walk shared by building, measuring and hit-testing: the first textLen
  // characters of `text`; a tab size below 1 counts as 1. The font must have the space.
  static void iterateOverString(const wchar_t* text, irr::u32 textLen, irr::s32 tabSize,
                                const IFontLoader::Font& fontDefinition, ICharacterCallback& cbk);

  static constexpr irr::u32 MAX_VERTICES = 65536;

private:
  FlexibleFontManager* fmgr;
  irr::IrrlichtDevice* device;
  IFontLoader::Font fontDefinition;
  Camera2DParameterCalculator cCalc;
  bool autoResetEnabled = true;
  irr::s32 defaultTabSize = 4;
  irr::f32 defaultItalicGradient = 0.f;
  irr::f32 defaultFatness = 0.5f;
  irr::f32 defaultSmoothingFactor = 1.5f;
  irr::f32 defaultBorderSize = 0.f;
  irr::video::SColor defaultBorderColor{255, 0, 0, 0};
  irr::core::vector2df defaultScale{1.f, 1.f};
  FlexibleFontManager::Shadow defaultShadow;
  irr::video::E_MATERIAL_TYPE defaultMaterialType = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL;
  irr::scene::SMeshBuffer* defaultMeshBuffer;
};

#endif
