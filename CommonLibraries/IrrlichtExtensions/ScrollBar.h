#ifndef SCROLLBAR_H_INCLUDED
#define SCROLLBAR_H_INCLUDED

#include "IAggregatableGUIElement.h"

class IScrollable;

// A scroll bar beside a scrolling container: shows where the view is and scrolls it when
// the handle is dragged, the track is tapped or the mouse wheel turns. Its position runs
// from 0 (start) to 1 (end). Its look and handle size come from the ScrollBarSkinExtension
// registered in the extendable skin under "AggregatableSkin" and the bar's id.
class ScrollBar : public IAggregatableGUIElement {
 public:
  ScrollBar(irr::gui::IGUIEnvironment* environment, irr::f32 recommendedSpace, bool isHorizontal,
            irr::s32 id, void* data, irr::gui::IGUIElement* parent,
            const irr::core::rect<irr::s32>& rectangle);
  // Unlinks the scrollable.
  ~ScrollBar();

  bool OnEvent(const irr::SEvent& event) override;
  void updateAbsolutePosition() override;
  void draw() override;

  // Null unlinks.
  void linkToScrollable(IScrollable* scrollable);
  void unlinkScrollable();
  IScrollable* getLinkedScrollable() const { return scrollable; }

  // Stored as given; with notifyLinks the linked scrollable follows.
  void setPos(irr::f32 pos, bool notifyLinks);
  irr::f32 getPos() const { return pos; }

  irr::s32 getHandleSize() const { return handleSize; }
  // How far the handle can travel: the track length minus the handle.
  irr::s32 getScrollSpace() const { return scrollSpace; }
  // Where the handle was last drawn.
  const irr::core::rect<irr::s32>& getHandleRect() const { return handleRect; }
  bool isDraggingHandle() const { return scrolling; }

 private:
  // Track coordinate of a point: x for a horizontal bar, y otherwise.
  irr::s32 along(const irr::core::position2di& p) const { return isHorizontal ? p.X : p.Y; }
  // Moves to pos (clamped to 0..1) and tells the scrollable.
  void moveTo(double pos);

  bool isHorizontal;
  IScrollable* scrollable;
  irr::f32 pos;
  double sqrtArea;
  irr::s32 handleSize;
  irr::core::rect<irr::s32> handleRect;
  irr::s32 scrollSpace;
  bool scrolling;
  irr::core::position2di storedMPos;
  irr::f32 storedPos;
};

#endif
