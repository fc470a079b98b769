#ifndef TEXTELEMENT_H_INCLUDED
#define TEXTELEMENT_H_INCLUDED

#include "IDocElement.h"

#include <SMeshBuffer.h>
#include <dimension2d.h>

namespace irr {
namespace video {
class IVideoDriver;
}
}  // namespace irr

// A run of text, word-wrapped to the width it is given. The wrapped text becomes a font
// mesh at layout, so that a frame only draws the prepared mesh.
class TextElement : public IDocElement {
 public:
  TextElement(Document* doc, const std::string& text);
  ~TextElement() override;

  void printTo(int level, std::ostream& out) const override;
  irr::core::rect<irr::s32> calcRelativeViewPort(const Style& style, irr::s32 parentWidth) override;
  void render(const irr::core::rect<irr::s32>& parentPort,
              const irr::core::rect<irr::s32>& viewPort, int mouseState,
              const irr::core::vector2d<irr::s32>& mousePos) const override;
  std::string toHTML() const override;

  const std::string& getText() const { return txt; }
  // The text after the last layout, with the line feeds that wrapping put in.
  const std::wstring& getWrappedText() const { return ww; }
  const irr::core::rect<irr::s32>& getBox() const { return wwrect; }
  // The prepared mesh and its size at scale 1.
  const irr::scene::SMeshBuffer* getMesh() const { return mb; }
  const irr::core::dimension2du& getTextSizeNoScale() const { return textSizeNoScale; }

 private:
  std::string txt;  // UTF-8 as parsed
  Style sty;        // style of the last layout
  std::wstring ww;
  irr::core::rect<irr::s32> wwrect;
  irr::video::IVideoDriver* driver = nullptr;
  irr::scene::SMeshBuffer* mb = nullptr;  // owned (reference counted)
  irr::core::dimension2du textSizeNoScale;
};

#endif
