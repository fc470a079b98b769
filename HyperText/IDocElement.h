#ifndef IDOCELEMENT_H_INCLUDED
#define IDOCELEMENT_H_INCLUDED

#include "Style.h"

#include <rect.h>
#include <vector2d.h>

#include <cstddef>
#include <iostream>
#include <string>

class Document;

namespace irr {
namespace video {
class IVideoDriver;
}
}  // namespace irr

// One element of a parsed hypertext page: text run, heading, style change, figure, link or
// divide. Containers own their children. Layout works in the element's own coordinates:
// x from 0 to the width it is given, y from 0 downwards.
class IDocElement {
 public:
  explicit IDocElement(Document* doc) : doc(doc) {}
  virtual ~IDocElement() = default;
  IDocElement(const IDocElement&) = delete;
  IDocElement& operator=(const IDocElement&) = delete;

  // Tree dump for diagnosis: level minus signs, the element's line, then its children
  // one level deeper.
  void print(int level) const { printTo(level, std::cout); }
  virtual void printTo(int level, std::ostream& out) const = 0;

  // Lays the element out for a style and the width available and returns its rectangle.
  virtual irr::core::rect<irr::s32> calcRelativeViewPort(const Style& style,
                                                         irr::s32 parentWidth) = 0;

  // Draws the element as laid out by the last calcRelativeViewPort. parentPort's upper
  // left corner is the element's origin on the screen; nothing is drawn outside viewPort.
  // mouseState is the click state (0 idle, 1 just pressed, 2 held, 3 just released).
  virtual void render(const irr::core::rect<irr::s32>& parentPort,
                      const irr::core::rect<irr::s32>& viewPort, int mouseState,
                      const irr::core::vector2d<irr::s32>& mousePos) const = 0;

  // The element and its subtree as HTML.
  virtual std::string toHTML() const = 0;

  // The children of a container, in page order.
  virtual size_t getChildCount() const { return 0; }
  virtual const IDocElement* getChild(size_t) const { return nullptr; }

 protected:
  // Whether a screen rectangle meets the view port (edges included).
  static bool isVisible(const irr::core::rect<irr::s32>& r,
                        const irr::core::rect<irr::s32>& viewPort);
  // A one-pixel frame from r's upper-left corner + (1, 1) to its lower-right corner - (2, 2),
  // cut to the view port.
  static void drawOutline(irr::video::IVideoDriver* driver, const irr::core::rect<irr::s32>& r,
                          irr::video::SColor colour, const irr::core::rect<irr::s32>& viewPort);

  static void printIndent(int level, std::ostream& out) {
    for (int i = 0; i < level; ++i) out << '-';
  }

  Document* doc;
};

#endif
