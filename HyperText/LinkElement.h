#ifndef LINKELEMENT_H_INCLUDED
#define LINKELEMENT_H_INCLUDED

#include "IDocElement.h"

#include <memory>

// A button around its child that opens another page file of the help folder.
class LinkElement : public IDocElement {
 public:
  LinkElement(Document* doc, const std::string& target, std::unique_ptr<IDocElement> content);

  void printTo(int level, std::ostream& out) const override;
  irr::core::rect<irr::s32> calcRelativeViewPort(const Style& style, irr::s32 parentWidth) override;
  void render(const irr::core::rect<irr::s32>& parentPort,
              const irr::core::rect<irr::s32>& viewPort, int mouseState,
              const irr::core::vector2d<irr::s32>& mousePos) const override;
  std::string toHTML() const override;
  size_t getChildCount() const override { return 1; }
  const IDocElement* getChild(size_t i) const override { return i == 0 ? child.get() : nullptr; }

  const std::string& getTarget() const { return file; }
  irr::s32 getMargin() const { return margin; }
  // The button of the last layout, relative to the element's origin.
  const irr::core::rect<irr::s32>& getButtonRect() const { return butRect; }
  // Asks the document to open the target (what a click on the button does).
  void follow() const;

 private:
  std::unique_ptr<IDocElement> child;
  std::string file;
  irr::core::rect<irr::s32> childRect;
  irr::core::rect<irr::s32> butRect;
  irr::s32 margin = 0;
  Style sty;
};

#endif
