/*
 * Lays out, measures and draws text with a texture font through Irrlicht meshes. iterateOverString
 * is the one layout walk, and its callbacks build quads, measure the text or find a character, so
 * drawing and measuring agree. draw empties the shared default mesh buffer, fills it in unscaled
 * font units and measures at scale 1; one drawFontMeshBuffer overload then works out rectangle and
 * translation, and the other sets viewport, camera and shader values and draws. When drawing, the
 * scale enters only through the world transform built there.
 */
#include "FlexibleFont.h"

#include "ICharacterCallback.h"
#include "IrrCompat.h"

#include <IMaterialRenderer.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <iostream>
#include <limits>

using irr::f32;
using irr::s32;
using irr::u32;

namespace {

const wchar_t* const tooLongText = L"Text too long for meshbuffer.";

// Pen positions are summed in 64 bits and saturate here, so a very long line ends at the s32 limit
// instead of wrapping to the other side.
s32 clampToS32(int64_t v) {
  return s32(std::min<int64_t>(std::max<int64_t>(v, std::numeric_limits<s32>::min()),
                               std::numeric_limits<s32>::max()));
}

// Rounds halves up, so 2.5 gives 3. Negative values and NaN give 0 and large ones the u32 maximum,
// because converting an out-of-range double is undefined.
u32 roundToU32(double v) {
  if (!(v > 0.0)) return 0;  // also NaN
  const double r = std::floor(0.5 + v);
  return r >= 4294967295.0 ? std::numeric_limits<u32>::max() : u32(r);
}

// C++ division truncates towards zero, which would put a pen left of the origin into the wrong tab
// cell: -5 / 40 is 0 there but -1 here. b must not be 0.
int64_t floorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Appends the quads of the laid-out glyphs and centres finished lines.
class FillMeshBufferCharacterCallback : public ICharacterCallback {
public:
  // lineStartVertex begins at the buffer's present vertex count, so centring never moves text that
  // was appended earlier.
  FillMeshBufferCharacterCallback(irr::scene::SMeshBuffer* mb,
                                  const irr::core::matrix4* transformation,
                                  irr::video::SColor color, f32 italicGradient, s32 wholeWidth)
      : mb(mb),
        transformation(transformation),
        color(color),
        italicGradient(italicGradient),
        wholeWidth(wholeWidth),
        lineStartVertex(mb->Vertices.size()) {}

  void OnCharacter(const IFontLoader::FontCharacter& fc, u32, s32 finalX, s32 finalY) override {
    const u32 n = mb->Vertices.size();
    const f32 x = f32(finalX), y = f32(finalY);
    const f32 w = f32(fc.width), h = f32(fc.height);
    // Only the top edge is shifted, which slants the glyph: height 20 with a gradient of 0.25
    // moves it 5 units right while the bottom edge stays.
    const f32 italic = h * italicGradient;
    addVertex(x + italic, y, fc.minTexBB.X, fc.minTexBB.Y);
    addVertex(x, y + h, fc.minTexBB.X, fc.maxTexBB.Y);
    addVertex(x + italic + w, y, fc.maxTexBB.X, fc.minTexBB.Y);
    addVertex(x + w, y + h, fc.maxTexBB.X, fc.maxTexBB.Y);
    // Indices are 16 bits wide, so vertex numbers must stay below 65536; fillMeshBuffer checks
    // MAX_VERTICES before the first glyph arrives. The triangles (0, 1, 2) and (2, 1, 3) share the
    // diagonal of the quad.
    const irr::u16 i = irr::u16(n);
    const irr::u16 indices[6] = {i, irr::u16(i + 1), irr::u16(i + 2),
                                 irr::u16(i + 2), irr::u16(i + 1), irr::u16(i + 3)};
    for (irr::u16 index : indices) mb->Indices.push_back(index);
  }

