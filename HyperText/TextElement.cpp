#include "TextElement.h"

#include "Document.h"
#include "FlexibleFont.h"
#include "HyperTextUtils.h"
#include "StringUtils.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>
#include <SMeshBuffer.h>

#include <algorithm>

using irr::s32;
using irr::u32;

namespace {

// Sizes beyond this are cut, so that sums of element heights cannot overflow.
constexpr u32 kMaxExtent = 1u << 28;

s32 extent(u32 v) {
  return static_cast<s32>(std::min(v, kMaxExtent));
}

}  // namespace

TextElement::TextElement(Document* doc, const std::string& text)
    : IDocElement(doc), txt(text), mb(new irr::scene::SMeshBuffer()) {
  irr::IrrlichtDevice* device = doc ? doc->getDevice() : nullptr;
  driver = device ? device->getVideoDriver() : nullptr;
}

TextElement::~TextElement() {
  if (driver) driver->removeHardwareBuffer(mb);
  mb->drop();
}

void TextElement::printTo(int level, std::ostream& out) const {
  printIndent(level, out);
  out << "TEXT: " << txt << '\n';
}

irr::core::rect<s32> TextElement::calcRelativeViewPort(const Style& style, s32 parentWidth) {
  sty = style;
  ww = convertUtf8ToWString(txt);
  if (!style.ffont) {
    // Nothing of an earlier font stays behind.
    mb->Vertices.set_used(0);
    mb->Indices.set_used(0);
    textSizeNoScale = irr::core::dimension2du(0, 0);
    wwrect = irr::core::rect<s32>(0, 0, parentWidth, 0);
    return wwrect;
  }
  FlexibleFont& font = *style.ffont;
  const irr::core::vector2df scale(style.scale, style.scale);
  const s32 tabSize = font.getDefaultTabSize();

  // Break at the last space or tab before the text gets wider than the view. A word wider
  // than the view is not broken. Each line is measured on its own, so a long line before a
  // line feed does not force breaks in the lines after it.
  size_t lastCut = 0;
  bool haveWhiteSpace = false;
  size_t lastWhiteSpace = 0;
  std::wstring span;
  for (size_t i = 0; i < ww.size(); ++i) {
    const wchar_t c = ww[i];
    if (c == L'\n') {
      lastCut = i + 1;
      haveWhiteSpace = false;
      continue;
    }
    if (c == L' ' || c == L'\t') {
      haveWhiteSpace = true;
      lastWhiteSpace = i;
    }
    if (!haveWhiteSpace) continue;
    span.assign(ww, lastCut, i - lastCut + 1);
    const s32 width = extent(font.getDimensionWithTabs(span.c_str(), tabSize, scale).Width);
    if (width > parentWidth) {
      ww[lastWhiteSpace] = L'\n';
      lastCut = lastWhiteSpace + 1;
      haveWhiteSpace = false;
    }
  }

  const irr::core::dimension2du size = font.getDimensionWithTabs(ww.c_str(), tabSize, scale);
  s32 W = extent(size.Width);
  s32 H = extent(size.Height);
  if (style.border) {
    W += 6;
    H += 6;
  }
  const s32 available = parentWidth > 0 ? parentWidth : 0;
  const s32 w = W < available ? W : available;
  if (style.hcenter)
    wwrect = irr::core::rect<s32>(available / 2 - w / 2, 0, available / 2 + w / 2, H);
  else
    wwrect = irr::core::rect<s32>(0, 0, w, H);

  // The mesh is built at scale 1 and scaled when drawn.
  mb->Vertices.set_used(0);
  mb->Indices.set_used(0);
  font.fillMeshBuffer(mb, ww.c_str(), 4, style.hcenter, style.text, 0.0f, nullptr,
                      font.getDefaultMaterialType(), true, true);
  textSizeNoScale = font.getDimensionWithTabs(ww.c_str(), 4, irr::core::vector2df(1.0f, 1.0f));
  mb->setHardwareMappingHint(irr::scene::EHM_STATIC, irr::scene::EBT_VERTEX_AND_INDEX);
  mb->setDirty(irr::scene::EBT_VERTEX_AND_INDEX);
  return wwrect;
}

void TextElement::render(const irr::core::rect<s32>& parentPort,
                         const irr::core::rect<s32>& viewPort, int mouseState,
                         const irr::core::vector2d<s32>& mousePos) const {
  irr::core::rect<s32> position = wwrect + parentPort.UpperLeftCorner;
  if (!sty.ffont || !driver || !isVisible(position, viewPort)) return;

  if (sty.useBackgroundColor) {
    irr::video::SColor colour = sty.normal;
    if (position.isPointInside(mousePos))
      colour = (mouseState == 1 || mouseState == 2) ? sty.pressed : sty.mouseOver;
    driver->draw2DRectangle(colour, position, &viewPort);
  }
  if (sty.border) {
    drawOutline(driver, position, sty.text, viewPort);
    position.UpperLeftCorner += irr::core::vector2d<s32>(3, 3);
    position.LowerRightCorner -= irr::core::vector2d<s32>(3, 3);
  }

  FlexibleFont* font = sty.ffont;
  const irr::core::vector2df saved = font->getDefaultScale();
  font->setDefaultScale(irr::core::vector2df(sty.scale, sty.scale));
  font->drawFontMeshBuffer(mb, textSizeNoScale, position, sty.hcenter, false, &viewPort);
  font->setDefaultScale(saved);
}

std::string TextElement::toHTML() const {
  if (txt.empty()) return "<br>";
  // Line feeds become line breaks; each line is escaped as any other text.
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t end = txt.find('\n', start);
    out +=
        escapeHTML(txt.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    out += "<br>";
    start = end + 1;
  }
  return out;
}
