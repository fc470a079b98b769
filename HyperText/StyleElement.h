#ifndef STYLEELEMENT_H_INCLUDED
#define STYLEELEMENT_H_INCLUDED

#include "IDocElement.h"

#include <memory>

// A change of text colour, size and centring for its child.
class StyleElement : public IDocElement {
 public:
  // Colour components keep their low 8 bits; the size step scales text by 1.1 per step.
  StyleElement(Document* doc, std::unique_ptr<IDocElement> content, int fontSizeStep, int tr,
               int tg, int tb, bool centred);

  void printTo(int level, std::ostream& out) const override;
  irr::core::rect<irr::s32> calcRelativeViewPort(const Style& style, irr::s32 parentWidth) override;
  void render(const irr::core::rect<irr::s32>& parentPort,
              const irr::core::rect<irr::s32>& viewPort, int mouseState,
              const irr::core::vector2d<irr::s32>& mousePos) const override;
  std::string toHTML() const override;
  size_t getChildCount() const override { return 1; }
  const IDocElement* getChild(size_t i) const override { return i == 0 ? child.get() : nullptr; }

  irr::video::SColor getTextColor() const { return text; }
  bool getCenter() const { return hcenter; }
  int getFontSizeAdd() const { return fontSizeAdd; }

 private:
  std::unique_ptr<IDocElement> child;
  irr::video::SColor text;
  bool hcenter;
  int fontSizeAdd;
};

#endif
