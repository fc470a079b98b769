/*
 * Lays out, draws and exports a list of children that are either stacked as rows or set next to
 * each other as equal columns. calcRelativeViewPort asks each child for its rectangle and keeps
 * the results in childRects; render then adds up the stored heights to place rows, or splits the
 * port's width to place columns. Layout therefore has to run before render, and again when the
 * width changes.
 */
#include "DivideElement.h"

using irr::s32;

DivideElement::DivideElement(Document* doc, std::vector<std::unique_ptr<IDocElement>> children,
                             bool isRow)
    : IDocElement(doc), child(std::move(children)), row(isRow) {}

void DivideElement::printTo(int level, std::ostream& out) const {
  printIndent(level, out);
  out << "Divide: Row?:" << (row ? 1 : 0) << '\n';
  for (const auto& c : child) c->printTo(level + 1, out);
}

irr::core::rect<s32> DivideElement::calcRelativeViewPort(const Style& style, s32 parentWidth) {
  childRects.clear();
  s32 height = 0;
  if (!child.empty()) {
    const s32 n = static_cast<s32>(child.size());
    // Integer division gives the columns equal widths and leaves the remainder unused at the
    // right: 100 pixels for 3 children are 33 each, with 1 left over.
    const s32 width = row ? parentWidth : parentWidth / n;
    for (const auto& c : child) {
      const irr::core::rect<s32> r = c->calcRelativeViewPort(style, width);
      childRects.push_back(r);
      const s32 h = r.getHeight();
      if (row)
        height += h;
      else if (h > height)
        height = h;
    }
  }
  totalRect = irr::core::rect<s32>(0, 0, parentWidth, height);
  return totalRect;
}

void DivideElement::render(const irr::core::rect<s32>& parentPort,
                           const irr::core::rect<s32>& viewPort, int mouseState,
                           const irr::core::vector2d<s32>& mousePos) const {
  irr::core::rect<s32> total = totalRect + parentPort.UpperLeftCorner;
  total.clipAgainst(parentPort);
  // Before the first layout childRects does not match child, so nothing is drawn and no missing
  // entry is read.
  if (child.empty() || childRects.size() != child.size() || !isVisible(total, viewPort)) return;
  const s32 left = parentPort.UpperLeftCorner.X;
  const s32 top = parentPort.UpperLeftCorner.Y;
  if (row) {
    s32 y = 0;
    for (size_t k = 0; k < child.size(); ++k) {
      const s32 h = childRects[k].getHeight();
      const irr::core::rect<s32> port(left, top + y, parentPort.LowerRightCorner.X, top + y + h);
      // Rows below the view port need no visit.
      if (port.UpperLeftCorner.Y > viewPort.LowerRightCorner.Y) break;
      child[k]->render(port, viewPort, mouseState, mousePos);
      y += h;
    }
  } else {
    const s32 n = static_cast<s32>(child.size());
    // The same division as in the layout, so that a column is drawn at the width it was laid out
    // for.
    const s32 w = parentPort.getWidth() / n;
    // Columns share the height of the tallest one, whatever their own layout returned.
    const s32 H = total.getHeight();
    s32 x = 0;
    for (size_t k = 0; k < child.size(); ++k) {
      child[k]->render(irr::core::rect<s32>(left + x, top, left + x + w, top + H), viewPort,
                       mouseState, mousePos);
      x += w;
    }
  }
}

std::string DivideElement::toHTML() const {
  if (child.empty()) return std::string();
  std::string out =
      "<table border=\"0\" align=\"center\" hspace=\"0\" vspace=\"0\" "
      "style=\"table-layout: fixed; width: 100%;\">\n";
  if (row) {
    for (const auto& c : child) out += "<tr><td>\n" + c->toHTML() + "</td></tr>\n";
  } else {
    out += "<tr>\n";
    for (const auto& c : child) out += "<td>\n" + c->toHTML() + "</td>\n";
    out += "</tr>\n";
  }
  out += "</table>\n";
  return out;
}
