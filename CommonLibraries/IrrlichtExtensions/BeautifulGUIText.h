#ifndef BEAUTIFULGUITEXT_H_INCLUDED
#define BEAUTIFULGUITEXT_H_INCLUDED

#include "IAggregatableGUIElement.h"

#include <SMeshBuffer.h>

class FlexibleFont;

// The toolkit's label: a text drawn with the skin's default font (a signed-distance-field
// FlexibleFont) from a prepared glyph mesh. The mesh is rebuilt when the colour, italic
// gradient or centring changes, and at the next draw after setText or after the skin got
// another default font. The text keeps the size the font's default scale times `scale`
// gives it; what does not fit the element is clipped.
//
// Labels made without a colour take the skin's button text colour and follow it: the
// skin recolours them all through setAllBeautifulTextStandardColor when its mode changes.
//
// Should the skin's default font be a plain engine font (before the SDF fonts are
// loaded), the label draws its text with that font instead, so that it never vanishes.
class BeautifulGUIText : public IAggregatableGUIElement {
 public:
  // An explicit colour. transformation (may be null) is applied to every glyph vertex.
  BeautifulGUIText(const wchar_t* text, irr::video::SColor color, irr::f32 italicGradient,
                   const irr::core::matrix4* transformation, bool hcenter, bool vcenter,
                   irr::gui::IGUIEnvironment* environment, irr::f32 recommendedSpace,
                   irr::s32 id = -1, irr::f32 scale = 1.f, void* data = nullptr,
                   irr::gui::IGUIElement* parent = nullptr,
                   const irr::core::rect<irr::s32>& rectangle = irr::core::rect<irr::s32>(0, 0, 0, 0));
  // The skin's standard text colour, followed from then on.
  BeautifulGUIText(const wchar_t* text, irr::f32 italicGradient,
                   const irr::core::matrix4* transformation, bool hcenter, bool vcenter,
                   irr::gui::IGUIEnvironment* environment, irr::f32 recommendedSpace,
                   irr::s32 id = -1, irr::f32 scale = 1.f, void* data = nullptr,
                   irr::gui::IGUIElement* parent = nullptr,
                   const irr::core::rect<irr::s32>& rectangle = irr::core::rect<irr::s32>(0, 0, 0, 0));
  ~BeautifulGUIText() override;

  void draw() override;
  // The mesh follows at the next draw.
  void setText(const wchar_t* text) override;

  virtual void recalculateMeshBuffer();
  // These three rebuild the mesh at once.
  virtual void setColor(irr::video::SColor color);
  virtual void setItalicGradient(irr::f32 italicGradient);
  virtual void setCenter(bool hcenter, bool vcenter);
  // The prepared glyph quads, for callers that draw the text themselves.
  virtual irr::scene::SMeshBuffer* getMeshBuffer();

  irr::video::SColor getColor() const { return color; }
  irr::f32 getItalicGradient() const { return italicGradient; }
  bool isHCentered() const { return hcenter; }
  bool isVCentered() const { return vcenter; }
  irr::f32 getScale() const { return scale; }
  void setScale(irr::f32 s) { scale = s; }
  // The text's extent in pixels at scale 1, as of the last rebuild.
  irr::core::dimension2du getTextSize() const { return textSize; }
  // Whether the label follows the skin's standard text colour.
  bool hasStandardColor() const;

 protected:
  // The skin's default font now (null without a skin or font).
  irr::gui::IGUIFont* currentSkinFont() const;

  irr::video::SColor color;
  irr::f32 italicGradient;
  irr::core::matrix4 transformation;
  bool useTransformation;
  irr::scene::SMeshBuffer* mb;
  // The font the mesh was built with, referenced so that its address cannot come back as
  // another font's; null makes the next draw rebuild.
  irr::gui::IGUIFont* font;
  irr::core::dimension2du textSize;
  bool hcenter;
  bool vcenter;
  irr::video::IVideoDriver* driver;
  irr::f32 scale;

 private:
  void init(const wchar_t* text, const irr::core::matrix4* transformation);
  void setFont(irr::gui::IGUIFont* f);
};

// Gives every label made with the standard colour (check boxes included) the colour.
void setAllBeautifulTextStandardColor(irr::video::SColor color);

#endif