  void OnLineFinished(s32 curX) override {
    // Half the spare width goes to the left: a line ending at 60 in a text 100 wide moves by 20,
    // and the widest line stays. A wholeWidth of 0 leaves lines of non-negative width in place.
    const int64_t delta = (int64_t(wholeWidth) - int64_t(curX)) / 2;
    if (delta >= 1) {
      for (u32 v = lineStartVertex; v < mb->Vertices.size(); ++v) mb->Vertices[v].Pos.X += f32(delta);
    }
    lineStartVertex = mb->Vertices.size();
  }

private:
  void addVertex(f32 x, f32 y, f32 u, f32 v) {
    irr::core::vector3df pos(x, y, 1.f);
    if (transformation) transformation->transformVect(pos);
    mb->Vertices.push_back(irr::video::S3DVertex(pos, irr::core::vector3df(0.f, 0.f, -1.f), color,
                                                 irr::core::vector2df(u, v)));
  }

  irr::scene::SMeshBuffer* mb;
  const irr::core::matrix4* transformation;
  irr::video::SColor color;
  f32 italicGradient;
  s32 wholeWidth;
  u32 lineStartVertex;
};

// The pen position after the widest character and the pen height of the last line.
class DimensionFinderCallback : public ICharacterCallback {
public:
  explicit DimensionFinderCallback(const IFontLoader::Font& font) : font(font) {}
  void OnCharacter(const IFontLoader::FontCharacter& fc, u32, s32 finalX, s32 finalY) override {
    // Taking xoffset off again recovers the pen position. With the pen at 30, xoffset 2 and
    // xadvance 12, finalX is 32 and the width becomes 42. Tabs reach no OnCharacter, so a tab at
    // the end of a line adds no width, while a space does.
    maxX = std::max<int64_t>(maxX, int64_t(finalX) - fc.xoffset + fc.xadvance);
    maxY = std::max<int64_t>(maxY, int64_t(finalY) - fc.yoffset);
  }
  // Each finished line adds one base, the last one included, which getDimensionWithTabs takes off
  // again.
  void OnLineFinished(s32) override { maxY += font.base; }

  int64_t maxX = 0;
  int64_t maxY = 0;

private:
  const IFontLoader::Font& font;
};

// The index before the first character that starts right of `pos`; 0 when that is the
// first character, so that a tap left of a text puts an edit box's cursor before it
// rather than behind the last character.
class CharPosFinderCallback : public ICharacterCallback {
public:
  explicit CharPosFinderCallback(s32 pos) : pos(pos) {}
  void OnCharacter(const IFontLoader::FontCharacter&, u32 idxInString, s32 finalX, s32) override {
    if (!found && finalX > pos) {
      // With glyphs starting at 0, 10 and 20, position 14 first meets the glyph at 20, index 2,
      // and yields 1. The walk cannot be stopped, so found keeps later glyphs from overwriting
      // this. The result stays -1 when no glyph starts right of pos.
      resultIdx = std::max(s32(idxInString) - 1, 0);
      found = true;
    }
  }

  s32 pos;
  s32 resultIdx = -1;

private:
  bool found = false;
};

}  // namespace

FlexibleFont::FlexibleFont(FlexibleFontManager* fmgr)
    : fmgr(fmgr),
      device(fmgr ? fmgr->getDevice() : nullptr),
      cCalc(1.7777778f, 1.0f, 1000.0f, 0.0001f) {
  defaultShadow.offset = irr::core::vector2df(0.f, 0.f);
  defaultShadow.smoothing = 0.2f;
  defaultShadow.color = irr::video::SColor(255, 0, 0, 0);
  defaultMeshBuffer = new irr::scene::SMeshBuffer();
  // The buffer is refilled at each draw, so a copy in video memory would be outdated at once.
  defaultMeshBuffer->setHardwareMappingHint(irr::scene::EHM_NEVER, irr::scene::EBT_VERTEX_AND_INDEX);
  defaultMeshBuffer->Material = irr::video::SMaterial();
}

