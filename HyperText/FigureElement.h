#ifndef FIGUREELEMENT_H_INCLUDED
#define FIGUREELEMENT_H_INCLUDED

#include "IDocElement.h"

#include <dimension2d.h>

namespace irr {
namespace video {
class ITexture;
}
}  // namespace irr

// An image, as wide as the view less hspace on each side, with vspace above and below.
class FigureElement : public IDocElement {
 public:
  // imagePath is relative to the document's working directory; the image is loaded here, once.
  FigureElement(Document* doc, const std::string& imagePath, float horizontalSpace,
                float verticalSpace);
  ~FigureElement() override;

  void printTo(int level, std::ostream& out) const override;
  irr::core::rect<irr::s32> calcRelativeViewPort(const Style& style, irr::s32 parentWidth) override;
  void render(const irr::core::rect<irr::s32>& parentPort,
              const irr::core::rect<irr::s32>& viewPort, int mouseState,
              const irr::core::vector2d<irr::s32>& mousePos) const override;
  std::string toHTML() const override;

  bool hasImage() const { return tex != nullptr; }
  const irr::core::rect<irr::s32>& getImageRect() const { return relrect; }

 private:
  void loadTexture();

  irr::video::ITexture* tex = nullptr;
  std::string file;      // working directory + file name
  std::string filename;  // as written in the page
  float hspace;
  float vspace;
  irr::core::dimension2du imageSize;  // size of the loaded image
  Style sty;
  irr::core::rect<irr::s32> relrect;
  irr::core::rect<irr::s32> outerrect;
};

#endif
