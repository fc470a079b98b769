/*
 * Applies a colour, a text size and centring to one child. At layout a changed copy of the
 * incoming style goes to the child, whose rectangle is returned unchanged, so this element takes
 * no room itself. Rendering only passes through, and so relies on the child having been laid out
 * first.
 */
#include "StyleElement.h"

#include "HyperTextUtils.h"

#include <cmath>
#include <cstdio>

namespace {

// Steps beyond this change nothing a reader could see but would overflow the scale.
constexpr int kMaxSizeStep = 100;

}  // namespace

// content must not be null, because the other methods use child without a test. The mask turns 256
// into 0 and -1 into 255.
StyleElement::StyleElement(Document* doc, std::unique_ptr<IDocElement> content, int fontSizeStep,
                           int tr, int tg, int tb, bool centred)
    : IDocElement(doc),
      child(std::move(content)),
      text(255, static_cast<irr::u32>(tr) & 0xFF, static_cast<irr::u32>(tg) & 0xFF,
           static_cast<irr::u32>(tb) & 0xFF),
      hcenter(centred),
      fontSizeAdd(fontSizeStep) {}

void StyleElement::printTo(int level, std::ostream& out) const {
  printIndent(level, out);
  out << "Style: \n";
  child->printTo(level + 1, out);
}

irr::core::rect<irr::s32> StyleElement::calcRelativeViewPort(const Style& style,
                                                             irr::s32 parentWidth) {
  Style childStyle = style;
  childStyle.text = text;
  childStyle.hcenter = hcenter;
  const int step = hypertext_Clamp(fontSizeAdd, -kMaxSizeStep, kMaxSizeStep);
  // Steps multiply: +2 on a scale of 1.0 gives 1.21, and nested elements compound.
  childStyle.scale = static_cast<irr::f32>(static_cast<double>(style.scale) * std::pow(1.1, step));
  return child->calcRelativeViewPort(childStyle, parentWidth);
}

void StyleElement::render(const irr::core::rect<irr::s32>& parentPort,
                          const irr::core::rect<irr::s32>& viewPort, int mouseState,
                          const irr::core::vector2d<irr::s32>& mousePos) const {
  child->render(parentPort, viewPort, mouseState, mousePos);
}

std::string StyleElement::toHTML() const {
  std::string out;
  if (hcenter) out += "<div align=\"center\">\n";
  char colour[8];
  std::snprintf(colour, sizeof(colour), "%02x%02x%02x", text.getRed(), text.getGreen(),
                text.getBlue());
  out += "<font color=\"#";
  out += colour;
  out += '"';
  if (fontSizeAdd != 0) {
    out += " size=\"";
    if (fontSizeAdd > 0) out += '+';
    // The sum is done in long long so that doubling cannot overflow. A step of 3 gives +6;
    // to_string brings the minus sign itself.
    out += std::to_string(2LL * fontSizeAdd);
    out += '"';
  }
  out += ">\n";
  out += child->toHTML();
  out += "</font>\n";
  if (hcenter) out += "</div>\n";
  return out;
}