FlexibleFont::~FlexibleFont() {
  // The font definition owns one reference on its page texture, which is given back here.
  if (fontDefinition.page) fontDefinition.page->drop();
  defaultMeshBuffer->drop();
}

void FlexibleFont::reset2DTransforms() {
  if (device) Camera2DParameterCalculator::reset2DTransforms(device);
}

// Walks the text once with a pen in unscaled font units and reports glyph positions and line ends
// to the callback. A line break advances the pen by base and a carriage return only sets it back
// to the line start. A null text counts as one empty line.
void FlexibleFont::iterateOverString(const wchar_t* text, u32 textLen, s32 tabSize,
                                     const IFontLoader::Font& def, ICharacterCallback& cbk) {
  static const IFontLoader::FontCharacter noGlyph;
  auto spaceIt = def.characters.find(u32(' '));
  const IFontLoader::FontCharacter& space = spaceIt != def.characters.end() ? spaceIt->second : noGlyph;
  // A tab is at least one space wide. The width is 0 when the space has no advance, and the check
  // in the tab branch then avoids dividing by zero.
  const int64_t tabWidth = int64_t(std::max<s32>(tabSize, 1)) * int64_t(space.xadvance);
  const bool kerning = !def.kerning.empty();
  std::wstring key(2, wchar_t(1));  // (previous, current); code 1 pairs with nothing
  int64_t curX = 0, curY = 0;
  for (u32 i = 0; text && i < textLen; ++i) {
    const wchar_t c = text[i];
    // The pair is moved on for control characters too, so the first glyph after a line break is
    // paired with the break and not with the last glyph of the line before.
    key[0] = key[1];
    key[1] = c;
    if (c == L'\n') {
      curY += def.base;
      cbk.OnLineFinished(clampToS32(curX));
      curX = 0;
    } else if (c == L'\r') {
      curX = 0;
    } else if (c == L'\t') {
      // Moves to the next tab stop, even from a pen already on one: with a tab width of 40, pen 45
      // goes to 80, 40 goes to 80 and -5 goes to 0.
      if (tabWidth > 0) curX = (floorDiv(curX, tabWidth) + 1) * tabWidth;
    } else {
      auto it = def.characters.find(u32(c));
      // A character the font lacks takes the place of a space, but kerning is still looked up with
      // its own code.
      const IFontLoader::FontCharacter& fc = it != def.characters.end() ? it->second : space;
      if (kerning) {
        auto k = def.kerning.find(key);
        if (k != def.kerning.end()) curX += k->second;
      }
      cbk.OnCharacter(fc, i, clampToS32(curX + fc.xoffset), clampToS32(curY + fc.yoffset));
      curX += fc.xadvance;
    }
  }
  // The last line has no break of its own, so it is closed here. Callbacks thus see one line more
  // than there are breaks: "a" and a break make two lines.
  cbk.OnLineFinished(clampToS32(curX));
}

