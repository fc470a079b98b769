/*
 * Keeps a text as a ready-made glyph mesh and draws it with the skin's default font.
 * recalculateMeshBuffer() builds the mesh and remembers the font used; draw() compares that font
 * with the skin's current one and rebuilds on a difference. Setters for colour, slant and centring
 * rebuild at once, whereas setText() merely forgets the font and leaves the work to the next draw.
 * Labels built without a colour also enter a shared set, through which they can all be recoloured.
 */
#include "BeautifulGUIText.h"

#include "FlexibleFont.h"
#include "FlexibleFontManager.h"

#include <set>
#include <vector>

using namespace irr;
using namespace irr::gui;

namespace {

// The labels that follow the skin's standard text colour. Main thread only.
std::set<BeautifulGUIText*>& textWithStandardColor() {
  // Created at first use, so it exists even for a label constructed during static initialisation.
  static std::set<BeautifulGUIText*> labels;
  return labels;
}

}  // namespace

void setAllBeautifulTextStandardColor(video::SColor color) {
  // A copy: a label's setColor may (in a derived class) create or destroy labels.
  const std::vector<BeautifulGUIText*> labels(textWithStandardColor().begin(),
                                              textWithStandardColor().end());
  for (BeautifulGUIText* label : labels) {
    // Looked up again because an earlier setColor() may have destroyed this label; its pointer is
    // then no longer in the set and is not followed.
    if (textWithStandardColor().count(label)) label->setColor(color);
  }
}

BeautifulGUIText::BeautifulGUIText(const wchar_t* text, video::SColor color, f32 italicGradient,
                                   const core::matrix4* transformation, bool hcenter,
                                   bool vcenter, IGUIEnvironment* environment,
                                   f32 recommendedSpace, s32 id, f32 scale, void* data,
                                   IGUIElement* parent, const core::rect<s32>& rectangle)
    : IAggregatableGUIElement(environment, recommendedSpace, 1.f, recommendedSpace, 1.f, false,
                              false, id, data, parent, rectangle),
      color(color),
      italicGradient(italicGradient),
      useTransformation(transformation != nullptr),
      mb(new scene::SMeshBuffer()),
      font(nullptr),
      textSize(0, 0),
      hcenter(hcenter),
      vcenter(vcenter),
      driver(nullptr),
      scale(scale) {
  init(text, transformation);
}

BeautifulGUIText::BeautifulGUIText(const wchar_t* text, f32 italicGradient,
                                   const core::matrix4* transformation, bool hcenter,
                                   bool vcenter, IGUIEnvironment* environment,
                                   f32 recommendedSpace, s32 id, f32 scale, void* data,
                                   IGUIElement* parent, const core::rect<s32>& rectangle)
    : IAggregatableGUIElement(environment, recommendedSpace, 1.f, recommendedSpace, 1.f, false,
                              false, id, data, parent, rectangle),
      color(environment && environment->getSkin()
                ? environment->getSkin()->getColor(EGDC_BUTTON_TEXT)
                : video::SColor(255, 0, 0, 0)),
      italicGradient(italicGradient),
      useTransformation(transformation != nullptr),
      mb(new scene::SMeshBuffer()),
      font(nullptr),
      textSize(0, 0),
      hcenter(hcenter),
      vcenter(vcenter),
      driver(nullptr),
      scale(scale) {
  // The destructor takes the label out again, so the set holds live labels only.
  textWithStandardColor().insert(this);
  init(text, transformation);
}

void BeautifulGUIText::init(const wchar_t* text, const core::matrix4* transformation) {
  if (transformation) this->transformation = *transformation;
  setName("BeautifulGUIText");
  // The base version is enough here: the mesh is built two lines further on, so there is no
  // remembered font to clear.
  IGUIElement::setText(text ? text : L"");
  // The static hint lets the driver keep the mesh in a hardware buffer, so any change to it must
  // be marked dirty to show up.
  mb->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX_AND_INDEX);
  recalculateMeshBuffer();
  driver = Environment ? Environment->getVideoDriver() : nullptr;
}

