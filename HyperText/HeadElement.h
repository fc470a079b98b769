/*
 * Declares a container that owns exactly one child and keeps the results of its last layout for
 * drawing.
 */
#ifndef HEADELEMENT_H_INCLUDED
#define HEADELEMENT_H_INCLUDED

#include "IDocElement.h"

#include <memory>

// A heading: its child larger (1.3 times), centred and underlined.
class HeadElement : public IDocElement {
 public:
  // content must not be null, because layout, drawing and both kinds of output use the child
  // without a check.
  HeadElement(Document* doc, std::unique_ptr<IDocElement> content);

  void printTo(int level, std::ostream& out) const override;
  irr::core::rect<irr::s32> calcRelativeViewPort(const Style& style, irr::s32 parentWidth) override;
  void render(const irr::core::rect<irr::s32>& parentPort,
              const irr::core::rect<irr::s32>& viewPort, int mouseState,
              const irr::core::vector2d<irr::s32>& mousePos) const override;
  std::string toHTML() const override;
  size_t getChildCount() const override { return 1; }
  const IDocElement* getChild(size_t i) const override { return i == 0 ? child.get() : nullptr; }

 private:
  std::unique_ptr<IDocElement> child;
  Style sty;
  // Relative to the element's origin; render adds the parent port's corner to get screen
  // coordinates.
  irr::core::rect<irr::s32> childRect;
};

#endif