// Appends to whatever the buffer holds, so several texts can share one as long as they use the
// same material; a caller that wants only this text must empty it first. The material is set anew
// by each call that finds room.
void FlexibleFont::fillMeshBuffer(irr::scene::SMeshBuffer* mb, const wchar_t* text, s32 tabSize,
                                  bool newLinesCentered, irr::video::SColor color,
                                  f32 italicGradient, const irr::core::matrix4* transformation,
                                  irr::video::E_MATERIAL_TYPE materialType, bool filteringEnabled,
                                  bool recalcBB) {
  if (!mb) return;
  if (!text) text = L"";
  size_t len = std::wcslen(text);
  const size_t used = mb->Vertices.size();
  // Four vertices per character is an upper limit, since breaks and tabs produce none. A text that
  // does not fit is replaced by the message, and if that does not fit either, the buffer is left
  // as it was.
  if (4 * len + used > MAX_VERTICES) {
    text = tooLongText;
    len = std::wcslen(text);
    if (4 * len + used > MAX_VERTICES) {
      std::cerr << "Meshbuffer full: Cannot even fill error message." << std::endl;
      return;
    }
  }
  const u32 vertexNeed = u32(used + 4 * len);
  const u32 indexNeed = u32(mb->Indices.size() + 6 * len);
  // Reserving the full need at once avoids repeated growth while the glyphs are appended one by
  // one.
  if (mb->Vertices.allocated_size() < vertexNeed) mb->Vertices.reallocate(vertexNeed);
  if (mb->Indices.allocated_size() < indexNeed) mb->Indices.reallocate(indexNeed);

  // Measured at scale 1 because the vertices are in unscaled font units. The extra walk over the
  // text is made only when lines are to be centred.
  const s32 wholeWidth =
      newLinesCentered
          ? clampToS32(getDimensionWithTabs(text, tabSize, irr::core::vector2df(1.f, 1.f)).Width)
          : 0;
  FillMeshBufferCharacterCallback cbk(mb, transformation, color, italicGradient, wholeWidth);
  iterateOverString(text, u32(len), tabSize, fontDefinition, cbk);

  irr::video::SMaterial& m = mb->Material;
  m.Lighting = false;
  compat::depthOff(m);
  m.setFlag(irr::video::EMF_BILINEAR_FILTER, filteringEnabled);
  m.setFlag(irr::video::EMF_TRILINEAR_FILTER, filteringEnabled);
  m.setFlag(irr::video::EMF_ANISOTROPIC_FILTER, true);
  m.setFlag(irr::video::EMF_ANTI_ALIASING, true);
  m.BackfaceCulling = false;
  // The engine switches blending off when it resets its states for a material whose blend
  // operation is none, after a shader material's base material has switched it on.
  m.BlendOperation = irr::video::EBO_ADD;
  m.MaterialType = materialType;
  m.setTexture(0, fontDefinition.page);
  for (u32 i = 0; i < irr::video::MATERIAL_MAX_TEXTURES; ++i) {
    m.TextureLayer[i].TextureWrapU = irr::video::ETC_CLAMP;
    m.TextureLayer[i].TextureWrapV = irr::video::ETC_CLAMP;
  }
  // get2DDimensionFromMeshBuffer reads this box, so a caller that skips the recalculation gets a
  // size from before this text.
  if (recalcBB) mb->recalculateBoundingBox();
  mb->setDirty(irr::scene::EBT_VERTEX_AND_INDEX);
}

irr::core::dimension2d<u32> FlexibleFont::getDimensionWithTabs(
    const wchar_t* text, s32 tabSize, const irr::core::vector2df& scale) const {
  DimensionFinderCallback cbk(fontDefinition);
  const size_t len = text ? std::wcslen(text) : 0;
  iterateOverString(text, u32(std::min<size_t>(len, std::numeric_limits<u32>::max())), tabSize,
                    fontDefinition, cbk);
  // The callback counted one base per line, but the last line needs the full lineHeight. With base
  // 30 and lineHeight 40, two lines give 60 + 40 - 30 = 70, and an empty text is still 40 high.
  const int64_t height = cbk.maxY + int64_t(fontDefinition.lineHeight) - int64_t(fontDefinition.base);
  return irr::core::dimension2d<u32>(roundToU32(double(scale.X) * double(cbk.maxX)),
                                     roundToU32(double(scale.Y) * double(height)));
}

irr::core::dimension2d<u32> FlexibleFont::getDimension(const wchar_t* text) const {
  return getDimensionWithTabs(text, defaultTabSize, defaultScale);
}

f32 FlexibleFont::calculateOptimalScale(const wchar_t* text, const irr::core::dimension2du& space,
                                        s32 tabSize) const {
  const irr::core::dimension2du d =
      getDimensionWithTabs(text, tabSize < 0 ? defaultTabSize : tabSize, irr::core::vector2df(1.f, 1.f));
  // The smaller ratio makes the text fit both ways: a text of 99 by 24 in a space of 300 by 50
  // gives min(3, 2) = 2. The added 1 keeps an empty text from dividing by zero. A negative tabSize
  // means the default.
  return std::min(f32(space.Width) / (f32(d.Width) + 1.f), f32(space.Height) / (f32(d.Height) + 1.f));
}