BeautifulGUIText::~BeautifulGUIText() {
  // The driver's hardware copy is tied to this mesh buffer, so it is released before the drop that
  // may delete the buffer.
  if (driver) driver->removeHardwareBuffer(mb);
  textWithStandardColor().erase(this);
  mb->drop();
  setFont(nullptr);
}

bool BeautifulGUIText::hasStandardColor() const {
  return textWithStandardColor().count(const_cast<BeautifulGUIText*>(this)) != 0;
}

IGUIFont* BeautifulGUIText::currentSkinFont() const {
  IGUISkin* skin = Environment ? Environment->getSkin() : nullptr;
  return skin ? skin->getFont(EGDF_DEFAULT) : nullptr;
}

void BeautifulGUIText::setFont(IGUIFont* f) {
  if (f == font) return;
  // The new font is referenced before the old one is released, and null is accepted on either
  // side. Passing null just gives up the reference.
  if (f) f->grab();
  if (font) font->drop();
  font = f;
}

void BeautifulGUIText::recalculateMeshBuffer() {
  IGUIFont* skinFont = currentSkinFont();
  setFont(skinFont);
  // Empties both arrays, so that a plain engine font leaves no old glyphs behind.
  mb->Vertices.set_used(0);
  mb->Indices.set_used(0);
  // Null both for a missing font and for one of another class; the two cases share the else
  // branch.
  FlexibleFont* ff = dynamic_cast<FlexibleFont*>(skinFont);
  if (ff) {
    FlexibleFontManager* fmgr = ff->getFontManager();
    ff->fillMeshBuffer(mb, Text.c_str(), ff->getDefaultTabSize(), hcenter, color, italicGradient,
                       useTransformation ? &transformation : nullptr,
                       fmgr ? fmgr->getSDFFMaterialType() : video::EMT_TRANSPARENT_ALPHA_CHANNEL,
                       true, true);
    textSize = FlexibleFont::get2DDimensionFromMeshBuffer(mb);
  } else {
    mb->recalculateBoundingBox();
    mb->setDirty(scene::EBT_VERTEX_AND_INDEX);
    textSize = skinFont ? skinFont->getDimension(Text.c_str()) : core::dimension2du(0, 0);
  }
}

void BeautifulGUIText::draw() {
  if (!isVisible()) return;
  IGUIFont* skinFont = currentSkinFont();
  // A null font means the text changed or no font was available yet, so a label without a font
  // tries again at each draw.
  if (skinFont != font || !font) recalculateMeshBuffer();
  if (FlexibleFont* ff = dynamic_cast<FlexibleFont*>(font)) {
    const core::vector2df s = ff->getDefaultScale();
    // The font is shared by other labels, so its default scale is changed for this one call and
    // then restored. With a default of 0.5 and a label scale of 2, the text is drawn at 1.
    ff->setDefaultScale(core::vector2df(scale * s.X, scale * s.Y));
    ff->drawFontMeshBuffer(mb, textSize, AbsoluteRect, hcenter, vcenter, &AbsoluteClippingRect);
    ff->setDefaultScale(s);
  } else if (font) {
    font->draw(Text, AbsoluteRect, color, hcenter, vcenter, &AbsoluteClippingRect);
  }
  IAggregatableGUIElement::draw();
}

void BeautifulGUIText::setText(const wchar_t* text) {
  IGUIElement::setText(text ? text : L"");
  // Dropping the font marks the mesh as outdated, so several text changes between two draws cost
  // one rebuild. Until then getTextSize() and getMeshBuffer() still describe the old text.
  setFont(nullptr);
}

void BeautifulGUIText::setColor(video::SColor newColor) {
  color = newColor;
  recalculateMeshBuffer();
}

void BeautifulGUIText::setItalicGradient(f32 newItalicGradient) {
  italicGradient = newItalicGradient;
  recalculateMeshBuffer();
}

// Horizontal centring is built into the glyph positions and needs the rebuild; vertical centring
// is applied when drawing.
void BeautifulGUIText::setCenter(bool newHcenter, bool newVcenter) {
  hcenter = newHcenter;
  vcenter = newVcenter;
  recalculateMeshBuffer();
}

// The label keeps its own reference; a caller that needs the buffer for longer than the label
// lives must grab it.
scene::SMeshBuffer* BeautifulGUIText::getMeshBuffer() {
  return mb;
}
