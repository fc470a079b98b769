/*
 * Keeps an integer that four buttons step and a static text between them shows. A click on a
 * button reaches OnEvent of the box, which steps the value, clamps it to the bounds, tells the
 * parent if it changed and then refreshes the text. setValue and setText write the value without
 * that path, so one outside the bounds can stand until the next button click clamps it.
 */
#include "NumberEditBox.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIStaticText.h>

#include <climits>
#include <cstdint>
#include <cwchar>
#include <string>

using namespace irr;
using namespace irr::gui;

namespace {

// The integer the text begins with, limited to 32 bits; 0 when it begins with none.
s32 readInt(const wchar_t* text) {
  if (!text) return 0;
  wchar_t* end = nullptr;
  const long long v = std::wcstoll(text, &end, 10);
  // wcstoll leaves end at text when it finds no number: "12ab" gives 12, "ab" gives 0.
  if (end == text) return 0;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return s32(v);
}

// The step applied without overflow: a sum past the 32-bit range stops at its end, which
// the bounds then clamp.
s32 stepped(s32 value, s32 step) {
  // 2147483647 plus 10 is 2147483657 in 64 bits and comes back as 2147483647; a 32-bit sum would
  // overflow.
  const int64_t v = int64_t(value) + int64_t(step);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return s32(v);
}

}  // namespace

NumberEditBox::NumberEditBox(IGUIEnvironment* env, IGUIElement* parent, s32 id,
                             const core::rect<s32>& rectangle, s32 minValue, s32 maxValue,
                             s32 largeStep, s32 normalStep, s32 defaultValue, s32 buttonWidth)
    : IGUIElement(EGUIET_ELEMENT, env, parent, id, rectangle),
      env(env),
      minValue(minValue),
      maxValue(maxValue),
      largeStep(largeStep),
      normalStep(normalStep),
      value(defaultValue) {
  const s32 w = rectangle.getWidth();
  const s32 h = rectangle.getHeight();
  const s32 b = buttonWidth;
  // With w = 200 and b = 30 the text spans 60 to 140 and the buttons 0-30, 30-60, 140-170 and
  // 170-200.
  etext = env->addStaticText(std::to_wstring(value).c_str(),
                             core::rect<s32>(2 * b, 0, w - 2 * b, h), false, true, this, -1, false);
  etext->setTextAlignment(EGUIA_CENTER, EGUIA_CENTER);
  ldbut = env->addButton(core::rect<s32>(0, 0, b, h), this, -1, L"--", nullptr);
  dbut = env->addButton(core::rect<s32>(b, 0, 2 * b, h), this, -1, L"-", nullptr);
  ibut = env->addButton(core::rect<s32>(w - 2 * b, 0, w - b, h), this, -1, L"+", nullptr);
  libut = env->addButton(core::rect<s32>(w - b, 0, w, h), this, -1, L"++", nullptr);
  for (IGUIElement* e : {static_cast<IGUIElement*>(etext), static_cast<IGUIElement*>(ldbut),
                         static_cast<IGUIElement*>(dbut), static_cast<IGUIElement*>(ibut),
                         static_cast<IGUIElement*>(libut)}) {
    e->setSubElement(true);
    e->setTabStop(false);
    // Left and right edges both follow the box's right edge, top and bottom edges its top, so a
    // resize moves the parts without stretching them.
    e->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
    // The box keeps plain pointers to its parts, so it holds a reference on each until the
    // destructor drops it.
    e->grab();
  }
}

NumberEditBox::~NumberEditBox() {
  for (IGUIElement* e : {static_cast<IGUIElement*>(etext), static_cast<IGUIElement*>(ldbut),
                         static_cast<IGUIElement*>(dbut), static_cast<IGUIElement*>(ibut),
                         static_cast<IGUIElement*>(libut)}) {
    e->drop();
  }
}

bool NumberEditBox::OnEvent(const SEvent& event) {
  // The base class offers the event to the parent first; if the parent consumes the click, the
  // value is not stepped.
  const bool res = IGUIElement::OnEvent(event);
  if (res || event.EventType != EET_GUI_EVENT || event.GUIEvent.EventType != EGET_BUTTON_CLICKED) {
    return res;
  }
  const s32 old = value;
  const IGUIElement* caller = event.GUIEvent.Caller;
  if (caller == ldbut) {
    value = stepped(value, -largeStep);
  } else if (caller == dbut) {
    value = stepped(value, -normalStep);
  } else if (caller == libut) {
    value = stepped(value, largeStep);
  } else if (caller == ibut) {
    value = stepped(value, normalStep);
  } else {
    return res;
  }
  // With maxValue 100, a value of 95 and a step of 10 give 105, which ends at 100.
  if (value < minValue) {
    value = minValue;
  } else if (value > maxValue) {
    value = maxValue;
  }
  // Compared after clamping, so a click at a bound reports nothing. The parent is called before
  // showValue: its handler gets the new number from getValue but still the old text from getText.
  if (value != old && Parent) {
    SEvent changed;
    changed.EventType = EET_GUI_EVENT;
    changed.GUIEvent.Caller = this;
    changed.GUIEvent.Element = nullptr;
    changed.GUIEvent.EventType = EGUI_EVENT_TYPE(VALUE_CHANGED);
    Parent->OnEvent(changed);
  }
  showValue();
  return res;
}

void NumberEditBox::showValue() {
  etext->setText(std::to_wstring(value).c_str());
}

void NumberEditBox::setValue(s32 v) {
  value = v;
  showValue();
}

void NumberEditBox::setText(const wchar_t* text) {
  // The text is shown as given, even when only its start counts: "12ab" stays on display while
  // value is 12.
  etext->setText(text ? text : L"");
  value = readInt(text);
}

const wchar_t* NumberEditBox::getText() const {
  return etext->getText();
}

NumberEditBox* addNumberEditBox(IGUIEnvironment* env, IGUIElement* parent,
                                const core::rect<s32>& rectangle, s32 buttonWidth, s32 minValue,
                                s32 maxValue, s32 largeStep, s32 normalStep, s32 defaultValue,
                                s32 id) {
  NumberEditBox* box =
      new NumberEditBox(env, parent ? parent : env->getRootGUIElement(), id, rectangle, minValue,
                        maxValue, largeStep, normalStep, defaultValue, buttonWidth);
  // The parent took its own reference in the constructor, so dropping the one from new leaves the
  // box to the tree.
  box->drop();
  return box;
}
