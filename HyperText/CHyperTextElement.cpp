/*
 * Shows a hypertext document as an Irrlicht GUI element, with an optional row of buttons above it
 * for history and zoom. Loading, layout and navigation are left to doc; this class places the
 * buttons, works out the area below them, passes on events and gives doc the style and view on
 * each draw. Button clicks come back through OnEvent and become calls on doc.
 */
#include "CHyperTextElement.h"

#include "FlexibleFont.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUISkin.h>
#include <IrrlichtDevice.h>

using irr::s32;

namespace {

// The base class gets a real parent in either case, so an element created without one hangs under
// the GUI root.
irr::gui::IGUIElement* parentOrRoot(irr::IrrlichtDevice* device, irr::gui::IGUIElement* parent) {
  return parent ? parent : device->getGUIEnvironment()->getRootGUIElement();
}

}  // namespace

CHyperTextElement::CHyperTextElement(irr::IrrlichtDevice* device,
                                     const irr::core::rect<s32>& rectangle, const std::string& file,
                                     s32 maxButtonWidth, s32 buttonHeight,
                                     const char* workingFolder, irr::gui::IGUIElement* parent,
                                     const Style* sty, s32 id)
    : IGUIElement(irr::gui::EGUIET_ELEMENT, device->getGUIEnvironment(),
                  parentOrRoot(device, parent), id, rectangle),
      doc(device, file, workingFolder) {
  // The buttons are added in the constructor body, as they need this element as their finished
  // parent.
  init(rectangle, maxButtonWidth, buttonHeight, sty);
}

CHyperTextElement::CHyperTextElement(irr::IrrlichtDevice* device,
                                     const irr::core::rect<s32>& rectangle, const char* htiBuf,
                                     size_t htiBufLen, s32 maxButtonWidth, s32 buttonHeight,
                                     const char* workingFolder, irr::gui::IGUIElement* parent,
                                     const Style* sty, s32 id)
    : IGUIElement(irr::gui::EGUIET_ELEMENT, device->getGUIEnvironment(),
                  parentOrRoot(device, parent), id, rectangle),
      doc(device, htiBuf, htiBufLen, workingFolder) {
  init(rectangle, maxButtonWidth, buttonHeight, sty);
}

void CHyperTextElement::init(const irr::core::rect<s32>& rectangle, s32 maxButtonWidth,
                             s32 buttonHeight, const Style* sty) {
  // The pointers stay null when there is no button row, and OnEvent relies on that.
  back = fwd = plus = minus = one = nullptr;
  if (sty) {
    style = *sty;
  } else {
    style = Style();
    irr::gui::IGUISkin* skin = Environment->getSkin();
    style.text =
        skin ? skin->getColor(irr::gui::EGDC_BUTTON_TEXT) : irr::video::SColor(255, 0, 0, 0);
    style.normal = style.mouseOver = style.pressed = irr::video::SColor(255, 255, 255, 255);
  }

  const s32 w = rectangle.getWidth();
  // Five buttons and four gaps share the width. For 400 pixels, a gap is 20 and a button (400 -
  // 80) / 5 = 64, so they start at 0, 84, 168, 252 and 336.
  const s32 bspace = w / 20;
  s32 bwidth = (w - 4 * bspace) / 5;
  if (bwidth > maxButtonWidth) bwidth = maxButtonWidth;
  if (buttonHeight <= 0) {
    buttonRowHeight = 0;
    return;
  }
  buttonRowHeight = buttonHeight;
  auto add = [&](s32 left, s32 right, const wchar_t* caption) {
    return Environment->addButton(irr::core::rect<s32>(left, 0, right, buttonHeight), this, -1,
                                  caption, nullptr);
  };
  back = add(0, bwidth, L"<");
  fwd = add(bwidth + bspace, 2 * bwidth + bspace, L">");
  plus = add(2 * bspace + 2 * bwidth, 3 * bwidth + 2 * bspace, L"+");
  minus = add(3 * bspace + 3 * bwidth, 4 * bwidth + 3 * bspace, L"-");
  // Runs to the right edge, so it takes up what the division or the width limit leaves over.
  one = add(4 * bspace + 4 * bwidth, w, L"1");
}

