/*
 * Lays out and draws a heading by handing the work to its child with a changed style, then adds
 * the underline itself. Layout must come before drawing, because render works from the style and
 * rectangle that the last layout stored.
 */
#include "HeadElement.h"

#include "Document.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

HeadElement::HeadElement(Document* doc, std::unique_ptr<IDocElement> content)
    : IDocElement(doc), child(std::move(content)) {}

void HeadElement::printTo(int level, std::ostream& out) const {
  printIndent(level, out);
  out << "HEAD:\n";
  child->printTo(level + 1, out);
}

irr::core::rect<irr::s32> HeadElement::calcRelativeViewPort(const Style& style,
                                                            irr::s32 parentWidth) {
  sty = style;
  Style childStyle = style;
  // The factor applies to the scale passed in, so headings inside headings multiply: 1.3 within
  // 1.3 gives 1.69.
  childStyle.scale = static_cast<irr::f32>(static_cast<double>(style.scale) * 1.3);
  childStyle.hcenter = true;
  childRect = child->calcRelativeViewPort(childStyle, parentWidth);
  return childRect;
}

void HeadElement::render(const irr::core::rect<irr::s32>& parentPort,
                         const irr::core::rect<irr::s32>& viewPort, int mouseState,
                         const irr::core::vector2d<irr::s32>& mousePos) const {
  child->render(parentPort, viewPort, mouseState, mousePos);

  irr::IrrlichtDevice* device = doc ? doc->getDevice() : nullptr;
  irr::core::rect<irr::s32> r = childRect + parentPort.UpperLeftCorner;
  if (!device || !isVisible(r, viewPort)) return;
  // The underline as wide as the child's box, where its bottom edge is in view.
  const irr::s32 y = r.LowerRightCorner.Y;
  // A line exactly on the port's lower edge is skipped here, although isVisible counts edges as
  // inside.
  if (y < viewPort.UpperLeftCorner.Y || y >= viewPort.LowerRightCorner.Y) return;
  // Clipping now only shortens the line sideways, since y was taken before it and is known to be
  // in view.
  r.clipAgainst(viewPort);
  device->getVideoDriver()->draw2DLine(irr::core::vector2d<irr::s32>(r.UpperLeftCorner.X, y),
                                       irr::core::vector2d<irr::s32>(r.LowerRightCorner.X, y),
                                       sty.text);
}

std::string HeadElement::toHTML() const {
  return "<div align=\"center\"><u><h1>\n" + child->toHTML() + "</h1></u></div>\n";
}
