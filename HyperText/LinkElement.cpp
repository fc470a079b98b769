/*
 * Shows its child on a button and asks the document for another page when the mouse is released
 * over it. The margin set at construction feeds the layout, and the layout stores the style and
 * button rectangle that render uses, so calcRelativeViewPort must run before drawing.
 */
#include "LinkElement.h"

#include "Document.h"
#include "FlexibleFont.h"
#include "HyperTextUtils.h"

#include <IGUIEnvironment.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

using irr::s32;

LinkElement::LinkElement(Document* doc, const std::string& target,
                         std::unique_ptr<IDocElement> content)
    : IDocElement(doc), child(std::move(content)), file(target) {
  // Fixed for the element's life: a share of the screen height when the page was read.
  irr::IrrlichtDevice* device = doc ? doc->getDevice() : nullptr;
  // Without a device or driver the margin stays 0; a screen height of 720 gives 9 pixels.
  if (device && device->getVideoDriver())
    margin = static_cast<s32>(static_cast<float>(device->getVideoDriver()->getScreenSize().Height) *
                              0.0125f);
}

void LinkElement::printTo(int level, std::ostream& out) const {
  printIndent(level, out);
  out << "Link: " << file << '\n';
  child->printTo(level + 1, out);
}

irr::core::rect<s32> LinkElement::calcRelativeViewPort(const Style& style, s32 parentWidth) {
  sty = style;
  Style childStyle = style;
  irr::IrrlichtDevice* device = doc ? doc->getDevice() : nullptr;
  if (device && device->getGUIEnvironment() && device->getGUIEnvironment()->getSkin())
    childStyle.text = device->getGUIEnvironment()->getSkin()->getColor(irr::gui::EGDC_BUTTON_TEXT);
  childStyle.hcenter = true;
  // The child gives up both side margins, which the button adds back below: a parentWidth of 400
  // with a margin of 9 leaves it 382.
  childRect = child->calcRelativeViewPort(childStyle, parentWidth - 2 * margin);
  butRect = childRect;
  butRect.UpperLeftCorner.X -= margin;
  butRect.LowerRightCorner.X += margin;
  // The top edge stays put and both vertical margins go on at the bottom. render moves the child
  // down by one margin, which leaves one above it and one below.
  butRect.LowerRightCorner.Y += 2 * margin;
  return butRect;
}

void LinkElement::render(const irr::core::rect<s32>& parentPort,
                         const irr::core::rect<s32>& viewPort, int mouseState,
                         const irr::core::vector2d<s32>& mousePos) const {
  irr::IrrlichtDevice* device = doc ? doc->getDevice() : nullptr;
  irr::gui::IGUISkin* skin =
      device && device->getGUIEnvironment() ? device->getGUIEnvironment()->getSkin() : nullptr;
  const irr::core::rect<s32> button = butRect + parentPort.UpperLeftCorner;
  irr::core::rect<s32> childPort = parentPort;
  childPort.UpperLeftCorner.Y += margin;

  const bool inside = button.isPointInside(mousePos);
  // Only a button that is in view can be pressed.
  const bool pressable = inside && viewPort.isPointInside(mousePos);
  if (pressable && (mouseState == 1 || mouseState == 2)) {
    if (skin) skin->draw3DButtonPanePressed(nullptr, button, &viewPort);
    // The child shifts with the pressed pane, by one pixel right and down.
    childPort += irr::core::vector2d<s32>(1, 1);
  } else if (skin) {
    skin->draw3DButtonPaneStandard(nullptr, button, &viewPort);
  }

  // On release the message takes the child's place for this call, as the return below skips the
  // child's own drawing.
  if (pressable && mouseState == 3) {
    follow();
    if (sty.ffont) {
      FlexibleFont* font = sty.ffont;
      // The scale is set on the font object itself, not on a copy, so it has to be put back or
      // later text using that default would come out at this element's scale.
      const irr::core::vector2df saved = font->getDefaultScale();
      font->setDefaultScale(irr::core::vector2df(sty.scale, sty.scale));
      font->draw(L"Loading...", button, sty.text, true, true, &viewPort);
      font->setDefaultScale(saved);
    }
    return;
  }
  child->render(childPort, viewPort, mouseState, mousePos);
}

void LinkElement::follow() const {
  if (doc) doc->gotoOnNextRender(file);
}

std::string LinkElement::toHTML() const {
  // The name is cut at its first dot, so "intro.hti" links to "intro.html"; a name without a dot
  // simply gets the ending.
  const size_t dot = file.find('.');
  const std::string base = dot == std::string::npos ? file : file.substr(0, dot);
  return "<div align=\"center\"><a href=\"" + escapeHTML(base) + ".html\" class=\"Button\">" +
         child->toHTML() + "</a></div>";
}