s32 FlexibleFont::getCharacterFromPos(const wchar_t* text, s32 pixel_x) const {
  if (!text || !(defaultScale.X != 0.f)) return -1;
  // Brings the pixel back to font units, in which the walk runs: pixel 50 at scale 0.5 is position
  // 100. A NaN scale passes the test above and is caught by the finite check below.
  const double pos = std::floor(0.5 + double(pixel_x) / double(defaultScale.X));
  if (!std::isfinite(pos)) return -1;
  // The limits of 4e18 fit into int64_t, so the conversion is defined before clampToS32 narrows it
  // further.
  CharPosFinderCallback cbk(clampToS32(int64_t(std::max(std::min(pos, 4e18), -4e18))));
  iterateOverString(text, u32(std::min<size_t>(std::wcslen(text), std::numeric_limits<u32>::max())),
                    defaultTabSize, fontDefinition, cbk);
  return cbk.resultIdx;
}

s32 FlexibleFont::getKerningWidth(const wchar_t* thisLetter, const wchar_t* previousLetter) const {
  if (!thisLetter || !previousLetter) return 0;
  // The previous letter comes first, the same order as the pair in iterateOverString. Only the
  // first character of either string counts.
  const std::wstring key{previousLetter[0], thisLetter[0]};
  auto it = fontDefinition.kerning.find(key);
  if (it == fontDefinition.kerning.end()) return 0;
  return clampToS32(int64_t(std::lround(double(it->second) * double(defaultScale.X))));
}

irr::core::dimension2du FlexibleFont::get2DDimensionFromMeshBuffer(const irr::scene::IMeshBuffer* mb) {
  if (!mb) return irr::core::dimension2du(0, 0);
  const irr::core::vector3df e = mb->getBoundingBox().getExtent();
  // Fractions are cut off, so 12.9 becomes 12; negative and NaN extents become 0.
  auto trunc = [](f32 v) { return v > 0.f ? (v < 4294967295.f ? u32(v) : 0xFFFFFFFFu) : 0u; };
  return irr::core::dimension2du(trunc(e.X), trunc(e.Y));
}

