/*
 * Puts a tickable square to the left of a label and flips its state on a tap. Both drawing and
 * input rest on AbsoluteRect: draw() derives the square and the label's area from it through
 * boxRect() and labelRect(), while OnEvent() tests the pointer against the whole of it, so a tap
 * on the label toggles too. The text itself is left to the base class, which also receives the
 * mouse events.
 */
#include "BeautifulCheckBox.h"

#include "IrrCompat.h"

using namespace irr;
using namespace irr::gui;

BeautifulCheckBox::BeautifulCheckBox(const wchar_t* text, video::SColor color, f32 italicGradient,
                                     const core::matrix4* transformation, bool hcenter,
                                     bool vcenter, IGUIEnvironment* environment,
                                     f32 recommendedSpace, s32 id, f32 scale, void* data,
                                     IGUIElement* parent, const core::rect<s32>& rectangle)
    : BeautifulGUIText(text, color, italicGradient, transformation, hcenter, vcenter, environment,
                       recommendedSpace, id, scale, data, parent, rectangle),
      checked(false) {}

BeautifulCheckBox::BeautifulCheckBox(const wchar_t* text, f32 italicGradient,
                                     const core::matrix4* transformation, bool hcenter,
                                     bool vcenter, IGUIEnvironment* environment,
                                     f32 recommendedSpace, s32 id, f32 scale, void* data,
                                     IGUIElement* parent, const core::rect<s32>& rectangle)
    : BeautifulGUIText(text, italicGradient, transformation, hcenter, vcenter, environment,
                       recommendedSpace, id, scale, data, parent, rectangle),
      checked(false) {}

// Centres the square vertically at the left edge. With r from (10,20) to (110,60) and h = 20, top
// is 20 + (40 - 20) / 2 = 30 and the box runs from (10,30) to (30,50).
core::rect<s32> BeautifulCheckBox::boxRect(const core::rect<s32>& r, s32 h) {
  const s32 top = r.UpperLeftCorner.Y + (r.getHeight() - h) / 2;
  return core::rect<s32>(r.UpperLeftCorner.X, top, r.UpperLeftCorner.X + h, top + h);
}

core::rect<s32> BeautifulCheckBox::labelRect(const core::rect<s32>& r, s32 h) {
  core::rect<s32> label = r;
  // The label starts 5 pixels right of the square, at 35 for a left edge of 10 and h = 20. The
  // minimum keeps the left edge from passing the right one in a narrow element.
  label.UpperLeftCorner.X = core::min_(r.UpperLeftCorner.X + h + 5, r.LowerRightCorner.X);
  return label;
}

void BeautifulCheckBox::draw() {
  if (!isVisible()) return;
  IGUISkin* skin = Environment ? Environment->getSkin() : nullptr;
  if (!skin) {
    BeautifulGUIText::draw();
    return;
  }
  const s32 h = skin->getSize(EGDS_CHECK_BOX_WIDTH);
  const core::rect<s32> box = boxRect(AbsoluteRect, h);
  // The disabled colour wins over the pressed one.
  const EGUI_DEFAULT_COLOR pane =
      !isEnabled() ? EGDC_GRAY_EDITABLE : (press.isPressed() ? EGDC_FOCUSED_EDITABLE : EGDC_EDITABLE);
  skin->draw3DSunkenPane(this, skin->getColor(pane), false, true, box, &AbsoluteClippingRect);
  if (checked) {
    skin->drawIcon(this, EGDI_CHECK_BOX_CHECKED, box.getCenter(), 0, 0, false,
                   &AbsoluteClippingRect);
  }
  // The label (and the highlight and children of the base) beside the box.
  const core::rect<s32> whole = AbsoluteRect;
  // The base draws its text into AbsoluteRect, so the member is narrowed for that call and must be
  // restored afterwards, or the next draw would indent further and taps on the square would miss.
  AbsoluteRect = labelRect(whole, h);
  BeautifulGUIText::draw();
  AbsoluteRect = whole;
}

bool BeautifulCheckBox::OnEvent(const SEvent& event) {
  // onMouse() stands before the Parent and visibility tests so that the tracker sees every mouse
  // event, even while a tap cannot count.
  if (event.EventType == EET_MOUSE_INPUT_EVENT && press.onMouse(event.MouseInput, AbsoluteRect) &&
      Parent && compat::isTrulyVisible(this)) {
    // Flipped before the event is passed on, so whoever handles the release already reads the new
    // state.
    checked = !checked;
    // The base ends its press tracking and passes the release on to the parent,
    // which may remove this element: keep it alive until the call returns.
    grab();
    BeautifulGUIText::OnEvent(event);
    drop();
    return true;
  }
  return BeautifulGUIText::OnEvent(event);
}