void CHyperTextElement::setFlexibleFont(FlexibleFont* ffont) {
  style.ffont = ffont;
  // Without a font the previous scale is kept.
  if (ffont) style.scale = ffont->getDefaultScale().X;
  // Another font may sit where a deleted one was: its meshes must be built again.
  doc.invalidateLayout();
}

void CHyperTextElement::setStyleTextColor(irr::video::SColor color) {
  // Needs no notice to doc, which receives the style with each draw.
  style.text = color;
}

bool CHyperTextElement::gotoFile(const std::string& file, const char* workingFolder) {
  return doc.gotoFile(file, workingFolder, true);
}

bool CHyperTextElement::setHTI(const char* htiBuf, size_t htiBufSize) {
  return doc.setHTI(htiBuf, htiBufSize);
}

std::string CHyperTextElement::toHTML(const std::string& title) const {
  return doc.toHTML(title);
}

irr::core::rect<s32> CHyperTextElement::getContentRect() const {
  irr::core::rect<s32> r = AbsoluteRect;
  r.UpperLeftCorner.Y += buttonRowHeight;
  // An element lower than its button row gets an empty area at its bottom edge: from 100 to 110
  // with a row of 20, the top would be 120 and is set to 110.
  if (r.UpperLeftCorner.Y > r.LowerRightCorner.Y) r.UpperLeftCorner.Y = r.LowerRightCorner.Y;
  return r;
}

void CHyperTextElement::draw() {
  if (!IsVisible) return;
  const irr::core::rect<s32> content = getContentRect();
  if (irr::gui::IGUISkin* skin = Environment->getSkin())
    skin->draw3DSunkenPane(this, skin->getColor(irr::gui::EGDC_3D_HIGH_LIGHT), false, true, content,
                           &AbsoluteClippingRect);
  // The text keeps 3 pixels clear of the frame on each side, so a pane of 200 by 100 leaves 194 by
  // 94.
  irr::core::rect<s32> view = content;
  view.UpperLeftCorner += irr::core::vector2d<s32>(3, 3);
  view.LowerRightCorner -= irr::core::vector2d<s32>(3, 3);
  // A pane smaller than its frame leaves an empty view, never an inverted one.
  if (view.LowerRightCorner.X < view.UpperLeftCorner.X)
    view.LowerRightCorner.X = view.UpperLeftCorner.X;
  if (view.LowerRightCorner.Y < view.UpperLeftCorner.Y)
    view.LowerRightCorner.Y = view.UpperLeftCorner.Y;
  doc.render(style, view);
  // Draws the child elements, among them the buttons, after the document.
  IGUIElement::draw();
}

bool CHyperTextElement::OnEvent(const irr::SEvent& event) {
  // The document sees each event first, whether or not the element then reports it as handled.
  doc.processEvent(event);
  bool handled = IGUIElement::OnEvent(event);
  // Mouse events over the content area count as handled even if nothing used them. The test works
  // in absolute coordinates, as getContentRect() does.
  if (event.EventType == irr::EET_MOUSE_INPUT_EVENT &&
      getContentRect().isPointInside(
          irr::core::vector2d<s32>(event.MouseInput.X, event.MouseInput.Y)))
    handled = true;
  // The five buttons are created together, so a test of back covers them all. It also keeps a null
  // caller from matching a null button. The zoom moves in steps of 1, and the last button returns
  // it to 0.
  if (event.EventType == irr::EET_GUI_EVENT &&
      event.GUIEvent.EventType == irr::gui::EGET_BUTTON_CLICKED && back) {
    const irr::gui::IGUIElement* caller = event.GUIEvent.Caller;
    if (caller == back)
      doc.Backwards();
    else if (caller == fwd)
      doc.Forwards();
    else if (caller == plus)
      doc.setZoom(doc.getZoom() + 1);
    else if (caller == minus)
      doc.setZoom(doc.getZoom() - 1);
    else if (caller == one)
      doc.setZoom(0);
  }
  return handled;
}
