#ifndef IAGGREGATABLEGUIELEMENT_H_INCLUDED
#define IAGGREGATABLEGUIELEMENT_H_INCLUDED

#include <irrlicht.h>

#include <functional>

// The base of every element that rows and columns (AggregateGUIElement) lay out. It says
// how much of its container's length it wants (its recommended space) and whether it keeps
// a width-to-height ratio, with a second pair of these values while it is active
// (selected). A tap toggles its activation when it is activatable and not locked; a
// completed click and a long tap call their callbacks. Activation changes are reported to
// the parent as a GUI event of type EGET_COUNT (31) with this element as the caller.
//
// The engine id is the element's style id: the skin extension registered under
// "AggregatableSkin" and this id draws its highlight.
//
// The constructor attaches the element to its parent (the GUI root when null) and gives up
// the creator's reference: the parent holds the only one, the creator never drops it.
class IAggregatableGUIElement : public irr::gui::IGUIElement {
 public:
  using Callback = std::function<void(IAggregatableGUIElement*)>;

  IAggregatableGUIElement(irr::gui::IGUIEnvironment* environment, irr::f32 recommendedSpace,
                          irr::f32 aspectRatio, irr::f32 recommendedActiveSpace,
                          irr::f32 activeAspectRatio, bool maintainAspectRatio, bool isActivateAble,
                          irr::s32 id, void* data, irr::gui::IGUIElement* parent,
                          const irr::core::rect<irr::s32>& rectangle);

  bool OnEvent(const irr::SEvent& event) override;
  void draw() override;

  // Width per height; the active value while active.
  virtual irr::f32 getAspectRatio();
  virtual bool mustMaintainAspectRatio();
  // The share of the container's length; the active value while active.
  virtual irr::f32 getRecommendedSpace();
  // These two do not lay out anew by themselves.
  virtual void setRecommendedSpace(irr::f32 space);
  virtual void setRecommendedActiveSpace(irr::f32 space);
  // The extent along the parent's axis when the parent's extent there is parentSpace.
  virtual irr::f32 getThisSpace(irr::f32 parentSpace);
  // The extent across the parent's axis that the aspect ratio implies; fallback when the
  // element does not keep its aspect ratio.
  virtual irr::f32 getOtherSpaceForAspectRatio(bool parentHorizontal, irr::f32 parentSpace,
                                               irr::f32 fallback);
  virtual bool isActive();
  // While locked a tap does not toggle the activation (containers lock while scrolling).
  virtual void setActivationLock(bool on);
  // A change with emitEventOnChange set is reported to the parent (EGET_COUNT).
  virtual void setActive(bool active, bool emitEventOnChange);
  virtual void* getData();
  virtual void setData(void* data);
  virtual void setActivableFlag(bool isActivateAble);
  virtual bool getActivableFlag();
  // An empty callable is kept as one that does nothing.
  virtual void setOnClickCallback(const Callback& callback);
  // The long tap fires in the draw pass, while the engine walks the children: its callback
  // may hide elements or add new ones, but must leave removing elements to a later event.
  virtual void setLongTapCallback(const Callback& callback, double longTapTime);

  bool isActivationLocked() const { return activationLock; }
  // Whether a press began on the element and has not left it, been released or fired a
  // long tap.
  bool isPressedInside() const { return pressedInside; }

 protected:
  irr::f32 recommendedSpace;
  irr::f32 aspectRatio;
  irr::f32 recommendedActiveSpace;
  irr::f32 activeAspectRatio;
  bool maintainAspectRatio;
  bool isActivateAble;
  bool active;
  bool activationLock;
  bool pressedInside;
  void* data;
  Callback onClick;
  Callback onLongTap;
  double longTapTime;
  irr::core::rect<irr::s32> rectWhenPressed;
  double timeWhenPressed;
};

#endif