void FlexibleFont::drawFontMeshBuffer(irr::scene::IMeshBuffer* mb,
                                      const irr::core::rect<s32>& position, f32 smoothingFactor,
                                      f32 fatness, f32 borderSize, irr::video::SColor borderColor,
                                      const FlexibleFontManager::Shadow* shadow,
                                      const irr::core::vector2df& translation,
                                      const irr::core::vector2df& scale, f32 angle,
                                      const irr::core::vector2df& origin) {
  if (!mb || !device || !fmgr || position.getWidth() <= 0 || position.getHeight() <= 0) return;
  irr::video::IVideoDriver* driver = device->getVideoDriver();

  // The driver keeps its viewport inside the render target; the part of `position` that
  // lies outside is cut off here and the translation corrected, so that the mapping of
  // vertices to pixels stays the same.
  const irr::core::dimension2du target = driver->getCurrentRenderTargetSize();
  irr::core::rect<s32> viewport = position;
  viewport.clipAgainst(irr::core::rect<s32>(0, 0, s32(target.Width), s32(target.Height)));
  const s32 w = viewport.getWidth(), h = viewport.getHeight();
  if (w <= 0 || h <= 0) return;
  // If position starts at x = -30 and the viewport is cut to start at 0, the translation gets -30
  // more, so the glyphs keep their place on the screen.
  const irr::core::vector2df shifted =
      translation + irr::core::vector2df(f32(position.UpperLeftCorner.X - viewport.UpperLeftCorner.X),
                                         f32(position.UpperLeftCorner.Y - viewport.UpperLeftCorner.Y));

  const irr::core::rect<s32> oldViewport = driver->getViewPort();
  driver->setViewPort(viewport);
  cCalc.setAspectRatio(f32(w) / f32(h));
  const irr::core::matrix4 world = createOptimized2DTransform(
      shifted, scale, angle * 0.017453292522222223f, origin, cCalc.getCameraScreenParameters(),
      irr::core::dimension2du(u32(w), u32(h)), cCalc.getRecommendedInverseProjectionDistance());
  cCalc.set2DTransforms(device, &world, true);

  // The soft edge keeps about the same width in screen pixels at any scale.
  const f32 scaleNorm = std::sqrt((scale.X * scale.X + scale.Y * scale.Y) / 2.f);
  // At a scale of 2 both ways the norm is 2, so the factor is divided by 32. A norm of 0 would
  // divide by zero, so the factor is then used as it is.
  fmgr->setSmoothing(scaleNorm > 0.f ? smoothingFactor / (16.f * scaleNorm) : smoothingFactor);
  fmgr->setFatness(fatness);
  fmgr->setBorderSize(borderSize);
  fmgr->setBorderColor(borderColor);
  if (shadow) {
    fmgr->setShadow(*shadow);
  } else {
    // The shadow is set even when none is wanted, with a transparent colour, so that one set for
    // an earlier text is not used again.
    FlexibleFontManager::Shadow none;
    none.offset = irr::core::vector2df(0.f, 0.f);
    none.smoothing = 0.f;
    none.color = irr::video::SColor(0, 0, 0, 0);
    fmgr->setShadow(none);
  }

  const irr::video::SMaterial& material = mb->getMaterial();
  driver->setMaterial(material);
  // A material type outside the driver's list has no renderer; the set and unset calls are then
  // both skipped, so they stay paired.
  irr::video::IMaterialRenderer* renderer =
      material.MaterialType >= 0 && u32(material.MaterialType) < driver->getMaterialRendererCount()
          ? driver->getMaterialRenderer(material.MaterialType)
          : nullptr;
  if (renderer) renderer->OnSetMaterial(material, material, true, nullptr);
  driver->drawMeshBuffer(mb);
  driver->setViewPort(oldViewport);
  // With autoResetEnabled off, a caller can draw several buffers in a row but must call
  // reset2DTransforms itself before other 2D drawing.
  if (autoResetEnabled) reset2DTransforms();
  if (renderer) renderer->OnUnsetMaterial();
}

