#ifndef DIVIDEELEMENT_H_INCLUDED
#define DIVIDEELEMENT_H_INCLUDED

#include "IDocElement.h"

#include <memory>
#include <vector>

// Children stacked top to bottom (rows) or placed side by side in equal columns.
class DivideElement : public IDocElement {
 public:
  DivideElement(Document* doc, std::vector<std::unique_ptr<IDocElement>> children, bool isRow);

  void printTo(int level, std::ostream& out) const override;
  irr::core::rect<irr::s32> calcRelativeViewPort(const Style& style, irr::s32 parentWidth) override;
  void render(const irr::core::rect<irr::s32>& parentPort,
              const irr::core::rect<irr::s32>& viewPort, int mouseState,
              const irr::core::vector2d<irr::s32>& mousePos) const override;
  std::string toHTML() const override;
  size_t getChildCount() const override { return child.size(); }
  const IDocElement* getChild(size_t i) const override {
    return i < child.size() ? child[i].get() : nullptr;
  }

  bool isRow() const { return row; }
  // The children's rectangles from the last layout, each relative to its own origin.
  const std::vector<irr::core::rect<irr::s32>>& getChildRects() const { return childRects; }

 private:
  std::vector<std::unique_ptr<IDocElement>> child;
  std::vector<irr::core::rect<irr::s32>> childRects;
  irr::core::rect<irr::s32> totalRect;
  bool row;
};

#endif
