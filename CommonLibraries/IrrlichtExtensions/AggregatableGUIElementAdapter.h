#ifndef AGGREGATABLEGUIELEMENTADAPTER_H_INCLUDED
#define AGGREGATABLEGUIELEMENTADAPTER_H_INCLUDED

#include "IAggregatableGUIElement.h"

// Lets a row or column lay out a plain engine widget: the widget becomes the adapter's
// child and always fills it.
class AggregatableGUIElementAdapter : public IAggregatableGUIElement {
 public:
  // child is taken from any previous parent.
  AggregatableGUIElementAdapter(irr::gui::IGUIEnvironment* environment, irr::f32 recommendedSpace,
                                irr::f32 aspectRatio, bool maintainAspectRatio,
                                irr::gui::IGUIElement* child, bool isActivateAble, irr::s32 id,
                                void* data, irr::gui::IGUIElement* parent,
                                const irr::core::rect<irr::s32>& rectangle);

  void updateAbsolutePosition() override;
};

// Each creates the widget under the GUI root, wraps it in a new adapter (recommended space
// `weight`, aspect ratio 1, not keeping it, not activatable, id 0, under the GUI root) and
// returns the adapter for the caller to add to a container. The widget keeps the id given.
AggregatableGUIElementAdapter* addAggregatableStaticText(irr::gui::IGUIEnvironment* env,
                                                         const wchar_t* text,
                                                         irr::gui::EGUI_ALIGNMENT horizontal,
                                                         irr::gui::EGUI_ALIGNMENT vertical,
                                                         irr::f32 weight);
AggregatableGUIElementAdapter* addAggregatableButton(irr::gui::IGUIEnvironment* env,
                                                     const wchar_t* text, irr::f32 weight,
                                                     irr::s32 id);
AggregatableGUIElementAdapter* addAggregatableEditBox(irr::gui::IGUIEnvironment* env,
                                                      const wchar_t* text, irr::f32 weight,
                                                      bool border, irr::s32 id);
AggregatableGUIElementAdapter* addAggregatableCheckBox(irr::gui::IGUIEnvironment* env,
                                                       const wchar_t* text, bool checked,
                                                       irr::f32 weight, irr::s32 id);
AggregatableGUIElementAdapter* addAggregatableComboBox(irr::gui::IGUIEnvironment* env,
                                                       irr::f32 weight, irr::s32 id);

// The first engine child (the widget inside an adapter); null without one.
irr::gui::IGUIElement* getFirstGUIElementChild(irr::gui::IGUIElement* ele);

#endif