void FlexibleFont::drawFontMeshBuffer(irr::scene::IMeshBuffer* mb,
                                      const irr::core::dimension2du& textSize,
                                      const irr::core::rect<s32>& position, bool hcenter,
                                      bool vcenter, const irr::core::rect<s32>* clip) {
  if (!device || position.getWidth() <= 0 || position.getHeight() <= 0) return;
  // The present viewport is the outer limit, and clip can only narrow it.
  irr::core::rect<s32> clipRect = device->getVideoDriver()->getViewPort();
  if (clip) clipRect.clipAgainst(*clip);

  // Text is not cut at the edges of `position`: every edge of the clipped rectangle that
  // lies within the clip rectangle's range is moved out to the clip rectangle's edge.
  irr::core::rect<s32> drawRect = position;
  drawRect.clipAgainst(clipRect);
  auto within = [](s32 v, s32 lo, s32 hi) { return v >= lo && v <= hi; };
  const irr::core::rect<s32> c = clipRect;
  if (within(drawRect.UpperLeftCorner.X, c.UpperLeftCorner.X, c.LowerRightCorner.X))
    drawRect.UpperLeftCorner.X = c.UpperLeftCorner.X;
  if (within(drawRect.LowerRightCorner.X, c.UpperLeftCorner.X, c.LowerRightCorner.X))
    drawRect.LowerRightCorner.X = c.LowerRightCorner.X;
  if (within(drawRect.UpperLeftCorner.Y, c.UpperLeftCorner.Y, c.LowerRightCorner.Y))
    drawRect.UpperLeftCorner.Y = c.UpperLeftCorner.Y;
  if (within(drawRect.LowerRightCorner.Y, c.UpperLeftCorner.Y, c.LowerRightCorner.Y))
    drawRect.LowerRightCorner.Y = c.LowerRightCorner.Y;

  // Makes up for the moved edges: a position starting at x = 100, widened to a clip rectangle
  // starting at 0, gets a translation of 100.
  irr::core::vector2df translation(f32(position.UpperLeftCorner.X - drawRect.UpperLeftCorner.X),
                                   f32(position.UpperLeftCorner.Y - drawRect.UpperLeftCorner.Y));
  irr::core::vector2df origin(0.f, 0.f);
  if (hcenter || vcenter) {
    // The origin is the text's middle in unscaled font units, and the translation adds the middle
    // of position in pixels. A text 60 wide in a rectangle 100 wide gets origin 30 and 50 more
    // translation, so it starts at 20 at scale 1.
    origin = irr::core::vector2df(hcenter ? f32(textSize.Width) / 2.f : 0.f,
                                  vcenter ? f32(textSize.Height) / 2.f : 0.f);
    translation += irr::core::vector2df(hcenter ? f32(position.getWidth()) / 2.f : 0.f,
                                        vcenter ? f32(position.getHeight()) / 2.f : 0.f);
  }
  drawFontMeshBuffer(mb, drawRect, defaultSmoothingFactor, defaultFatness, defaultBorderSize,
                     defaultBorderColor, &defaultShadow, translation, defaultScale, 0.f, origin);
}

void FlexibleFont::draw(const irr::core::stringw& text, const irr::core::rect<s32>& position,
                        irr::video::SColor color, bool hcenter, bool vcenter,
                        const irr::core::rect<s32>* clip) {
  // fillMeshBuffer appends, so the previous text must go first. set_used(0) keeps the memory,
  // which saves an allocation at each draw.
  defaultMeshBuffer->Vertices.set_used(0);
  defaultMeshBuffer->Indices.set_used(0);
  fillMeshBuffer(defaultMeshBuffer, text.c_str(), defaultTabSize, hcenter, color,
                 defaultItalicGradient, nullptr, defaultMaterialType, true, true);
  // Measured at scale 1, since the transform applies defaultScale later; measuring with it would
  // count the scale twice.
  const irr::core::dimension2du textSize =
      getDimensionWithTabs(text.c_str(), defaultTabSize, irr::core::vector2df(1.f, 1.f));
  drawFontMeshBuffer(defaultMeshBuffer, textSize, position, hcenter, vcenter, clip);
}

void FlexibleFont::drawWithOptimalScale(const wchar_t* text, irr::video::SColor color,
                                        const irr::core::rect<s32>& labelRect,
                                        const irr::core::rect<s32>* clip,
                                        bool useCurrentScaleIfLarger) {
  if (!text) return;
  const irr::core::dimension2du space(u32(std::max(0, labelRect.getWidth())),
                                      u32(std::max(0, labelRect.getHeight())));
  f32 s = calculateOptimalScale(text, space, defaultTabSize);
  // Here the fitted scale serves only as a lower bound for growth: the text is never drawn smaller
  // than defaultScale.X and can then reach beyond labelRect.
  if (useCurrentScaleIfLarger) s = std::max(s, defaultScale.X);
  // draw takes its scale from defaultScale, so the member is changed for this one call and put
  // back afterwards; otherwise later texts would inherit the fitted scale.
  const irr::core::vector2df saved = defaultScale;
  defaultScale = irr::core::vector2df(s, s);
  draw(irr::core::stringw(text), labelRect, color, true, true, clip);
  defaultScale = saved;
}
