#include "AggregatableGUIElementAdapter.h"

using namespace irr;
using namespace irr::gui;

AggregatableGUIElementAdapter::AggregatableGUIElementAdapter(
    IGUIEnvironment* environment, f32 recommendedSpace, f32 aspectRatio, bool maintainAspectRatio,
    IGUIElement* child, bool isActivateAble, s32 id, void* data, IGUIElement* parent,
    const core::rect<s32>& rectangle)
    : IAggregatableGUIElement(environment, recommendedSpace, aspectRatio, recommendedSpace,
                              aspectRatio, maintainAspectRatio, isActivateAble, id, data, parent,
                              rectangle) {
  if (child) addChild(child);
}

void AggregatableGUIElementAdapter::updateAbsolutePosition() {
  recalculateAbsolutePosition(false);
  const core::rect<s32> fill(0, 0, AbsoluteRect.getWidth(), AbsoluteRect.getHeight());
  for (IGUIElement* child : Children) {
    // setRelativePosition updates the child's absolute position.
    child->setRelativePosition(fill);
  }
}

namespace {

const core::rect<s32> nowhere(0, 0, 0, 0);

AggregatableGUIElementAdapter* wrap(IGUIEnvironment* env, IGUIElement* widget, f32 weight) {
  return new AggregatableGUIElementAdapter(env, weight, 1.f, false, widget, false, 0, nullptr,
                                           nullptr, nowhere);
}

}  // namespace

AggregatableGUIElementAdapter* addAggregatableStaticText(IGUIEnvironment* env, const wchar_t* text,
                                                         EGUI_ALIGNMENT horizontal,
                                                         EGUI_ALIGNMENT vertical, f32 weight) {
  IGUIStaticText* st = env->addStaticText(text, nowhere, false, true, nullptr, -1, false);
  st->setTextAlignment(horizontal, vertical);
  return wrap(env, st, weight);
}

AggregatableGUIElementAdapter* addAggregatableButton(IGUIEnvironment* env, const wchar_t* text,
                                                     f32 weight, s32 id) {
  return wrap(env, env->addButton(nowhere, nullptr, id, text, nullptr), weight);
}

AggregatableGUIElementAdapter* addAggregatableEditBox(IGUIEnvironment* env, const wchar_t* text,
                                                      f32 weight, bool border, s32 id) {
  return wrap(env, env->addEditBox(text, nowhere, border, nullptr, id), weight);
}

AggregatableGUIElementAdapter* addAggregatableCheckBox(IGUIEnvironment* env, const wchar_t* text,
                                                       bool checked, f32 weight, s32 id) {
  return wrap(env, env->addCheckBox(checked, nowhere, nullptr, id, text), weight);
}

AggregatableGUIElementAdapter* addAggregatableComboBox(IGUIEnvironment* env, f32 weight, s32 id) {
  return wrap(env, env->addComboBox(nowhere, nullptr, id), weight);
}

IGUIElement* getFirstGUIElementChild(IGUIElement* ele) {
  if (!ele || ele->getChildren().empty()) return nullptr;
  return *ele->getChildren().begin();
}
